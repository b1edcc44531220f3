// The remote console: accepting clients, passwords, line assembly and the
// console lines sent to logged-in clients.

#include "console/telnetConsole.h"

#include "platform/gameInterface.h"
#include "platform/platform.h"

// Keeps a linked list of connected sockets, each with its own line buffer and login state, and
// carries text between them and the console. process() accepts a connection, reads the clients in
// turn and hands their bytes to processBytes(), which assembles lines, advances the login and
// posts full-access lines to Game. Console output takes the other way, through the consumer
// registered in the constructor, to the clients that have logged in. A failed write just sets
// sendFailed. Clients are unlinked and freed in process() and the destructor, so sending a line
// never changes the list it walks.
TelnetConsole* TelConsole = nullptr;

namespace
{
const char sBanner[] = "Korvane Telnet Remote Console\r\n\r\nEnter Password:";
const char sWrongPassword[] = "Nope... try agian.\r\nEnter Password:";
const char sTooManyTries[] = "Too many tries... cya.";
const char sConnected[] = "Connected.\r\n";

/// The echo of one client's bytes in one pass; never grows past its size.
struct EchoBuffer
{
   char data[TelnetConsole::EchoBufferSize];
   U32 length = 0;

   void append(const char* text, U32 size)
   {
      // The subtraction cannot wrap because length stays within the array. One pass fits without a
      // cut: 256 received backspaces, the longest echo at 3 bytes apiece, make 768 of the 1024
      // bytes.
      if (size > sizeof(data) - length)
         size = sizeof(data) - length;
      dMemcpy(data + length, text, size);
      length += size;
   }
};
}

//------------------------------------------------------------------ life

void TelnetConsole::create()
{
   if (!TelConsole)
      TelConsole = new TelnetConsole;
}

void TelnetConsole::destroy()
{
   delete TelConsole;
   TelConsole = nullptr;
}

TelnetConsole::TelnetConsole()
   : mAcceptSocket(InvalidSocket), mAcceptPort(-1), mRemoteEchoEnabled(false), mClientList(nullptr)
{
   dMemset(mTelnetPassword, 0, sizeof(mTelnetPassword));
   dMemset(mListenPassword, 0, sizeof(mListenPassword));
   Con::addConsumer(&telnetCallback);
}

TelnetConsole::~TelnetConsole()
{
   // Unregistered before the clients are freed: destroy() clears TelConsole after the delete, so a
   // line logged in between would still reach this object and walk its list.
   Con::removeConsumer(&telnetCallback);
   if (mAcceptSocket != InvalidSocket)
      Net::closeSocket(mAcceptSocket);
   while (Client* client = mClientList)
   {
      mClientList = client->nextClient;
      gTelnetSocketOps.close(client->socket);
      delete client;
   }
}

//------------------------------------------------------------------ settings

void TelnetConsole::setTelnetParameters(S32 port, const char* telnetPassword, const char* listenPassword,
                                        bool remoteEcho)
{
   if (port == mAcceptPort)
      return;

   mRemoteEchoEnabled = remoteEcho;
   if (mAcceptSocket != InvalidSocket)
   {
      // This replaces the listening socket alone; clients that are already connected stay in the
      // list and keep their login.
      Net::closeSocket(mAcceptSocket);
      mAcceptSocket = InvalidSocket;
   }
   // The port is kept even when opening fails, so isListening() tells whether connections are
   // taken, not getPort().
   mAcceptPort = port;
   if (mAcceptPort != -1 && mAcceptPort != 0)
      mAcceptSocket = Telnet::openListenSocket(mAcceptPort, "telnetSetParameters");

   Telnet::storePassword(mTelnetPassword, telnetPassword);
   Telnet::storePassword(mListenPassword, listenPassword);
   if (mAcceptSocket != InvalidSocket && !mTelnetPassword[0])
      Con::warnf("telnetSetParameters: the full-access password is empty; nobody can log in with full access "
                 "until one is set.");
}

ConsoleFunction(telnetSetParameters, void, 4, 5,
                "(int port, string consolePass, string listenPass) Sets up the remote console; a fifth "
                "argument, true, echoes typed characters back.\n"
                "@param port The port to listen on (0 stops listening).\n"
                "@param consolePass The password for full access (at most 32 characters are used).\n"
                "@param listenPass The password for read-only access.\n"
                "@param remoteEcho Whether typed characters are echoed back (false without it).\n"
                "@return No return value.")
{
   if (!TelConsole)
      return;
   // argc counts the function name too, so the echo flag in argv[4] exists from argc 5 on.
   bool echo = argc > 4 ? dAtob(argv[4]) : false;
   TelConsole->setTelnetParameters(dAtoi(argv[1]), argv[2], argv[3], echo);
}

//------------------------------------------------------------------ output

void TelnetConsole::telnetCallback(ConsoleLogEntry::Level, const char* consoleLine)
{
   if (TelConsole)
      TelConsole->processConsoleLine(consoleLine);
}

void TelnetConsole::processConsoleLine(const char* consoleLine)
{
   bool anyone = false;
   // Looks for one reader first, so that a console line costs no copy while nobody is logged in.
   for (Client* client = mClientList; client && !anyone; client = client->nextClient)
      anyone = (client->state == FullAccess || client->state == ReadOnly) && !client->sendFailed;
   if (!anyone)
      return;

   // The line, its terminating zero and CR LF, as one write.
   U32 length = dStrlen(consoleLine);
   // "abc" has length 3 and takes 6 bytes: the text, the zero at index 3, CR at 4 and LF at 5.
   mLineBuffer.setSize(length + 3);
   dMemcpy(mLineBuffer.address(), consoleLine, length + 1);
   mLineBuffer[length + 1] = '\r';
   mLineBuffer[length + 2] = '\n';
   for (Client* client = mClientList; client; client = client->nextClient)
      if (client->state == FullAccess || client->state == ReadOnly)
         sendTo(client, mLineBuffer.address(), length + 3);
}

