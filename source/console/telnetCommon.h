#ifndef _KORVANE_TELNETCOMMON_H_
#define _KORVANE_TELNETCOMMON_H_

// What the remote console and the remote debugger share: the socket calls
// they make (replaceable, so their receive paths can be driven from a
// buffer), opening a listening socket, and the password check.

#include "platform/platformNet.h"

struct TelnetSocketOps
{
   Net::Error (*send)(NetSocket socket, const U8* buffer, S32 bufferSize);
   Net::Error (*recv)(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead);
   Net::Error (*close)(NetSocket socket);
};

/// The calls both services make on their client sockets (the `Net` ones by
/// default).
extern TelnetSocketOps gTelnetSocketOps;

namespace Telnet
{
enum
{
   PasswordLength = 32
};

/// Opens a socket bound to the port (through Net::bind, which honours
/// "$Pref::Net::BindAddress"), listening with a backlog of 4 and
/// non-blocking. InvalidSocket, after an error line, when any step fails.
NetSocket openListenSocket(S32 port, const char* service);

/// Keeps the first 32 characters of a password, zero-padded.
void storePassword(char (&stored)[PasswordLength + 1], const char* password);

/// Whether the first 32 characters of a typed line equal a stored password.
/// Runs in the same time whatever the bytes are; an empty stored password
/// admits nobody.
bool passwordMatches(const char (&stored)[PasswordLength + 1], const char* line);
}

#endif
