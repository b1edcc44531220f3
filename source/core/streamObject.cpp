// StreamObject: the console methods over an engine stream.

#include "core/streamObject.h"

#include "console/console.h"
#include "console/returnText.h"
#include "core/stream.h"
#include "core/stringTable.h"

IMPLEMENT_CONOBJECT(StreamObject);

// An object made this way needs setStream before it is registered, or onAdd turns it down.
StreamObject::StreamObject() : mStream(nullptr)
{
}

// Only the pointer is kept. The stream has to outlive its use here, or be taken away with
// setStream(nullptr) before it is destroyed.
StreamObject::StreamObject(Stream* stream) : mStream(stream)
{
}

StreamObject::~StreamObject()
{
}

bool StreamObject::onAdd()
{
   // Tested before the base class call, so an object without a stream never gets as far as the
   // base registration step.
   if (!mStream)
   {
      Con::errorf("StreamObject::onAdd - StreamObject can not be instantiated from script.");
      return false;
   }
   return Parent::onAdd();
}

const char* StreamObject::getStatusName(S32 status)
{
   // Indexed by the value of Stream::Status, so the order must follow that enum: 2 is EOS. A
   // status added there needs a name at the same place here; until then it reads as "Invalid".
   static const char* const names[] = {"Ok", "IOError", "EOS", "IllegalCall", "Closed", "UnknownError"};
   if (status < 0 || status >= (S32)(sizeof(names) / sizeof(names[0])))
      return "Invalid";
   return names[status];
}

// Works in two passes: it reads the length, goes back to where it started, and lets the stream
// read the whole string once the length has passed the checks. Every failure returns the empty
// string, so a caller that must tell it from an empty stored string has to look at the stream's
// status.
const char* StreamObject::readLongString(S32 maxLength)
{
   // A negative limit has to be stopped here, since the cast to U32 below would turn it into a
   // very large one.
   if (!mStream || maxLength < 0)
      return "";

   // The stored length is looked at before anything is allocated: the
   // result is sized by it, and a length the stream cannot hold is refused
   // by the stream's own check (status IOError) with a limit below it.
   char refused[1];
   if (!mStream->hasCapability(Stream::StreamPosition))
   {
      // Without a position there is no looking ahead: only an empty string
      // can be taken.
      mStream->readLongString(0, refused);
      return "";
   }
   const U32 start = mStream->getPosition();
   U32 length;
   if (!mStream->read(&length))
      return "";
   // The stream's readLongString expects the length first, so the four bytes just read must be in
   // front of it again.
   if (!mStream->setPosition(start))
      return "";
   const U32 size = mStream->getStreamSize();
   // With a size of 50 and a start at 10, 50 - 10 - 4 = 36 bytes can follow the length. The
   // comparison keeps the subtraction from wrapping when fewer than four bytes remain.
   const U32 left = size > start + 4 ? size - start - 4 : 0;
   const U32 limit = getMin((U32)maxLength, left);
   if (length > limit)
   {
      // Called for its refusal: the length is above the limit, so the stream consumes the length,
      // sets IOError and stores no text. One byte of buffer is enough because at most a terminator
      // is written to it.
      mStream->readLongString(limit, refused);
      return "";
   }
   // The length is at most maxLength, a non-negative S32, so adding one for the terminator cannot
   // overflow.
   char* buffer = Con::getReturnBuffer(length + 1);
   if (!mStream->readLongString(length, buffer))
      return "";
   return buffer;
}

//---------------------------------------------------------------- console methods

ConsoleMethod(StreamObject, getStatus, const char*, 2, 2,
              "() Gets the current status of the StreamObject@return The current status as a string (Ok, IOError, "
              "EOS, IllegalCall, Closed, UnknownError, Invalid)")
{
   Stream* stream = object->getStream();
   // Without a stream the answer is the empty string, which differs from all the status names,
   // "Invalid" included.
   return stream ? StreamObject::getStatusName((S32)stream->getStatus()) : "";
}

ConsoleMethod(StreamObject, isEOS, bool, 2, 2,
              "() Test for end of stream@return Returns true if at the end of the stream, false otherwise.")
{
   Stream* stream = object->getStream();
   // A missing stream counts as ended, so a script loop that runs until the end stops instead of
   // spinning.
   return stream ? stream->getStatus() == Stream::EOS : true;
}

ConsoleMethod(StreamObject, isEOF, bool, 2, 2,
              "() Test for end of file stream (identical to isEOS()@return Returns true if at the end of the stream, "
              "false otherwise.@sa isEOS")
{
   Stream* stream = object->getStream();
   return stream ? stream->getStatus() == Stream::EOS : true;
}

