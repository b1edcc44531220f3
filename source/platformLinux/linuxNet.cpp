// BSD-socket implementation of the socket layer.

#include "platform/platformNet.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include "console/console.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platformLinux/linuxNetAsync.h"
#include "platformLinux/platformState.h"

namespace
{
enum SocketState
{
   InvalidState = 0,
   Connected = 1,
   ConnectionPending = 2,
   Listening = 3,
   NameLookupRequired = 4,
   /// Its end was posted to the game, which has not handled it yet: no
   /// longer polled, but still open, so that the number names no other
   /// socket while that notice and objects holding the number name it.
   Ended = 5
};

/// A TCP socket that Net::process advances every pass.
struct PolledSocket
{
   NetSocket fd;          ///< also the socket's tag in events
   S32 state;
   // Holds at most 255 characters and the end: splitAddress refuses longer texts before they are
   // copied here.
   char remoteAddr[256];  ///< host text of a name lookup
   S32 remotePort;        ///< network order; -1 when unset
};

/// Bytes a TCP socket has yet to send, oldest first.
struct PendingSend
{
   // The waiting bytes are data[start] up to data[start + length - 1]. Sending moves start forward
   // and appending adds at the end, so the order of the stream is kept.
   NetSocket fd;
   U8* data;
   U32 start;
   U32 length;
   U32 capacity;
};

NetSocket sgUDPSocket = InvalidSocket;
/// Where broadcast datagrams go instead (none: the real broadcast).
Vector<U32> sgBroadcastTargets;
U16 sgNetPort = 0;
// The list owns its records; closeConnectTo is the one place that deletes them. It holds pointers,
// so a record stays where it is when accepting a connection makes the list grow.
Vector<PolledSocket*> sgPolledSockets;
// At most one record per socket, and only while bytes wait: Net::send takes the mere presence of a
// record as a sign that new bytes must queue behind it.
Vector<PendingSend*> sgPendingSends;

// Records reused for every event (posting copies them).
PacketReceiveEvent sgPacketEvent;
ConnectedReceiveEvent sgReceiveEvent;
ConnectedAcceptEvent sgAcceptEvent;
ConnectedNotifyEvent sgNotifyEvent;

// Turns errno into an engine error. Since an errno of 0 counts as NoError, and successful calls
// leave an old value standing, callers clear errno before the system call they ask about.
Net::Error getLastError()
{
   if (errno == 0)
      return Net::NoError;
   if (errno == EAGAIN || errno == EWOULDBLOCK)
      return Net::WouldBlock;
   return Net::UnknownError;
}

// Without a game the event is dropped, which is why endPolledSocket closes the socket itself in
// that case.
void postToGame(Event& event)
{
   if (Game)
      Game->postEvent(event);
}

void postNotify(NetSocket fd, S32 state)
{
   sgNotifyEvent.tag = (U32)fd;
   sgNotifyEvent.state = state;
   postToGame(sgNotifyEvent);
}

// port is in host order and is swapped here; netNum already holds the address bytes in network
// order and is copied as it is.
void toSockAddr(const U8 netNum[4], U16 port, sockaddr_in* out)
{
   dMemset(out, 0, sizeof(*out));
   out->sin_family = AF_INET;
   out->sin_port = htons(port);
   dMemcpy(&out->sin_addr, netNum, 4);
}

void toNetAddress(const sockaddr_in* in, NetAddress* out)
{
   dMemset(out, 0, sizeof(*out));
   out->type = Net::IPAddress;
   dMemcpy(out->netNum, &in->sin_addr, 4);
   out->port = ntohs(in->sin_port);
}

bool parseDottedQuad(const char* text, U8 out[4])
{
   in_addr addr;
   if (inet_pton(AF_INET, text, &addr) != 1)
      return false;
   dMemcpy(out, &addr, 4);
   return true;
}

/// Splits "host[:port]" (after an optional "ip:") into its parts; false for
/// texts of 256 characters or more.
bool splitAddress(const char* text, char host[256], U16* port)
{
   if (!dStrnicmp(text, "ip:", 3))
      text += 3;
   if (dStrlen(text) >= 256)
      return false;
   dStrcpy(host, text);
   char* portText = dStrchr(host, ':');
   if (portText)
   {
      *portText++ = 0;
      *port = (U16)dAtoi(portText);
   }
   else
      *port = Net::DefaultPort;
   return true;
}

// remotePort is kept just as given, so a caller that wants it used for connecting must pass it in
// network order.
void addPolledSocket(NetSocket fd, S32 state, const char* remoteAddr = nullptr, S32 remotePort = -1)
{
   PolledSocket* sock = new PolledSocket;
   sock->fd = fd;
   sock->state = state;
   sock->remoteAddr[0] = 0;
   if (remoteAddr)
      dStrcpy(sock->remoteAddr, remoteAddr);
   sock->remotePort = remotePort;
   sgPolledSockets.push_back(sock);
}

//------------------------------------------------------------------ pending sends

PendingSend* findPendingSend(NetSocket fd)
{
   for (PendingSend* pending : sgPendingSends)
      if (pending->fd == fd)
         return pending;
   return nullptr;
}

void appendPendingSend(NetSocket fd, const U8* data, U32 size)
{
   PendingSend* pending = findPendingSend(fd);
   if (!pending)
   {
      pending = new PendingSend{fd, nullptr, 0, 0, 0};
      sgPendingSends.push_back(pending);
   }
   // Bytes already sent leave a gap at the front. When the new ones do not fit behind the rest,
   // the rest moves down first: with capacity 100, start 60, length 30 and size 20, the end would
   // be 110, but after the move 50 bytes fit without growing.
   if (pending->start && pending->start + pending->length + size > pending->capacity)
   {
      dMemmove(pending->data, pending->data + pending->start, pending->length);
      pending->start = 0;
   }
   // Reached with start at 0 whenever it holds: a record with a gap either had room at its end or
   // was moved above. Capacity doubles, or grows to the need if that is more: capacity 100, length
   // 80 and size 50 give 200; the first block gets exactly its size.
   if (pending->length + size > pending->capacity)
   {
      pending->capacity = getMax(pending->capacity * 2, pending->length + size);
      pending->data = static_cast<U8*>(dRealloc(pending->data, pending->capacity));
   }
   dMemcpy(pending->data + pending->start + pending->length, data, size);
   pending->length += size;
}

// Must run before a descriptor is closed or given up, or the bytes left would go to a later socket
// that gets the same number. Does nothing when no bytes wait.
void dropPendingSend(NetSocket fd)
{
   for (U32 i = 0; i < sgPendingSends.size(); i++)
      if (sgPendingSends[i]->fd == fd)
      {
         dFree(sgPendingSends[i]->data);
         delete sgPendingSends[i];
         sgPendingSends.erase(i);
         return;
      }
}

/// Sends what the sockets could not take before, as far as they take it now.
void flushPendingSends()
{
   for (U32 i = 0; i < sgPendingSends.size();)
   {
      PendingSend* pending = sgPendingSends[i];
      // MSG_NOSIGNAL makes a connection closed by the peer an EPIPE error; without it the write
      // would raise SIGPIPE, which ends the process by default.
      ssize_t sent = ::send(pending->fd, pending->data + pending->start, pending->length, MSG_NOSIGNAL);
      if (sent > 0)
      {
         pending->start += (U32)sent;
         pending->length -= (U32)sent;
      }
      else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      {
         // The connection is broken; its reader reports the disconnection.
         Con::errorf("Could not write to socket. Error: %s", strerror(errno));
         // Emptying the record makes the check below drop it, so a broken connection is not tried
         // again on every pass.
         pending->length = 0;
      }
      // The index stays when the record is dropped, since erasing puts the next one at the same
      // place. A record that still has bytes, after a partial send or a full system buffer, waits
      // for the next pass.
      if (pending->length == 0)
         dropPendingSend(pending->fd);
      else
         i++;
   }
}

//------------------------------------------------------------------ polling

/// Posts the socket's last notice. The socket closes when the game has
/// handled it (Net::releaseEndedSocket); with no game to tell, at once.
/// True when it was closed (and left the list).
bool endPolledSocket(PolledSocket* sock, S32 notice)
{
   // The notice goes out while the descriptor is still open, so the number in its tag cannot have
   // been given to another socket yet.
   postNotify(sock->fd, notice);
   if (!Game)
   {
      Net::closeConnectTo(sock->fd);
      return true;
   }
   // Ended makes processPolledSocket skip the record and isPolledSocket deny it, but it stays in
   // the list for releaseEndedSocket to find.
   sock->state = Ended;
   dropPendingSend(sock->fd);
   return false;
}

// Empties the UDP socket in one pass, which relies on openPort having made it non-blocking: the
// loop ends when recvfrom finds nothing. The socket is tested again on each turn, so a port closed
// meanwhile ends the loop too.
void receiveDatagrams()
{
   while (sgUDPSocket != InvalidSocket)
   {
      sockaddr_storage from;
      socklen_t fromLength = sizeof(from);
      ssize_t bytes = recvfrom(sgUDPSocket, sgPacketEvent.data, Net::MaxPacketDataSize, 0,
                               reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (bytes < 0)
      {
         // A refused earlier send is reported here once; anything else
         // means nothing is waiting.
         if (errno == ECONNREFUSED || errno == EINTR)
            continue;
         break;
      }
      // An empty datagram is valid in UDP, so 0 bytes does not mean an end here as it does for
      // TCP; it is only skipped.
      if (from.ss_family != AF_INET || bytes == 0)
         continue;
      toNetAddress(reinterpret_cast<const sockaddr_in*>(&from), &sgPacketEvent.sourceAddress);
      const NetAddress& source = sgPacketEvent.sourceAddress;
      if (source.netNum[0] == 127 && source.netNum[1] == 0 && source.netNum[2] == 0 && source.netNum[3] == 1 &&
          source.port == sgNetPort)
         continue;
      // The event's size counts its header and only the bytes received, not the whole data array.
      sgPacketEvent.size = (U16)(PacketReceiveEvent::HeaderSize + bytes);
      postToGame(sgPacketEvent);
   }
}

/// Advances one polled socket; true when it was closed (and left the list).
bool processPolledSocket(PolledSocket* sock)
{
   NetSocket fd = sock->fd;
   switch (sock->state)
   {
   case InvalidState:
      Con::errorf("Error, InvalidState socket in polled sockets  list");
      return false;

   case Ended:
      return false;

   case Connected:
   {
      S32 bytesRead = 0;
      errno = 0;
      // Reads one block per pass, so a busy connection cannot hold up the others; what is left
      // waits in the system's buffer for the next pass.
      Net::Error err = Net::recv(fd, sgReceiveEvent.data, Net::MaxPacketDataSize, &bytesRead);
      if (err == Net::WouldBlock)
         return false;
      if (err != Net::NoError)
         Con::errorf("Error reading from socket: %s", strerror(errno));
      else if (bytesRead > 0)
      {
         sgReceiveEvent.tag = (U32)fd;
         sgReceiveEvent.size = (U16)(ConnectedReceiveEvent::HeaderSize + bytesRead);
         postToGame(sgReceiveEvent);
         return false;
      }
      else if (bytesRead < 0)
         Con::errorf("Unexpected error on socket: %s", strerror(errno));
      // Reached after a read error, and also after a read of 0 bytes, which is how TCP reports
      // that the peer closed its side in order.
      return endPolledSocket(sock, ConnectedNotifyEvent::Disconnected);
   }

   case ConnectionPending:
   {
      int pendingError = 0;
      socklen_t length = sizeof(pendingError);
      // A connect that fails after it was started leaves its reason in SO_ERROR, and reading it
      // clears it. A value of 0 does not prove success, as the attempt may still be running; the
      // check for writability below decides that.
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pendingError, &length) != 0)
      {
         Con::errorf("Error getting socket options: %s", strerror(errno));
         return endPolledSocket(sock, ConnectedNotifyEvent::ConnectFailed);
      }
      if (pendingError == EINPROGRESS)
         return false;
      if (pendingError != 0)
      {
         Con::errorf("Error connecting: %s", strerror(pendingError));
         return endPolledSocket(sock, ConnectedNotifyEvent::ConnectFailed);
      }
      if (netSocketWaitForWritable(fd, 0))
      {
         postNotify(fd, ConnectedNotifyEvent::Connected);
         sock->state = Connected;
      }
      return false;
   }

   case Listening:
   {
      NetAddress address;
      NetSocket incoming = Net::accept(fd, &address);
      if (incoming != InvalidSocket)
      {
         sgAcceptEvent.portTag = (U32)fd;
         sgAcceptEvent.connectionTag = (U32)incoming;
         sgAcceptEvent.address = address;
         // On Linux an accepted socket does not inherit O_NONBLOCK from the listening one. Left
         // blocking, its first read without data would stop the main loop.
         Net::setBlocking(incoming, false);
         // Listed before the game is told, so the number in the event is already known to
         // isPolledSocket and closeConnectTo. Process reads the list's size on every turn, so the
         // new socket is polled in this same pass.
         addPolledSocket(incoming, Connected);
         postToGame(sgAcceptEvent);
      }
      return false;
   }

   case NameLookupRequired:
   {
      U8 out[1024];
      // Stays -1 unless the lookup fills it in. An answer shorter than the 4 bytes of an IPv4
      // address counts as a failed lookup.
      S32 outLength = -1;
      if (!gNetAsync.checkLookup(fd, out, &outLength, sizeof(out)))
         return false;
      if (outLength < 4)
      {
         Con::errorf("DNS lookup failed: %s", sock->remoteAddr);
         return endPolledSocket(sock, ConnectedNotifyEvent::DNSFailed);
      }
      sockaddr_in address;
      toSockAddr(out, 0, &address);
      // remotePort was swapped by htons when it was stored, so it is put in directly after
      // toSockAddr was given 0; passing it through toSockAddr would swap it back on a
      // little-endian machine.
      address.sin_port = (in_port_t)sock->remotePort;
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
      {
         postNotify(fd, ConnectedNotifyEvent::Connected);
         sock->state = Connected;
      }
      else if (errno == EINPROGRESS)
      {
         // The game gets DNSResolved now and Connected or ConnectFailed from the ConnectionPending
         // state on a later pass. When connect succeeds at once, it gets Connected alone.
         postNotify(fd, ConnectedNotifyEvent::DNSResolved);
         sock->state = ConnectionPending;
      }
      else
      {
         Con::errorf("Error connecting to %s: %s", sock->remoteAddr, strerror(errno));
         return endPolledSocket(sock, ConnectedNotifyEvent::ConnectFailed);
      }
      return false;
   }

   default:
      return false;
   }
}

