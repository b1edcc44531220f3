/*
 * Builds sequence files in memory and supplies two ready-made ones. write appends the sections to
 * one string in a fixed order, with the file's version choosing how keyframes and node states are
 * laid out. The sequence records come from ShapeWriter::writeSequence, so shape and sequence files
 * share that code. walk and sweep fill in a File for write: walk for the version it is given,
 * sweep for version 16 with its keyframe list.
 */
#include "ts/sequenceWriter.h"

#include "ts/shapeWriter.h"

namespace SequenceWriter
{
namespace
{
// Appends the value's raw bytes in host byte order. The argument's type sets the width in the
// file, which is why sizes are cast to S32 before they get here.
template <class T> void put(std::string& out, T value)
{
   out.append((const char*)&value, sizeof(value));
}
// The length goes first as 32 bits and no terminator follows, so an empty name is just a zero
// length.
void putName(std::string& out, const std::string& name)
{
   put(out, (S32)name.size());
   out += name;
}
void putQuat(std::string& out, const Quat16& q)
{
   put(out, q.x);
   put(out, q.y);
   put(out, q.z);
   put(out, q.w);
}
void putPoint(std::string& out, const Point3F& p)
{
   put(out, p.x);
   put(out, p.y);
   put(out, p.z);
}
// Writes no count; the caller has to put one first.
void putQuats(std::string& out, const std::vector<Quat16>& items)
{
   for (const Quat16& q : items)
      putQuat(out, q);
}
void putPoints(std::string& out, const std::vector<Point3F>& items)
{
   for (const Point3F& p : items)
      putPoint(out, p);
}
Quat16 quat(S16 x, S16 w)
{
   Quat16 q;
   q.x = x;
   q.y = 0;
   q.z = 0;
   q.w = w;
   return q;
}
}

std::string write(const File& f)
{
   std::string out;
   put(out, f.version);
   put(out, (S32)f.nodeNames.size());
   for (const std::string& name : f.nodeNames)
      putName(out, name);
   put(out, (S32)0);
   put(out, f.objectStateCount);
   // These versions reach node states through keyframes. The indices written by writeSequence
   // point into this list.
   if (f.version < 17)
   {
      put(out, (S32)f.keyframes.size());
      for (const TSShape::Keyframe& k : f.keyframes)
      {
         put(out, k.firstNodeState);
         put(out, k.firstObjectState);
         put(out, k.firstDecalState);
      }
   }
   if (f.version > 21)
   {
      put(out, (S32)f.rotations.size());
      putQuats(out, f.rotations);
      put(out, (S32)f.translations.size());
      putPoints(out, f.translations);
      put(out, (S32)f.uniformScales.size());
      for (F32 s : f.uniformScales)
         put(out, s);
      put(out, (S32)f.alignedScales.size());
      putPoints(out, f.alignedScales);
      // One count serves both arbitrary scale tables, so they need equal lengths. The ground
      // tables below share a count the same way.
      put(out, (S32)f.arbitraryScaleFactors.size());
      putQuats(out, f.arbitraryScaleRots);
      putPoints(out, f.arbitraryScaleFactors);
      put(out, (S32)f.groundTranslations.size());
      putPoints(out, f.groundTranslations);
      putQuats(out, f.groundRotations);
   }
   else
   {
      // One count covers interleaved rotation and translation pairs. Rotations set the length:
      // with three rotations and one translation, the last two pairs get a zero translation.
      put(out, (S32)f.rotations.size());
      for (size_t i = 0; i < f.rotations.size(); i++)
      {
         putQuat(out, f.rotations[i]);
         putPoint(out, i < f.translations.size() ? f.translations[i] : Point3F(0, 0, 0));
      }
   }
   put(out, (S32)0);
   put(out, (S32)f.sequences.size());
   for (size_t i = 0; i < f.sequences.size(); i++)
   {
      // The name is stored inline, so writeSequence is told to leave out the name index; the -1
      // that walk and sweep pass to sequence never reaches the file.
      putName(out, i < f.sequenceNames.size() ? f.sequenceNames[i] : std::string());
      ShapeWriter::writeSequence(out, f.sequences[i], f.version, false,
                                 i < f.firstKeyframes.size() ? f.firstKeyframes[i] : 0);
   }
   // Same version limit as the trigger fields in writeSequence; the two have to change together.
   if (f.version > 8)
   {
      put(out, (S32)f.triggers.size());
      for (const TSShape::Trigger& t : f.triggers)
      {
         put(out, t.state);
         put(out, t.pos);
      }
   }
   return out;
}

File walk(S32 version)
{
   File f;
   f.version = version;
   f.nodeNames = {"root", "arm"};
   f.objectStateCount = 1;
   TSShape::Sequence s = ShapeWriter::sequence(-1);
   s.numKeyframes = 2;
   s.duration = 1.0f;
   s.flags = TSShape::Sequence::Cyclic;
   s.rotationMatters.set(1);
   // Older sequence records have no translation set, so there the rotation set has to stand for
   // both.
   if (version > 21)
      s.translationMatters.set(1);
   s.firstTrigger = 0;
   s.numTriggers = 1;
   if (version > 21)
   {
      f.rotations = {quat(100, 32000), quat(200, 31000)};
      f.translations = {Point3F(1, 0, 0), Point3F(2, 0, 0)};
   }
   else
   {
      // Older files keep one default state per file node before the
      // animated ones, and the base counts them.
      f.rotations = {quat(100, 32000), quat(200, 31000)};
      f.translations = {Point3F(1, 0, 0), Point3F(2, 0, 0)};
      s.baseRotation = s.baseTranslation = 2;
   }
   f.sequences = {s};
   f.sequenceNames = {"walk"};
   f.triggers = {{5, 0.25f}};
   return f;
}

File sweep()
{
   File f;
   f.version = 16;
   f.nodeNames = {"root", "arm"};
   f.objectStateCount = 1;
   TSShape::Sequence s = ShapeWriter::sequence(-1);
   s.numKeyframes = 2;
   s.duration = 1.0f;
   s.rotationMatters.set(0);
   s.rotationMatters.set(1);
   s.translationMatters = s.rotationMatters;
   // The two file nodes' default states come first; the keyframes count them.
   f.keyframes = {{2, 0, 0}, {4, 0, 0}};
   f.firstKeyframes = {0};
   // Keyframes are the outer loop, so both nodes of keyframe 0 precede those of keyframe 1. The x
   // values come out as 1, 2, 11, 12.
   for (S16 k = 0; k < 2; k++)
      for (S16 n = 0; n < 2; n++)
      {
         f.rotations.push_back(quat((S16)(10 * k + n + 1), 32000));
         f.translations.push_back(Point3F((F32)(10 * k + n + 1), 0, 0));
      }
   f.sequences = {s};
   f.sequenceNames = {"sweep"};
   return f;
}
}
