#ifndef _KORVANE_PLATFORMMISSINGFILE_H_
#define _KORVANE_PLATFORMMISSINGFILE_H_

// Naming the game's files that are not there. The console keeps its own
// texts for a missing image, sound or music file (an image map's "Invalid
// Bitmap File!", a sound engine status code, or nothing at all); standard
// error gets one line that names the file, with the script file and line of
// the statement running at that moment when there is one:
//
//   korvane: scripts/menu.cs:12: file not found: "assets/logo.png"
//   korvane: <input>: file not found: "assets/logo.png"   (evaluated text)
//   korvane: file not found: "assets/logo.png"            (no statement)

namespace Platform
{
/// Reports that the file of this name (as the game gave it) was not found;
/// each name once per run.
void reportMissingFile(const char* name);
}

#endif