/// Reads a journalled socket result during playback.
NetSocket readJournalledSocket()
{
   // Starts as InvalidSocket, so that is the result if the journal read leaves the value alone.
   U32 value = (U32)InvalidSocket;
   GameInterface::journalRead(&value);
   return (NetSocket)value;
}

// Returns its argument so that it can wrap a return statement. Each path of a function that reads
// the journal during playback must record exactly one result, or later reads would take the wrong
// entries.
NetSocket recordJournalledSocket(NetSocket sock)
{
   if (isJournalRecording())
      GameInterface::journalWrite((U32)sock);
   return sock;
}
}

//------------------------------------------------------------------ Net

bool Net::init()
{
   gNetAsync.startAsync();
   return true;
}

void Net::shutdown()
{
   // closeConnectTo removes the first record each time, so the loop ends with the list empty. It
   // also cancels lookups, which is why the lookup service is stopped last.
   while (sgPolledSockets.size())
      closeConnectTo(sgPolledSockets[0]->fd);
   closePort();
   while (sgPendingSends.size())
      dropPendingSend(sgPendingSends[0]->fd);
   gNetAsync.stopAsync();
}

// Called once per main-loop pass. Datagrams come first, then waiting bytes go out, then each TCP
// socket advances by at most one step.
void Net::process()
{
   receiveDatagrams();
   flushPendingSends();

   for (U32 i = 0; i < sgPolledSockets.size();)
   {
      // A closed socket has left the list and the next one stands at its index, so the index moves
      // on only when the socket stayed.
      if (!processPolledSocket(sgPolledSockets[i]))
         i++;
   }
}

