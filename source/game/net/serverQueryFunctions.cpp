// The server query's console functions.

#include "console/console.h"
#include "game/net/serverQuery.h"

// Exposes ServerQuery to scripts: the functions turn the console's text arguments into numbers and
// addresses and forward them, and hold no state of their own. A query call only sets the search
// going. It continues in timed events, and a script then reads the outcome with getServerCount and
// copies one entry at a time into $ServerInfo::* with setServerInfo. Both of these work on
// gServerList, so they show whatever the latest query has left there. The heartbeat pair belongs
// to the hosting side and does not touch that list.
ConsoleFunctionGroupBegin(ServerQuery,
                          "Functions which allow you to query the LAN or a master server for online games.");

// The filter parameters both server queries document the same way.
#define SERVER_FILTER_DOCS                                                                                        \
   "@param gametype Look for any game servers playing a game type that matches this string. Set to " \
   "the NULL string to look for any game type.\n" \
   "@param missiontype Look for any game servers playing a mission type that matches this string. Set " \
   "to the NULL string to look for any mission type.\n" \
   "@param minplayers Look for any game servers with this number of players or more. Set to 0 for no " \
   "lower limit.\n" \
   "@param maxplayers Look for any game servers with this number of players or fewer. Set to 0 for no " \
   "upper limit.\n" \
   "@param maxbots Look for any game servers with this number of AI controlled players or fewer. Set to " \
   "0 for no limit.\n" \
   "@param regionmask Look for any master servers, on our master server list, in this region. Set to 0 " \
   "to examine all regions.\n" \
   "@param maxping Look for any game servers with a PING rate equal to or lower than this. Set to 0 for " \
   "no upper PING limit.\n" \
   "@param mincpu Look for any game servers with a CPU (clock speed) equal or greater than this. Set to " \
   "0 for no CPU (clock speed) limit.\n" \
   "@param filterflags Look for any game servers with this game version number or higher. Set to 0 to " \
   "find all versions.\n" \
   "@return No return value.\n"

// The 12, 12 is the least and greatest argument count with the function's own name included as
// argv[0], so the eleven parameters are argv[1] to argv[11] and all must be given. A new parameter
// needs both counts, the usage text and the indexes below changed together.
ConsoleFunction(queryLanServers, void, 12, 12,
                "( port , flags , gametype , missiontype , minplayers , maxplayers , maxbots , regionmask , maxping , "
                "mincpu , filterflags ) Use the queryLANServers function to establish whether any game servers of "
                "the required specification(s) are available on the local area network (LAN).\n"
                "@param port Look for any game servers advertising at this port. Set to 0 if you don't care what "
                "port the game server is using.\n"
                "@param flags Look for any game servers with these special flags set. Set to 0 for no flags.\n"
                SERVER_FILTER_DOCS
                "@sa getServerCount, queryMasterServer, setServerInfo, stopServerQuery")
{
   // The casts narrow silently, without a range check: a maxplayers of 300 arrives as 44, and -1
   // as 255. The region mask is parsed as a signed number, so -1 is the way to pass all 32 bits
   // set. The last argument is a mask of FilterFlags bits, for example 129 for
   // FilterCurrentVersion (128) with FilterDedicated (1). The flags argument takes QueryFlags
   // bits; a game server leaves pings and info requests that carry OnlineQuery (1) unanswered.
   ServerQuery::queryLanServers((U32)dAtoi(argv[1]), (U8)dAtoi(argv[2]), argv[3], argv[4], (U8)dAtoi(argv[5]),
                                (U8)dAtoi(argv[6]), (U8)dAtoi(argv[7]), (U32)dAtoi(argv[8]), (U32)dAtoi(argv[9]),
                                (U16)dAtoi(argv[10]), (U8)dAtoi(argv[11]));
}

// One parameter fewer than queryLanServers, as there is no port: the counts drop to 11 and each
// shared parameter sits one index lower, such as gametype in argv[2] instead of argv[3].
ConsoleFunction(queryMasterServer, void, 11, 11,
                "( flags , gametype , missiontype , minplayers , maxplayers , maxbots , regionmask , maxping , "
                "mincpu , filterflags ) Use the queryMasterServer function to query all master servers in the master "
                "server list and to establish if they are aware of any game servers that meet the specified "
                "requirements, as established by the arguments passed to this function.\n"
                "In order for this function to do anything, a list of master servers must have been previously "
                "specified. This list may contain one or more server addresses. A call to this function will search "
                "all servers in the list. To specify a list, simply create a set of array entries like this:\n"
                "$pref::Master[0] = \"2:192.168.123.15:28002\";\n"
                "$pref::Master[1] = \"2:192.168.123.2:28002\";\n"
                "The format of these values is ==> Region Number : IP Address : Port Number\n"
                "These values should be specified in either the client's or the server's preferences file "
                "(prefs.cs). You may specifiy it elsewhere, however be sure that it is specified prior to this "
                "function being called and before any other functions that rely on it.\n"
                "@param flags Look for any game servers with these special flags set. Set to 0 for no flags.\n"
                SERVER_FILTER_DOCS
                "@sa getServerCount, queryLANServers, setServerInfo, startHeartbeat, stopServerQuery")
{
   // The buddy count and list keep their defaults of 0 and nullptr, so scripts cannot ask for a
   // buddy search through this function. The numbers narrow in the same way as in the LAN query.
   ServerQuery::queryMasterServer((U8)dAtoi(argv[1]), argv[2], argv[3], (U8)dAtoi(argv[4]), (U8)dAtoi(argv[5]),
                                  (U8)dAtoi(argv[6]), (U32)dAtoi(argv[7]), (U32)dAtoi(argv[8]), (U16)dAtoi(argv[9]),
                                  (U8)dAtoi(argv[10]));
}

