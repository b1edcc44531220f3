#ifndef _KORVANE_PLATFORMAUDIO_H_
#define _KORVANE_PLATFORMAUDIO_H_

// The platform's hooks for the OpenAL layer.

#include "platform/types.h"

namespace Audio
{
/// Makes the OpenAL library usable: it is linked in, so always true.
bool OpenALDLLInit();
/// Nothing to unload.
void OpenALDLLShutdown();
}

/// Sets the mixer output rate through the "alcMacOSXMixerOutputRate"
/// extension when OpenAL has it (looked up once); without it, nothing (our
/// contexts are made at 44100 Hz).
void alcMacOSXMixerOutputRateProc(F64 rate);

/// Closes the sound engine's device and context and drops the music.
void SoundEngine_Shutdown();

#endif
