#ifndef _KORVANE_PLATFORMNET_H_
#define _KORVANE_PLATFORMNET_H_

// The socket layer: one UDP datagram port, TCP sockets polled once per main
// loop pass, address texts, and host-name lookups on a background thread.
// Everything arriving is posted to the application as event records.

#include "platform/types.h"

/// A network address; also the layout inside event records (16 bytes).
struct NetAddress
{
   S32 type;        ///< 0 IP; other types are not served on this platform
   U8 netNum[4];    ///< IPv4 address bytes in dotted order
   U8 nodeNum[6];   ///< used by non-IP types only
   U16 port;        ///< host order
};
static_assert(sizeof(NetAddress) == 16, "NetAddress is 16 bytes");

typedef S32 NetSocket;
const NetSocket InvalidSocket = -1;

struct Net
{
   enum Error
   {
      NoError = 0,
      WrongProtocolType = 1,
      InvalidPacketProtocol = 2,
      WouldBlock = 3,
      NotASocket = 4,
      UnknownError = 5
   };

   enum AddressType
   {
      IPAddress = 0,
      IPXAddress = 1
   };

   enum
   {
      DefaultPort = 28000,
      MaxPacketDataSize = 1500,
      /// Bytes a TCP socket may hold unsent before send() refuses more.
      MaxPendingSendBytes = 4 * 1024 * 1024
   };

   /// Resolves a host name to an IPv4 address; false when it does not resolve.
   typedef bool (*HostResolver)(const char* hostName, U8 address[4]);

   static bool init();
   static void shutdown();
   /// Receives every waiting datagram and advances every polled socket.
   static void process();

   // Datagram port
   static bool openPort(S32 port);
   static void closePort();
   static Error sendto(const NetAddress* address, const U8* buffer, S32 bufferSize);
   /// Datagrams for 255.255.255.255 go to each of these addresses (same
   /// port) instead, and never to the broadcast address; none: the real
   /// broadcast. A test seam that keeps the LAN query on the loopback.
   static void setBroadcastTargets(const U8 (*targets)[4], U32 count);

   // Sockets
   static NetSocket openSocket();
   static Error closeSocket(NetSocket socket);
   static Error setBlocking(NetSocket socket, bool blockingIO);
   static Error setBroadcast(NetSocket socket, bool broadcastEnable);
   static Error setBufferSize(NetSocket socket, S32 bufferSize);
   static Error bind(NetSocket socket, U16 port);
   static Error listen(NetSocket socket, S32 maxConcurrentListens);
   static NetSocket accept(NetSocket acceptSocket, NetAddress* remoteAddress);
   /// Sends all of the bytes: what the system does not take at once is kept
   /// in order and sent by later process() passes.
   static Error send(NetSocket socket, const U8* buffer, S32 bufferSize);
   static Error recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead);
   /// Journalled send.
   static Error sendtoSocket(NetSocket socket, const U8* buffer, S32 bufferSize);

   // Polled TCP sockets
   static NetSocket openConnectTo(const char* stringAddress);
   static void closeConnectTo(NetSocket socket);
   static NetSocket openListenPort(U16 port);
   /// Whether the tag names a TCP socket this layer holds: one it opened,
   /// accepted or listens on, and whose end it has not reported.
   static bool isPolledSocket(NetSocket socket);
   /// A socket whose end (disconnected, connection or lookup failed) process()
   /// reported stays open, unpolled, so its number names no other socket
   /// while the report waits in the queue and objects still hold the number.
   /// The application calls this once it has handled the report: the socket
   /// closes. Nothing for any other tag.
   static void releaseEndedSocket(NetSocket socket);

   // Addresses
   static bool compareAddresses(const NetAddress* a1, const NetAddress* a2);
   static bool stringToAddress(const char* addressString, NetAddress* address);
   /// Writes "IP:%s:%d" or "IP:Broadcast:%d" (at most 256 bytes).
   static void addressToString(const NetAddress* address, char addressString[256]);

   /// Replaces the host-name resolver (null: the system's).
   static void setHostResolver(HostResolver resolver);
};

/// True when the socket becomes writable within timeoutMs milliseconds.
bool netSocketWaitForWritable(NetSocket socket, S32 timeoutMs);

#endif
