#ifndef _KORVANE_TESTS_AUDIOTESTFILES_H_
#define _KORVANE_TESTS_AUDIOTESTFILES_H_

// Sound buffer and stream tests: WAV files assembled chunk by chunk, and a
// loopback fixture with the sound engine's context current and a resource
// manager over a scratch directory.

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include "core/resManager.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platformLinux/soundEngineTestSupport.h"

namespace AudioTests
{
/// A RIFF WAV file built from chunks; the RIFF size is filled in unless set.
class WavBuilder
{
   std::string mChunks;

public:
   static void le16(std::string& out, U32 v)
   {
      out += (char)(v & 0xFF);
      out += (char)((v >> 8) & 0xFF);
   }
   static void le32(std::string& out, U32 v)
   {
      le16(out, v & 0xFFFF);
      le16(out, v >> 16);
   }

   /// A chunk with its declared size (the body's unless given) and the pad
   /// byte of an odd body.
   WavBuilder& chunk(const char* id, const std::string& body, S64 declared = -1)
   {
      mChunks += std::string(id, 4);
      le32(mChunks, declared < 0 ? (U32)body.size() : (U32)declared);
      mChunks += body;
      if (body.size() & 1)
         mChunks += '\0';
      return *this;
   }
   /// A "fmt " chunk of `size` bytes (16 for plain PCM).
   WavBuilder& fmt(U32 tag, U32 channels, U32 rate, U32 bits, U32 size = 16)
   {
      std::string body;
      const U32 align = channels * ((bits + 7) / 8);
      le16(body, tag);
      le16(body, channels);
      le32(body, rate);
      le32(body, rate * align);
      le16(body, align);
      le16(body, bits);
      while (body.size() < size)
         body += '\0';
      return chunk("fmt ", body);
   }
   WavBuilder& data(const std::string& samples, S64 declared = -1) { return chunk("data", samples, declared); }
   /// The whole file; riffSize replaces the computed RIFF size when given.
   std::string bytes(S64 riffSize = -1) const
   {
      std::string out("RIFF");
      le32(out, riffSize < 0 ? (U32)(mChunks.size() + 4) : (U32)riffSize);
      out += "WAVE";
      return out + mChunks;
   }
};

/// 16-bit samples of a 440 Hz tone (amplitude 0.5) for each channel.
inline std::string toneSamples16(U32 frames, U32 channels, U32 rate = 44100)
{
   std::string out;
   for (U32 i = 0; i < frames; i++)
   {
      const S16 v = (S16)std::lround(16383.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
      for (U32 c = 0; c < channels; c++)
         WavBuilder::le16(out, (U16)v);
   }
   return out;
}

/// Loopback output, the sound engine's context current and an empty
/// resource manager whose current directory is the scratch directory.
class AudioResourceFixture : public SoundEngineFixture
{
protected:
   std::string mRoot;
   std::string mSavedCwd;

   void SetUp() override
   {
      SoundEngineFixture::SetUp();
      ASSERT_EQ(0, SoundEngine_Initialize(44100));
      char real[PATH_MAX];
      ASSERT_NE(nullptr, ::realpath(dir.path(), real));
      mRoot = real;
      mSavedCwd = Platform::getCurrentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory(mRoot.c_str()));
      ResManager::create();
   }
   void TearDown() override
   {
      ResManager::destroy();
      Platform::setCurrentDirectory(mSavedCwd.c_str());
      SoundEngineFixture::TearDown();
   }

   /// Writes a file and files it with the resource manager; its full name.
   std::string addFile(const std::string& name, const std::string& bytes)
   {
      dir.writeFile(name, bytes);
      return fileAdded(name, bytes.size());
   }
   /// Files a file already written.
   std::string fileAdded(const std::string& name, size_t size)
   {
      ResourceObject* entry = ResourceManager->createResource(mRoot.c_str(), name.c_str());
      EXPECT_NE(nullptr, entry);
      if (entry)
      {
         entry->mFlags = ResourceObject::LooseFile;
         entry->setDiskSpelling(mRoot.c_str(), name.c_str());
         entry->mFileSize = entry->mCompressedFileSize = (S32)size;
      }
      return mRoot + "/" + name;
   }

   static ALint bufferValue(ALuint buffer, ALenum what)
   {
      ALint value = -1;
      alGetBufferi(buffer, what, &value);
      return value;
   }
};
}

#endif
