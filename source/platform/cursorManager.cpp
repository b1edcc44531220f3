// The cursor-shape stack and its script functions.

#include "console/console.h"
#include "platform/platform.h"
#include "platform/platformInput.h"

// applyCursor sends shapes through this pointer, so redirecting it changes where they go without
// touching the stack.
CursorManager::ShapeSink CursorManager::smShapeSink = &Input::setCursorShape;

void CursorManager::pushCursor(S32 shape)
{
   mCursors.push_back(shape);
   applyCursor(shape);
}

void CursorManager::popCursor()
{
   // The bottom entry stays, so last() below has something to read: popping {0, 6} leaves {0} and
   // reapplies 0.
   if (mCursors.size() < 2)
      return;
   mCursors.pop_back();
   applyCursor(mCursors.last());
}

void CursorManager::applyCursor(S32 shape)
{
   // A negative shape stays on the stack but is not sent, since the cast would make -1 a huge
   // index.
   if (shape >= 0)
      smShapeSink((U32)shape);
}

namespace
{
// Position is the shape number, so the order must match Input's enumeration; "ibeam" gives 6.
const char* const gCursorShapeNames[Input::NumCursorShapes] = {
   "Arrow", "Wait", "Plus", "ResizeVert", "ResizeHorz", "ResizeAll", "ibeam", "ResizeNESW", "ResizeNWSE",
};

S32 cursorShapeId(const char* name)
{
   for (S32 i = 0; i < Input::NumCursorShapes; i++)
      if (!dStricmp(name, gCursorShapeNames[i]))
         return i;
   // An unknown name still yields a shape, so the push happens and a later inputPopCursor stays
   // paired with it.
   return Input::CursorArrow;
}
}

ConsoleFunction(inputPushCursor, void, 2, 2,
                "(cursorShapeName) Set's the current cursor to one specified@param cursorShapeName Name corresponding "
                "to enumerated shape value: \"Arrow\", \"Wait\", \"Plus\", \"ResizeVert\", \"ResizeHorz\", "
                "\"ResizeAll\", \"ibeam\", \"ResizeNESW\", \"ResizeNWSE\"\n"
                "@return No Return Value")
{
   if (CursorManager* manager = Input::getCursorManager())
      manager->pushCursor(cursorShapeId(argv[1]));
}

ConsoleFunction(inputPopCursor, void, 1, 1,
                "() Pops the current cursor shape from manager stack\n"
                "@return No Return Value.")
{
   if (CursorManager* manager = Input::getCursorManager())
      manager->popCursor();
}
