#include "game/demoGame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/consoleTypes.h"
#include "console/scriptNumbers.h"
#include "console/simBase.h"
#include "console/telnetConsole.h"
#include "console/telnetDebugger.h"
#include "core/chunkFile.h"
#include "core/fileStream.h"
#include "core/frameAllocator.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "audio/audio.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "MiniGame/miniGameShutdown.h"
#include "math/mMathFn.h"
#include "platform/platformApp.h"
#include "platform/platformAudio.h"
#include "platform/platformFileIO.h"
#include "platform/platformInput.h"
#include "platform/platformNet.h"
#include "platform/platformProcess.h"
#include "platform/platformRedBook.h"
#include "platform/platformTime.h"
#include "game/net/gameNetInterface.h"
#include "gui/core/guiCanvas.h"
#include "sim/actionMap.h"
#include "sim/netStringTable.h"
#include "ts/tsShape.h"

DemoGame GameObject;
bool gShuttingDown = false;
U32 lastAudioUpdate = 0;
bool (*gCanvasInputHandler)(InputEvent* event) = nullptr;
U32 gFrameCount = 0;

namespace
{
F32 gTimeScale = 1.0f;
S32 gTimeAdvance = 0;
S32 gFrameSkip = 0;
/// Bound to "Video::numTexelsLoaded"; nothing counts texels on this platform.
S32 gNumTexelsLoaded = 0;

/// Server-side ticking: the accumulated time and the time of the last tick
/// processed (which stays 0 here).
U32 gServerTime = 0;
U32 gServerLastTick = 0;

bool fpsInit = false;
F32 fpsFrames = 0;
F32 fpsRealStart = 0;
F32 fpsVirtualStart = 0;
F32 fpsReal = 0;
F32 fpsRealLast = 0;
F32 fpsVirtual = 0;
F32 fpsVirtualLast = 0;
F32 fpsNext = 0;

/// KORVANE_TRACE_STARTUP=1 writes each library step of start-up and
/// shutdown to standard error as it happens.
void traceStep(const char* phase, const char* step)
{
   static const char* trace = std::getenv("KORVANE_TRACE_STARTUP");
   if (trace && trace[0] == '1')
   {
      std::fprintf(stderr, "%s: %s\n", phase, step);
      std::fflush(stderr);
   }
}

void startStep(const char* step)
{
   traceStep("startup", step);
}

void shutdownStep(const char* step)
{
   traceStep("shutdown", step);
}

/// The number a text starts with (after white space), as the script reads
/// numbers; false when it starts with none ("fast", "", " ").
bool startsWithNumber(const char* text, F64& value)
{
   char* end = nullptr;
   value = std::strtod(text, &end);
   return end != text;
}

/// The simulation's share of elapsed real time: elapsed × timeScale, at
/// most the longest step a pass runs (a scale of 0 stops the clock).
U32 scaledStep(U32 elapsed, F32 scale)
{
   F64 step = (F64)elapsed * (F64)scale;
   if (!(step > 0.0))
      return 0;
   if (step >= (F64)TimeManager::MaxSimulationStepMs)
      return TimeManager::MaxSimulationStepMs;
   return (U32)step;
}
}

// "timeScale" takes a finite number of 0 or more. A negative scale, an
// infinite one (1e39 is infinite as a float), not-a-number or a text that is
// no number at all ("fast", "", which would read as 0) would stop the
// simulation clock without a word or run passes that never end: it is
// refused with a warning and the scale stays as it was. 0 (or "0.0", "-0")
// pauses.
DefineConsoleType(TypeTimeScale)
ConsoleFormattedType(TypeTimeScale, sizeof(F32), "float")

ConsoleFormatType(TypeTimeScale)
{
   return ScriptNumbers::formatFloat(buffer, (F64) * static_cast<F32*>(dptr));
}

ConsoleGetType(TypeTimeScale)
{
   char* buffer = Con::getReturnBuffer(32);
   formatData(dptr, tbl, flag, buffer);
   return buffer;
}