// Can be called again to change the port, as the old socket is closed first. The steps run only
// while each one succeeds, and a failure at any of them closes the new socket, so sgUDPSocket is
// either fully set up or InvalidSocket.
bool Net::openPort(S32 port)
{
   closePort();

   sgUDPSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
   if (sgUDPSocket != InvalidSocket)
   {
      Error error = bind(sgUDPSocket, (U16)port);
      if (error == NoError)
         error = setBufferSize(sgUDPSocket, 32768);
      if (error == NoError)
         error = setBroadcast(sgUDPSocket, true);
      if (error == NoError)
         error = setBlocking(sgUDPSocket, false);
      if (error == NoError)
         Con::printf("UDP initialized on port %d", port);
      else
      {
         ::close(sgUDPSocket);
         sgUDPSocket = InvalidSocket;
         Con::printf("Unable to initialize UDP - error %d", error);
      }
   }
   // The IPX family does not exist on Linux: there is never an IPX port.

   sgNetPort = (U16)port;
   return sgUDPSocket != InvalidSocket;
}

void Net::closePort()
{
   if (sgUDPSocket != InvalidSocket)
      ::close(sgUDPSocket);
   sgUDPSocket = InvalidSocket;
}

Net::Error Net::sendto(const NetAddress* address, const U8* buffer, S32 bufferSize)
{
   if (isJournalPlaying())
      return NoError;
   if (address->type != IPAddress)
      return WrongProtocolType;

   sockaddr_in to;
   toSockAddr(address->netNum, address->port, &to);
   errno = 0;
   if (to.sin_addr.s_addr == htonl(INADDR_BROADCAST) && sgBroadcastTargets.size())
   {
      Error result = NoError;
      for (U32 target : sgBroadcastTargets)
      {
         to.sin_addr.s_addr = target;
         // A failure does not stop the loop: the other targets still get the datagram, and the
         // last error is returned.
         if (::sendto(sgUDPSocket, buffer, bufferSize, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof(to)) < 0)
            result = getLastError();
      }
      return result;
   }
   if (::sendto(sgUDPSocket, buffer, bufferSize, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof(to)) < 0)
      return getLastError();
   return NoError;
}

