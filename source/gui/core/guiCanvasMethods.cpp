// The canvas's script surface: createCanvas, setCanvasTitle and the canvas
// methods. Apart from getContent and getMouseControl the methods act on the
// one canvas, whichever object they are called on.

#include "audio/audioPlayer.h"
#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformApp.h"
#include "platform/platformAssert.h"
#include "platform/platformVideo.h"

namespace
{
/// The control a handle names; the "%s(): Invalid control: %s" message
/// when there is none.
GuiControl* findControl(const char* method, const char* handle)
{
   // The cast folds two cases into one: a handle that finds nothing and a handle that finds an
   // object of another class both give null and the same message.
   GuiControl* ctrl = dynamic_cast<GuiControl*>(Sim::findObject(handle));
   if (!ctrl)
      Con::printf("%s(): Invalid control: %s", method, handle);
   return ctrl;
}
}

ConsoleFunction(createCanvas, bool, 2, 2, "(string windowTitle) Opens the window and makes the one canvas.")
{
   AssertFatal(!Canvas, "CreateCanvas: canvas has already been instantiated");
   // Repeats the assertion as a plain test, so a second call returns false and keeps the existing
   // canvas even where the assertion does not stop the program.
   if (Canvas)
      return false;

   Platform::initWindow(Point2I(480, 480), argv[1]);
   // Canvas is still null on this path, so the methods below that test it do nothing and a later
   // createCanvas can try again.
   if (!Video::getResolutionList())
   {
      // The device's own warning does not say why there is none.
      Con::errorf("createCanvas: no display device is active (is $pref::Video::allowOpenGL true?)");
      return false;
   }

   Canvas = new GuiCanvas;
   if (!Canvas->registerObject("Canvas"))
   {
      delete Canvas;
      // The other methods take a non-null Canvas as usable, so the pointer must not outlive the
      // deleted object.
      Canvas = nullptr;
      return false;
   }
   return true;
}

ConsoleFunction(setCanvasTitle, void, 2, 2, "(string windowTitle) Sets the window's title.")
{
   Platform::setWindowTitle(argv[1]);
}

// The argument counts include the method name in argv[0] and the object in argv[1]: 2, 2 means no
// script arguments, and the first one, where there is one, is argv[2].
ConsoleMethod(GuiCanvas, getContent, S32, 2, 2, "() The content control's id, -1 when there is none.")
{
   GuiControl* ctrl = object->getContentControl();
   return ctrl ? (S32)ctrl->getId() : -1;
}

ConsoleMethod(GuiCanvas, setContent, void, 3, 3, "(GuiControl ctrl) Makes the control the content.")
{
   // An empty handle returns before the lookup, so it prints no message and leaves the content as
   // it is.
   if (!argv[2][0] || !Canvas)
      return;
   if (GuiControl* ctrl = findControl(argv[0], argv[2]))
      Canvas->setContentControl(ctrl);
}

ConsoleMethod(GuiCanvas, pushDialog, void, 3, 4, "(GuiControl ctrl, int layer=0) Pushes the control as a dialog.")
{
   // The lookup comes before the canvas test, so a bad handle is reported even when there is no
   // canvas.
   GuiControl* ctrl = findControl(argv[0], argv[2]);
   if (!ctrl || !Canvas)
      return;
   Canvas->pushDialogControl(ctrl, argc == 4 ? dAtoi(argv[3]) : 0);
}

ConsoleMethod(GuiCanvas, popDialog, void, 2, 3, "(GuiControl ctrl=none) Pops the dialog, or the top-most layer-0 one.")
{
   if (!Canvas)
      return;
   // The choice rests on the argument count, not on the lookup: a handle that names no control
   // pops nothing instead of falling back to layer 0. The literal 0 in the other branch is an int,
   // so it selects the layer overload, not the control one.
   if (argc == 3)
   {
      if (GuiControl* ctrl = findControl(argv[0], argv[2]))
         Canvas->popDialogControl(ctrl);
   }
   else
      Canvas->popDialogControl(0);
}

ConsoleMethod(GuiCanvas, popLayer, void, 2, 3, "(int layer=0) Pops the top-most dialog of the layer.")
{
   if (Canvas)
      Canvas->popDialogControl(argc == 3 ? dAtoi(argv[2]) : 0);
}

ConsoleMethod(GuiCanvas, cursorOn, void, 2, 2, "() Turns pointer input and the cursor on.")
{
   if (Canvas)
      Canvas->setCursorON(true);
}

ConsoleMethod(GuiCanvas, cursorOff, void, 2, 2, "() Turns pointer input and the cursor off.")
{
   if (Canvas)
      Canvas->setCursorON(false);
}

