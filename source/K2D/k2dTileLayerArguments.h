#ifndef _KORVANE_K2DTILELAYERARGUMENTS_H_
#define _KORVANE_K2DTILELAYERARGUMENTS_H_

// Reading a cell position from a tile layer console method's arguments: one
// "x y" argument or two arguments x and y; the first argument's word count
// picks the form, and the argument count must then fit that form.

#include "platform/types.h"

namespace k2dTileLayerArguments
{
/// A cell position read from the arguments, and where the rest begin.
struct TilePosition
{
   U32 x = 0, y = 0;
   S32 next = 0;
};

/// Reads the cell at argv[2]. The joined form ("x y") allows joinedMin ..
/// joinedMax arguments, the separate form one more each. False (after the
/// method's parameter-count warning) when the call fits neither.
bool readTilePosition(const char* method, S32 argc, const char** argv, S32 joinedMin, S32 joinedMax,
                      TilePosition& position);
}

#endif