// The count is fixed at 3, the name plus two arguments, which is what lets the body read argv[2]
// without checking argc.
ConsoleFunction(querySingleServer, void, 3, 3,
                "( address [ , flags ] ) Use the querySingleServer function to re-query a previously queried lan "
                "server, OR a game server found with queryLANServers or with queryMasterServer and selected with "
                "setServerInfo. This will refresh the information stored by KVX about this server. It will not "
                "however modify the values of the $ServerInfo::* global variables.\n"
                "@param address The IP address and Port to re-query, i.e. \"192.168.123.2:28000\".\n"
                "@param flags No longer used.\n"
                "@return No return value.\n"
                "@sa getServerCount, queryLANServers, queryMasterServer, setServerInfo, stopServerQuery")
{
   NetAddress address;
   // The address is filled in by the conversion and used only if that succeeds; text that cannot
   // be converted ends the call with no query and no message from here. The pointer refers to a
   // local variable, so the callee must not hold on to it after returning.
   if (Net::stringToAddress(argv[1], &address))
      ServerQuery::querySingleServer(&address, (U8)dAtoi(argv[2]));
}

// A count of 1, 1 stands for the name alone, so a call with arguments does not reach the body.
ConsoleFunction(cancelServerQuery, void, 1, 1,
                "() Use the cancelServerQuery function to cancel a previous query*() call.\n"
                "@return No return value.\n"
                "@sa queryLANServers, queryMasterServer, querySingleServer")
{
   ServerQuery::cancelServerQuery();
}

// Forwards to its own ServerQuery function, separate from cancelServerQuery, so the script's
// choice between the two is kept.
ConsoleFunction(stopServerQuery, void, 1, 1,
                "() Use the stopServerQuery function to cancel any outstanding server queries.\n"
                "@return No return value.\n"
                "@sa queryLANServers, queryMasterServer, querySingleServer")
{
   ServerQuery::stopServerQuery();
}

ConsoleFunction(startHeartbeat, void, 1, 1,
                "() Use the startHeartbeat function to start advertising this game serer to any master servers on "
                "the master server list.\n"
                "In order for this function to do anything, a list of master servers must have been previously "
                "specified. This list may contain one or more server addresses. Once this function is called, the "
                "game server will re-advertise itself to all the master servers on its master server lits every two "
                "minutes. To specify a list, simply create a set of array entries like this:\n"
                "$pref::Master[0] = \"2:192.168.123.15:28002\";\n"
                "$pref::Master[1] = \"2:192.168.123.2:28002\";\n"
                "The format of these values is ==> Region Number : IP Address : Port Number\n"
                "These values should be specified in either the client's or the server's preferences file "
                "(prefs.cs). You may specifiy it elsewhere, however be sure that it is specified prior to this "
                "function being called and before any other functions that rely on it.\n"
                "@return No return value.\n"
                "@sa queryMasterServer, stopHeartbeat")
{
   // Calling this again does not double the heartbeats. The sequence number is advanced first, say
   // from 4 to 5, so the pending event that carries 4 finds a mismatch and ends without posting
   // another.
   ServerQuery::startHeartbeat();
}

ConsoleFunction(stopHeartbeat, void, 1, 1,
                "() Use the startHeartbeat function to stop advertising this game serer to any master servers on the "
                "master server list.\n"
                "@return No return value.\n"
                "@sa queryMasterServer, startHeartbeat")
{
   // Only advances the sequence number. The event already posted still fires, up to two minutes
   // later, but then sends nothing and ends its chain. Masters are not told that the server is
   // gone.
   ServerQuery::stopHeartbeat();
}

ConsoleFunction(getServerCount, S32, 1, 1,
                "() Use the getServerCount function to determine the number of game servers found on the last "
                "queryLANServers() or queryMasterServer() call.\n"
                "This value is important because it allows us to properly index when calling setServerInfo().\n"
                "@return Returns a numeric value equal to the number of game servers found on the last "
                "queryLANServers() or queryMasterServer() call. Returns 0 if the function was not called, or none "
                "were found.\n"
                "@sa queryLANServers, queryMasterServer, setServerInfo")
{
   // Valid indexes for setServerInfo run from 0 to this count minus 1. The count can still change
   // while a query is running, so a script should not keep it across events.
   return (S32)ServerQuery::gServerList.size();
}

ConsoleFunction(setServerInfo, bool, 2, 2,
                "( index ) Use the setServerInfo function to set the values of the $ServerInfo::* global variables "
                "with information for a server found with queryLANServers or with queryMasterServer.\n"
                "@param index The index of the server to get information about.\n"
                "@return Will return true if the information was successfully set, false otherwise.\n"
                "@sa getServerCount, queryLANServers, queryMasterServer, querySingleServer")
{
   // Text that is not a number converts to 0 and so selects the first entry. With three servers
   // listed, indexes 0 to 2 succeed and 3 returns false.
   return ServerQuery::setServerInfo(dAtoi(argv[1]));
}

// Closes the group opened under the same name above; further functions of the group belong before
// this line.
ConsoleFunctionGroupEnd(ServerQuery);
