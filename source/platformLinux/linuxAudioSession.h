#ifndef _KORVANE_LINUXAUDIOSESSION_H_
#define _KORVANE_LINUXAUDIOSESSION_H_

// Stand-ins for the device's audio session and vibration. On Linux there is
// no system that could refuse the audio session, so activation always
// succeeds unless a test asks for refusals; vibrating logs a line and counts.

#include "platform/types.h"

namespace plat
{
namespace AudioSession
{
/// The session's category: sound from this program alone, silenced by the
/// ring/silent switch (recorded, no effect on Linux).
void setCategorySoloAmbient();
bool isCategorySoloAmbient();
/// Asks for the session to become active or inactive; true when granted.
bool setActive(bool active);
bool isActive();
/// Test hook: the next `count` requests are refused.
void refuseNextRequests(U32 count);
/// Requests made so far (test figure).
U32 getRequestCount();
/// Back to the launch state (tests).
void reset();
}

namespace Haptics
{
/// One short vibration.
void vibrate();
/// Vibrations so far (test figure).
U32 getVibrationCount();
void resetVibrationCount();
}
}

#endif
