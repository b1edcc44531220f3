#ifndef _KORVANE_STREAMOBJECT_H_
#define _KORVANE_STREAMOBJECT_H_

// StreamObject: an engine stream shown to script. The object does not own
// the stream; whoever made it (a zip object, a file stream object) does.
// Scripts cannot make one by itself: without a stream it refuses to
// register.

#include "console/simBase.h"

class Stream;

class StreamObject : public SimObject
{
   typedef SimObject Parent;

protected:
   Stream* mStream;

public:
   StreamObject();
   explicit StreamObject(Stream* stream);
   ~StreamObject() override;
   DECLARE_CONOBJECT(StreamObject);

   bool onAdd() override;

   Stream* getStream() const { return mStream; }
   void setStream(Stream* stream) { mStream = stream; }

   /// The script name of a stream status ("Ok" .. "UnknownError"), or
   /// "Invalid" for a value outside them.
   static const char* getStatusName(S32 status);

   /// Reads a long string of at most maxLength bytes into the console's
   /// return buffer. The stored length is read first and the result sized
   /// by it: a negative maxLength reads nothing; a stored length above
   /// maxLength, or above the bytes left in the stream, gives "" with the
   /// stream's status IOError.
   const char* readLongString(S32 maxLength);
};

#endif