// Replaces the whole list; a count of 0 brings back the real broadcast. The 4 bytes are copied in
// memory order, which is the network order that sin_addr needs, so sendto uses them without a
// swap.
void Net::setBroadcastTargets(const U8 (*targets)[4], U32 count)
{
   sgBroadcastTargets.clear();
   for (U32 i = 0; i < count; i++)
   {
      U32 target;
      dMemcpy(&target, targets[i], 4);
      sgBroadcastTargets.push_back(target);
   }
}

NetSocket Net::openSocket()
{
   return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

Net::Error Net::closeSocket(NetSocket socket)
{
   if (socket == InvalidSocket)
      return NotASocket;
   dropPendingSend(socket);
   // While the program quits, the descriptor is left open for the system to close when the process
   // ends; only the waiting bytes are dropped.
   if (platState.quit)
      return NoError;
   errno = 0;
   if (::close(socket) != 0)
      return getLastError();
   return NoError;
}

Net::Error Net::setBlocking(NetSocket socket, bool blockingIO)
{
   errno = 0;
   int flags = fcntl(socket, F_GETFL, 0);
   if (flags == -1)
      return getLastError();
   // Changes just O_NONBLOCK and writes the other flags back as they were read.
   flags = blockingIO ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
   if (fcntl(socket, F_SETFL, flags) == -1)
      return getLastError();
   return NoError;
}

Net::Error Net::setBroadcast(NetSocket socket, bool broadcastEnable)
{
   int enable = broadcastEnable ? 1 : 0;
   errno = 0;
   if (setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &enable, sizeof(enable)) != 0)
      return getLastError();
   return NoError;
}

