#ifndef _KORVANE_PLATFORMINPUT_H_
#define _KORVANE_PLATFORMINPUT_H_

// The input layer's portable face: the cursor-shape stack and the platform
// calls it drives.

#include "core/tVector.h"
#include "platform/types.h"

/// A stack of cursor shape ids, top last. The bottom id is never popped.
class CursorManager
{
public:
   /// Pushes the shape and applies it.
   void pushCursor(S32 shape);
   /// Removes the top while two or more ids are held and applies the new top.
   void popCursor();
   /// The shape on top, or -1 when the stack is empty.
   S32 getTopCursor() const { return mCursors.empty() ? -1 : mCursors.last(); }
   U32 size() const { return mCursors.size(); }

   /// Where applied shapes go: Input::setCursorShape unless replaced (tests
   /// watch the shapes through it).
   typedef void (*ShapeSink)(U32 shape);
   static ShapeSink smShapeSink;

private:
   /// Hands the shape to the sink; negative ids are not applied.
   static void applyCursor(S32 shape);

   Vector<S32> mCursors;
};

class Input
{
public:
   /// The cursor shapes by id, as inputPushCursor names them.
   enum CursorShape
   {
      CursorArrow = 0,
      CursorWait,
      CursorPlus,
      CursorResizeVert,
      CursorResizeHorz,
      CursorResizeAll,
      CursorIBeam,
      CursorResizeNESW,
      CursorResizeNWSE,
      NumCursorShapes
   };

   /// The input layer's cursor stack; null until the input layer makes one.
   static CursorManager* getCursorManager() { return smCursorManager; }
   /// There is no cursor on this platform: does nothing.
   static void setCursorShape(U32 shape);

   static CursorManager* smCursorManager;
};

#endif
