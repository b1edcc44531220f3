#ifndef _KORVANE_LINUXLAUNCHOPTIONS_H_
#define _KORVANE_LINUXLAUNCHOPTIONS_H_

// Options of the Linux launcher itself. They are taken out of the argument
// list before the engine sees it, so they never reach "Game::argv%d" nor the
// entry-script choice, and each can also come from an environment variable:
//
//   --headless               KORVANE_HEADLESS=1        no display, SDL not used
//   --debug-output           KORVANE_DEBUG_OUTPUT=1    console lines to stdout from the first
//   --clock=real|stepped[:MS] KORVANE_CLOCK            stepped: each wait jumps the clock to
//                                                      the timer's deadline, or by MS when given
//   --max-passes=N           KORVANE_MAX_PASSES        quit after N main-loop passes
//   --max-virtual-ms=N       KORVANE_MAX_VIRTUAL_MS    quit once the virtual clock reaches N
//   --input-script=FILE      KORVANE_INPUT_SCRIPT      timed life-cycle events and console lines
//   --alert-answers=A,B,...  KORVANE_ALERT_ANSWERS     buttons headless alerts answer, in turn
//   --userdata=DIR           KORVANE_USERDATA          the user data (saved game) directory
//   --audio=default|null|loopback|wave:FILE
//                            KORVANE_AUDIO             sound output: the default OpenAL device, a
//                                                      null device, loopback devices rendered in step
//                                                      with the clock (the headless default), or
//                                                      loopback with the mix written to FILE as a
//                                                      16-bit stereo 44100 Hz PCM WAV
//   --dump-frames=DIR[:N]    KORVANE_DUMP_FRAMES       every N-th presented frame (all without
//                                                      N) as DIR/frame-NNNNNN.png
//   --mouse=touch|pointer    KORVANE_MOUSE             the mouse as the single finger (default)
//                                                      or as a pointer (buttons and moves)
//   --broadcast-to=A[,B...]  KORVANE_BROADCAST_TO      tests: datagrams for 255.255.255.255 go to
//                                                      these dotted quads (same port) instead
//
// "--name value" works as well as "--name=value", but a value word starting
// with "--" is taken for the next option: the value counts as missing. Such
// a value is given as "--name=--value". A lone "--" ends the
// launcher options: it is removed and everything after it is passed on.
// "--help" and "--version" as the first argument print the usage or the
// version and end the program; anywhere else they reach the script.
// "-project DIR" stays for the engine, but its folder is checked here as a
// value is: a missing one, or a next word starting with "--", is refused.

#include <cstdio>
#include "platform/types.h"

namespace plat
{
/// The first `length` characters as an unsigned decimal number that fits 32
/// bits; false for anything else (an empty text, a sign, other characters).
bool parseDecimalU32(const char* text, U32 length, U32& out);

struct LaunchOptions
{
   enum
   {
      MaxAlertAnswers = 64,
      MaxBroadcastTargets = 16
   };

   bool headless = false;       ///< asked for, or no display to be had
   bool debugOutput = false;    ///< console output to stdout from the first line
   bool steppedClock = false;
   U32 clockStepMs = 0;         ///< 0: a wait jumps to the timer's deadline
   U32 maxPasses = 0;           ///< 0: no bound
   U32 maxVirtualMs = 0;        ///< 0: no bound
   const char* inputScript = nullptr;
   const char* userDataDirectory = nullptr;   ///< points into userDataBuffer once made absolute
   char userDataBuffer[1024] = "";
   S32 alertAnswers[MaxAlertAnswers] = {};
   U32 alertAnswerCount = 0;
   /// The --audio text, checked (null: the default for the display).
   const char* audio = nullptr;
   /// The frame directory (empty: no frame files) and the step.
   char dumpFramesDirectory[1024] = "";
   U32 dumpFramesEvery = 1;
   bool mousePointer = false;
   /// Where broadcast datagrams go instead (none: the real broadcast).
   U8 broadcastTargets[MaxBroadcastTargets][4] = {};
   U32 broadcastTargetCount = 0;
   /// Where the words after a lone "--" begin among the kept arguments (0:
   /// there was none). Those words are the game's alone: none of them names
   /// the game's folder or its entry script.
   S32 passedOnFrom = 0;

   /// Reads the environment variables, then takes the launcher options out
   /// of argv (argc and argv are updated in place; the program name stays).
   /// False, with the reason in error, for an unknown value or a missing
   /// one (the folder of a leading "-project" included). Texts point into
   /// argv or the environment.
   bool parse(S32& argc, const char** argv, char* error, U32 errorSize);

   /// Makes the relative user data and frame directories absolute from
   /// startDirectory (the directory the program started in), before the
   /// launcher leaves it for the game's folder. False, with the reason in
   /// error, when a path would not fit.
   bool makePathsAbsolute(const char* startDirectory, char* error, U32 errorSize);

   /// The launcher's usage: its forms and every option with its variable.
   static void writeUsage(FILE* out);

   /// True when a display server is reachable by name ($DISPLAY or
   /// $WAYLAND_DISPLAY set); without one the launcher runs headless.
   static bool displayAvailable();
};
}

#endif
