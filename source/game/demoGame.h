#ifndef _KORVANE_DEMOGAME_H_
#define _KORVANE_DEMOGAME_H_

// The application object: brings every engine library up in order, runs the
// entry script, performs one main-loop pass each time the run loop's timer
// fires, turns each event into engine work (above all the time event, which
// advances the simulation) and takes everything down again in order.

#include "platform/gameInterface.h"

class DemoGame : public GameInterface
{
public:
   bool mainInit(S32 argc, const char** argv) override;
   void mainLoop() override;
   void mainShutdown() override;

   void processInputEvent(InputEvent* event) override;
   /// Pointer moves and touches go to the canvas (dropped without one).
   void processMouseMoveEvent(MouseMoveEvent* event) override;
   void processScreenTouchEvent(ScreenTouchEvent* event) override;
   /// The canvas redraws everything in its next frame.
   void refreshWindow() override;
   void processPacketReceiveEvent(PacketReceiveEvent* event) override;
   void processQuitEvent() override;
   void processTimeEvent(TimeEvent* event) override;
   void processConsoleEvent(ConsoleEvent* event) override;
   // Script sockets (source/game/net/tcpEvents.cpp).
   void processConnectedAcceptEvent(ConnectedAcceptEvent* event) override;
   void processConnectedReceiveEvent(ConnectedReceiveEvent* event) override;
   void processConnectedNotifyEvent(ConnectedNotifyEvent* event) override;

   /// The GL context goes away: the texture cache drops its GL names.
   void textureKill() override;
   /// The GL context is back: the texture cache makes them again.
   void textureResurrect() override;
};

/// The application object; its construction makes it the global Game.
extern DemoGame GameObject;

/// Offered every input event before the action maps while a canvas exists
/// (the canvas installs it); true when it took the event. Null while there
/// is no canvas.
extern bool (*gCanvasInputHandler)(InputEvent* event);
/// Time events that rendered a canvas frame (drawn or pre-render only).
extern U32 gFrameCount;

/// Set at the end of shutdown (and of a start-up that failed after the
/// libraries came up).
extern bool gShuttingDown;

/// Registers the game's console variables ("timeScale", "timeAdvance",
/// "frameSkip" and the video figures); the first part of initGame.
void initGameVariables();
bool initGame(S32 argc, const char** argv);
/// Picks, reads and evaluates the entry script ("-project DIR" first
/// changes to DIR; argv[1] names the script when it can be opened, else
/// "main.cs"). False, after an alert, when no script can be opened.
bool runEntryScript(S32 argc, const char** argv);
/// "onExit", then the simulation goes.
void shutdownGame();
void shutdownLibraries();

/// Adds ms to the server's accumulated time; true when that moves it onto
/// another 32 ms tick than the one last processed.
bool serverProcess(U32 ms);
/// Advances every ticking object by ms, and updates the sound layer when
/// more than 124 ms of real time have passed since it last did; always true.
bool clientProcess(U32 ms);
/// Real milliseconds of the last sound-layer update.
extern U32 lastAudioUpdate;

/// Restarts the frame-rate measure from the clocks' present readings.
void fpsReset();
/// Counts one frame; every 0.75 s at most, "fps::real" and "fps::virtual"
/// take the averaged rates.
void fpsUpdate();

#endif
