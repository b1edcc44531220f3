#ifndef _KORVANE_NETDOWNLOAD_H_
#define _KORVANE_NETDOWNLOAD_H_

// The events of file downloads between peers: a client's request for up to
// 31 files and the server's chunks of up to 63 bytes.

#include "sim/netEvent.h"

class FileDownloadRequestEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   enum : U32
   {
      MaxFileNameLength = 255
   };
   U32 mFileCount;
   char mFileNames[31][MaxFileNameLength + 1];

   explicit FileDownloadRequestEvent(const Vector<char*>* names = nullptr);
   DECLARE_CONOBJECT(FileDownloadRequestEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   /// Served only on a connection that is not to a server.
   void process(NetConnection* connection) override;
};

class FileChunkEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   enum : U32
   {
      MaxChunkSize = 63
   };
   U8 mChunkData[MaxChunkSize];
   U32 mChunkLen;

   FileChunkEvent();
   DECLARE_CONOBJECT(FileChunkEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   /// Taken only on a connection to a server.
   void process(NetConnection* connection) override;
   /// Each delivered chunk lets the next one go.
   void notifyDelivered(NetConnection* connection, bool delivered) override;
};

#endif
