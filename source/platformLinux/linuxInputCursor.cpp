// The Linux input layer's cursor pieces. The window has no cursor of its
// own: shapes are accepted and ignored. The rest of the input layer creates
// the cursor manager when it starts.

#include "platform/platformInput.h"

CursorManager* Input::smCursorManager = nullptr;

void Input::setCursorShape(U32)
{
}
