#ifndef _KORVANE_TESTS_SOUNDENGINETESTSUPPORT_H_
#define _KORVANE_TESTS_SOUNDENGINETESTSUPPORT_H_

// Sound engine tests: its failure lines and trace collected in memory, and a
// loopback fixture that starts without music and leaves none behind.

#include <algorithm>
#include <string>
#include <vector>
#include "platformLinux/audioTestSupport.h"
#include "platformLinux/linuxSoundEngine.h"

namespace AudioTests
{
/// Collects what the sound engine prints (and, if asked, its trace).
class EngineLines
{
   static std::vector<std::string>& store()
   {
      static std::vector<std::string> lines;
      return lines;
   }
   static void collect(const char* line) { store().push_back(line); }

public:
   explicit EngineLines(bool withTrace = false)
   {
      store().clear();
      SoundEngine::setStatusOutput(&collect);
      if (withTrace)
         SoundEngine::setTrace(&collect);
   }
   ~EngineLines()
   {
      SoundEngine::setStatusOutput(nullptr);
      SoundEngine::setTrace(nullptr);
   }
   EngineLines(const EngineLines&) = delete;
   EngineLines& operator=(const EngineLines&) = delete;

   const std::vector<std::string>& lines() const { return store(); }
   void clear() { store().clear(); }
   bool contains(const std::string& line) const
   {
      for (const std::string& l : store())
         if (l == line)
            return true;
      return false;
   }
   std::string joined() const
   {
      std::string all;
      for (const std::string& l : store())
         all += l + (l.size() && l.back() == '\n' ? "" : "\n");
      return all;
   }
};

class SoundEngineFixture : public LoopbackFixture
{
protected:
   void SetUp() override
   {
      LoopbackFixture::SetUp();
      SoundEngine_UnloadBackgroundMusicTrack();
   }
   void TearDown() override
   {
      SoundEngine_UnloadBackgroundMusicTrack();
      LoopbackFixture::TearDown();
   }

   /// Frames rendered so far (the capture's length).
   size_t now() const { return capture.frames(); }
   /// Frames for milliseconds.
   static size_t ms(size_t milliseconds) { return milliseconds * 441 / 10; }
   /// The longest run of silent frames in [from, to).
   size_t longestSilence(size_t from, size_t to) const
   {
      size_t longest = 0, run = 0;
      for (size_t i = from; i < to && i < capture.frames(); i++)
      {
         run = capture.samples[i * 2] == 0 && capture.samples[i * 2 + 1] == 0 ? run + 1 : 0;
         longest = std::max(longest, run);
      }
      return longest;
   }
   /// True when the capture holds a 440 Hz tone over [from, to): loud
   /// enough and about 880 zero crossings a second.
   ::testing::AssertionResult toneAt(size_t from, size_t to, double hertz = 440.0) const
   {
      double rms = capture.rms(from, to);
      double seconds = (double)(to - from) / 44100.0;
      int crossings = capture.zeroCrossings(from, to);
      double expected = 2.0 * hertz * seconds;
      if (rms < 3000.0)
         return ::testing::AssertionFailure() << "rms " << rms << " over [" << from << ", " << to << ")";
      if (std::abs(crossings - expected) > expected * 0.02 + 2)
         return ::testing::AssertionFailure() << crossings << " zero crossings, expected about " << expected;
      return ::testing::AssertionSuccess();
   }
};
}

#endif
