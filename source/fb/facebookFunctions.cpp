// The scripts' social-network functions.

#include "console/console.h"
#include "fb/facebookFacade.h"

// The bounds 2, 2 count the function's own name in argv[0], so exactly one argument is accepted
// and argv[1] is present.
ConsoleFunction(connectWithFacebook, void, 2, 2,
                "(callbackObjectId) Logs the player in to the social network; the object with that id receives "
                "the callbacks.")
{
   FacebookFacade::Instance()->ConnectWithFacebook(dAtoi(argv[1]));
}

ConsoleFunction(logoutFromFacebook, void, 1, 1, "() Logs the player out of the social network.")
{
   FacebookFacade::Instance()->LogoutFromFacebook();
}

// Even this query goes through Instance(), so it makes the facade when there is none yet, and the
// settings are read at that moment.
ConsoleFunction(isConnectedWithFacebook, bool, 1, 1, "() Whether the player is logged in to the social network.")
{
   return FacebookFacade::Instance()->IsConnectedWithFacebook();
}

ConsoleFunction(isInternetReachable, bool, 1, 1, "() Whether the internet can be reached.")
{
   return FacebookFacade::Instance()->IsInternetReachable();
}

ConsoleFunction(publishMessageToFacebook, void, 8, 8,
                "(image_src, image_href, name_text, name_href, caption, link_text, link_href) Posts the game's "
                "message with a picture and a link to the player's stream.")
{
   // The seven arguments are all strings, so a swapped pair would still compile; their order must
   // match the facade's parameters.
   FacebookFacade::Instance()->PublishMessageToFacebook(argv[1], argv[2], argv[3], argv[4], argv[5], argv[6],
                                                        argv[7]);
}
