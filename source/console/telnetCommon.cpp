// Shared pieces of the remote console and the remote debugger.

#include "console/telnetCommon.h"

#include "console/console.h"
#include "platform/platform.h"

TelnetSocketOps gTelnetSocketOps = {&Net::send, &Net::recv, &Net::closeSocket};

namespace Telnet
{
NetSocket openListenSocket(S32 port, const char* service)
{
   NetSocket socket = Net::openSocket();
   if (socket == InvalidSocket)
   {
      Con::errorf("%s: unable to open a socket.", service);
      return InvalidSocket;
   }
   if (Net::bind(socket, (U16)port) != Net::NoError || Net::listen(socket, 4) != Net::NoError ||
       Net::setBlocking(socket, false) != Net::NoError)
   {
      Con::errorf("%s: unable to listen on port %d.", service, port);
      Net::closeSocket(socket);
      return InvalidSocket;
   }
   return socket;
}

void storePassword(char (&stored)[PasswordLength + 1], const char* password)
{
   dMemset(stored, 0, sizeof(stored));
   for (U32 i = 0; password && i < PasswordLength && password[i]; i++)
      stored[i] = password[i];
}

bool passwordMatches(const char (&stored)[PasswordLength + 1], const char* line)
{
   // Both sides as fixed zero-padded buffers, every byte compared, so the
   // time taken tells nothing of where a guess went wrong.
   char typed[PasswordLength + 1];
   storePassword(typed, line);
   U8 difference = 0;
   for (U32 i = 0; i <= PasswordLength; i++)
      difference |= (U8)(stored[i] ^ typed[i]);
   return stored[0] != 0 && difference == 0;
}
}
