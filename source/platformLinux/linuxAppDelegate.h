#ifndef _KORVANE_LINUXAPPDELEGATE_H_
#define _KORVANE_LINUXAPPDELEGATE_H_

// The application delegate's entry points: what the run loop calls when the
// application launches, loses or regains the foreground, is terminated or
// changes orientation, and when the main-loop timer fires.

#include "platform/types.h"

namespace plat
{
/// Launch: records the main thread, shows the status bar, starts the engine
/// (mainInit of Game with the merged command line) and, when that succeeds,
/// arms the main-loop timer. False when start-up failed (no timer armed).
bool _iPhoneRunKorvaneMain();
/// The application is about to leave the foreground ("oniPhoneResignActive").
void _iPhoneGameResignActive();
/// The application is back in the foreground ("oniPhoneBecomeActive").
void _iPhoneGameBecomeActive();
/// The system ends the application: "oniPhoneWillTerminate", "onExit", then
/// the engine's shutdown (which calls "onExit" again).
void _iPhoneGameWillTerminate();
/// The status bar's orientation changed ("oniPhoneChangeOrientation").
void _iPhoneGameChangeOrientation();
/// One main-loop pass, then the timer is armed for the next one; once the
/// engine no longer runs, the engine is shut down and nothing is armed.
void _iPhoneGameInnerLoop();

/// Arms the main-loop timer with the request raised to the floor.
void iPhoneRunEventLoopTimer(S32 requested);
/// The wait for a request: the larger of the request and the floor (20 ms,
/// 500 ms while interaction events are ignored).
U32 mainLoopTimerInterval(S32 requested);
}

#endif