ConsoleSetType(TypeTimeScale)
{
   if (argc != 1)
   {
      Con::printf("(TypeF32) Cannot set multiple args to a single F32.");
      return;
   }
   F64 parsed = 0.0;
   const F32 value = ScriptNumbers::textToFloat(argv[0]);
   if (!startsWithNumber(argv[0], parsed) || !std::isfinite(value) || value < 0.0f)
   {
      char kept[32];
      formatData(dptr, tbl, flag, kept);
      Con::warnf("timeScale: \"%s\" refused, the scale must be a finite number of 0 or more; it stays %s", argv[0],
                 kept);
      return;
   }
   *static_cast<F32*>(dptr) = value;
}

// "timeAdvance" takes a whole number of milliseconds from 0 (off: the scale
// counts) to 2147483647 (a pass runs at most MaxSimulationStepMs of them).
// A negative step, one past that range (which once wrapped round to a
// negative one), not-a-number or a text that is no number at all would
// freeze the simulation without a word: it is refused with a warning and the
// step stays as it was.
DefineConsoleType(TypeTimeAdvance)
ConsoleFormattedType(TypeTimeAdvance, sizeof(S32), "int")

ConsoleFormatType(TypeTimeAdvance)
{
   return ScriptNumbers::formatInt(buffer, *static_cast<S32*>(dptr));
}

ConsoleGetType(TypeTimeAdvance)
{
   char* buffer = Con::getReturnBuffer(32);
   formatData(dptr, tbl, flag, buffer);
   return buffer;
}

ConsoleSetType(TypeTimeAdvance)
{
   if (argc != 1)
   {
      Con::printf("(TypeS32) Cannot set multiple args to a single S32.");
      return;
   }
   F64 value = 0.0;
   if (!startsWithNumber(argv[0], value) || !(value >= 0.0 && value < 2147483648.0))
   {
      char kept[32];
      formatData(dptr, tbl, flag, kept);
      Con::warnf("timeAdvance: \"%s\" refused, the step must be a number of milliseconds from 0 to 2147483647; it "
                 "stays %s",
                 argv[0], kept);
      return;
   }
   *static_cast<S32*>(dptr) = (S32)value;
}

//------------------------------------------------------------------ start-up

bool DemoGame::mainInit(S32 argc, const char** argv)
{
   startStep("Net::init");
   if (!Net::init())
   {
      Platform::AlertOK("Network Error", "Unable to initialize the network... aborting.");
      return false;
   }
   startStep("PlatformAssert::create");
   PlatformAssert::create();

   startStep("FrameAllocator");
   FrameAllocator::init(FrameAllocator::DefaultSize);

   startStep("StringTable");
   _StringTable::create();
   startStep("TextureManager::create");
   TextureManager::create();
   startStep("ResManager");
   ResManager::create();
   // The image, font and shape loaders, in this order.
   ResourceManager->registerExtension(".jpg", constructBitmapJPEG);
   ResourceManager->registerExtension(".gif", constructBitmapGIF);
   ResourceManager->registerExtension(".bmp", constructBitmapBMP);
   ResourceManager->registerExtension(".bm8", constructBitmapBM8);
   ResourceManager->registerExtension(".dbm", constructBitmapDBM);
   ResourceManager->registerExtension(".png", constructBitmapPNG);
   ResourceManager->registerExtension(".uft", constructNewFont);
   ResourceManager->registerExtension(".dts", constructTSShape);
   ResourceManager->registerExtension(".pvr", constructBitmapPVR);

   startStep("Con::init");
   Con::init();
   startStep("Platform::initConsole");
   Platform::initConsole();
   startStep("NetStringTable::create");
   NetStringTable::create();
   startStep("TelnetConsole::create");
   TelnetConsole::create();
   startStep("TelnetDebugger::create");
   TelnetDebugger::create();
   startStep("Processor::init");
   Processor::init();
   startStep("Math::init");
   Math::init(0);
   startStep("Platform::init");
   Platform::init();
   startStep("RedBook::init");
   RedBook::init();

   Con::setIntVariable("Game::argc", argc);
   char name[32];
   for (S32 i = 0; i < argc; i++)
   {
      dSprintf(name, sizeof(name), "Game::argv%d", i);
      Con::setVariable(name, argv[i]);
   }

   startStep("initGame");
   if (!initGame(argc, argv))
   {
      Platform::AlertOK("Error", "Failed to initialize game, shutting down.");
      shutdownGame();
      shutdownLibraries();
      gShuttingDown = true;
      return false;
   }

   if (!dAtob(Con::getVariable("$pref::iPhone::UsesNetwork")))
   {
      startStep("Net::shutdown");
      Net::shutdown();
   }
   return true;
}

