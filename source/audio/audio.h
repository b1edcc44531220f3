#ifndef _KORVANE_AUDIO_H_
#define _KORVANE_AUDIO_H_

// The sound-effect layer: every sound the game plays goes through the alx
// functions, which share a small fixed pool of OpenAL sources.
//
// Callers get a 32-bit handle per sound (0 = none). Bit 31 marks a looping
// sound and bit 30 a streaming one; the layer keeps two more bits for
// itself (inactive, loading) that callers never see. Each sound has a
// score (its volume after its channel volume and its distance from the
// listener); when the pool is full a new sound takes the source of the
// lowest-scoring one if it scores higher. Looping sounds and streams that
// lose their source are remembered and restarted by alxUpdate once a
// source frees up. Thirty-two channel volumes scale groups of sounds, and
// a 128-step gain curve maps linear volumes to OpenAL gains.
//
// Main thread only.

#include "audio/audioDescription.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "platform/types.h"

class AudioDescription;
class AudioProfile;
class AudioSampleEnvironment;
class AudioStreamSource;

/// Handle bits.
enum : U32
{
   AUDIOHANDLE_LOOPING_BIT = 0x80000000u,
   AUDIOHANDLE_STREAMING_BIT = 0x40000000u,
   AUDIOHANDLE_INACTIVE_BIT = 0x20000000u,
   AUDIOHANDLE_LOADING_BIT = 0x10000000u,
   NULL_AUDIOHANDLE = 0
};

/// The gain as a linear volume: our own parameter name beside OpenAL's.
enum : S32 { AL_GAIN_LINEAR = 0xFF01 };

namespace Audio
{
enum : U32
{
   MaxSources = 16,
   LogTableSize = 128
};

extern const F32 logtab[LogTableSize];
/// Linear volume (0..1) to OpenAL gain through the curve.
F32 linearToDB(F32 value);
/// OpenAL gain back to a linear volume.
F32 DBToLinear(F32 value);

/// Opens the layer (stopping whatever ran before); false when no source
/// can be had.
bool OpenALInit();
/// Stops every sound and closes the layer; safe when it is not open.
void OpenALShutdown();
bool isInitialized();

/// Read-outs of the pool and lists, for tests and benchmarks.
namespace Inspect
{
U32 getNumSources();
/// The slot's OpenAL source. The layer forgets which parameters it gave
/// that source (the caller may change them); the next set-up passes them all.
U32 getSourceName(U32 slot);
/// The slot's handle with its internal bits; 0 = free.
U32 getSlotHandle(U32 slot);
F32 getSlotScore(U32 slot);
U32 loopingCount();
U32 loopingInactiveCount();
U32 loopingCulledCount();
U32 loopingFreeCount();
U32 streamingCount();
U32 streamingInactiveCount();
U32 streamingCulledCount();
/// The stored handle of a looping image or stream (internal bits kept);
/// 0 when there is none.
U32 imageHandle(U32 handle);
U32 streamHandle(U32 handle);
AudioStreamSource* findStream(U32 handle);
}
}

U32 alxCreateSource(const Audio::Description* description, const char* filename, const MatrixF* transform = nullptr,
                    AudioSampleEnvironment* sampleEnvironment = nullptr);
U32 alxCreateSource(AudioDescription* description, const char* filename, const MatrixF* transform = nullptr,
                    AudioSampleEnvironment* sampleEnvironment = nullptr);
U32 alxCreateSource(const AudioProfile* profile, const MatrixF* transform = nullptr);

U32 alxPlay(U32 handle);
/// Creates a sound from the profile and plays it (the velocity is unused).
U32 alxPlay(const AudioProfile* profile, const MatrixF* transform = nullptr, const Point3F* velocity = nullptr);
void alxStop(U32 handle);
void alxStopAll();
bool alxIsPlaying(U32 handle);

void alxSourcef(U32 handle, S32 param, F32 value);
void alxSourcei(U32 handle, S32 param, S32 value);
void alxSource3f(U32 handle, S32 param, F32 x, F32 y, F32 z);
/// The getters leave the output alone when nothing answers.
void alxGetSourcef(U32 handle, S32 param, F32* value);
void alxGetSourcei(U32 handle, S32 param, S32* value);
void alxGetSource3f(U32 handle, S32 param, F32* x, F32* y, F32* z);

void alxListenerf(S32 param, F32 value);
void alxGetListenerf(S32 param, F32* value);

/// Re-applies the gain of the channel's playing sounds.
void alxUpdateTypeGain(U32 channel);
F32 alxGetChannelVolume(U32 channel);
/// Stores the volume clamped to 0..1 (no gain update); false out of range.
bool alxSetChannelVolume(U32 channel, F32 volume);

/// Play length of an OpenAL buffer in milliseconds.
U32 alxGetWaveLen(U32 buffer);
/// Seconds played and in all of a stream; -1 when the handle is no stream.
F32 alxGetStreamPosition(U32 handle);
F32 alxGetStreamDuration(U32 handle);

/// The periodic update: distances, finished sounds, scores, restarts and
/// stream refills. Does nothing while the layer is closed.
void alxUpdate();

#endif
