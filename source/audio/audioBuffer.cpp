// AudioBuffer: looking sound files up, and their OpenAL buffers.

#include "audio/audioBuffer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include "audio/audioWav.h"
#include "core/stream.h"
#include "platform/platform.h"
#include "platform/platformMissingFile.h"
#include "platformLinux/linuxSoundEngine.h"

namespace
{
// The extension must be four characters with its dot, because exactly the last four of the name
// are compared, ignoring case. The length test keeps that pointer inside the name.
bool endsWith(const char* name, const char* extension)
{
   const U32 length = dStrlen(name);
   return length > 3 && !dStricmp(name + length - 4, extension);
}
}

AudioBuffer::AudioBuffer(StringTableEntry filename) : mFilename(filename), mLoading(false), mALBuffer(0)
{
}

AudioBuffer::~AudioBuffer()
{
   if (mALBuffer)
      alDeleteBuffers(1, &mALBuffer);
}

ResourceInstance* AudioBuffer::construct(Stream&)
{
   return nullptr;
}

void AudioBuffer::registerLoaders()
{
   if (!ResourceManager)
      return;
   ResourceManager->registerExtension(".wav", construct);
   ResourceManager->registerExtension(".ogg", construct);
}

// Both extensions have three letters, so the result is as long as the input and the one size check
// covers both copies. "shot.wav" has length 8, so "ogg" is written from index 5 and gives
// "shot.ogg".
bool AudioBuffer::oggAlternative(const char* filename, char* buffer, U32 size)
{
   const U32 length = dStrlen(filename);
   if (length <= 3 || length >= size || dStricmp(filename + length - 4, ".wav"))
      return false;
   dStrcpy(buffer, filename);
   dStrcpy(buffer + length - 3, "ogg");
   return true;
}

Resource<AudioBuffer> AudioBuffer::makeBuffer(const char* filename)
{
   StringTableEntry name = StringTable->insert(filename);
   AudioBuffer* buffer = new AudioBuffer(name);
   // Until add succeeds the new object belongs to this function, so a refusal has to delete it
   // here.
   if (!ResourceManager->add(name, buffer))
   {
      delete buffer;
      return Resource<AudioBuffer>();
   }
   return Resource<AudioBuffer>(ResourceManager->load(name));
}

Resource<AudioBuffer> AudioBuffer::find(const char* filename)
{
   Resource<AudioBuffer> buffer;
   if (!ResourceManager || !filename || !*filename)
      return buffer;

   // Names already registered are tried first, the given one and then its ".ogg" form, so a second
   // buffer is made only when neither loads.
   buffer = ResourceManager->load(filename);
   if (buffer.getObject())
      return buffer;

   char alternative[1024];
   const bool hasAlternative = oggAlternative(filename, alternative, sizeof(alternative));
   if (hasAlternative)
   {
      buffer = ResourceManager->load(alternative);
      if (buffer.getObject())
         return buffer;
   }

   if (ResourceManager->getPathOf(filename))
      buffer = makeBuffer(filename);
   else if (hasAlternative && ResourceManager->getPathOf(alternative))
      buffer = makeBuffer(alternative);
   else
   {
      buffer = Resource<AudioBuffer>();
      Platform::reportMissingFile(filename);
   }
   return buffer;
}

U32 AudioBuffer::getALBuffer(bool errorsCleared)
{
   if (!alcGetCurrentContext())
      return 0;

   // A stale error would make the check after alGenBuffers fail although the buffer was made.
   if (!errorsCleared)
      alGetError();
   // A stored name that OpenAL no longer knows is not returned; the code goes on to make and fill
   // a new one.
   if (mALBuffer && alIsBuffer(mALBuffer))
      return mALBuffer;

   ALuint name = 0;
   alGenBuffers(1, &name);
   if (alGetError() != AL_NO_ERROR)
      return 0;

   ResourceObject* object = ResourceManager ? ResourceManager->find(mFilename) : nullptr;
   bool loaded = false;
   if (object && dStrlen(mFilename) > 3)
   {
      if (endsWith(mFilename, ".wav"))
      {
         // readWAV uploads into mALBuffer, so the member must be set before the call.
         mALBuffer = name;
         loaded = readWAV(object);
      }
      else if (endsWith(mFilename, ".caf"))
      {
         // The sound engine makes its own buffer; the one made above is
         // not needed.
         alDeleteBuffers(1, &name);
         // Zeroed so that the clean-up below cannot delete the same name twice.
         name = 0;
         char path[1024];
         if (!object->getDiskFileName(path, sizeof(path)))
            dSprintf(path, sizeof(path), "%s", mFilename);
         U32 cafBuffer = 0;
         loaded = LoadSoundFile(path, &cafBuffer);
         name = cafBuffer;
         mALBuffer = name;
      }
   }
   if (loaded)
      return mALBuffer;

   // Names with other extensions, such as ".ogg", also end here with loaded still false. The
   // member is reset to 0, so the next call tries again from the start.
   if (name)
      alDeleteBuffers(1, &name);
   alGetError();
   mALBuffer = 0;
   return 0;
}

bool AudioBuffer::readWAV(ResourceObject* object)
{
   Stream* stream = ResourceManager->openStream(object);
   if (!stream)
      return false;
   AudioWav::WavSamples samples;
   const bool read = AudioWav::readSamples(*stream, samples);
   // Closed before the result is tested, so a failed read releases the stream too.
   ResourceManager->closeStream(stream);
   if (!read)
      return false;
   return AudioWav::upload(mALBuffer, samples.layout, samples.data.address(), samples.data.size());
}
