#ifndef _KORVANE_LINUXSDLINPUT_H_
#define _KORVANE_LINUXSDLINPUT_H_

// SDL's input events delivered to the view and the input records: fingers
// and (by default) the left mouse button as touches, keys, text, the wheel,
// the mouse as a pointer when asked, and the accelerometer when the machine
// has one. Nothing reaches the view before it exists.

#include "platform/types.h"

union SDL_Event;

namespace plat
{
namespace SDLInput
{
enum MouseMode
{
   /// The left button is the device's single finger.
   MouseTouch,
   /// The mouse posts pointer records (buttons, moves) and no touches.
   MousePointer
};

/// Keeps SDL from making mouse events of touches and touches of the mouse
/// (each reaches the view once). Before SDL's events start.
void applyHints();

void setMouseMode(MouseMode mode);
MouseMode getMouseMode();

/// Handles one SDL event; false when it is none of the input layer's (the
/// caller handles it). Fingers of one phase are gathered until flush or an
/// event of another kind, so the fingers of one poll reach the view as one
/// call. Losing the focus cancels the touches still down.
bool handleEvent(const SDL_Event& event);
/// Delivers the gathered fingers (the end of a poll).
void flush();
/// Polls SDL's queue through handleEvent (tests and the run loop).
void pumpEvents();

/// Opens the first accelerometer SDL reports, if any; its readings (m/s²)
/// reach the view in g.
void openSensors();
void closeSensors();
}
}

#endif
