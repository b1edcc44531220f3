#ifndef _KORVANE_LINUXFILECOPY_H_
#define _KORVANE_LINUXFILECOPY_H_

// Whole writes and whole-file copies on system file descriptors, for the
// platform code that makes files of its own (moves across file systems,
// saved game data, the preferences folder's first copy).

#include <cstddef>

namespace plat
{
/// Writes all size bytes, going on after interrupted and short writes.
/// False on an error.
bool writeAll(int fd, const void* data, size_t size);

/// Copies the regular file from (links followed) to the new file to, made
/// exclusively with from's permission bits, and syncs it; with keepTimes the
/// copy also gets from's access and modification times. False when it
/// cannot: a copy this call made is then removed, an existing to is left
/// alone.
bool copyRegularFile(const char* from, const char* to, bool keepTimes);
}

#endif
