// The 3D shape object's "2DS3" block, written after the scene object's:
// tag, version (U32 1), shape file, trigger flag, detail level and
// intra-level, the orientation (each value × 180 / π), then spin (degrees),
// offset and scale in script order.

#include "K2D/k2dShape3D.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"

#include <cmath>

namespace
{
// Both factors are F64, so each product is formed in double precision and narrowed to F32 once, at
// the cast.
const F64 kToDegrees = 180.0 / M_PI;
const F64 kToRadians = M_PI / 180.0;

// Sends x, then z, then y, each multiplied by factor: (1, 2, 3) with factor 1 goes out as 1, 3, 2.
// The && chain stops at the first write that fails.
bool writeScriptOrder(Stream& stream, const Point3F& p, F64 factor)
{
   return stream.write((F32)(p.x * factor)) && stream.write((F32)(p.z * factor)) && stream.write((F32)(p.y * factor));
}
}

bool k2dShape3D::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   // A refused claim counts as success with nothing written, so the caller's save carries on.
   if (!k2dStreamFrame::claimSerialiseId(mShape3DSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   if (!stream.write(mShape3DStreamHeaderID) || !stream.write((U32)StreamVersion))
   {
      Con::warnf("k2dShape3D::saveStream() - Couldn't Save Stream Header/Version!");
      return false;
   }
   // A null shape file becomes an empty string, so the field is present in every block and the
   // reader's fixed order holds. The string write is checked through the stream status on the next
   // line.
   stream.writeString(mShapeFile ? mShapeFile : "");
   bool ok = stream.getStatus() == Stream::Ok && stream.write((U8)(mTriggersActive ? 1 : 0));
   ok = ok && stream.write((U32)mDetailLevel) && stream.write(mIntraDetailLevel);
   const QuatF& q = mShapeOrientation;
   ok = ok && stream.write((F32)(q.x * kToDegrees)) && stream.write((F32)(q.y * kToDegrees)) &&
        stream.write((F32)(q.z * kToDegrees)) && stream.write((F32)(q.w * kToDegrees));
   ok = ok && writeScriptOrder(stream, mShapeAngularVelocity, kToDegrees);
   ok = ok && writeScriptOrder(stream, mShapeOffset, 1.0) && writeScriptOrder(stream, mShapeScale, 1.0);
   return ok && stream.getStatus() == Stream::Ok;
}

bool k2dShape3D::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder)
{
   // The base class's block comes first in the stream, so it has to be consumed before the tag can
   // be found.
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   U32 tag, version;
   if (!stream.read(&tag) || !stream.read(&version))
      return false;
   if (tag != mShape3DStreamHeaderID)
   {
      Con::warnf("k2dShape3D::loadStream() - Invalid Stream Header ID!");
      return false;
   }
   if (version != StreamVersion)
   {
      Con::warnf("k2dShape3D::loadStream() - Could not find handler for Version %d!", (S32)version);
      return false;
   }
   return readStreamVersion1(stream);
}

// Reads the whole body into locals in the order saveStream wrote it and applies it only once every
// read has succeeded. A short stream therefore leaves the 3D settings as they were, though the
// base class has already loaded its part.
bool k2dShape3D::readStreamVersion1(Stream& stream)
{
   char file[256];
   bool triggers = false;
   U32 detail = 0;
   F32 intra = 0.0f;
   F32 q[4];
   Point3F spin, offset, scale;
   k2dStreamReader read(stream);
   read.string(file);
   read(triggers);
   read(detail);
   read(intra);
   for (F32& value : q)
      read(value);
   for (Point3F* p : {&spin, &offset, &scale})
   {
      read(p->x);
      read(p->y);
      read(p->z);
   }
   if (!read.ok())
      return false;

   setShape(file);
   setTriggerActive(triggers);
   setDetailLevel((S32)detail, intra);
   mShapeOrientation.set((F32)(q[0] * kToRadians), (F32)(q[1] * kToRadians), (F32)(q[2] * kToRadians),
                         (F32)(q[3] * kToRadians));
   // The second stored value is the object's z and the third its y. A stored spin of 10, 20, 30
   // degrees becomes (10, 30, 20) degrees, about (0.175, 0.524, 0.349) in radians.
   setShapeAngularVelocity(Point3F((F32)(spin.x * kToRadians), (F32)(spin.z * kToRadians), (F32)(spin.y * kToRadians)));
   setShapeOffset(Point3F(offset.x, offset.z, offset.y));
   setShapeScale(Point3F(scale.x, scale.z, scale.y));
   return true;
}
