#include "platformLinux/linuxProcessEntry.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platform/platformApp.h"
#include "platform/platformNet.h"
#include "platform/platformStderrEcho.h"
#include "platformLinux/linuxAudioOutput.h"
#include "platformLinux/linuxAudioPump.h"
#include "platformLinux/linuxConsole.h"
#include "platformLinux/linuxDialogs.h"
#include "platformLinux/linuxFrameCapture.h"
#include "platformLinux/linuxSDLInput.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxHost.h"
#include "platformLinux/linuxInputScript.h"
#include "platformLinux/linuxLaunchOptions.h"
#include "platformLinux/linuxSteppedClock.h"
#include "platformLinux/platformState.h"

namespace plat
{
namespace
{
/// The merged command line and the buffer its file tokens point into: they
/// live for the whole run.
const char* sgMergedArgv[MaxCommandLineArgs + 1];
char sgCommandLineBuffer[CommandLineFileBufferSize];

void printArguments(S32 argc, const char* const* argv)
{
   for (S32 i = 0; i < argc; i++)
      std::printf("%i : %s", i, argv[i]);
}
}

S32 mergeCommandLine(S32 argc, const char** argv, const char* fileName, char* buffer, const char** merged)
{
   S32 count = 0;
   for (S32 i = 0; i < argc && count < MaxCommandLineArgs; i++)
      merged[count++] = argv[i];

   buffer[0] = 0;
   File file;
   if (file.open(fileName, File::Read) == File::Ok)
   {
      U32 bytesRead = 0;
      File::Status status = file.read(CommandLineFileBufferSize - 1, buffer, &bytesRead);
      if (status == File::Ok || status == File::EOS || bytesRead > 0)
      {
         buffer[bytesRead] = 0;
         for (char* p = buffer; *p; p++)
            if (*p == '\r' || *p == '\n')
            {
               *p = 0;
               break;
            }
         S32 tokens = 0;
         for (char* token = dStrtok(buffer, " "); token && tokens < MaxCommandLineArgs; token = dStrtok(nullptr, " "))
         {
            tokens++;
            if (count < MaxCommandLineArgs)
               merged[count++] = token;
         }
      }
      file.close();
   }
   merged[count] = nullptr;
   return count;
}

StringTableEntry chooseMainScriptDirectory(S32 argc, const char* const* argv, const char* launchDirectory)
{
   char path[1024];
   if (argc > 2 && !dStricmp(argv[1], "-project"))
   {
      // Named, it is the game's folder even when it is not there: start-up
      // then fails on it rather than running the game of another folder.
      Platform::makeFullPathName(argv[2], path, sizeof(path), launchDirectory);
      return StringTable->insert(path, true);
   }
   else if (argc > 1)
   {
      Platform::makeFullPathName(argv[1], path, sizeof(path), launchDirectory);
      if (Platform::isDirectory(path))
         return StringTable->insert(path, true);
      if (Platform::isFile(path))
      {
         char* slash = dStrrchr(path, '/');
         if (slash)
            *(slash == path ? slash + 1 : slash) = 0;
         return StringTable->insert(path, true);
      }
   }

   dSprintf(path, sizeof(path), "%s/main.cs", launchDirectory);
   if (Platform::isFile(path))
      return StringTable->insert(launchDirectory, true);
   return Platform::getExecutablePath();
}

const char* missingScriptArgument(S32 argc, const char* const* argv, const char* launchDirectory,
                                  const char* gameDirectory)
{
   if (argc > 2 && !dStricmp(argv[1], "-project"))
   {
      argc -= 2;
      argv += 2;
   }
   if (argc < 2 || argv[1][0] == '-')
      return nullptr;
   char path[1024];
   const char* bases[] = {launchDirectory, gameDirectory};
   for (const char* base : bases)
   {
      Platform::makeFullPathName(argv[1], path, sizeof(path), base);
      if (Platform::isFile(path) || Platform::isDirectory(path))
         return nullptr;
   }
   return argv[1];
}

int runProcess(int argc, char** argv)
{
   dForceCNumericLocale();
   // Under a file-size limit (ulimit -f) a write past it would end the
   // process in the middle of a save; ignored, the write fails as on a
   // full disk, and the save says so and leaves the old file.
   ::signal(SIGXFSZ, SIG_IGN);

   // Only as the first argument: after a game folder they are the game's.
   if (argc > 1 && !dStrcmp(argv[1], "--help"))
   {
      LaunchOptions::writeUsage(stdout);
      return 0;
   }
   if (argc > 1 && !dStrcmp(argv[1], "--version"))
   {
      std::printf("%s\n", getVersionString());
      return 0;
   }

   // The launcher's own options leave the argument list first, so the
   // engine never sees them.
   const char** args = new const char*[argc + 1];
   for (int i = 0; i <= argc; i++)
      args[i] = argv[i];
   S32 count = argc;
   LaunchOptions options;
   char error[512];
   if (!options.parse(count, args, error, sizeof(error)))
   {
      std::fprintf(stderr, "korvane: %s\n", error);
      delete[] args;
      return ExitBadOption;
   }
   // Paths on the command line are relative to where the program started:
   // the launcher leaves that directory for the game's folder, so the ones
   // used after that are made absolute now.
   char startDirectory[1024];
   if (::getcwd(startDirectory, sizeof(startDirectory)) &&
       !options.makePathsAbsolute(startDirectory, error, sizeof(error)))
   {
      std::fprintf(stderr, "korvane: %s\n", error);
      delete[] args;
      return ExitBadOption;
   }
   InputScript inputScript;
   if (options.inputScript && !inputScript.load(options.inputScript, error, sizeof(error)))
   {
      std::fprintf(stderr, "korvane: %s\n", error);
      delete[] args;
      return ExitBadOption;
   }

   if (options.dumpFramesDirectory[0])
   {
      if (!FrameCapture::startFrameDump(options.dumpFramesDirectory, options.dumpFramesEvery, error, sizeof(error)))
      {
         std::fprintf(stderr, "korvane: %s\n", error);
         delete[] args;
         return ExitBadOption;
      }
   }
   SDLInput::setMouseMode(options.mousePointer ? SDLInput::MousePointer : SDLInput::MouseTouch);
   Net::setBroadcastTargets(options.broadcastTargets, options.broadcastTargetCount);

   bool display = !options.headless && LaunchOptions::displayAvailable();
   if (!options.headless && !display)
      Platform::stderrLine("korvane: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless");
   // Sound: a run with a display plays through the default device; a
   // headless one renders loopback devices in step with its clock.
   AudioOutput::Policy audioPolicy = display ? AudioOutput::Default : AudioOutput::Loopback;
   const char* waveFile = nullptr;
   if (options.audio)
      AudioOutput::parsePolicy(options.audio, audioPolicy, waveFile);
   if (!AudioOutput::configure(audioPolicy, waveFile, options.audio != nullptr, error, sizeof(error)))
   {
      std::fprintf(stderr, "korvane: %s\n", error);
      delete[] args;
      return ExitBadOption;
   }
   Display::setAvailable(display);
   Dialogs::queueAnswers(options.alertAnswers, options.alertAnswerCount);
   if (options.userDataDirectory)
      Platform::setUserDataDirectory(options.userDataDirectory);

   // Paths are interned from the first step on; start-up finds the table made.
   _StringTable::create();
   if (!display || options.debugOutput)
   {
      // Headless, the console's output is the program's output: it reaches
      // standard output from the first line.
      iPhoneConsole::create();
      gConsole->enableDebugOutput(true);
   }
   else
   {
      // In a window the console stays quiet, so its errors and warnings go
      // to the terminal's standard error instead.
      Platform::installStderrEcho();
   }

   std::printf("Initial Command Line\n");
   printArguments(count, args);
   std::fflush(stdout);

   platState.osMajorVersion = (U32)dAtof(DeviceInfo::getSystemVersion());
   // Paths on the command line stay relative to where the user started us.
   StringTableEntry launchDirectory = Platform::getCurrentDirectory();
   Platform::setLaunchDirectory(launchDirectory);
   // Words after a lone "--" are the game's alone: none names its folder or
   // its script.
   Platform::setEntryArgumentLimit(options.passedOnFrom);
   const S32 naming = options.passedOnFrom ? options.passedOnFrom : count;
   Platform::setMainDotCsDir(chooseMainScriptDirectory(naming, args, launchDirectory));
   Platform::setCurrentDirectory(Platform::getMainDotCsDir());

   // The command-line file of the game's folder, else the bundle's.
   char commandLineFile[1024];
   dSprintf(commandLineFile, sizeof(commandLineFile), "%s/iPhoneCmdLine.txt", Platform::getMainDotCsDir());
   if (!Platform::isFile(commandLineFile))
      dSprintf(commandLineFile, sizeof(commandLineFile), "%s/iPhoneCmdLine.txt", Platform::getExecutablePath());
   platState.argc = mergeCommandLine(count, args, commandLineFile, sgCommandLineBuffer, sgMergedArgv);
   platState.argv = sgMergedArgv;
   // The engine goes on with the game folder's "main.cs"; the user hears
   // why the script or folder named is not what runs, and whose main.cs
   // runs instead.
   const S32 mergedNaming = getMin(platState.argc, Platform::getEntryArgumentLimit());
   if (const char* missing = missingScriptArgument(mergedNaming, platState.argv, launchDirectory,
                                                   Platform::getMainDotCsDir()))
   {
      const char* folder = "the program's folder";
      if (mergedNaming > 2 && !dStricmp(platState.argv[1], "-project"))
         folder = "the project folder";
      else if (!dStrcmp(Platform::getMainDotCsDir(), launchDirectory))
         folder = "the current folder";
      Platform::stderrLine("korvane: \"%s\" not found; running main.cs of %s", missing, folder);
   }
   std::printf("\nMerged Command Line\n");
   printArguments(platState.argc, platState.argv);
   std::printf("\n");
   std::fflush(stdout);

   SteppedClock steppedClock;
   Host::Config config;
   config.useSDL = display;
   config.handleSignals = true;
   config.steppedClock = options.steppedClock ? &steppedClock : nullptr;
   config.clockStepMs = options.clockStepMs;
   config.maxPasses = options.maxPasses;
   config.maxVirtualMs = options.maxVirtualMs;
   config.inputScript = inputScript.size() ? &inputScript : nullptr;
   Host host(config);
   platState.exitCode = host.run();

   std::printf("exiting...\n");
   std::fflush(stdout);

   // Frames asked for and lost make a failed run: whoever reads them learns
   // it from the status, not by counting files.
   const U32 framesLost = FrameCapture::stopFrameDump();
   if (framesLost)
   {
      Platform::stderrLine("korvane: %u frame%s could not be written to \"%s\"", framesLost,
                           framesLost == 1 ? "" : "s", options.dumpFramesDirectory);
      if (platState.exitCode == 0)
         platState.exitCode = ExitFramesLost;
   }
   // A start-up that failed early leaves these behind; the sound capture
   // is finished in any case.
   AudioPump::shutdown();
   iPhoneConsole::destroy();
   Platform::removeStderrEcho();
   _StringTable::destroy();
   delete[] args;
   return platState.exitCode;
}
}