void initGameVariables()
{
   Con::setIntVariable("Video::texResidentPercentage", -1);
   Con::setIntVariable("Video::textureCacheMisses", -1);
   Con::addVariable("timeScale", TypeTimeScale, &gTimeScale);
   Con::addVariable("timeAdvance", TypeTimeAdvance, &gTimeAdvance);
   Con::addVariable("frameSkip", TypeS32, &gFrameSkip);
   initMessageBoxVars();
   Con::addVariable("Video::numTexelsLoaded", TypeS32, &gNumTexelsLoaded);
}

bool initGame(S32 argc, const char** argv)
{
   initGameVariables();
   netInit();
   startStep("Sim::init");
   Sim::init();
   ActionMap* globalMap = new ActionMap;
   globalMap->registerObject("GlobalActionMap");
   Sim::gActiveActionMapSet->pushObject(globalMap);
   SimChunk::initChunkMappings();
   startStep("runEntryScript");
   return runEntryScript(argc, argv);
}

bool runEntryScript(S32 argc, const char** argv)
{
   // Paths on the command line are relative to where the program was
   // started; a directory as the first argument is a project directory.
   // A named folder that cannot be entered ends start-up: going on would
   // run whatever game the current directory holds.
   StringTableEntry launch = Platform::getLaunchDirectory();
   char path[1024];
   bool folderNamed = false;
   // Words after a lone "--" are the game's arguments, never its folder or
   // its script.
   if (argc > Platform::getEntryArgumentLimit())
      argc = Platform::getEntryArgumentLimit();
   if (argc > 2 && !dStricmp(argv[1], "-project"))
   {
      Platform::makeFullPathName(argv[2], path, sizeof(path), launch);
      folderNamed = true;
      argc -= 2;
      argv += 2;
   }
   else if (argc > 1 && Platform::isDirectory(Platform::makeFullPathName(argv[1], path, sizeof(path), launch)))
   {
      folderNamed = true;
      argc -= 1;
      argv += 1;
   }
   if (folderNamed && !Platform::setCurrentDirectory(path))
   {
      Con::errorf("runEntryScript: unable to change to the project directory \"%s\".", path);
      return false;
   }

   StringTableEntry current = Platform::getCurrentDirectory();
   if (ResourceManager)
   {
      ResourceManager->setWriteablePath(current);
      ResourceManager->addPath(current);
   }

   // A named script is looked for from the launch directory, then from the
   // current one (a script of the bundle, named by its bare name). Only
   // regular files are scripts: a directory opens, but reads as nothing.
   FileStream stream;
   const char* scriptName = nullptr;
   char named[1024] = "";
   char namedReason[256] = "";
   Platform::Readability namedState = Platform::FileMissing;
   if (argc > 1)
   {
      Platform::makeFullPathName(argv[1], named, sizeof(named), launch);
      if (!Platform::isFile(named))
         Platform::makeFullPathName(argv[1], named, sizeof(named), current);
      namedState = Platform::checkReadable(named, namedReason, sizeof(namedReason));
      if (namedState == Platform::FileReadable && stream.open(named, FileStream::Read))
         scriptName = named;
   }
   char mainPath[1024];
   Platform::makeFullPathName("main.cs", mainPath, sizeof(mainPath), current);
   if (!scriptName)
   {
      char reason[256];
      Platform::Readability mainState = Platform::checkReadable(mainPath, reason, sizeof(reason));
      if (mainState == Platform::FileReadable && stream.open(mainPath, FileStream::Read))
         scriptName = "main.cs";
      // Every place looked in is named, and why a script that is there could
      // not be read, so the alert about "main.cs" does not hide which script
      // or folder was meant.
      else if (mainState == Platform::FileIsDirectory)
         Con::errorf("runEntryScript: %s is a directory.", mainPath);
      else if (mainState == Platform::FileUnreadable)
         Con::errorf("runEntryScript: cannot read %s: %s", mainPath, reason);
      else if (namedState == Platform::FileUnreadable)
         Con::errorf("runEntryScript: cannot read %s: %s", named, namedReason);
      else if (argc > 1)
         Con::errorf("runEntryScript: unable to open \"%s\" (nor \"main.cs\") in \"%s\".", argv[1], current);
      else if (!folderNamed && dStrcmp(launch, current))
         Con::errorf("runEntryScript: no \"main.cs\" in \"%s\" (the working directory) nor in \"%s\" "
                     "(beside the program).", launch, current);
      else
         Con::errorf("runEntryScript: no \"main.cs\" in \"%s\".", current);
   }
   if (!scriptName)
   {
      char message[256];
      dSprintf(message, sizeof(message), "Failed to open \"%s\".", "main.cs");
      Platform::AlertOK("Error", message);
      return false;
   }

   U32 size = stream.getStreamSize();
   char* script = static_cast<char*>(dMalloc(size + 1));
   if (!stream.read(size, script))
      size = 0;
   script[size] = 0;
   stream.close();

   // The script's directory becomes the main-script directory and the
   // working directory; the script is then named relative to it.
   Platform::makeFullPathName(scriptName, path, sizeof(path));
   char* slash = dStrrchr(path, '/');
   const char* fileName = scriptName;
   if (slash)
   {
      fileName = StringTable->insert(slash + 1, true);
      *slash = 0;
      if (!path[0])
         dStrcpy(path, "/");
   }
   Platform::setMainDotCsDir(path);
   Platform::setCurrentDirectory(path);
   // Saved game data and preferences belong to the game of this folder
   // from now on. Its preferences folder is a resource path from the start,
   // as a product's folder is once setCompanyAndProduct names it, so what
   // the game wrote there in an earlier run is found.
   Platform::setSavedGameDataFolder(path);
   if (ResourceManager)
      ResourceManager->addPreferencesPath(Platform::getPrefsPath());

   // A script that fails to compile is reported by the compiler; start-up
   // carries on regardless.
   Con::evaluate(script, false, fileName);
   dFree(script);
   return true;
}

