// libFuzzer target for the triangle bit-mask rasteriser: random points
// (inside and far outside the mask), indices, draw records, record sizes
// and mask sizes. The mask is allocated to its exact size, so any write
// past a row or the last row is caught; anything but a size warning is
// fatal.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/bitRender.h"
#include "platform/platformAssert.h"

namespace
{
class QuietAsserts : public PlatformAssert
{
public:
   bool process(Type type, const char*, U32, const char*) override
   {
      if (type != Warning)
         std::abort();
      return false;
   }
};

/// Reads the input front to back; zeros once it runs out.
class Reader
{
public:
   Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
   template <class T> T take()
   {
      T value = 0;
      size_t n = sizeof(T) < mSize - mPos ? sizeof(T) : mSize - mPos;
      std::memcpy(&value, mData + mPos, n);
      mPos += n;
      return value;
   }

private:
   const uint8_t* mData;
   size_t mSize;
   size_t mPos = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool installed = (PlatformAssert::create(new QuietAsserts), true);
   (void)installed;

   Reader in(data, size);
   static const S32 dims[] = {32, 64, 96, 0, 48, -32, 31, 128};
   const S32 dim = dims[in.take<U8>() & 7];
   const S32 recordSize = in.take<U8>() % 12;
   const U32 numPoints = in.take<U8>() % 48;
   const U32 numIndices = in.take<U8>();
   const S32 numDraw = in.take<U8>() % 16;
   const U8 flags = in.take<U8>();

   std::vector<Point2I> points(numPoints ? numPoints : 1);
   for (U32 i = 0; i < numPoints; i++)
   {
      // Mostly near the mask; now and then anywhere in the S32 range.
      if (flags & 1)
         points[i] = Point2I(in.take<S32>(), in.take<S32>());
      else
         points[i] = Point2I(in.take<S8>() + 32, in.take<S8>() + 32);
   }
   std::vector<U16> indices(numIndices ? numIndices : 1);
   for (U32 i = 0; i < numIndices; i++)
      indices[i] = (flags & 2) ? in.take<U16>() : in.take<U8>() % 64;
   std::vector<U8> draw((size_t)numDraw * (size_t)recordSize + 1);
   for (U8& byte : draw)
      byte = in.take<U8>();

   const size_t words = dim > 0 ? (size_t)dim * (size_t)dim / 32 : 0;
   U32* bits = words ? new U32[words]() : nullptr;
   if (flags & 4)
      BitRender::render_strips(draw.data(), numDraw, recordSize, indices.data(), numIndices, points.data(),
                               numPoints, dim, bits);
   else
      BitRender::render_tris(draw.data(), numDraw, recordSize, indices.data(), numIndices, points.data(), numPoints,
                             dim, bits);
   // A size that is not a positive multiple of 32 draws nothing.
   if (dim > 0 && dim % 32 && bits)
      for (size_t i = 0; i < words; i++)
         if (bits[i])
            std::abort();
   delete[] bits;
   return 0;
}
