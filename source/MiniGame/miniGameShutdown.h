#ifndef _KORVANE_MINIGAMESHUTDOWN_H_
#define _KORVANE_MINIGAMESHUTDOWN_H_

// The mini-game's process-wide objects are made on first use; the game's
// shutdown destroys them right after the object system, while the console
// and the sound platform are still up.

namespace MiniGame
{
void shutdown();
}

#endif
