#ifndef _KORVANE_K2DIDLIST_H_
#define _KORVANE_K2DIDLIST_H_

// The id lists 2D script methods return: each id followed by one space
// ("%d "), in a console return buffer of a fixed size. Only whole ids are
// written; the first one that does not fit ends the list.

#include "core/tVector.h"
#include "platform/types.h"

class SimObject;

class k2dIdListWriter
{
   char* mBuffer;
   U32 mSize;
   U32 mLength;
   bool mFull;

public:
   /// A list in a return buffer of `size` bytes (the terminator included).
   explicit k2dIdListWriter(U32 size);
   /// False (and nothing written) once an id does not fit.
   bool append(S32 id);
   bool isFull() const { return mFull; }
   const char* getText() const { return mBuffer; }
};

/// The ids of the objects as one list; false in `complete` when they did
/// not all fit, in which case the caller warns.
template <class T>
const char* k2dWriteIdList(const Vector<T*>& objects, U32 size, bool& complete)
{
   k2dIdListWriter writer(size);
   complete = true;
   for (const T* object : objects)
      if (!writer.append((S32)object->getId()))
      {
         complete = false;
         break;
      }
   return writer.getText();
}

#endif
