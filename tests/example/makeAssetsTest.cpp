// The example's asset generator: it makes the same files on every run, its
// pictures and sounds decode with libpng and libsndfile at the sizes and
// rates the game relies on, and the two scripts it derives from the song
// (the beat table the level reads and the autoplay run's presses) agree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <png.h>
#include <regex>
#include <sndfile.h>
#include <sstream>
#include <string>
#include <vector>

#include "platformLinux/testTempDir.h"

namespace
{
std::string sourceRoot()
{
   std::string data = KORVANE_TEST_DATA;   // <source>/tests/data
   return data.substr(0, data.rfind("/tests/"));
}

bool makeAssets(const std::string& dir)
{
   std::string command = "python3 '" + sourceRoot() + "/example/tools/makeAssets.py' '" + dir + "'";
   return std::system(command.c_str()) == 0;
}

std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream bytes;
   bytes << in.rdbuf();
   return bytes.str();
}

const char* const kFiles[] = {"notes.png", "dancer.png", "background.png", "floor.png", "dot.png", "pause.png",
                              "meter.png", "logo.png", "track.wav", "menu.wav", "tap.wav", "click.wav",
                              "miss.caf", "beats.cs", "autoplay.input"};

class MakeAssetsTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      sDir = new FileTests::TestTempDir();
      sMade = makeAssets(sDir->path());
   }
   static void TearDownTestSuite()
   {
      delete sDir;
      sDir = nullptr;
   }
   void SetUp() override { ASSERT_TRUE(sMade); }
   static std::string file(const std::string& name) { return *sDir / name; }

   static FileTests::TestTempDir* sDir;
   static bool sMade;
};
FileTests::TestTempDir* MakeAssetsTest::sDir = nullptr;
bool MakeAssetsTest::sMade = false;

TEST_F(MakeAssetsTest, TwoRunsWriteTheSameBytes)
{
   FileTests::TestTempDir second;
   ASSERT_TRUE(makeAssets(second.path()));
   for (const char* name : kFiles)
   {
      std::string a = readFile(file(name));
      EXPECT_FALSE(a.empty()) << name;
      EXPECT_TRUE(a == readFile(second / name)) << name << " differs between two runs";
   }
}

TEST_F(MakeAssetsTest, PicturesDecodeAtTheirSizes)
{
   struct Case
   {
      const char* name;
      png_uint_32 width, height;
   } cases[] = {{"notes.png", 288, 48},  {"dancer.png", 256, 192}, {"background.png", 128, 128},
                {"floor.png", 128, 32},  {"dot.png", 32, 32},      {"pause.png", 48, 48},
                {"meter.png", 16, 16},   {"logo.png", 256, 64}};
   for (const Case& c : cases)
   {
      png_image image = {};
      image.version = PNG_IMAGE_VERSION;
      ASSERT_TRUE(png_image_begin_read_from_file(&image, file(c.name).c_str())) << c.name;
      EXPECT_EQ(c.width, image.width) << c.name;
      EXPECT_EQ(c.height, image.height) << c.name;
      EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA) << c.name;
      image.format = PNG_FORMAT_RGBA;
      std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
      ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << c.name;
      // Something is drawn: not every pixel is transparent.
      bool drawn = false;
      for (size_t i = 3; i < pixels.size() && !drawn; i += 4)
         drawn = pixels[i] != 0;
      EXPECT_TRUE(drawn) << c.name;
   }
}

struct SoundInfo
{
   int rate = 0, channels = 0, format = 0;
   sf_count_t frames = 0;
   bool silent = true;
};

SoundInfo readSound(const std::string& path)
{
   SoundInfo info;
   SF_INFO sf = {};
   SNDFILE* f = sf_open(path.c_str(), SFM_READ, &sf);
   if (!f)
      return info;
   info.rate = sf.samplerate;
   info.channels = sf.channels;
   info.format = sf.format;
   info.frames = sf.frames;
   std::vector<short> samples((size_t)sf.frames * sf.channels);
   sf_readf_short(f, samples.data(), sf.frames);
   for (short s : samples)
      info.silent = info.silent && s == 0;
   sf_close(f);
   return info;
}

TEST_F(MakeAssetsTest, SoundsDecodeAtTheirRatesAndLengths)
{
   struct Case
   {
      const char* name;
      int channels, major;
      sf_count_t frames;
   } cases[] = {{"track.wav", 2, SF_FORMAT_WAV, 20 * 44100}, {"menu.wav", 2, SF_FORMAT_WAV, 2 * 44100},
                {"tap.wav", 1, SF_FORMAT_WAV, 5292},          {"click.wav", 1, SF_FORMAT_WAV, 1323},
                {"miss.caf", 1, SF_FORMAT_CAF, 11025}};
   for (const Case& c : cases)
   {
      SoundInfo info = readSound(file(c.name));
      EXPECT_EQ(44100, info.rate) << c.name;
      EXPECT_EQ(c.channels, info.channels) << c.name;
      EXPECT_EQ(c.major, info.format & SF_FORMAT_TYPEMASK) << c.name;
      EXPECT_EQ(SF_FORMAT_PCM_16, info.format & SF_FORMAT_SUBMASK) << c.name;
      EXPECT_EQ(c.frames, info.frames) << c.name;
      EXPECT_FALSE(info.silent) << c.name;
   }
}