//------------------------------------------------------------------ the main loop

void DemoGame::mainLoop()
{
   // Objects deleted while engine code of this pass still uses them are
   // destroyed on the return to the loop.
   Sim::CallScope scope;
   journalProcess();
   Net::process();
   Platform::process();
   if (TelConsole)
      TelConsole->process();
   if (TelDebugger)
      TelDebugger->process();
   TimeManager::process();
   processEvents();
}

void DemoGame::processInputEvent(InputEvent* event)
{
   if (gCanvasInputHandler && gCanvasInputHandler(event))
      return;
   if (ActionMap::handleEventGlobal(event))
      return;
   ActionMap::handleEvent(event);
}

void DemoGame::processMouseMoveEvent(MouseMoveEvent* event)
{
   if (Canvas)
      Canvas->processMouseMoveEvent(event);
}

void DemoGame::processScreenTouchEvent(ScreenTouchEvent* event)
{
   if (Canvas)
      Canvas->processScreenTouchEvent(event);
}

void DemoGame::refreshWindow()
{
   if (Canvas)
      Canvas->resetUpdateRegions();
}

void DemoGame::processPacketReceiveEvent(PacketReceiveEvent* event)
{
   if (GNet)
      GNet->processPacketReceiveEvent(event);
}

void DemoGame::processQuitEvent()
{
   mRunning = false;
}

void DemoGame::processConsoleEvent(ConsoleEvent* event)
{
   // Evaluated by the next simulation advance, as any timed call is.
   const char* argv[2] = {"eval", event->data};
   Sim::postEvent(Sim::getRootGroup(), new SimConsoleEvent(2, argv, false), Sim::getCurrentTime());
}

