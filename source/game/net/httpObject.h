#ifndef _KORVANE_HTTPOBJECT_H_
#define _KORVANE_HTTPOBJECT_H_

// HTTPObject: fetches one resource over HTTP/1.1 on a TCPObject. It sends
// "GET target HTTP/1.1" with a Host line (the target percent-encoded, the
// query included), skips the status line and headers (noting only
// "Transfer-Encoding: chunked"), and hands the body to the script line by
// line through onLine. A plain body ends when the server closes the
// connection (no "Connection: close" is sent); a chunked one at its
// zero-size chunk. post stores its data but sends the same GET.

#include "game/net/tcpObject.h"

class HTTPObject : public TCPObject
{
   typedef TCPObject Parent;

   enum ParseState
   {
      ParsingStatusLine = 0,
      ParsingHeader = 1,
      ParsingChunkHeader = 2,
      ProcessingBody = 3,
      ProcessingDone = 4
   };

   S32 mParseState;
   bool mChunkedEncoding;
   U32 mChunkSize;
   char* mHostName;
   char* mPath;
   char* mQuery;
   char* mPost;
   char* mBufferSave;   ///< a body line held back while a chunk-size line is read
   U32 mBufferSaveSize;

   void freeTexts();
   void freeSetAside();

public:
   HTTPObject();
   ~HTTPObject() override;
   DECLARE_CONOBJECT(HTTPObject);

   U32 onReceive(U8* buffer, U32 bufferLen) override;
   bool processLine(const char* line) override;
   void onConnected() override;
   void onConnectFailed() override;
   void onDisconnect() override;
   virtual U32 onDataReceive(U8* buffer, U32 bufferLen);

   void get(const char* address, const char* path, const char* query);
   void post(const char* address, const char* path, const char* query, const char* post);

   /// Copies src percent-encoded while fewer than size - 3 bytes are
   /// written; always terminates dst.
   static void expandPath(char* dst, const char* src, U32 size);
};

#endif