Net::Error Net::setBufferSize(NetSocket socket, S32 bufferSize)
{
   errno = 0;
   if (setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize)) != 0)
      return getLastError();
   if (setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof(bufferSize)) != 0)
      return getLastError();
   return NoError;
}

// Serves the UDP port and listening TCP sockets alike, so Pref::Net::BindAddress applies to both.
// An empty value, or one that is not a dotted quad, falls back to all interfaces.
Net::Error Net::bind(NetSocket socket, U16 port)
{
   sockaddr_in address;
   dMemset(&address, 0, sizeof(address));
   address.sin_family = AF_INET;
   address.sin_port = htons(port);
   address.sin_addr.s_addr = htonl(INADDR_ANY);

   const char* bindAddress = Con::getVariable("Pref::Net::BindAddress");
   if (!bindAddress || !*bindAddress)
      Con::printf("Binding server port to default IP");
   else if (inet_pton(AF_INET, bindAddress, &address.sin_addr) == 1)
      Con::printf("Binding server port to %s", bindAddress);
   else
   {
      Con::warnf("inet_addr() failed for %s while binding!", bindAddress);
      address.sin_addr.s_addr = htonl(INADDR_ANY);
   }

   errno = 0;
   if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
      return getLastError();
   return NoError;
}

Net::Error Net::listen(NetSocket socket, S32 maxConcurrentListens)
{
   errno = 0;
   if (::listen(socket, maxConcurrentListens) != 0)
      return getLastError();
   return NoError;
}