ConsoleMethod(StreamObject, getPosition, S32, 2, 2,
              "()\n@return Returns the current position in the stream as an integer or zero if failed")
{
   Stream* stream = object->getStream();
   // Zero stands both for the start of the stream and for no stream. Positions from 2147483648
   // upward turn negative in the cast.
   return stream ? (S32)stream->getPosition() : 0;
}

ConsoleMethod(StreamObject, setPosition, bool, 3, 3,
              "(newPosition) Resets the current stream position\n@param The desired index\n@return Returns true if "
              "succeeded, flase otherwise")
{
   Stream* stream = object->getStream();
   // The text is converted to a number and handed on without a range check; whether the position
   // is acceptable is up to the stream.
   return stream ? stream->setPosition((U32)dAtoi(argv[2])) : false;
}

ConsoleMethod(StreamObject, getStreamSize, S32, 2, 2,
              "() Get the size of the stream@return The size of the stream as an integer")
{
   Stream* stream = object->getStream();
   // Zero means an empty stream or none at all.
   return stream ? (S32)stream->getStreamSize() : 0;
}

ConsoleMethod(StreamObject, readLine, const char*, 2, 2,
              "() Read the stream until '\\n' or EOS\n@return A string containing the read line or an empty string "
              "if failed\n")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   // Holds 255 characters and the terminator. On a longer line the 256th character is lost, and
   // the next call carries on after it.
   char* buffer = Con::getReturnBuffer(256);
   stream->readLine(buffer, 256);
   return buffer;
}

ConsoleMethod(StreamObject, writeLine, void, 3, 3,
              "(line) Writes a line of text to the stream buffer\n@param The line to write\n@return No return value.")
{
   // Without a stream the call does nothing, and a failed write is not reported to the script;
   // getStatus is the place to look.
   if (Stream* stream = object->getStream())
      stream->writeLine(argv[2]);
}

ConsoleMethod(StreamObject, readSTString, const char*, 2, 3,
              "([caseSensitive = false]) Read a String and insert it into a StringTable\n@param caseSensitive A "
              "boolean representing whether the parser should ignore case or not (default false)\n@return Returns "
              "the string, or empty string if failed\n")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   // Script arguments start at argv[2], so argc above 2 means the optional flag was given. The
   // result is an interned string and needs no return buffer.
   return stream->readSTString(argc > 2 ? dAtob(argv[2]) : false);
}

ConsoleMethod(StreamObject, readString, const char*, 2, 2,
              "() Reads a string from a stream buffer\n@return The string or an empty string if failed.")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   // readString needs 256 bytes whatever the text's length, because the length byte can promise up
   // to 255.
   char* buffer = Con::getReturnBuffer(256);
   stream->readString(buffer);
   return buffer;
}

ConsoleMethod(StreamObject, readLongString, const char*, 3, 3,
              "(maxLength) Reads a string of provided length from the stream buffer.\n@param The maximum length to "
              "read in\n@return The requested string")
{
   // No stream check is needed here, as the method makes its own along with the one for a negative
   // length.
   return object->readLongString(dAtoi(argv[2]));
}

ConsoleMethod(StreamObject, writeLongString, void, 4, 4,
              "(maxLength, string) Writes a string to buffer or provided length\n@param maxLength The maximum "
              "length to write\n@param string The string to write\n@return No return value")
{
   // The limit comes first and the text second, the reverse of writeString.
   if (Stream* stream = object->getStream())
      stream->writeLongString((U32)dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(StreamObject, writeString, void, 3, 4,
              "(string, [maxLength = 255]) Write a string to the stream buffer\n@param string The string to "
              "write\n@param maxLength The maximum length to write (default 255).\n@return No return value.")
{
   // The stream caps the length at 255 itself, so a larger argument changes nothing.
   if (Stream* stream = object->getStream())
      stream->writeString(argv[2], argc > 3 ? dAtoi(argv[3]) : 255);
}

ConsoleMethod(StreamObject, copyFrom, bool, 3, 3,
              "(StreamObject other) Copies stream contents from current position\n@param other The StreamObject "
              "from which to copy\n@return Returns true on success, and false otherwise.")
{
   Stream* stream = object->getStream();
   if (!stream)
      return false;
   // The cast turns down both an unknown object and one of another class.
   StreamObject* other = dynamic_cast<StreamObject*>(Sim::findObject(argv[2]));
   if (!other || !other->getStream())
      return false;
   // Copying starts at the other stream's current position and moves it forward. To copy
   // everything, a script has to set that position to 0 first.
   return stream->copyFrom(other->getStream());
}
