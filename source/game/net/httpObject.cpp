// HTTPObject: one GET over a TCPObject, with plain and chunked bodies.

#include "game/net/httpObject.h"

#include "console/console.h"
#include "console/simObjectPtr.h"
#include "platform/platform.h"
#include "platform/platformMemory.h"

IMPLEMENT_CONOBJECT(HTTPObject);

namespace
{
/// The bytes written as '%' and two hexadecimal digits.
struct EscapeTable
{
   bool escape[256];
   EscapeTable()
   {
      // Control characters, the space and bytes from 128 up are escaped. '/', '?' and '=' are in
      // neither group, so a path and its query keep their separators.
      for (U32 c = 0; c < 256; c++)
         escape[c] = c <= 32 || c >= 128;
      const char special[] = {'"', '#', '$', '%', '&', '\'', '+', '-', '_', '~'};
      // '%' is in the list, so text that is already encoded gets encoded again: "%20" becomes
      // "%2520".
      for (char c : special)
         escape[(U8)c] = true;
   }
};

const EscapeTable& escapeTable()
{
   // Built on first use, so it does not depend on the order of static initialisation.
   static const EscapeTable table;
   return table;
}

char* copyText(const char* text)
{
   // Null stays null, which lets onConnected tell a missing query from an empty one.
   return text ? dStrdup(text) : nullptr;
}
}

HTTPObject::HTTPObject()
   : mParseState(ParsingStatusLine), mChunkedEncoding(false), mChunkSize(0), mHostName(nullptr), mPath(nullptr),
     mQuery(nullptr), mPost(nullptr), mBufferSave(nullptr), mBufferSaveSize(0)
{
}

HTTPObject::~HTTPObject()
{
   freeTexts();
   dFree(mPost);
   freeSetAside();
}

void HTTPObject::freeTexts()
{
   dFree(mHostName);
   dFree(mPath);
   dFree(mQuery);
   // Cleared so that a second call, such as the destructor's after onDisconnect, frees nothing
   // twice.
   mHostName = mPath = mQuery = nullptr;
}

void HTTPObject::freeSetAside()
{
   dFree(mBufferSave);
   mBufferSave = nullptr;
   mBufferSaveSize = 0;
}

void HTTPObject::expandPath(char* dst, const char* src, U32 size)
{
   static const char hex[] = "0123456789ABCDEF";
   const EscapeTable& table = escapeTable();
   U32 written = 0;
   // Three bytes and the terminator must still fit, so an escape is never cut in half. With a size
   // of 8 the last round starts at 4 at most and the terminator lands at 7 at most. The size must
   // be at least 1.
   for (; *src && written + 3 < size; src++)
   {
      // Unsigned, because a negative char would index before the table.
      const U8 c = (U8)*src;
      if (table.escape[c])
      {
         dst[written++] = '%';
         // A space is 32, or 0x20, so "a b" comes out as "a%20b".
         dst[written++] = hex[c >> 4];
         dst[written++] = hex[c & 15];
      }
      else
         dst[written++] = (char)c;
   }
   dst[written] = 0;
}

//---------------------------------------------------------------- requests

void HTTPObject::get(const char* address, const char* path, const char* query)
{
   freeTexts();
   dFree(mPost);
   mPost = nullptr;
   // Drops a partial body line left from an earlier chunked reply, so it cannot run into the new
   // one.
   freeSetAside();
   mHostName = copyText(address);
   mPath = copyText(path);
   mQuery = copyText(query);
   connect(address);
}

void HTTPObject::post(const char* address, const char* path, const char* query, const char* post)
{
   freeTexts();
   dFree(mPost);
   freeSetAside();
   mHostName = copyText(address);
   mPath = copyText(path);
   // An empty query counts as none here, so no '?' is sent; get keeps an empty query and its '?'.
   mQuery = (query && query[0]) ? copyText(query) : nullptr;
   mPost = copyText(post);
   Con::warnf("HTTPObject::post - the post data is not sent; the request goes out as a GET.");
   connect(address);
}

void HTTPObject::onConnected()
{
   // The parent's handler may run script that deletes this object, so its members are touched
   // again only after the check.
   SimObjectPtr<HTTPObject> alive(this);
   Parent::onConnected();
   if (!alive)
      return;

   char target[8192];
   if (mQuery)
      dSprintf(target, sizeof(target), "%s?%s", mPath ? mPath : "", mQuery);
   else
      dSprintf(target, sizeof(target), "%s", mPath ? mPath : "");
   char encoded[8192];
   // Path and query are joined first and escaped together: "/a b" with "x=1" becomes "/a%20b?x=1".
   expandPath(encoded, target, sizeof(encoded));

   // The host is the address without its port; a leading "IP:" is skipped,
   // as connecting skips it.
   const char* address = mHostName ? mHostName : "";
   if (!dStrnicmp(address, "ip:", 3))
      address += 3;
   char host[256];
   U32 length = 0;
   // "IP:example:80" gives "example". The bound leaves one byte for the terminator.
   while (address[length] && address[length] != ':' && length + 1 < sizeof(host))
   {
      host[length] = address[length];
      length++;
   }
   host[length] = 0;

   char request[8192];
   dSprintf(request, sizeof(request), "GET %s HTTP/1.1\r\nHost: %s\r\n\r\n", encoded, host);
   send(reinterpret_cast<const U8*>(request), dStrlen(request));
   // A reused object may have stopped in any state, so each new request starts again at the status
   // line.
   mParseState = ParsingStatusLine;
   mChunkedEncoding = false;
}

