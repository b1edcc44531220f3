// TCPObject: script TCP sockets and their line splitting.

#include "game/net/tcpObject.h"

#include "console/console.h"
#include "console/simObjectPtr.h"
#include "platform/platform.h"
#include "platform/platformMemory.h"

IMPLEMENT_CONOBJECT(TCPObject);

TCPObject* TCPObject::table[TCPObject::TableSize] = {};

TCPObject::TCPObject()
   : mTag(InvalidSocket), mNext(nullptr), mState(Disconnected), mBuffer(nullptr), mBufferSize(0), mCapWarned(false)
{
}

TCPObject::~TCPObject()
{
   disconnect();
   dFree(mBuffer);
}

//---------------------------------------------------------------- the tag table

TCPObject* TCPObject::find(NetSocket tag)
{
   for (TCPObject* walk = table[(U32)tag & (TableSize - 1)]; walk; walk = walk->mNext)
      if (walk->mTag == tag)
         return walk;
   return nullptr;
}

void TCPObject::addToTable(NetSocket tag)
{
   removeFromTable();
   // A socket has one holder: the one that hears its end and lets go of its
   // number. An object that took it before gives it up, so that it can
   // neither send to nor close whatever socket gets the number next.
   if (tag != InvalidSocket)
   {
      if (TCPObject* older = find(tag))
      {
         Con::warnf("TCPObject: socket %d is taken by another object; %s (%d) no longer holds it.", tag,
                    older->getName() ? older->getName() : "an unnamed TCPObject", (S32)older->getId());
         older->forgetSocket();
      }
   }
   mTag = tag;
   TCPObject*& head = table[(U32)tag & (TableSize - 1)];
   mNext = head;
   head = this;
}

void TCPObject::removeFromTable()
{
   for (TCPObject** walk = &table[(U32)mTag & (TableSize - 1)]; *walk; walk = &(*walk)->mNext)
      if (*walk == this)
      {
         *walk = mNext;
         break;
      }
   mNext = nullptr;
}

//---------------------------------------------------------------- life

bool TCPObject::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return true;
   if (argc > 1)
      return false;
   // Adopting a connection announced by onConnectRequest. Only a socket the
   // socket layer holds: anything else would let deletion close a
   // descriptor that is not a connection of ours.
   NetSocket tag = dAtoi(argv[0]);
   if (!Net::isPolledSocket(tag))
   {
      Con::errorf("TCPObject: %s is not a connection of the socket layer; nothing adopted.", argv[0]);
      return true;
   }
   addToTable(tag);
   return true;
}

bool TCPObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (Sim::gTCPGroup)
      Sim::gTCPGroup->addObject(this);
   return true;
}

void TCPObject::onRemove()
{
   disconnect();
   Parent::onRemove();
}

//---------------------------------------------------------------- sockets

void TCPObject::connect(const char* address)
{
   // A socket held before is closed first: nothing else could ever reach it.
   disconnect();
   mCapWarned = false;
   addToTable(Net::openConnectTo(address));
}

void TCPObject::listen(U16 port)
{
   disconnect();
   mState = Listening;
   addToTable(Net::openListenPort(port));
}

void TCPObject::disconnect()
{
   // Only a socket the layer still holds: one whose end it has reported is
   // closed by the layer, and its number then goes to other sockets.
   if (mTag != InvalidSocket && Net::isPolledSocket(mTag))
      Net::closeConnectTo(mTag);
   forgetSocket();
}

void TCPObject::forgetSocket()
{
   removeFromTable();
   mTag = InvalidSocket;
}

void TCPObject::send(const U8* buffer, U32 length)
{
   Net::sendtoSocket(mTag, buffer, (S32)length);
}

//---------------------------------------------------------------- callbacks

void TCPObject::onDNSResolved()
{
   mState = DNSResolved;
   Con::executef(this, 1, "onDNSResolved");
}

void TCPObject::onDNSFailed()
{
   forgetSocket();
   mState = Disconnected;
   Con::executef(this, 1, "onDNSFailed");
}

void TCPObject::onConnected()
{
   mState = Connected;
   Con::executef(this, 1, "onConnected");
}

void TCPObject::onConnectFailed()
{
   forgetSocket();
   mState = Disconnected;
   Con::executef(this, 1, "onConnectFailed");
}

void TCPObject::onConnectionRequest(const NetAddress* address, NetSocket tag)
{
   char addressText[256];
   Net::addressToString(address, addressText);
   char tagText[16];
   dSprintf(tagText, sizeof(tagText), "%d", tag);
   Con::executef(this, 3, "onConnectRequest", addressText, tagText);
}

void TCPObject::onDisconnect()
{
   forgetSocket();
   SimObjectPtr<TCPObject> alive(this);
   finishLastLine();
   if (!alive)
      return;
   mState = Disconnected;
   mCapWarned = false;
   Con::executef(this, 1, "onDisconnect");
}

