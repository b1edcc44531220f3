#ifndef _KORVANE_TELNETCONSOLE_H_
#define _KORVANE_TELNETCONSOLE_H_

// The remote console: line-based TCP clients (telnet) watch the console
// output and, with the full-access password, type lines that run as script.
// It listens only once a script calls telnetSetParameters; the main loop
// polls it once per pass. Typed lines are posted as console events, so they
// run at the next simulation advance, never inside process().

#include "console/console.h"
#include "console/telnetCommon.h"
#include "core/tVector.h"
#include "platform/event.h"

class TelnetConsole
{
public:
   enum
   {
      LineSize = 512,         ///< 511 characters and a terminator
      ReceiveSize = 256,      ///< bytes taken from one client per pass
      EchoBufferSize = 1024
   };

   /// 0-2: passwords tried so far; 3: the third try runs; 4: full access;
   /// 5: read-only.
   enum State
   {
      PasswordTry0 = 0,
      PasswordTry3 = 3,
      FullAccess = 4,
      ReadOnly = 5
   };

   struct Client
   {
      NetSocket socket;
      char curLine[LineSize];
      S32 curPos;
      S32 state;
      bool sendFailed;   ///< nothing more goes to it; closed at the next pass
      Client* nextClient;
   };

   static void create();
   static void destroy();

   void setTelnetParameters(S32 port, const char* telnetPassword, const char* listenPassword, bool remoteEcho);
   void process();

   /// Takes a connected socket as a new client (at the head of the list) and
   /// greets it with the banner.
   void addClient(NetSocket socket);

   bool isListening() const { return mAcceptSocket != InvalidSocket; }
   S32 getPort() const { return mAcceptPort; }
   Client* getClients() const { return mClientList; }

private:
   TelnetConsole();
   ~TelnetConsole();

   static void telnetCallback(ConsoleLogEntry::Level level, const char* consoleLine);
   void processConsoleLine(const char* consoleLine);
   /// One write; a failure marks the client so nothing more is sent to it.
   void sendTo(Client* client, const char* data, U32 size);
   void sendTo(Client* client, const char* text) { sendTo(client, text, dStrlen(text)); }
   void sendPrompt(Client* client);
   /// Handles the bytes one client sent this pass; false when it must go.
   bool processBytes(Client* client, const U8* bytes, S32 count);

   NetSocket mAcceptSocket;
   S32 mAcceptPort;
   bool mRemoteEchoEnabled;
   char mTelnetPassword[Telnet::PasswordLength + 1];
   char mListenPassword[Telnet::PasswordLength + 1];
   ConsoleEvent mPostEvent;
   Client* mClientList;
   Vector<char> mLineBuffer;   ///< console line, zero byte and CR LF
};

extern TelnetConsole* TelConsole;

#endif
