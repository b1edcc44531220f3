#ifndef _KORVANE_TESTS_TS_SEQUENCEWRITER_H_
#define _KORVANE_TESTS_TS_SEQUENCEWRITER_H_

// Writes sequence files (".dsq"): the node names the sequences animate, the
// node transform tables, the sequences with their names, and triggers.
// Every sequence fixture and fuzz seed comes from here.

#include <string>
#include <vector>

#include "ts/tsShape.h"

namespace SequenceWriter
{
struct File
{
   S32 version = 24;
   std::vector<std::string> nodeNames;
   S32 objectStateCount = 0;
   /// Version 16 and older: the keyframes, and each sequence's first.
   std::vector<TSShape::Keyframe> keyframes;
   std::vector<S32> firstKeyframes;
   std::vector<Quat16> rotations;
   std::vector<Point3F> translations;   ///< before version 22: one per rotation
   std::vector<F32> uniformScales;
   std::vector<Point3F> alignedScales;
   std::vector<Quat16> arbitraryScaleRots;
   std::vector<Point3F> arbitraryScaleFactors;
   std::vector<Point3F> groundTranslations;
   std::vector<Quat16> groundRotations;
   std::vector<std::string> sequenceNames;
   std::vector<TSShape::Sequence> sequences;
   std::vector<TSShape::Trigger> triggers;
};

std::string write(const File& file);

/// One sequence "walk" over the nodes "root" and "arm" with two keyframes,
/// rotating and translating "arm", with one trigger.
File walk(S32 version = 24);
/// Version 16: "sweep" over "root" and "arm" with two keyframes rotating
/// both nodes, its states stored keyframe by keyframe (rotation x of
/// keyframe k, node n is 10 * k + n + 1).
File sweep();
}

#endif
