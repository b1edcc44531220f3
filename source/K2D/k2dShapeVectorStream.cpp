// The vector shape's "2DSV" block, written after the scene object's: tag,
// version (U32 1), point count, polygon scale, fill mode, fill and line
// colours as four bytes each, then the points of the basis.

#include "K2D/k2dShapeVector.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"

bool k2dShapeVector::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   if (!k2dStreamFrame::claimSerialiseId(mShapeSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   if (!stream.write(mShapeStreamHeaderID) || !stream.write((U32)StreamVersion))
   {
      Con::warnf("k2dShapeVector::saveStream() - Couldn't Save Stream Header/Version!");
      return false;
   }
   bool ok = stream.write((U32)mPolygonBasisList.size());
   ok = ok && stream.write(mPolygonScale.x) && stream.write(mPolygonScale.y);
   ok = ok && stream.write(mFillMode) && stream.write(mFillColour) && stream.write(mLineColour);
   for (U32 i = 0; ok && i < mPolygonBasisList.size(); ++i)
      ok = stream.write(mPolygonBasisList[i].x) && stream.write(mPolygonBasisList[i].y);
   return ok && stream.getStatus() == Stream::Ok;
}

bool k2dShapeVector::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   U32 tag, version;
   if (!stream.read(&tag) || !stream.read(&version))
      return false;
   if (tag != mShapeStreamHeaderID)
   {
      Con::warnf("k2dShapeVector::loadStream() - Invalid Stream Header ID!");
      return false;
   }
   if (version != StreamVersion)
   {
      Con::warnf("k2dShapeVector::loadStream() - Could not find handler for Version %d!", (S32)version);
      return false;
   }
   return readStreamVersion1(stream);
}

bool k2dShapeVector::readStreamVersion1(Stream& stream)
{
   U32 count = 0;
   k2dVector scale;
   bool fillMode = false;
   ColorF fill, line;
   k2dStreamReader read(stream);
   read(count);
   read(scale);
   read(fillMode);
   read(fill);
   read(line);
   if (!read.ok())
      return false;
   mPolygonScale = scale;
   mFillMode = fillMode;
   mFillColour = fill;
   mLineColour = line;

   // A count the rest of the stream cannot hold is refused before anything
   // is allocated for it; where the size is unknown the points are read one
   // by one, so memory follows what the stream really holds.
   if (stream.hasCapability(Stream::StreamPosition))
   {
      const U32 size = stream.getStreamSize();
      const U32 position = stream.getPosition();
      if (position > size || count > (size - position) / StreamPointBytes)
         return false;
   }
   Vector<k2dVector> basis;
   basis.reserve(getMin(count, 4096U));
   for (U32 i = 0; i < count; ++i)
   {
      k2dVector point;
      read(point);
      if (!read.ok())
         return false;
      basis.push_back(point);
   }
   mPolygonBasisList = basis;
   onBasisChanged();
   return true;
}
