#ifndef _KORVANE_TESTS_TS_OLDSHAPEWRITER_H_
#define _KORVANE_TESTS_TS_OLDSHAPEWRITER_H_

// Writes ".dts" shape files of version 18 and older (one stream of counted
// sections) from the description the shape writer takes, in its terms for
// files before version 22: node states start with the nodes' defaults and
// sequence bases count them. Every old-file fixture and fuzz seed comes from
// here.
//
// What older versions store differently is derived from the description:
// - version 16 and older: each sequence's keyframes (one per keyframe, naming
//   its first node, object and decal state) and its states stored keyframe
//   by keyframe;
// - version 15 and older: the mesh slot list, where each empty mesh (type 4)
//   is a -1 entry without a body;
// - version 13 and older: the decals' default states (the first decal
//   states, which must be -1) are left out;
// - skins: only the first skin of each detail level is stored.

#include <string>

#include "ts/shapeWriter.h"

namespace OldShapeWriter
{
struct Options
{
   /// False writes a material list word of 0 (no list).
   bool materialList = true;
};

std::string write(const ShapeWriter::Shape& shape, const Options& options = Options());

/// Sets the mesh's bounds, centre and radius to those of its vertices (what
/// old files get), so a new and an old file describe the same mesh.
void boundsFromVerts(ShapeWriter::Mesh& mesh);
/// One shape in the terms of version-24 files, using only what files of
/// the version can store: three nodes, a standard and a sorted object at two
/// detail levels, an empty mesh slot, a decal, an animated texture list, two
/// sequences with keyframes, object and decal states and triggers.
ShapeWriter::Shape twin(S32 version);
/// The shape in the terms of files before version 22 (sequence bases count
/// the nodes' default states), as a file of the version.
ShapeWriter::Shape asOld(ShapeWriter::Shape shape, S32 version);
}

#endif
