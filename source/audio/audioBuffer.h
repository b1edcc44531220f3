#ifndef _KORVANE_AUDIOBUFFER_H_
#define _KORVANE_AUDIOBUFFER_H_

// The samples of one sound file in one OpenAL buffer, shared as a resource:
// profiles and sources hold handles of it, so a file is read once whatever
// plays it. The OpenAL buffer is made the first time a source asks.
//
// ".wav" files are read here; ".caf" files by the sound engine, which opens
// them by path (so a ".caf" inside a zip archive cannot be read). A ".wav"
// name falls back to ".ogg" when no ".wav" exists, but ".ogg" data has no
// reader, so such a buffer never gets samples.

#include "core/resManager.h"
#include "core/stringTable.h"

class AudioBuffer : public ResourceInstance
{
   StringTableEntry mFilename;
   [[maybe_unused]] bool mLoading;   ///< kept for layout; nothing uses it
   U32 mALBuffer;

public:
   explicit AudioBuffer(StringTableEntry filename);
   /// Deletes the OpenAL buffer if one was made.
   ~AudioBuffer() override;

   StringTableEntry getFilename() const { return mFilename; }

   /// The resource loader for ".wav" and ".ogg": makes nothing, so buffers
   /// only come from find.
   static ResourceInstance* construct(Stream& stream);
   /// Registers the loader for ".wav" and ".ogg".
   static void registerLoaders();

   /// The buffer of a file (".wav" falling back to ".ogg"), made and
   /// registered when the resource manager knows the file; empty otherwise.
   static Resource<AudioBuffer> find(const char* filename);

   /// The OpenAL buffer name, made and filled on first use; 0 without a
   /// current context or when the file cannot be read. Pending OpenAL errors
   /// are cleared first, unless the caller says it has just cleared them and
   /// made no OpenAL call since (`errorsCleared`).
   U32 getALBuffer(bool errorsCleared = false);

   /// Fills the current OpenAL buffer from the WAV file of the entry.
   bool readWAV(ResourceObject* object);

private:
   /// The name with ".wav" as ".ogg" (buffer of at least 1024 bytes); false
   /// when the name does not end in ".wav".
   static bool oggAlternative(const char* filename, char* buffer, U32 size);
   static Resource<AudioBuffer> makeBuffer(const char* filename);
};

#endif