ConsoleMethod(GuiCanvas, showCursor, void, 2, 2, "")
{
   if (Canvas)
      Canvas->showCursor(true);
}

ConsoleMethod(GuiCanvas, hideCursor, void, 2, 2, "")
{
   if (Canvas)
      Canvas->showCursor(false);
}

ConsoleMethod(GuiCanvas, isCursorOn, bool, 2, 2, "")
{
   return Canvas && Canvas->isCursorON();
}

ConsoleMethod(GuiCanvas, setCursor, void, 3, 3, "(GuiCursor cursor) The cursor drawn when no control gives one.")
{
   if (!Canvas)
      return;
   // Tested before the lookup, so an empty name clears the cursor, while an unknown name prints a
   // message and keeps the current one.
   if (!argv[2][0])
   {
      Canvas->setCursor(nullptr);
      return;
   }
   GuiCursor* cursor = dynamic_cast<GuiCursor*>(Sim::findObject(argv[2]));
   if (!cursor)
   {
      Con::printf("%s is not a valid cursor.", argv[2]);
      return;
   }
   Canvas->setCursor(cursor);
}

ConsoleMethod(GuiCanvas, renderFront, void, 3, 3, "(bool front) While set, frames are not presented.")
{
   if (Canvas)
      Canvas->setRenderFront(dAtob(argv[2]));
}

ConsoleMethod(GuiCanvas, setDoubleClickDelay, void, 3, 3, "")
{
   if (Canvas)
      Canvas->setDoubleClickTime(dAtoi(argv[2]));
}

ConsoleMethod(GuiCanvas, setDoubleClickMoveBuffer, void, 4, 4, "")
{
   // The casts drop the fraction, so "2.9" becomes 2.
   if (Canvas)
      Canvas->setDoubleClickMoveBuffer((S32)dAtof(argv[2]), (S32)dAtof(argv[3]));
}

ConsoleMethod(GuiCanvas, repaint, void, 2, 2, "() Draws and presents a frame now.")
{
   if (Canvas)
      Canvas->paint();
}

ConsoleMethod(GuiCanvas, reset, void, 2, 2, "() Marks the whole canvas for redrawing.")
{
   if (Canvas)
      Canvas->resetUpdateRegions();
}

ConsoleMethod(GuiCanvas, getCursorPos, const char*, 2, 2, "() The cursor position, \"x y\".")
{
   // The text must outlive this call, so it goes in a console buffer and not a local array. Two
   // S32 values take at most 11 characters each, which with the space and the terminator makes 24
   // of the 32 bytes.
   char* buffer = Con::getReturnBuffer(32);
   const Point2I pos = Canvas ? Canvas->getCursorPos() : Point2I(0, 0);
   dSprintf(buffer, 32, "%d %d", pos.x, pos.y);
   return buffer;
}

ConsoleMethod(GuiCanvas, setCursorPos, void, 3, 4, "(\"x y\" or x, y) Moves the cursor.")
{
   // The zeros stand for whatever the one-string form fails to supply: "100 50" gives (100, 50),
   // but "100" gives (100, 0).
   Point2I pos(0, 0);
   if (argc == 4)
      pos.set(dAtoi(argv[2]), dAtoi(argv[3]));
   else
      dSscanf(argv[2], "%d %d", &pos.x, &pos.y);
   if (Canvas)
      Canvas->setCursorPos(pos);
}

ConsoleMethod(GuiCanvas, getMouseControl, S32, 2, 2, "() The id of the control under the pointer, 0 when none.")
{
   GuiControl* ctrl = object->getMouseControl();
   // No control is 0 here but -1 in getContent, so a script cannot use the same test for both.
   return ctrl ? (S32)ctrl->getId() : 0;
}

ConsoleMethod(GuiCanvas, setProcessInputEventActive, void, 3, 3, "(bool active) Whether touches reach the engine.")
{
   // Active is the opposite of ignoring. Begin and end are called only when the state has to
   // change, so passing false twice begins once and a single true ends it.
   if (dAtob(argv[2]))
   {
      if (AudioPlayer::isIgnoringInteractionEvents())
         AudioPlayer::endIgnoringInteractionEvents();
   }
   else if (!AudioPlayer::isIgnoringInteractionEvents())
      AudioPlayer::beginIgnoringInteractionEvents();
}

ConsoleMethod(GuiCanvas, getProcessInputEventActive, bool, 2, 2, "() Whether touches reach the engine.")
{
   return !AudioPlayer::isIgnoringInteractionEvents();
}