NetSocket Net::accept(NetSocket acceptSocket, NetAddress* remoteAddress)
{
   sockaddr_in address;
   socklen_t length = sizeof(address);
   NetSocket incoming = ::accept4(acceptSocket, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
   if (incoming != InvalidSocket && remoteAddress)
      toNetAddress(&address, remoteAddress);
   return incoming;
}

// Takes all the bytes or none, unless the connection fails: NoError means they were sent or
// queued, WouldBlock that none were taken and the same block can be offered again later.
Net::Error Net::send(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   if (bufferSize <= 0)
      return NoError;

   // Earlier bytes still wait: these go behind them, in order.
   if (PendingSend* pending = findPendingSend(socket))
   {
      // The limit counts the waiting bytes together with the new ones, so a slow peer cannot make
      // the queue grow without end.
      if (pending->length + (U32)bufferSize > MaxPendingSendBytes)
         return WouldBlock;
      appendPendingSend(socket, buffer, (U32)bufferSize);
      return NoError;
   }

   errno = 0;
   ssize_t sent = ::send(socket, buffer, bufferSize, MSG_NOSIGNAL);
   if (sent < 0)
   {
      if (errno != EAGAIN && errno != EWOULDBLOCK)
      {
         Con::errorf("Could not write to socket. Error: %s", strerror(errno));
         return getLastError();
      }
      if (bufferSize > MaxPendingSendBytes)
         return WouldBlock;
      // Counts the refused send as 0 bytes taken, so the whole block is queued below. After a
      // partial send the same line queues only the rest: 1000 bytes with 600 taken leave 400.
      sent = 0;
   }
   // What the system did not take now goes out on later passes.
   if (sent < bufferSize)
      appendPendingSend(socket, buffer + sent, (U32)(bufferSize - sent));
   return NoError;
}

Net::Error Net::recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead)
{
   errno = 0;
   *bytesRead = (S32)::recv(socket, buffer, bufferSize, 0);
   // A result of 0 bytes is NoError too, so callers must look at bytesRead to notice that the peer
   // has closed.
   if (*bytesRead == -1)
      return getLastError();
   return NoError;
}

