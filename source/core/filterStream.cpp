/*
 * Forwards reads, seeks and size queries to the stream getStream() returns, asked anew on each
 * call, so the position lives only in the inner stream; with none attached, calls fail or give 0.
 */
#include "core/filterStream.h"

FilterStream::~FilterStream()
{
}

bool FilterStream::_read(U32 size, void* buffer)
{
   Stream* inner = getStream();
   if (!inner)
      return false;
   const bool result = inner->read(size, buffer);
   // Taken after the read, so callers see the end of the data just as the inner stream reported
   // it.
   mShortRead = inner->isShortRead();
   setStatus(inner->getStatus());
   return result;
}

bool FilterStream::_write(U32, const void*)
{
   return false;
}

bool FilterStream::hasCapability(Capability cap) const
{
   Stream* inner = getStream();
   return inner && inner->hasCapability(cap);
}

U32 FilterStream::getPosition() const
{
   Stream* inner = getStream();
   return inner ? inner->getPosition() : 0;
}

bool FilterStream::setPosition(U32 position)
{
   Stream* inner = getStream();
   return inner && inner->setPosition(position);
}

U32 FilterStream::getStreamSize()
{
   Stream* inner = getStream();
   return inner ? inner->getStreamSize() : 0;
}
