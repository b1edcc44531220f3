/*
 * Keeps one list of bans that scripts change and query through namespace functions. Entries are
 * matched by player id alone; the address is stored and exported but never compared. End times are
 * absolute, in the seconds of Platform::getTime, with 0 for a ban without end. Expired entries
 * leave the list only when isBanned walks past them. An exported file consists of addAbsolute
 * calls, so running it sends each entry through addBan again.
 */
#include "game/banList.h"

#include "console/compiler.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformProcess.h"

IMPLEMENT_CONOBJECT(BanList);

BanList gBanList;

namespace
{
/// The address kept for a ban: "IP:" addresses lose their port.
void storeAddress(char* out, const char* address)
{
   dStrncpy(out, address ? address : "", BanList::AddressSize - 1);
   out[BanList::AddressSize - 1] = 0;
   if (dStrnicmp(out, "IP:", 3))
      return;
   // The search starts after the prefix, so it finds the colon before the port: "IP:a.b.c.d:28000"
   // is kept as "IP:a.b.c.d:*".
   char* second = dStrchr(out + 3, ':');
   if (!second)
      return;
   // The ":*" always fits, the terminator included.
   char* last = out + BanList::AddressSize - 3;
   // With 128 bytes, last is index 125. A colon at index 126 moves back to 125, leaving 126 for
   // the star and 127 for the terminator.
   if (second > last)
   {
      second = last;
      second[0] = ':';
   }
   second[1] = '*';
   second[2] = 0;
}
}

void BanList::addBan(S32 uniqueId, const char* address, S32 bannedUntil)
{
   S32 now = (S32)Platform::getTime();
   // A time already past is dropped before the search, so it leaves an existing ban for that id as
   // it was.
   if (bannedUntil && bannedUntil < now)
      return;
   for (BanInfo& ban : mList)
   {
      // Updating in place keeps ids unique, which lets removeBan stop at its first match. The
      // address from the first ban stays.
      if (ban.uniqueId == uniqueId)
      {
         ban.bannedUntil = bannedUntil;
         return;
      }
   }
   BanInfo ban;
   ban.uniqueId = uniqueId;
   storeAddress(ban.transportAddress, address);
   ban.bannedUntil = bannedUntil;
   mList.push_back(ban);
}

void BanList::addBanRelative(S32 uniqueId, const char* address, S32 seconds)
{
   // A length of -1 means no end, which the list stores as 0.
   if (seconds == -1)
   {
      addBan(uniqueId, address, 0);
      return;
   }
   // In 64 bits, so a huge length cannot wrap into the past.
   S64 until = (S64)Platform::getTime() + seconds;
   // At time 2000000000, a length of 1000000000 gives 3000000000, which is stored as 2147483647.
   addBan(uniqueId, address, (S32)getMin(until, (S64)0x7FFFFFFF));
}

void BanList::removeBan(S32 uniqueId, const char*)
{
   for (U32 i = 0; i < mList.size(); i++)
   {
      if (mList[i].uniqueId == uniqueId)
      {
         mList.erase(i);
         return;
      }
   }
}

bool BanList::isBanned(S32 uniqueId, const char*)
{
   S32 now = (S32)Platform::getTime();
   for (U32 i = 0; i < mList.size();)
   {
      // Expiry is tested before the id, so a ban that has run out is never reported. After the
      // erase another entry sits at i, hence no increment.
      if (mList[i].bannedUntil && mList[i].bannedUntil < now)
      {
         mList.erase(i);
         continue;
      }
      if (mList[i].uniqueId == uniqueId)
         return true;
      i++;
   }
   return false;
}

void BanList::exportToFile(const char* fileName)
{
   char path[1024];
   if (!ResourceManager || !Con::expandScriptFilename(path, sizeof(path), fileName))
      return;
   FileStream stream;
   if (!ResourceManager->openFileForWrite(stream, path))
      return;
   for (const BanInfo& ban : mList)
   {
      // The address is written as a script string literal: quotes and
      // backslashes stay text when the file runs.
      char escaped[AddressSize * 4 + 1];
      expandEscape(escaped, ban.transportAddress);
      char line[AddressSize * 4 + 96];
      // The fixed text takes 31 characters and two numbers at most 22, so the 96 spare bytes cover
      // them and the terminator.
      dSprintf(line, sizeof(line), "BanList::addAbsolute(%d, \"%s\", %d);\r\n", ban.uniqueId, escaped,
               ban.bannedUntil);
      stream.write(dStrlen(line), line);
   }
   stream.close();
}

//------------------------------------------------------------------ script surface
// Functions of the BanList namespace, called without an object: their
// arguments start at argv[1].

namespace
{
void cBanListAddAbsolute(SimObject*, S32, const char** argv)
{
   gBanList.addBan(dAtoi(argv[1]), argv[2], dAtoi(argv[3]));
}

void cBanListAdd(SimObject*, S32, const char** argv)
{
   gBanList.addBanRelative(dAtoi(argv[1]), argv[2], dAtoi(argv[3]));
}

void cBanListRemoveBan(SimObject*, S32, const char** argv)
{
   gBanList.removeBan(dAtoi(argv[1]), argv[2]);
}

bool cBanListIsBanned(SimObject*, S32, const char** argv)
{
   return gBanList.isBanned(dAtoi(argv[1]), argv[2]);
}

void cBanListExport(SimObject*, S32, const char** argv)
{
   gBanList.exportToFile(argv[1]);
}

ConsoleConstructor sBanListAddAbsolute("BanList", "addAbsolute", cBanListAddAbsolute,
                                       "( int ID, TransportAddress TA, int banTime )Ban a user until a given time.\n\n"
                                       "@param   ID       Unique ID of the player.\n@param   TA       Address from "
                                       "which the player connected.\n@param   banTime  Time at which they will be "
                                       "allowed back in.",
                                       4, 4);
ConsoleConstructor sBanListAdd("BanList", "add", cBanListAdd,
                               "( int ID, TransportAddress TA, int banLength )Ban a user for banLength seconds.\n\n"
                               "@param   ID       Unique ID of the player.\n@param   TA       Address from which the "
                               "player connected.\n@param   banTime  Time at which they will be allowed back in.",
                               4, 4);
// The count 3, 3 makes the address required, although only the id selects the entry.
ConsoleConstructor sBanListRemoveBan("BanList", "removeBan", cBanListRemoveBan,
                                     "( int ID, TransportAddress TA )Unban someone.\n\n@param   ID       Unique ID of "
                                     "the player.\n@param   TA       Address from which the player connected.\n",
                                     3, 3);
ConsoleConstructor sBanListIsBanned("BanList", "isBanned", cBanListIsBanned,
                                    "( int ID, TransportAddress TA )Is someone banned?\n\n@param   ID       Unique ID "
                                    "of the player.\n@param   TA       Address from which the player connected.\n",
                                    3, 3);
ConsoleConstructor sBanListExport("BanList", "export", cBanListExport, "(string filename)Dump the banlist to a file.",
                                  2, 2);
}
