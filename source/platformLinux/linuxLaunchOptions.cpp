/*
 * Gathers the launcher's settings from environment variables and the command line, and removes its
 * own options from argv so that the engine sees only the rest. One table, sgOptions, drives the
 * environment lookup, the command-line matching and the usage text, and apply sends each value to
 * the parser for its kind. The environment is read first, so a command-line option overrides it.
 * makePathsAbsolute belongs after parse, because it rewrites the directories that parse stored.
 */
#include "platformLinux/linuxLaunchOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platformLinux/linuxAudioOutput.h"

namespace plat
{
// Reads exactly length characters, so it works on a number inside a longer string, such as one
// part of a dotted quad. Signs, blanks and an empty range are refused, and out is written only on
// success.
bool parseDecimalU32(const char* text, U32 length, U32& out)
{
   if (!text || length == 0)
      return false;
   U64 value = 0;
   for (U32 i = 0; i < length; i++)
   {
      if (text[i] < '0' || text[i] > '9')
         return false;
      value = value * 10 + (U64)(text[i] - '0');
      // Checking after each digit keeps the 64-bit value from overflowing: it is at most U32_MAX
      // before the next multiplication by ten. 4294967295 passes and 4294967296 fails on its last
      // digit.
      if (value > U32_MAX)
         return false;
   }
   out = (U32)value;
   return true;
}

namespace
{
bool parseU32(const char* text, U32& out)
{
   return text && parseDecimalU32(text, dStrlen(text), out);
}

bool parseFlag(const char* text, bool& out)
{
   // No value means on, which is how a bare "--headless" arrives here; a variable that is set but
   // empty counts the same.
   if (!text || !*text || !dStrcmp(text, "1") || !dStricmp(text, "true") || !dStricmp(text, "yes"))
      out = true;
   else if (!dStrcmp(text, "0") || !dStricmp(text, "false") || !dStricmp(text, "no"))
      out = false;
   else
      return false;
   return true;
}

bool parseClock(const char* text, LaunchOptions& o)
{
   if (!dStricmp(text, "real"))
   {
      o.steppedClock = false;
      // The step is reset too, so that "--clock=real" leaves nothing of a step set through the
      // environment.
      o.clockStepMs = 0;
      return true;
   }
   if (dStrnicmp(text, "stepped", 7))
      return false;
   o.steppedClock = true;
   o.clockStepMs = 0;
   if (text[7] == 0)
      return true;
   // The seven matching characters before it make text[7] readable. "stepped:16" gives a step of
   // 16; "stepped" alone returned above with 0, and an explicit "stepped:0" is refused, as is
   // "steppedx".
   return text[7] == ':' && parseU32(text + 8, o.clockStepMs) && o.clockStepMs > 0;
}

/// "1,0,2": each a button index.
bool parseAnswers(const char* text, LaunchOptions& o)
{
   // Starting from zero makes a command-line list replace the environment's list instead of
   // extending it.
   o.alertAnswerCount = 0;
   char number[16];
   while (*text)
   {
      U32 length = 0;
      while (text[length] && text[length] != ',')
         length++;
      // Length 0 catches an empty entry as in "1,,2", and the count is checked before the entry is
      // stored, so the array is not overrun.
      if (length == 0 || length >= sizeof(number) || o.alertAnswerCount >= LaunchOptions::MaxAlertAnswers)
         return false;
      dMemcpy(number, text, length);
      number[length] = 0;
      U32 value;
      if (!parseU32(number, value) || value > 255)
         return false;
      o.alertAnswers[o.alertAnswerCount++] = (S32)value;
      text += length;
      if (*text == ',')
         text++;
   }
   return o.alertAnswerCount > 0;
}

/// "DIR" or "DIR:N" (N > 0: every N-th frame).
bool parseDumpFrames(const char* text, LaunchOptions& o)
{
   if (!text || !*text)
      return false;
   U32 length = dStrlen(text);
   o.dumpFramesEvery = 1;
   // The last colon is the one that counts, so "a:b:5" means directory "a:b" and every fifth
   // frame.
   const char* colon = dStrrchr(text, ':');
   U32 every;
   // A colon not followed by a number belongs to the directory's name.
   if (colon && parseU32(colon + 1, every))
   {
      // "out:0" and ":5" are refused, not taken as directory names, because what follows the colon
      // is a valid number.
      if (every == 0 || colon == text)
         return false;
      o.dumpFramesEvery = every;
      length = (U32)(colon - text);
   }
   // Equal length is already too long, as the terminator needs the last byte.
   if (length >= sizeof(o.dumpFramesDirectory))
      return false;
   dMemcpy(o.dumpFramesDirectory, text, length);
   o.dumpFramesDirectory[length] = 0;
   return true;
}

bool parseMouse(const char* text, LaunchOptions& o)
{
   if (!text)
      return false;
   if (!dStricmp(text, "touch"))
      o.mousePointer = false;
   else if (!dStricmp(text, "pointer"))
      o.mousePointer = true;
   else
      return false;
   return true;
}

/// "A,B,...": each a dotted quad of four decimal numbers up to 255.
bool parseBroadcastTargets(const char* text, LaunchOptions& o)
{
   o.broadcastTargetCount = 0;
   if (!text || !*text)
      return false;
   while (true)
   {
      if (o.broadcastTargetCount >= LaunchOptions::MaxBroadcastTargets)
         return false;
      // The quad is written straight into its slot, but the count rises only after all four parts
      // are read, so a half-read address is not counted.
      U8* quad = o.broadcastTargets[o.broadcastTargetCount];
      for (U32 part = 0; part < 4; part++)
      {
         U32 length = 0;
         while (text[length] >= '0' && text[length] <= '9')
            length++;
         U32 value;
         // At most three digits are allowed, so "0010" is refused although its value is small; 256
         // fails on the range.
         if (length == 0 || length > 3 || !parseDecimalU32(text, length, value) || value > 255)
            return false;
         quad[part] = (U8)value;
         text += length;
         if (part < 3 && *text++ != '.')
            return false;
      }
      o.broadcastTargetCount++;
      if (*text == 0)
         return true;
      // After a comma the loop expects a full address, so a trailing comma fails on the empty
      // first part.
      if (*text++ != ',')
         return false;
   }
}

enum OptionKind
{
   Headless,
   DebugOutput,
   Clock,
   MaxPasses,
   MaxVirtualMs,
   InputScript,
   AlertAnswers,
   UserData,
   Audio,
   DumpFrames,
   Mouse,
   BroadcastTo
};

struct OptionInfo
{
   const char* name;           ///< without the leading "--"
   const char* environment;
   OptionKind kind;
   bool takesValue;
   const char* form;           ///< the option as the usage shows it
   const char* help;
};

// A new option needs a row here, an OptionKind and a case in apply; parse and writeUsage pick it
// up from the table.
const OptionInfo sgOptions[] = {
   {"headless", "KORVANE_HEADLESS", Headless, false, "--headless",
    "no display and no SDL (the default when neither DISPLAY nor WAYLAND_DISPLAY is set)"},
   {"debug-output", "KORVANE_DEBUG_OUTPUT", DebugOutput, false, "--debug-output",
    "console output to standard output from the first line (always so headless)"},
   {"clock", "KORVANE_CLOCK", Clock, true, "--clock=real|stepped[:MS]",
    "stepped: waits take no real time, the clock jumps to each timer deadline (or on by MS)"},
   {"max-passes", "KORVANE_MAX_PASSES", MaxPasses, true, "--max-passes=N", "pass N receives a quit request"},
   {"max-virtual-ms", "KORVANE_MAX_VIRTUAL_MS", MaxVirtualMs, true, "--max-virtual-ms=N",
    "a quit request once the virtual clock reaches N"},
   {"input-script", "KORVANE_INPUT_SCRIPT", InputScript, true, "--input-script=FILE",
    "timed life-cycle events, console lines and input"},
   {"alert-answers", "KORVANE_ALERT_ANSWERS", AlertAnswers, true, "--alert-answers=A,B,...",
    "the buttons headless alerts answer, in turn (else button 0)"},
   {"userdata", "KORVANE_USERDATA", UserData, true, "--userdata=DIR",
    "the user data directory (saved game data, preferences)"},
   {"audio", "KORVANE_AUDIO", Audio, true, "--audio=default|null|loopback|wave:FILE",
    "sound output; wave: writes the mix to FILE"},
   {"dump-frames", "KORVANE_DUMP_FRAMES", DumpFrames, true, "--dump-frames=DIR[:N]",
    "every N-th presented frame as DIR/frame-NNNNNN.png"},
   {"mouse", "KORVANE_MOUSE", Mouse, true, "--mouse=touch|pointer",
    "the mouse as the single finger (default) or as a pointer"},
   {"broadcast-to", "KORVANE_BROADCAST_TO", BroadcastTo, true, "--broadcast-to=A[,B...]",
    "for tests: broadcast datagrams go to these dotted quads instead"},
};

// Stores one value and returns false when it is not acceptable, leaving the message to parse,
// which knows where the value came from. A null value reaches only the two flags, since parse
// insists on a value for rows with takesValue.
bool apply(const OptionInfo& option, const char* value, LaunchOptions& o)
{
   switch (option.kind)
   {
   case Headless:
      return parseFlag(value, o.headless);
   case DebugOutput:
      return parseFlag(value, o.debugOutput);
   case Clock:
      return parseClock(value, o);
   case MaxPasses:
      return parseU32(value, o.maxPasses);
   case MaxVirtualMs:
      return parseU32(value, o.maxVirtualMs);
   case InputScript:
      o.inputScript = value;
      return value && *value;
   case AlertAnswers:
      return parseAnswers(value, o);
   case UserData:
      // The pointer is stored, not the characters, so the argument or environment string must stay
      // alive until makePathsAbsolute has copied it into userDataBuffer.
      o.userDataDirectory = value;
      return value && *value;
   case Audio:
   {
      AudioOutput::Policy policy;
      const char* waveFile;
      o.audio = value;
      // The parsed policy and file are dropped; the call serves here to reject a bad value at
      // start-up, and the option keeps the text itself.
      return AudioOutput::parsePolicy(value, policy, waveFile);
   }
   case DumpFrames:
      return parseDumpFrames(value, o);
   case Mouse:
      return parseMouse(value, o);
   case BroadcastTo:
      return parseBroadcastTargets(value, o);
   }
   return false;
}
}

void LaunchOptions::writeUsage(FILE* out)
{
   std::fprintf(out,
                "Usage: korvane [-project DIR | GAMEDIR | path/to/SCRIPT.cs] [ARGS...] [LAUNCHER OPTIONS]\n"
                "       korvane --help | --version\n"
                "\n"
                "Runs a game's entry script: SCRIPT.cs, else main.cs in the game folder (GAMEDIR, -project DIR,\n"
                "the current directory when it holds main.cs, else the program's own directory). ARGS and\n"
                "options the launcher does not know reach the script as $Game::argv[N]; \"--\" passes\n"
                "everything after it on.\n"
                "\n"
                "Launcher options (\"--name value\" works too; each also has an environment variable):\n");
   for (const OptionInfo& option : sgOptions)
      std::fprintf(out, "  %s  (%s)\n      %s\n", option.form, option.environment, option.help);
   std::fprintf(out,
                "\n"
                "Exit status: 0 after a quit or terminate, 1 when start-up failed, 2 for a bad launcher option,\n"
                "3 when frames --dump-frames was to write could not be written.\n");
}

bool LaunchOptions::displayAvailable()
{
   const char* x11 = std::getenv("DISPLAY");
   const char* wayland = std::getenv("WAYLAND_DISPLAY");
   // A variable that is set but empty counts as no display.
   return (x11 && *x11) || (wayland && *wayland);
}

namespace
{
/// path made absolute from base into buffer (leading "./" dropped); false
/// when it does not fit.
bool absoluteFrom(const char* base, const char* path, char* buffer, U32 size)
{
   // An absolute path ignores the base altogether.
   if (path[0] == '/')
      base = "";
   while (path[0] == '.' && path[1] == '/')
      path += 2;
   const U32 baseLength = dStrlen(base);
   // The slash is added only when the base lacks one: "/home/u" and "./saves" give
   // "/home/u/saves", while "/" gives "/saves". Testing base[0] first keeps an empty base from
   // indexing before its start.
   const char* separator = base[0] && base[baseLength - 1] != '/' ? "/" : "";
   if (baseLength + dStrlen(separator) + dStrlen(path) >= size)
      return false;
   dSprintf(buffer, size, "%s%s%s", base, separator, path);
   return true;
}
}

// Ties relative directories to startDirectory, so that a later change of the current directory
// does not move them.
bool LaunchOptions::makePathsAbsolute(const char* startDirectory, char* error, U32 errorSize)
{
   error[0] = 0;
   // Once the pointer refers to the object's own buffer the work is done, so a second call leaves
   // it alone and does not format the buffer onto itself.
   if (userDataDirectory && userDataDirectory != userDataBuffer)
   {
      if (!absoluteFrom(startDirectory, userDataDirectory, userDataBuffer, sizeof(userDataBuffer)))
      {
         dSprintf(error, errorSize, "the user data directory \"%s\" is too long", userDataDirectory);
         return false;
      }
      // One spelling of the folder ("x/../ud", "./ud" and "ud//" are "ud"),
      // the one every path made under it is compared with.
      Platform::resolveDots(userDataBuffer);
      userDataDirectory = userDataBuffer;
   }
   if (dumpFramesDirectory[0] && dumpFramesDirectory[0] != '/')
   {
      // The directory is both the input and the destination, and formatting a string into itself
      // is undefined, hence the separate buffer. It has the same size, so the copy back fits.
      char absolute[sizeof(dumpFramesDirectory)];
      if (!absoluteFrom(startDirectory, dumpFramesDirectory, absolute, sizeof(absolute)))
      {
         dSprintf(error, errorSize, "the frame directory \"%s\" is too long", dumpFramesDirectory);
         return false;
      }
      dStrcpy(dumpFramesDirectory, absolute);
   }
   return true;
}

// Compacts argv in place, keeping the program name and what is not a launcher option. "korvane
// --clock stepped:5 game -x" leaves "korvane game -x" and argc 3. On failure argc is unchanged,
// though argv may already be partly rewritten.
bool LaunchOptions::parse(S32& argc, const char** argv, char* error, U32 errorSize)
{
   error[0] = 0;
   for (const OptionInfo& option : sgOptions)
   {
      const char* value = std::getenv(option.environment);
      if (value && !apply(option, value, *this))
      {
         dSprintf(error, errorSize, "bad value \"%s\" for %s", value, option.environment);
         return false;
      }
   }

   // out is the next slot to write and does not overtake i, so only words already read are
   // overwritten.
   S32 out = 1;
   bool passThrough = false;
   // 0 means that no "--" was seen; it cannot be a real position, because slot 0 holds the program
   // name.
   passedOnFrom = 0;
   for (S32 i = 1; i < argc; i++)
   {
      const char* arg = argv[i];
      // out is still 1 only while nothing has been kept, so launcher options may come before
      // "-project". After another kept word it is copied like an ordinary argument.
      if (!passThrough && out == 1 && !dStricmp(arg, "-project"))
      {
         // The engine's, but its folder is a value as the options' are: a
         // forgotten one must not make the next option, or nothing, the
         // game's folder (the game beside the program would run instead).
         if (i + 1 >= argc || (argv[i + 1][0] == '-' && argv[i + 1][1] == '-'))
         {
            dSprintf(error, errorSize, "%s needs a value", arg);
            return false;
         }
         argv[out++] = arg;
         argv[out++] = argv[++i];
         continue;
      }
      if (passThrough || arg[0] != '-' || arg[1] != '-')
      {
         argv[out++] = arg;
         continue;
      }
      if (arg[2] == 0)
      {
         // The "--" itself is dropped, and this is the index in the compacted argv where the words
         // after it begin.
         passedOnFrom = out;
         passThrough = true;
         continue;
      }

      const char* name = arg + 2;
      const char* equals = dStrchr(name, '=');
      // For "--clock=real" only the five characters before the equals sign are compared; comparing
      // lengths as well keeps "--clocks" from matching.
      U32 nameLength = equals ? (U32)(equals - name) : dStrlen(name);
      const OptionInfo* found = nullptr;
      for (const OptionInfo& option : sgOptions)
         if (dStrlen(option.name) == nameLength && !dStrncmp(option.name, name, nameLength))
            found = &option;
      if (!found)
      {
         // Not ours: the engine and its scripts see it.
         argv[out++] = arg;
         continue;
      }

      // A flag does not take the next word: "--headless 0" turns it on and leaves "0" as an
      // argument, while "--headless=0" turns it off.
      const char* value = equals ? equals + 1 : nullptr;
      if (!value && found->takesValue)
      {
         // A next word that starts with "--" is the next option, not this
         // one's value: the value was forgotten. Given as "--name=--x", a
         // value may start so.
         if (i + 1 >= argc || (argv[i + 1][0] == '-' && argv[i + 1][1] == '-'))
         {
            dSprintf(error, errorSize, "--%s needs a value", found->name);
            return false;
         }
         value = argv[++i];
      }
      if (!apply(*found, value, *this))
      {
         dSprintf(error, errorSize, "bad value \"%s\" for --%s", value ? value : "", found->name);
         return false;
      }
   }
   argc = out;
   // The array keeps the null end that main's argv has. out is at most the old argc, so this slot
   // exists whenever the array came with such an end.
   argv[argc] = nullptr;
   return true;
}
}