bool TCPObject::processLine(const char* line)
{
   Con::executef(this, 2, "onLine", line);
   return true;
}

//---------------------------------------------------------------- lines

U32 TCPObject::onReceive(U8* buffer, U32 bufferLen)
{
   U32 start = 0;
   parseLine(buffer, &start, bufferLen);
   return start;
}

void TCPObject::appendPartial(const U8* bytes, U32 count)
{
   mBuffer = (char*)dRealloc(mBuffer, mBufferSize + count + 1);
   dMemcpy(mBuffer + mBufferSize, bytes, count);
   mBufferSize += count;
}

void TCPObject::deliverPartialLine(bool stripCR)
{
   char* line = (char*)dRealloc(mBuffer, mBufferSize + 1);
   U32 length = mBufferSize;
   line[length] = 0;
   if (stripCR && length && line[length - 1] == '\r')
      line[length - 1] = 0;
   mBuffer = nullptr;
   mBufferSize = 0;
   processLine(line);
   dFree(line);
}

void TCPObject::parseLine(U8* buffer, U32* start, U32 bufferLen)
{
   const U32 first = *start;
   U32 end = first;
   while (end < bufferLen && buffer[end] != '\n' && buffer[end] != 0)
      end++;
   const bool found = end < bufferLen;

   if (found && !mBufferSize)
   {
      // The whole line is in this buffer: cut it in place.
      buffer[end] = 0;
      if (end > first && buffer[end - 1] == '\r')
         buffer[end - 1] = 0;
      *start = end + 1;
      processLine(reinterpret_cast<const char*>(buffer + first));
      return;
   }

   const U32 scanned = end - first;
   // A CR just before the line end belongs to the end, not to the line.
   const U32 content = found && scanned && buffer[end - 1] == '\r' ? scanned - 1 : scanned;
   const U32 room = MaxPartialLine - mBufferSize;
   if (found && content <= room)
   {
      appendPartial(buffer + first, scanned);
      *start = end + 1;
      deliverPartialLine(true);
      return;
   }
   if (!found && scanned <= room)
   {
      appendPartial(buffer + first, scanned);
      *start = end;
      return;
   }

   // A line too long to hold: the held bytes go out as a line of their own
   // and splitting carries on after them.
   warnLongLine();
   if (room)
   {
      appendPartial(buffer + first, room);
      *start = first + room;
      deliverPartialLine(false);
      return;
   }
   // The held line filled the cap exactly: it goes out alone, and the bytes
   // scanned start the next one, so the step still takes bytes and the
   // caller parses what follows.
   SimObjectPtr<TCPObject> alive(this);
   deliverPartialLine(false);
   if (!alive)
      return;
   const U32 taken = getMin(scanned, (U32)MaxPartialLine);
   appendPartial(buffer + first, taken);
   *start = first + taken;
}

void TCPObject::warnLongLine()
{
   if (mCapWarned)
      return;
   mCapWarned = true;
   Con::warnf("TCPObject: a line longer than %d bytes arrived; it is delivered in pieces.", (S32)MaxPartialLine);
}

void TCPObject::finishLastLine()
{
   if (mBufferSize)
      deliverPartialLine(false);
   else
   {
      dFree(mBuffer);
      mBuffer = nullptr;
   }
}

//---------------------------------------------------------------- console methods

ConsoleMethod(TCPObject, send, void, 3, 0,
              "( ... ) Use the send method to send any number of parameters, as strings, one at a time to the "
              "agent at the other end of the connection.\n@param ... Any number of arguments, as strings. Each "
              "string is sent separately. i.e. The arguments are not concatenated.\n@return No return value")
{
   for (S32 i = 2; i < argc; i++)
      object->send(reinterpret_cast<const U8*>(argv[i]), dStrlen(argv[i]));
}

ConsoleMethod(TCPObject, listen, void, 3, 3,
              "( port ) Use the listen method to allow this TCPObject to accept connections on the specified "
              "port.\n@param port A value between 1000 and 65536.\n@return No return value")
{
   object->listen((U16)dAtoi(argv[2]));
}

ConsoleMethod(TCPObject, connect, void, 3, 3,
              "( addr ) Use the connect method to request a connection to a remote agent at the address "
              "addr.\n@param addr A string containing an address of the form: \x93"
              "A.B.C.D:Port\x94, where A .. B are standard IP numbers between 0 and 255 and Port can be between "
              "1000 and 65536.\n@return No return value.\n@sa disconnect")
{
   object->connect(argv[2]);
}

ConsoleMethod(TCPObject, disconnect, void, 2, 2,
              "() Use the disconnect method to close a previously opened connection without destroying the "
              "requesting TCPOpbject.\nThis will close any open connection, but not destroy this object. Thus, "
              "the object can be used to open a new connection.\n@return No return value.\n@sa connect")
{
   object->disconnect();
}