// The journalled form of send: recording stores the result, and playback returns the stored one
// without touching a socket. A stored value above UnknownError is turned into UnknownError.
Net::Error Net::sendtoSocket(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   if (isJournalPlaying())
   {
      U32 value = UnknownError;
      GameInterface::journalRead(&value);
      return value <= UnknownError ? (Error)value : UnknownError;
   }
   Error error = send(socket, buffer, bufferSize);
   if (isJournalRecording())
      GameInterface::journalWrite((U32)error);
   return error;
}

NetSocket Net::openConnectTo(const char* stringAddress)
{
   if (!dStrnicmp(stringAddress, "ipx:", 4))
      return InvalidSocket;
   char host[256];
   U16 port;
   // These refusals depend on the text alone and come before any use of the journal, so recording
   // and playback leave here alike and their entries stay in step.
   if (!splitAddress(stringAddress, host, &port) || !dStricmp(host, "broadcast"))
      return InvalidSocket;

   if (isJournalPlaying())
      return readJournalledSocket();

   NetSocket sock = openSocket();
   if (sock == InvalidSocket)
   {
      Con::errorf("Error connecting %s: %s", stringAddress, strerror(errno));
      return recordJournalledSocket(InvalidSocket);
   }
   // Set before connect, so that connect returns at once with EINPROGRESS and does not hold the
   // main loop until the peer answers.
   setBlocking(sock, false);

   U8 quad[4];
   if (parseDottedQuad(host, quad))
   {
      sockaddr_in address;
      toSockAddr(quad, port, &address);
      // Even a connect that succeeds at once is listed as pending, so the Connected notice comes
      // from a later pass, when the caller already has the socket number that the notice names.
      if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 || errno == EINPROGRESS)
         addPolledSocket(sock, ConnectionPending);
      else
      {
         const char* skipped = dStrnicmp(stringAddress, "ip:", 3) ? stringAddress : stringAddress + 3;
         Con::errorf("Error connecting %s: %s", skipped, strerror(errno));
         closeSocket(sock);
         sock = InvalidSocket;
      }
   }
   else
   {
      // Listed before the lookup is queued; the socket number ties the answer to this record. The
      // port waits in network order until the address is known.
      addPolledSocket(sock, NameLookupRequired, host, (S32)htons(port));
      gNetAsync.queueLookup(host, sock);
   }
   return recordJournalledSocket(sock);
}

// False for an Ended socket, although its record is still listed and its descriptor still open.
bool Net::isPolledSocket(NetSocket socket)
{
   // A journal being played back holds no real sockets; its tags stand in
   // for the recorded ones, and closing them closes nothing.
   if (isJournalPlaying())
      return socket != InvalidSocket;
   for (PolledSocket* sock : sgPolledSockets)
      if (sock->fd == socket)
         return sock->state != Ended;
   return false;
}

void Net::releaseEndedSocket(NetSocket socket)
{
   for (PolledSocket* sock : sgPolledSockets)
      if (sock->fd == socket)
      {
         // Only an Ended socket is closed, so a late call for a connection still in use does no
         // harm. The return must follow at once, since closeConnectTo erases from the list this
         // loop walks.
         if (sock->state == Ended)
            closeConnectTo(socket);
         return;
      }
}