void DemoGame::processTimeEvent(TimeEvent* event)
{
   U32 elapsed = getMin(event->elapsedTime, TimeManager::MaxVirtualStepMs);
   U32 step;
   if (gTimeAdvance)
      step = gTimeAdvance > 0 ? getMin((U32)gTimeAdvance, TimeManager::MaxSimulationStepMs) : 0;
   else
      step = scaledStep(elapsed, gTimeScale);

   // The virtual clock follows the real time; the simulation gets the step.
   Platform::advanceTime(elapsed);
   if (serverProcess(step) && GNet)
      GNet->processServer();
   Sim::advanceTime(step);
   if (clientProcess(step) && GNet)
      GNet->processClient();
   if (Canvas && gDGLRender)
   {
      // With frame skipping only every frameSkip-th frame is drawn and
      // presented; the others run the pre-render pass alone.
      const bool preRenderOnly = gFrameSkip > 0 && (gFrameCount % (U32)gFrameSkip) != 0;
      Canvas->renderFrame(preRenderOnly, true);
      gFrameCount++;
   }
   if (GNet)
      GNet->checkTimeouts();
   fpsUpdate();
   Con::setFloatVariable("Sim::Time", (F32)Platform::getVirtualMilliseconds() / 1000.0f);
}

bool serverProcess(U32 ms)
{
   gServerTime += ms;
   return (gServerTime & ~31u) != gServerLastTick;
}

bool clientProcess(U32 ms)
{
   ITickable::advanceTime(ms);
   // The sound layer catches up about eight times a second.
   const U32 now = Platform::getRealMilliseconds();
   if (now - lastAudioUpdate > 124)
   {
      alxUpdate();
      lastAudioUpdate = now;
   }
   return true;
}

void fpsReset()
{
   fpsRealStart = (F32)((F64)Platform::getRealMilliseconds() / 1000.0);
   fpsVirtualStart = (F32)((F64)Platform::getVirtualMilliseconds() / 1000.0);
   fpsNext = fpsRealStart + 0.25f;
   fpsReal = fpsRealLast = fpsVirtual = fpsVirtualLast = fpsFrames = 0;
   fpsInit = true;
}

void fpsUpdate()
{
   if (!fpsInit)
      fpsReset();
   F64 real = (F64)Platform::getRealMilliseconds() / 1000.0;
   F64 virt = (F64)Platform::getVirtualMilliseconds() / 1000.0;
   fpsFrames += 1;
   if (fpsFrames > 1)
   {
      fpsReal = (F32)(fpsReal * 0.93 + (real - fpsRealLast) * 0.07);
      fpsVirtual = (F32)(fpsVirtual * 0.93 + (virt - fpsVirtualLast) * 0.07);
   }
   fpsRealLast = (F32)real;
   fpsVirtualLast = (F32)virt;
   if (real - fpsNext > 0.5)
   {
      char text[32];
      dSprintf(text, sizeof(text), "%4.1f", 1.0 / (F64)fpsReal);
      Con::setVariable("fps::real", text);
      dSprintf(text, sizeof(text), "%4.1f", 1.0 / (F64)fpsVirtual);
      Con::setVariable("fps::virtual", text);
      fpsNext = (F32)(real + 0.25);
   }
}

//------------------------------------------------------------------ GL context loss

void DemoGame::textureKill()
{
   if (TextureManager::smTextureManagerActive)
      TextureManager::makeZombie();
}

void DemoGame::textureResurrect()
{
   if (TextureManager::smTextureManagerActive)
      TextureManager::resurrect();
}

//------------------------------------------------------------------ shutdown

void DemoGame::mainShutdown()
{
   shutdownGame();
   shutdownLibraries();
}

void shutdownGame()
{
   shutdownStep("onExit");
   Con::executef(1, "onExit");
   shutdownStep("Sim::shutdown");
   Sim::shutdown();
   MiniGame::shutdown();
}

