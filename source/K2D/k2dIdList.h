#ifndef _KORVANE_K2DIDLIST_H_
#define _KORVANE_K2DIDLIST_H_

// The id lists 2D script methods return: each id followed by one space
// ("%d "), in a console return buffer of a fixed size (4096 bytes unless a
// method says otherwise). Only whole ids are written; the first one that
// does not fit ends the list and prints the method's warning, if it has one.

#include "core/tVector.h"
#include "platform/types.h"

class k2dIdListWriter
{
public:
   enum
   {
      Size = 4096
   };

   /// A list in a return buffer of `size` bytes (the terminator included).
   explicit k2dIdListWriter(const char* overflowWarning, U32 size = Size);
   explicit k2dIdListWriter(U32 size) : k2dIdListWriter(nullptr, size) {}
   /// False (and nothing written) once an id does not fit.
   bool add(S32 id);
   const char* text() const { return mBuffer; }
   bool full() const { return mFull; }

private:
   char* mBuffer;
   U32 mSize;
   U32 mLength;
   bool mFull;
   const char* mWarning;
};

/// The ids of the objects as one list; false in `complete` when they did
/// not all fit, in which case the caller warns.
template <class T>
const char* k2dWriteIdList(const Vector<T*>& objects, U32 size, bool& complete)
{
   k2dIdListWriter writer(size);
   complete = true;
   for (const T* object : objects)
      if (!writer.add((S32)object->getId()))
      {
         complete = false;
         break;
      }
   return writer.text();
}

#endif
