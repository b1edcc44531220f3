#ifndef _KORVANE_GUITABWRAP_H_
#define _KORVANE_GUITABWRAP_H_

// Keyboard tab order kept inside one container (windows and tab pages):
// the children are asked in order for the control after (or before) the
// current one; past the end the order wraps round to the container's first
// (or last) tabbable control. Null when the current control lies outside.

class GuiControl;

namespace GuiTabWrap
{
/// The next control; `inside` is false when the current one lies outside.
GuiControl* findNext(GuiControl* container, GuiControl* curResponder, bool firstCall, bool& inside);
GuiControl* findPrev(GuiControl* container, GuiControl* curResponder, bool firstCall, bool& inside);
}

#endif