// The song as the level reads it: the $Song:: assignments of beats.cs.
std::map<std::string, long> readSong(const std::string& path)
{
   std::map<std::string, long> song;
   std::string text = readFile(path);
   std::regex assignment(R"(\$Song::(\w+(?:\[\d+\])?) = (-?\d+);)");
   for (std::sregex_iterator i(text.begin(), text.end(), assignment), end; i != end; ++i)
      song[(*i)[1]] = std::stol((*i)[2]);
   return song;
}

struct Press
{
   long t, x, y;
};

std::vector<Press> readPresses(const std::string& path)
{
   std::vector<Press> presses;
   std::ifstream in(path);
   std::string line;
   std::regex down(R"(t=(\d+) touch down (\d+),(\d+))");
   std::smatch m;
   while (std::getline(in, line))
      if (std::regex_match(line, m, down))
         presses.push_back({std::stol(m[1]), std::stol(m[2]), std::stol(m[3])});
   return presses;
}

TEST_F(MakeAssetsTest, BeatTableAndAutoplayAgreeWithTheSong)
{
   std::map<std::string, long> song = readSong(file("beats.cs"));
   ASSERT_EQ(120, song["tempo"]);
   ASSERT_EQ(500, song["beatMs"]);
   const long count = song["noteCount"];
   ASSERT_EQ(20, count);
   auto noteMs = [&](long i) { return song["noteMs[" + std::to_string(i) + "]"]; };
   auto lane = [&](long i) { return song["noteLane[" + std::to_string(i) + "]"]; };
   auto laneX = [&](long l) { return song["laneX[" + std::to_string(l) + "]"]; };
   for (long i = 0; i < count; i++)
   {
      EXPECT_EQ(0, noteMs(i) % song["beatMs"]) << "note " << i << " is off the beat";
      EXPECT_GE(noteMs(i), song["fallMs"] + 4 * song["beatMs"]) << "note " << i << " falls during the intro";
      EXPECT_TRUE(lane(i) >= 0 && lane(i) < song["lanes"]) << i;
      if (i)
      {
         EXPECT_GT(noteMs(i), noteMs(i - 1));
      }
   }
   // The music outlasts the last tap window and the level's end.
   const long lastClose = noteMs(count - 1) + 150;
   EXPECT_GT(readSound(file("track.wav")).frames * 1000 / 44100, lastClose);
   EXPECT_EQ(20000, song["trackMs"]);
   EXPECT_GT(song["finishMs"], lastClose);
   EXPECT_LT(song["finishMs"], song["trackMs"]);

   // The presses: "Play", then a press on the hit line at the level's start
   // plus the beat for every note but one, one early press on a falling
   // note, then the pause button and "Resume" after the last window has
   // closed, then "Share".
   std::vector<Press> presses = readPresses(file("autoplay.input"));
   ASSERT_GE(presses.size(), 4u);
   const long start = presses[0].t;
   int onBeat = 0, early = 0;
   std::vector<bool> tapped(count, false);
   size_t p = 1;
   for (; p < presses.size() && presses[p].t - start <= lastClose; p++)
   {
      const Press& press = presses[p];
      long found = -1;
      for (long i = 0; i < count; i++)
         if (press.x == laneX(lane(i)) && press.t - start == noteMs(i))
            found = i;
      if (found >= 0)
      {
         EXPECT_EQ(song["hitY"], press.y);
         EXPECT_FALSE(tapped[found]);
         tapped[found] = true;
         onBeat++;
         continue;
      }
      // An early press: on a note of its lane while it falls, more than a
      // tap tolerance before its beat.
      bool onFallingNote = false;
      for (long i = 0; i < count; i++)
      {
         long before = noteMs(i) - (press.t - start);
         long y = song["hitY"] - song["fallPixels"] * before / song["fallMs"];
         onFallingNote |= press.x == laneX(lane(i)) && before > 150 && before < song["fallMs"] && press.y == y;
      }
      EXPECT_TRUE(onFallingNote) << "press at " << press.t;
      early++;
   }
   EXPECT_EQ(count - 1, onBeat);
   EXPECT_EQ(1, early);
   ASSERT_EQ(p + 3, presses.size());
   // The pause and "Resume" come while the music still plays (track time
   // stands still while paused), before the level's end.
   EXPECT_GT(presses[p].t - start, lastClose);
   EXPECT_LT(presses[p].t - start, song["finishMs"]);
   EXPECT_GT(presses[p + 1].t, presses[p].t);
   const long pauseLength = presses[p + 1].t - presses[p].t;
   // "Share" comes while the results stay up (three seconds).
   const long results = start + song["finishMs"] + pauseLength;
   EXPECT_GT(presses[p + 2].t, results);
   EXPECT_LT(presses[p + 2].t, results + 3000);
}
}