void shutdownLibraries()
{
   // Sounds still playing stop, and the buffers they held are given back
   // before the purge; the sound engine's context goes after it, so the
   // purged buffers are deleted while it exists.
   if (Audio::isInitialized())
   {
      shutdownStep("Audio::OpenALShutdown");
      Audio::OpenALShutdown();
   }
   if (ResourceManager)
   {
      shutdownStep("ResManager::purge");
      ResourceManager->purge();
   }
   shutdownStep("SoundEngine_Shutdown");
   SoundEngine_Shutdown();
   shutdownStep("RedBook::destroy");
   RedBook::destroy();
   if (TextureManager::smTextureManagerActive)
   {
      shutdownStep("TextureManager::preDestroy");
      TextureManager::preDestroy();
   }
   shutdownStep("Platform::shutdown");
   Platform::shutdown();
   shutdownStep("TelnetDebugger::destroy");
   TelnetDebugger::destroy();
   shutdownStep("TelnetConsole::destroy");
   TelnetConsole::destroy();
   shutdownStep("NetStringTable::destroy");
   NetStringTable::destroy();
   shutdownStep("Con::shutdown");
   Con::shutdown();
   shutdownStep("ResManager::destroy");
   ResManager::destroy();
   if (TextureManager::smTextureManagerActive)
   {
      shutdownStep("TextureManager::destroy");
      TextureManager::destroy();
   }
   shutdownStep("StringTable");
   _StringTable::destroy();
   shutdownStep("FrameAllocator");
   FrameAllocator::destroy();
   shutdownStep("PlatformAssert::destroy");
   PlatformAssert::destroy();
   shutdownStep("Net::shutdown");
   Net::shutdown();
   gShuttingDown = true;
}

//------------------------------------------------------------------ console functions

ConsoleFunctionGroupBegin(Platform, "General platform functions.");

ConsoleFunction(lockMouse, void, 2, 2,
                "( isLocked ) Use the lockMouse function to un/lock the mouse.\n"
                "@param isLocked A boolean value.\n"
                "@return No return value")
{
   Platform::setWindowLocked(dAtob(argv[1]));
}

ConsoleFunction(setNetPort, bool, 2, 2,
                "(int port)Set the network port for the game to use.\n"
                "@param The requested port as an integer\n"
                "@return Returns true on success, flase on fail")
{
   return Net::openPort(dAtoi(argv[1]));
}

ConsoleFunction(getSimTime, S32, 1, 1,
                "() Use the getSimTime function to get the time, in ticks, that has elapsed since the engine "
                "started executing.\n"
                "@return Returns the time in ticks since the engine was started.")
{
   return (S32)Sim::getCurrentTime();
}

ConsoleFunction(getRealTime, S32, 1, 1,
                "() Use the getRealTime function to the computer time in milliseconds.\n"
                "@return Returns the current real time in milliseconds.")
{
   return (S32)Platform::getRealMilliseconds();
}

ConsoleFunctionGroupEnd(Platform);

ConsoleFunction(setCompanyAndProduct, void, 3, 3, "(company, product) Sets the company and product information.")
{
   // The names become directories under the user data directory: a name
   // that could climb out of it or split into several levels is refused.
   for (S32 i = 1; i <= 2; i++)
      if (dStrchr(argv[i], '/') || dStrchr(argv[i], '\\') || dStrstr(argv[i], ".."))
      {
         Con::errorf("setCompanyAndProduct: \"%s\" cannot name a directory.", argv[i]);
         return;
      }
   StringTableEntry company = StringTable->insert(argv[1]);
   StringTableEntry product = StringTable->insert(argv[2]);
   Con::setVariable("$Game::CompanyName", company);
   Con::setVariable("$Game::ProductName", product);
   if (ResourceManager)
      ResourceManager->addPreferencesPath(Platform::getPrefsPath());
}

ConsoleFunctionGroupBegin(GameFunctions, "General game functionality.");

ConsoleFunction(screenShot, void, 3, 3,
                "(string file, string format)Take a screenshot.\n\n@param format One of JPEG or PNG.")
{
   char path[1024];
   Platform::makeFullPathName(argv[1], path, sizeof(path));
   Platform::requestScreenShot(path, argv[2]);
}

ConsoleFunctionGroupEnd(GameFunctions);
