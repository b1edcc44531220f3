#ifndef _KORVANE_TESTS_TS_INSTANCETESTSUPPORT_H_
#define _KORVANE_TESTS_TS_INSTANCETESTSUPPORT_H_

// Writer-built shapes for the shape-instance tests: node chains with one
// object per node, and sequences described track by track.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ts/shapeTestSupport.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

namespace InstanceTests
{
inline Quat16 rotZ(F32 degrees)
{
   const F32 half = degrees * F32(M_PI) / 360.0f;
   Quat16 q;
   q.set(QuatF(0, 0, std::sin(half), std::cos(half)));
   return q;
}

/// One animated node or object and its value per keyframe.
template <class T> struct Track
{
   S32 index;
   std::vector<T> keys;
};

struct ObjectTrack
{
   S32 object;
   bool vis = true, frame = false, matFrame = false;
   std::vector<TSShape::ObjectState> keys;
};

/// What a sequence animates. Tracks must come in ascending index order.
struct SequenceSpec
{
   std::string name = "seq";
   S32 keys = 2;
   U32 flags = 0;
   F32 duration = 1.0f;
   S32 priority = 0;
   F32 toolBegin = 0.0f;
   std::vector<Track<Quat16>> rotations;
   std::vector<Track<Point3F>> translations;
   std::vector<Track<F32>> uniformScales;
   std::vector<Track<Point3F>> alignedScales;
   std::vector<Track<Point3F>> arbitraryScales;   ///< factors; rotations identity
   std::vector<ObjectTrack> objects;
   std::vector<TSShape::Trigger> triggers;
   std::vector<S32> ifls;
};

inline S32 nameIndex(ShapeWriter::Shape& s, const std::string& name)
{
   for (size_t i = 0; i < s.names.size(); i++)
      if (s.names[i] == name)
         return (S32)i;
   s.names.push_back(name);
   return (S32)s.names.size() - 1;
}

/// Appends the sequence and its keyframe tables; its index.
inline S32 addSequence(ShapeWriter::Shape& s, const SequenceSpec& spec)
{
   TSShape::Sequence q = ShapeWriter::sequence(nameIndex(s, spec.name));
   q.numKeyframes = spec.keys;
   q.duration = spec.duration;
   q.priority = spec.priority;
   q.toolBegin = spec.toolBegin;
   q.flags = spec.flags;

   q.baseRotation = (S32)s.nodeRotations.size();
   for (const auto& t : spec.rotations)
   {
      q.rotationMatters.set((U32)t.index);
      s.nodeRotations.insert(s.nodeRotations.end(), t.keys.begin(), t.keys.end());
   }
   q.baseTranslation = (S32)s.nodeTranslations.size();
   for (const auto& t : spec.translations)
   {
      q.translationMatters.set((U32)t.index);
      s.nodeTranslations.insert(s.nodeTranslations.end(), t.keys.begin(), t.keys.end());
   }
   if (!spec.uniformScales.empty())
   {
      q.flags |= TSShape::Sequence::UniformScale;
      q.baseScale = (S32)s.uniformScales.size();
      for (const auto& t : spec.uniformScales)
      {
         q.scaleMatters.set((U32)t.index);
         s.uniformScales.insert(s.uniformScales.end(), t.keys.begin(), t.keys.end());
      }
   }
   else if (!spec.alignedScales.empty())
   {
      q.flags |= TSShape::Sequence::AlignedScale;
      q.baseScale = (S32)s.alignedScales.size();
      for (const auto& t : spec.alignedScales)
      {
         q.scaleMatters.set((U32)t.index);
         s.alignedScales.insert(s.alignedScales.end(), t.keys.begin(), t.keys.end());
      }
   }
   else if (!spec.arbitraryScales.empty())
   {
      q.flags |= TSShape::Sequence::ArbitraryScale;
      q.baseScale = (S32)s.arbitraryScaleFactors.size();
      Quat16 identity;
      identity.identity();
      for (const auto& t : spec.arbitraryScales)
      {
         q.scaleMatters.set((U32)t.index);
         s.arbitraryScaleFactors.insert(s.arbitraryScaleFactors.end(), t.keys.begin(), t.keys.end());
         s.arbitraryScaleRots.insert(s.arbitraryScaleRots.end(), t.keys.size(), identity);
      }
   }
   q.baseObjectState = (S32)s.objectStates.size();
   for (const auto& t : spec.objects)
   {
      if (t.vis)
         q.visMatters.set((U32)t.object);
      if (t.frame)
         q.frameMatters.set((U32)t.object);
      if (t.matFrame)
         q.matFrameMatters.set((U32)t.object);
      s.objectStates.insert(s.objectStates.end(), t.keys.begin(), t.keys.end());
   }
   q.firstTrigger = (S32)s.triggers.size();
   q.numTriggers = (S32)spec.triggers.size();
   s.triggers.insert(s.triggers.end(), spec.triggers.begin(), spec.triggers.end());
   for (S32 i : spec.ifls)
      q.iflMatters.set((U32)i);
   s.sequences.push_back(q);
   return (S32)s.sequences.size() - 1;
}

/// A chain of nodes (node i the child of node i - 1) with default
/// translations (i + 1, i, 0) and rotations of 30 i degrees about z; one
/// object per node with a three-vertex strip of material 0; one detail
/// level. No sequences.
inline ShapeWriter::Shape chain(S32 nodes)
{
   ShapeWriter::Shape s;
   s.names.clear();
   for (S32 i = 0; i < nodes; i++)
   {
      s.nodes.push_back({nameIndex(s, "node" + std::to_string(i)), i - 1, -1, -1, -1});
      s.defaultRotations.push_back(rotZ(30.0f * F32(i)));
      s.defaultTranslations.push_back(Point3F(F32(i + 1), F32(i), 0));
      s.objects.push_back({nameIndex(s, "object" + std::to_string(i)), 1, i, i, -1, -1});
      s.objectStates.push_back({1.0f, 0, 0});
      s.meshes.push_back(ShapeWriter::stripMesh(3, 0));
   }
   s.subShapes.push_back({0, 0, 0, nodes, nodes, 0});
   s.details.push_back({nameIndex(s, "detail64"), 0, 0, 64.0f, -1, -1, 0});
   ShapeWriter::Material m;
   m.name = "base";
   m.flags = 3;
   s.materials.push_back(m);
   return s;
}

inline ::testing::AssertionResult matricesNear(const MatrixF& a, const MatrixF& b, F32 tolerance = 1e-4f)
{
   for (U32 i = 0; i < 16; i++)
      if (!(std::fabs(a[i] - b[i]) <= tolerance))
         return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
   return ::testing::AssertionSuccess();
}

inline bool finite(const MatrixF& m)
{
   for (U32 i = 0; i < 16; i++)
      if (!std::isfinite(m[i]))
         return false;
   return true;
}

/// The angle about z of a rotation made from rotZ (the matrix convention
/// of QuatF::setMatrix).
inline F32 angleZ(const MatrixF& m)
{
   return std::atan2(m(0, 1), m(0, 0));
}

/// Length of a column of the 3 x 3 block (the scale along that axis).
inline F32 columnScale(const MatrixF& m, U32 col)
{
   Point3F c;
   m.getColumn(col, &c);
   return c.len();
}
}

#endif