void HTTPObject::onConnectFailed()
{
   // Freed before the parent's handler, because script called from there may start a new request
   // whose texts must survive. onDisconnect keeps the same order.
   freeTexts();
   Parent::onConnectFailed();
}

void HTTPObject::onDisconnect()
{
   freeTexts();
   Parent::onDisconnect();
}

//---------------------------------------------------------------- responses

U32 HTTPObject::onDataReceive(U8* buffer, U32 bufferLen)
{
   U32 start = 0;
   parseLine(buffer, &start, bufferLen);
   return start;
}

U32 HTTPObject::onReceive(U8* buffer, U32 bufferLen)
{
   switch (mParseState)
   {
   case ParsingStatusLine:
   case ParsingHeader:
   case ParsingChunkHeader:
      return Parent::onReceive(buffer, bufferLen);
   case ProcessingBody:
   {
      SimObjectPtr<HTTPObject> alive(this);
      // When the whole buffer lies inside the chunk, or the body is not chunked, all of it may be
      // parsed as body text.
      if (!mChunkedEncoding || bufferLen < mChunkSize)
      {
         U32 used = onDataReceive(buffer, bufferLen);
         if (alive && mChunkedEncoding)
            mChunkSize -= used;
         return used;
      }
      // Only the chunk's own bytes are offered, so the parser cannot run into the next size line.
      // With 5 bytes left in the chunk and 12 in the buffer, 5 are passed on and the rest waits
      // for the next call.
      U32 used = onDataReceive(buffer, mChunkSize);
      if (!alive)
         return used;
      mChunkSize -= used;
      if (!mChunkSize)
      {
         // A body line cut by the chunk's end waits while the size line is read.
         freeSetAside();
         mBufferSave = mBuffer;
         mBufferSaveSize = mBufferSize;
         // Ownership has moved to mBufferSave, so the size line starts with no text in front of
         // it.
         mBuffer = nullptr;
         mBufferSize = 0;
         mParseState = ParsingChunkHeader;
      }
      return used;
   }
   default:
      // After the last chunk, whatever still arrives is reported as used and ignored.
      return bufferLen;
   }
}

bool HTTPObject::processLine(const char* line)
{
   switch (mParseState)
   {
   case ParsingStatusLine:
      mParseState = ParsingHeader;
      return true;
   case ParsingHeader:
      if (!dStricmp(line, "transfer-encoding: chunked"))
         mChunkedEncoding = true;
      // The blank line ends the headers, so the encoding has to be known by now.
      if (!line[0])
         mParseState = mChunkedEncoding ? ParsingChunkHeader : ProcessingBody;
      return true;
   case ParsingChunkHeader:
   {
      // This is the line end that follows a chunk's data, so the size line is still to come.
      if (!line[0])
         return true;
      // Hexadecimal digits up to the first other character; a size too big
      // for 32 bits saturates rather than wrapping to a small one.
      U64 size = 0;
      for (const char* p = line;; p++)
      {
         U32 digit;
         if (*p >= '0' && *p <= '9')
            digit = (U32)(*p - '0');
         else if (*p >= 'a' && *p <= 'f')
            digit = (U32)(*p - 'a' + 10);
         else if (*p >= 'A' && *p <= 'F')
            digit = (U32)(*p - 'A' + 10);
         else
            break;
         // "1a;x" gives 1 * 16 + 10 = 26 and stops at ';'. A line without a leading digit gives 0
         // and ends the body.
         size = size * 16 + digit;
         if (size > 0xFFFFFFFFull)
            size = 0xFFFFFFFFull;
      }
      dFree(mBuffer);
      // The body line cut by the chunk's end is taken up again: "hel" from one chunk and "lo" from
      // the next form "hello".
      mBuffer = mBufferSave;
      mBufferSize = mBufferSaveSize;
      mBufferSave = nullptr;
      mBufferSaveSize = 0;
      if (!size)
      {
         // Set before finishLastLine, so a line handed to processLine from there goes to the
         // parent and is not read as a chunk size.
         mParseState = ProcessingDone;
         finishLastLine();
      }
      else
      {
         mChunkSize = (U32)size;
         mParseState = ProcessingBody;
      }
      return true;
   }
   default:
      return Parent::processLine(line);
   }
}

//---------------------------------------------------------------- console methods

ConsoleMethod(HTTPObject, get, void, 4, 5, "(TransportAddress addr, string requirstURI, string query=NULL)")
{
   object->get(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(HTTPObject, post, void, 6, 6, "(TransportAddress addr, string requestURI, string query, string post)")
{
   object->post(argv[2], argv[3], argv[4], argv[5]);
}