void TelnetConsole::sendTo(Client* client, const char* data, U32 size)
{
   if (client->sendFailed || client->socket == InvalidSocket)
      return;
   // Every result other than NoError counts as a failure, and the data is not sent again. The
   // client is closed by a later process() call.
   if (gTelnetSocketOps.send(client->socket, reinterpret_cast<const U8*>(data), (S32)size) != Net::NoError)
      client->sendFailed = true;
}

void TelnetConsole::sendPrompt(Client* client)
{
   sendTo(client, Con::getVariable("Con::Prompt"));
}

//------------------------------------------------------------------ clients

void TelnetConsole::addClient(NetSocket socket)
{
   Client* client = new Client;
   client->socket = socket;
   client->curLine[0] = 0;
   client->curPos = 0;
   client->state = PasswordTry0;
   client->sendFailed = false;
   // Linked in at the head, so a client accepted by process() is already read in the same call.
   client->nextClient = mClientList;
   mClientList = client;
   sendTo(client, sBanner, sizeof(sBanner));   // with its zero byte
}

void TelnetConsole::process()
{
   if (mAcceptSocket != InvalidSocket)
   {
      NetAddress address;
      // At most one connection is accepted per call; others wait in the socket's backlog for later
      // calls.
      NetSocket socket = Net::accept(mAcceptSocket, &address);
      if (socket != InvalidSocket)
      {
         Con::printf("Telnet connection from %i.%i.%i.%i", address.netNum[0], address.netNum[1],
                     address.netNum[2], address.netNum[3]);
         Net::setBlocking(socket, false);
         addClient(socket);
      }
   }

   // walk points at the link that leads to the client, either the list head or a nextClient field,
   // so unlinking is one assignment and the head needs no special case.
   for (Client** walk = &mClientList; *walk;)
   {
      Client* client = *walk;
      bool keep = !client->sendFailed;
      if (keep)
      {
         U8 received[ReceiveSize];
         S32 count = 0;
         Net::Error error = gTelnetSocketOps.recv(client->socket, received, ReceiveSize, &count);
         // WouldBlock means that nothing has arrived: the client stays and parsing is skipped.
         // NoError with a count of 0 means that the other side has closed, and the client goes.
         if (error == Net::WouldBlock)
            count = -1;
         else if (error != Net::NoError || count <= 0)
            keep = false;
         if (keep && count > 0)
            keep = processBytes(client, received, count);
      }
      if (keep)
      {
         walk = &client->nextClient;
         continue;
      }
      *walk = client->nextClient;
      gTelnetSocketOps.close(client->socket);
      delete client;
   }
}

bool TelnetConsole::processBytes(Client* client, const U8* bytes, S32 count)
{
   EchoBuffer echo;
   for (S32 i = 0; i < count; i++)
   {
      const char c = (char)bytes[i];
      // Dropping CR lets both CR LF and a bare LF end a line.
      if (c == '\r')
         continue;
      if (c == '\n')
      {
         echo.append("\r\n", 2);
         // The terminator fits because curPos never passes LineSize - 1, which is 511.
         client->curLine[client->curPos] = 0;
         const U32 lineLength = (U32)client->curPos;
         client->curPos = 0;

         if (client->state == FullAccess)
         {
            // The echo goes out before the prompt to keep the order on the client's screen; the
            // reset length keeps it from being sent again at the end of the pass.
            sendTo(client, echo.data, echo.length);
            echo.length = 0;
            dMemcpy(mPostEvent.data, client->curLine, lineLength + 1);
            mPostEvent.size = (U16)(ConsoleEvent::HeaderSize + lineLength + 1);
            if (Game)
               Game->postEvent(mPostEvent);
            sendPrompt(client);
         }
         else if (client->state == ReadOnly)
         {
            sendTo(client, echo.data, echo.length);
            echo.length = 0;
         }
         else
         {
            // The try is counted before the check. Wrong lines take the state from 0 to 1, 2 and
            // 3, so the third one meets PasswordTry3 and ends the connection, while a correct
            // third line still logs in.
            client->state++;
            if (Telnet::passwordMatches(mTelnetPassword, client->curLine))
            {
               sendTo(client, echo.data, echo.length);
               sendPrompt(client);
               client->state = FullAccess;
               echo.length = 0;
            }
            else if (Telnet::passwordMatches(mListenPassword, client->curLine))
            {
               sendTo(client, echo.data, echo.length);
               sendTo(client, sConnected);
               client->state = ReadOnly;
               echo.length = 0;
            }
            else if (client->state == PasswordTry3)
            {
               sendTo(client, sTooManyTries);
               return false;
            }
            else
               sendTo(client, sWrongPassword);
         }
      }
      else if (c == 8)
      {
         if (client->curPos > 0)
         {
            // Backspace shortens the line in each state, but the echo that steps back, blanks the
            // character and steps back again is kept for full access, as is the echo of typed
            // characters. A password is therefore not echoed.
            client->curPos--;
            if (client->state == FullAccess)
               echo.append("\b \b", 3);
         }
      }
      else if (client->curPos < LineSize - 1)
      {
         // Characters beyond the 511th are dropped until the line ends; the line is then handled
         // in its shortened form.
         client->curLine[client->curPos++] = c;
         if (client->state == FullAccess)
            echo.append(&c, 1);
      }
   }
   // Sends the echo of a line still being typed, since the line ends above flush their own.
   if (mRemoteEchoEnabled && echo.length)
      sendTo(client, echo.data, echo.length);
   return true;
}
