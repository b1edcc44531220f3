#ifndef _KORVANE_TCPOBJECT_H_
#define _KORVANE_TCPOBJECT_H_

// TCPObject: a line-oriented TCP socket for scripts. The socket layer polls
// the sockets and posts connected accept, receive and notify records; the
// application hands each to the object holding the socket's tag, which
// splits received bytes into lines (LF or NUL ends one, a final CR is
// dropped) and calls its script callbacks: onDNSResolved, onDNSFailed,
// onConnected, onConnectFailed, onDisconnect, onConnectRequest (address,
// tag) and onLine (line).
//
// A line still waiting for its end is held up to MaxPartialLine bytes; a
// longer one reaches onLine in pieces of that size, and every byte after a
// piece is still split into lines. connect and listen close
// a socket the object already holds, and an object only ever adopts a tag
// the socket layer holds. When the layer reports the end of the socket
// (the peer closed, the connection or its name lookup failed) the object
// lets go of the tag, as disconnect does: the layer closes that socket once
// the report has been handled, and its number then names other sockets. A
// socket has one holder: an object that takes a tag another object holds
// (adopting one connection twice) takes it over, and the older one is left
// with none, with a warning. So an object never sends to, nor closes, a
// socket that is not its own.

#include "console/simBase.h"
#include "platform/platformNet.h"

class TCPObject : public SimObject
{
   typedef SimObject Parent;

   enum
   {
      TableSize = 256
   };
   static TCPObject* table[TableSize];

protected:
   NetSocket mTag;
   TCPObject* mNext;
   S32 mState;
   char* mBuffer;       ///< the partial line, not terminated
   U32 mBufferSize;
   bool mCapWarned;     ///< one warning a connection about over-long lines

   /// Hands the partial line (terminated, a final CR removed when asked) to
   /// processLine and frees it. Touches nothing of the object afterwards:
   /// the script may delete it from onLine.
   void deliverPartialLine(bool stripCR);
   /// Appends bytes to the partial line.
   void appendPartial(const U8* bytes, U32 count);
   /// The over-long line warning, once a connection.
   void warnLongLine();
   /// Leaves the table and holds no tag; closes nothing.
   void forgetSocket();

public:
   enum State
   {
      Disconnected = 0,
      DNSResolved = 1,
      Connected = 2,
      Listening = 3
   };
   enum
   {
      /// The longest line held back while its end has not arrived.
      MaxPartialLine = 65536
   };

   TCPObject();
   ~TCPObject() override;
   DECLARE_CONOBJECT(TCPObject);

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   /// The socket closes when the object is removed, even while its memory
   /// is kept for engine code still using it.
   void onRemove() override;

   /// Takes what it can of the received bytes (one line step); returns the
   /// count consumed. The bytes may be changed in place.
   virtual U32 onReceive(U8* buffer, U32 bufferLen);
   virtual bool processLine(const char* line);
   virtual void onDNSResolved();
   virtual void onDNSFailed();
   virtual void onConnected();
   virtual void onConnectFailed();
   virtual void onConnectionRequest(const NetAddress* address, NetSocket tag);
   virtual void onDisconnect();

   void connect(const char* address);
   void listen(U16 port);
   void disconnect();
   void send(const U8* buffer, U32 length);

   /// One line step over buffer from *start: delivers at most one line to
   /// processLine and moves *start past what it took.
   void parseLine(U8* buffer, U32* start, U32 bufferLen);
   /// Delivers a non-empty partial line unchanged (a final CR kept).
   void finishLastLine();

   NetSocket getTag() const { return mTag; }
   S32 getState() const { return mState; }

   static TCPObject* find(NetSocket tag);
   void addToTable(NetSocket tag);
   void removeFromTable();
};

#endif