void Net::closeConnectTo(NetSocket socket)
{
   if (isJournalPlaying())
      return;
   for (U32 i = 0; i < sgPolledSockets.size(); i++)
      if (sgPolledSockets[i]->fd == socket)
      {
         delete sgPolledSockets[i];
         sgPolledSockets.erase(i);
         break;
      }
   // A lookup still pending must never reach a later socket given the same number.
   gNetAsync.cancelLookup(socket);
   // Runs for sockets that are not in the list as well, and drops their waiting bytes before
   // closing them.
   closeSocket(socket);
}

// Bind, listen and only then the polled list: a failure before that just closes the socket. Every
// path outside playback records one result, matching the single read done in playback.
NetSocket Net::openListenPort(U16 port)
{
   if (isJournalPlaying())
      return readJournalledSocket();

   NetSocket sock = openSocket();
   if (sock == InvalidSocket)
   {
      Con::errorf("Unable to open listen socket: %s", strerror(errno));
      return recordJournalledSocket(InvalidSocket);
   }
   // A server must be able to listen again at once: its closed connections
   // linger on the port for a minute (and one still open keeps it bound),
   // which would refuse the bind. A port another socket listens on is still
   // refused.
   const int reuse = 1;
   setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
   if (bind(sock, port) != NoError)
   {
      Con::errorf("Unable to bind port %d: %s", port, strerror(errno));
      closeSocket(sock);
      return recordJournalledSocket(InvalidSocket);
   }
   if (listen(sock, 4) != NoError)
   {
      Con::errorf("Unable to listen on port %d: %s", port, strerror(errno));
      closeSocket(sock);
      return recordJournalledSocket(InvalidSocket);
   }
   setBlocking(sock, false);
   addPolledSocket(sock, Listening);
   return recordJournalledSocket(sock);
}

//------------------------------------------------------------------ addresses

bool Net::compareAddresses(const NetAddress* a1, const NetAddress* a2)
{
   if (a1->type != a2->type || a1->port != a2->port || dMemcmp(a1->netNum, a2->netNum, sizeof(a1->netNum)))
      return false;
   // An IP address has no node number, so nodeNum counts only for the other types.
   return a1->type == IPAddress || !dMemcmp(a1->nodeNum, a2->nodeNum, sizeof(a1->nodeNum));
}

bool Net::stringToAddress(const char* addressString, NetAddress* address)
{
   char host[256];
   U16 port;
   if (!splitAddress(addressString, host, &port))
      return false;

   U8 netNum[4];
   if (!dStricmp(host, "broadcast"))
      dMemset(netNum, 255, sizeof(netNum));
   else if (!parseDottedQuad(host, netNum) && !netResolveHost(host, netNum))
      return false;

   dMemset(address, 0, sizeof(*address));
   address->type = IPAddress;
   dMemcpy(address->netNum, netNum, sizeof(netNum));
   address->port = port;
   return true;
}

void Net::addressToString(const NetAddress* address, char addressString[256])
{
   if (address->type != IPAddress)
      return;
   const U8* n = address->netNum;
   if (n[0] == 255 && n[1] == 255 && n[2] == 255 && n[3] == 255)
      dSprintf(addressString, 256, "IP:Broadcast:%d", address->port);
   else
      dSprintf(addressString, 256, "IP:%d.%d.%d.%d:%d", n[0], n[1], n[2], n[3], address->port);
}

// A timeoutMs of 0 only looks and returns at once, as processPolledSocket needs; a negative one
// waits without limit. An error or hang-up reported without POLLOUT gives false.
bool netSocketWaitForWritable(NetSocket socket, S32 timeoutMs)
{
   // poll, not select: select cannot watch descriptors above FD_SETSIZE.
   pollfd entry;
   entry.fd = socket;
   entry.events = POLLOUT;
   entry.revents = 0;
   int result;
   do
      result = poll(&entry, 1, timeoutMs);
   while (result < 0 && errno == EINTR);
   return result > 0 && (entry.revents & POLLOUT);
}
