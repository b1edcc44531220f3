#ifndef _KORVANE_GUIFUZZSETUP_H_
#define _KORVANE_GUIFUZZSETUP_H_

// Start-up shared by the fuzz targets of text controls: objects, resources
// and textures without drawing, and a profile in the DejaVu test font; and,
// for the targets that drive a canvas, its input records and clean-up.

#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "fuzzSupport.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiTypes.h"
#include "platform/event.h"
#include "platformLinux/linuxInputEvents.h"
#include "sim/actionMap.h"

namespace fuzzSupport
{
inline GuiControlProfile* initWithTextProfile(S32 fontSize)
{
   initWithObjects();
   gDGLRender = false;
   ResManager::create();
   TextureManager::create();
   GuiControlProfile* profile = new GuiControlProfile;
   profile->registerObject();
   profile->mFontType = StringTable->insert("DejaVu Sans");
   profile->mFontSize = fontSize;
   return profile;
}

/// The fuzz input read a byte at a time (zeros past its end).
struct GuiFuzzInput
{
   const uint8_t* data;
   size_t size;
   size_t at = 0;
   bool more() const { return at < size; }
   U8 next() { return at < size ? data[at++] : 0; }
};

/// Held while one input record is handed to the canvas, as the event
/// dispatch does: objects the scripts delete meanwhile keep their memory
/// until it ends while engine code still uses them.
struct GuiFuzzStep
{
   Sim::CallScope scope;
};

inline void postInput(U16 deviceType, U16 objType, U16 objInst, F32 value, U8 action, U16 ascii, U8 modifier)
{
   InputEvent event;
   event.deviceType = deviceType;
   event.objType = objType;
   event.objInst = objInst;
   event.fValue = value;
   event.action = action;
   event.ascii = ascii;
   event.modifier = modifier;
   // As the platform hands it on: what the canvas does not take goes to
   // the action maps.
   if (Canvas && Canvas->processInputEvent(&event))
      return;
   if (!ActionMap::handleEventGlobal(&event))
      ActionMap::handleEvent(&event);
}

inline void postTouch(U8 action, S32 x, S32 y)
{
   ScreenTouchEvent touch;
   touch.action = action;
   touch.xPos = x;
   touch.yPos = y;
   if (Canvas)
      Canvas->processScreenTouchEvent(&touch);
}

inline void postPointerMove(S32 x, S32 y, U8 modifier)
{
   MouseMoveEvent move;
   move.xPos = x;
   move.yPos = y;
   move.modifier = modifier;
   if (Canvas)
      Canvas->processMouseMoveEvent(&move);
}

/// Button 0 left, 1 right, 2 middle.
inline void postButton(U32 button, bool down, U8 modifier)
{
   postInput(MouseDeviceType, plat::InputEvents::ButtonEventType, (U16)(plat::InputEvents::PointerButton0 + button),
             down ? 1.0f : 0.0f, down ? SI_MAKE : SI_BREAK, 0, modifier);
}

inline void postWheel(F32 steps, U8 modifier)
{
   postInput(MouseDeviceType, plat::InputEvents::ZAxis, 0, steps, SI_MOVE, 0, modifier);
}

inline void postKey(U16 key, U8 action, U16 ascii, U8 modifier)
{
   postInput(KeyboardDeviceType, plat::InputEvents::KeyEventType, key, action == SI_BREAK ? 0.0f : 1.0f, action, ascii,
             modifier);
}

/// Empties the canvas (screens, popups and dialogs left open), runs the
/// script that deletes the target's own controls, then deletes the
/// controls made but never placed: nothing of one input is left for the
/// next, nor for the exit.
inline void clearGuiScreens(const char* script)
{
   while (Canvas && Canvas->size())
      static_cast<GuiControl*>(Canvas->last())->deleteObject();
   Con::evaluate(script, false);
   for (U32 i = Sim::gGuiGroup ? Sim::gGuiGroup->size() : 0; i-- > 0;)
      if (i < Sim::gGuiGroup->size() && Sim::gGuiGroup->at(i) != Canvas)
         Sim::gGuiGroup->at(i)->deleteObject();
}
}

#endif
