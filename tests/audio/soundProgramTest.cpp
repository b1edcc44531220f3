// Sound in the running program: AVMusicTrack from script under each output
// policy, the wave capture, interruptions from an input script and the
// launcher's --audio option.

#include <gtest/gtest.h>

#include <algorithm>
#include <sndfile.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "audio/audioTestFiles.h"
#include "game/programRunner.h"
#include "platformLinux/audioTestSupport.h"

using ProgramTests::ProgramResult;

namespace
{
// Each test writes a main.cs, runs the whole program on it as a headless launch and then judges
// the run from outside: its exit code, its output lines and the WAV file it captured. The scripts
// print the clock at each step, and frameAt() turns those times into positions in the capture, so
// sound and silence can be checked between two script events.
class SoundProgramTest : public ::testing::Test
{
protected:
   // Holds the project, bundle and user data directories as well as the tone, input scripts and
   // captures. The test framework builds a new fixture for each test, so no test sees another's
   // files.
   FileTests::TestTempDir dir;
   std::string toneFile;

   void SetUp() override
   {
      ::mkdir((dir / "project").c_str(), 0700);
      ::mkdir((dir / "bundle").c_str(), 0700);
      ::mkdir((dir / "userdata").c_str(), 0700);
      toneFile = AudioTests::writeTone(dir / "tone.wav", 44100, 2, 2.0);
   }

   /// Writes main.cs, with "@TONE@" standing for the tone's path.
   void writeMain(std::string text)
   {
      // The search starts again from the front after each replacement, so the loop ends because
      // the tone's path does not contain the mark itself. The 6 is the length of "@TONE@"; a
      // script without the mark is written unchanged.
      for (size_t at; (at = text.find("@TONE@")) != std::string::npos;)
         text.replace(at, 6, toneFile);
      dir.writeFile("project/main.cs", text);
   }

   // Both lists are taken by value because they are extended here. A non-zero exit is left for the
   // caller to check, since some tests expect one.
   ProgramResult run(std::vector<std::string> args, std::vector<std::string> env = {})
   {
      std::vector<std::string> all = {"-project", dir / "project", "--headless", "--clock=stepped",
                                      "--max-passes=2000"};
      // The caller's options follow the defaults, so a test can give an option such as
      // --max-passes a second time, after the value set here.
      all.insert(all.end(), args.begin(), args.end());
      env.push_back("KORVANE_BUNDLE_DIR=" + (dir / "bundle"));
      env.push_back("KORVANE_USERDATA=" + (dir / "userdata"));
      return ProgramTests::runProgram(all, env);
   }

   /// The clock reading printed after "NAME " on standard output.
   static long printedTime(const ProgramResult& result, const std::string& name)
   {
      // The space after the name is part of the match: in the stream test, "stop" must find "stop
      // 2600" and not "stopped 1". The first matching line wins.
      for (const std::string& line : result.outLines())
         if (line.rfind(name + " ", 0) == 0)
            return std::stol(line.substr(name.size() + 1));
      // The failure is recorded but does not end the test, so the caller carries on with a time of
      // 0 and later checks may fail as a result.
      ADD_FAILURE() << "no line for " << name;
      return 0;
   }

   /// Reads a 16-bit stereo capture.
   static AudioTests::MemoryCapture readCapture(const std::string& path)
   {
      AudioTests::MemoryCapture capture;
      // libsndfile wants the format field to be zero when a file is opened for reading, hence the
      // cleared structure.
      SF_INFO info = {};
      SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
      EXPECT_NE(nullptr, file) << path;
      // A fatal assertion cannot be used in a function that returns a value, so a file that does
      // not open is recorded as a failure and gives an empty capture.
      if (!file)
         return capture;
      EXPECT_EQ(44100, info.samplerate);
      EXPECT_EQ(2, info.channels);
      // The whole format word is compared, so another container or sample width fails even if the
      // samples could be converted to 16 bits.
      EXPECT_EQ(SF_FORMAT_WAV | SF_FORMAT_PCM_16, info.format);
      // sf_readf_short() counts frames, not samples. A stereo frame is two interleaved samples, so
      // one second needs 88200 entries.
      capture.samples.resize((size_t)info.frames * 2);
      sf_readf_short(file, capture.samples.data(), info.frames);
      sf_close(file);
      return capture;
   }

   // At 44100 Hz a millisecond is 44.1 frames, computed as 441 / 10 in whole numbers and rounded
   // down: 50 ms is frame 2205 and 1 ms is frame 44. Multiples of 10 ms are exact, so times 1000
   // ms apart are exactly 44100 frames apart.
   static size_t frameAt(long ms) { return (size_t)(ms * 441 / 10); }
};

// Each step prints its time and then schedules the next, giving play, pause 1000 ms later, resume
// after 300, stop after 400 and quit after 300. The tone sounds for 1.4 s in all, less than its
// two seconds, so it needs no repeat. The gain must go back to 1: at 0.25 even a full-scale sine
// has an rms near 5800, below the 8000 the test asks for.
const char* const TrackScript = R"(
function at(%what) { echo(%what SPC getRealTime()); }
$track = new AVMusicTrack();
$track.load("@TONE@");
echo("path" SPC $track.getPath());
$track.setGain(0.25);
echo("gain" SPC $track.getGain());
$track.setGain(1);
$track.setRepeat("true");
$track.setRepeat("0");
schedule(200, 0, "doPlay");
function doPlay() { at("play"); $track.play(); schedule(1000, 0, "doPause"); }
function doPause() { at("pause"); $track.pause(); schedule(300, 0, "doResume"); }
function doResume() { at("resume"); $track.resume(); schedule(400, 0, "doStop"); }
function doStop() { at("stop"); $track.stop(); schedule(300, 0, "doQuit"); }
function doQuit() { at("quit"); quit(); }
)";
}

TEST_F(SoundProgramTest, MusicTrackIntoAWaveCapture)
{
   writeMain(TrackScript);
   std::string wave = dir / "capture.wav";
   ProgramResult result = run({"--audio=wave:" + wave});
   ASSERT_EQ(0, result.exitCode) << result.err;

   std::vector<std::string> out = result.outLines();
   auto has = [&](const std::string& line) { return std::find(out.begin(), out.end(), line) != out.end(); };
   // These lines are looked up anywhere in the output, so their order is not checked.
   for (const char* line : {"AVMusicTrack CONSOLEOBJECT----------------constructed",
                            "AVMusicTrack CONSOLEOBJECT----------------LOAD CALLED",
                            "AVMusicTrack CONSOLEOBJECT----------------PLAY CALLED",
                            "AVMusicTrack CONSOLEOBJECT----------------PAUSE CALLED",
                            "AVMusicTrack CONSOLEOBJECT----------------STOP CALLED", "gain 0.25"})
      EXPECT_TRUE(has(line)) << line;
   EXPECT_TRUE(has("path " + toneFile));
   std::vector<std::string> log = result.errLines();
   auto logged = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
   // The count is exact: one line comes from load() and one from setRepeat("true"), so a further
   // call that sets the repeat would fail here.
   EXPECT_EQ(2, logged("- AVSoundObject setRepeat -1")) << "load and setRepeat(\"true\") loop forever";
   EXPECT_EQ(1, logged("- AVSoundObject setRepeat 0"));
   EXPECT_EQ(1, logged("setupAudioSession CALLED"));

   AudioTests::MemoryCapture capture = readCapture(wave);
   size_t play = frameAt(printedTime(result, "play")), pause = frameAt(printedTime(result, "pause")),
          resume = frameAt(printedTime(result, "resume")), stop = frameAt(printedTime(result, "stop")),
          end = frameAt(printedTime(result, "quit"));
   // Exact equality holds because the clock is stepped and 1000 ms is a whole number of frames.
   // The later ranges rest on these positions, so a mismatch ends the test.
   ASSERT_EQ(play + 44100, pause) << "paused a second after play";
   EXPECT_GE(capture.frames(), end);
   EXPECT_TRUE(capture.silent(0, play));
   // A 440 Hz sine crosses zero twice a cycle, so one second has 880 crossings. This checks the
   // pitch, which the loudness check below cannot do.
   EXPECT_NEAR(880, capture.zeroCrossings(play, pause), 3);
   EXPECT_GT(capture.rms(play, pause), 8000.0);
   EXPECT_TRUE(capture.silent(pause, resume));
   EXPECT_GT(capture.rms(resume, stop), 8000.0) << "resume after pause plays again";
   // The range runs to the end of the file, so whatever is written after the quit must be silent
   // too.
   EXPECT_TRUE(capture.silent(stop, capture.frames()));

   // The same run again writes the same bytes.
   std::string again = dir / "again.wav";
   // main.cs is still in place, so only the output path differs. Anything taken from the wall
   // clock, in the header or the samples, would break the comparison.
   ASSERT_EQ(0, run({"--audio=wave:" + again}).exitCode);
   EXPECT_EQ(FileTests::TestTempDir::readFile(wave), FileTests::TestTempDir::readFile(again));
}

TEST_F(SoundProgramTest, InterruptionFromTheInputScriptStopsTheTrack)
{
   writeMain(R"(
$track = new AVMusicTrack();
$track.load("@TONE@");
$track.play();
schedule(1000, 0, "quit");
)");
   // The end of the interruption is sent as well, so the silence checked below also shows that the
   // track does not start again by itself.
   dir.writeFile("input.txt", "@10 interrupt begin\n@12 interrupt end\n");
   std::string wave = dir / "interrupted.wav";
   ProgramResult result = run({"--audio=wave:" + wave, "--input-script=" + (dir / "input.txt")});
   ASSERT_EQ(0, result.exitCode) << result.err;
   std::vector<std::string> log = result.errLines();
   // Log lines are compared whole, so the trailing space in the text matters.
   auto begin = std::find(log.begin(), log.end(), "- AVSoundObject BEGININTERRUPTION CALLED!!!!!!! ");
   ASSERT_NE(log.end(), begin);
   // The search starts at the begin line, so an end logged before it would not count.
   EXPECT_NE(log.end(), std::find(begin, log.end(), "- AVSoundObject ENDINTERRUPTION CALLED!!!!!!! "));

   // Sound up to the interruption, none after.
   AudioTests::MemoryCapture capture = readCapture(wave);
   // The gap between 150 and 300 ms leaves room for the moment the interruption takes effect:
   // frames 0 to 6615 must be loud, and from frame 13230 on there must be silence.
   EXPECT_GT(capture.rms(0, frameAt(150)), 8000.0);
   EXPECT_TRUE(capture.silent(frameAt(300), capture.frames()));
}

TEST_F(SoundProgramTest, NullDevicePlaysInRealTimeIntoNothing)
{
   writeMain(R"(
$track = new AVMusicTrack();
$track.load("@TONE@");
$track.play();
schedule(100, 0, "quit");
)");
   // This policy leaves no capture to examine, so the test relies on the exit code and the
   // player's own messages.
   ProgramResult result = run({"--audio=null"});
   ASSERT_EQ(0, result.exitCode) << result.err;
   std::vector<std::string> out = result.outLines();
   EXPECT_NE(out.end(), std::find(out.begin(), out.end(), "AudioPlayer----------------play"));
   std::vector<std::string> log = result.errLines();
   EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "audioplayer created with path " + toneFile));
}

TEST_F(SoundProgramTest, WithoutASoundDeviceTheMusicClockStillRuns)
{
   // The quit comes from a 500 ms schedule, so the script can end the run only if time still moves
   // without a device.
   writeMain(R"(
$track = new AVMusicTrack();
$track.load("@TONE@");
$track.play();
schedule(500, 0, "quit");
)");
   // No back-end OpenAL Soft knows: the default device cannot be opened.
   ProgramResult result = run({"--audio=default"}, {"ALSOFT_DRIVERS=no-such-backend"});
   ASSERT_EQ(0, result.exitCode) << result.err;
   std::vector<std::string> log = result.errLines();
   EXPECT_NE(log.end(),
             std::find(log.begin(), log.end(), "korvane: warning: no sound output device; sound is rendered into nothing"));
   EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "audioplayer created with path " + toneFile));
}

TEST_F(SoundProgramTest, BadAudioOptionsStopTheLaunch)
{
   // The script quits at once, so an option accepted by mistake ends in a short run with the wrong
   // exit code.
   writeMain("quit();\n");
   // In order: an unknown output, a capture with no path, the option with no value, and a capture
   // in a directory that does not exist. Each gets a launch of its own.
   for (std::string option : std::vector<std::string>{"--audio=speaker", "--audio=wave:", "--audio",
                                                      "--audio=wave:" + (dir / "no/such/dir.wav")})
   {
      ProgramResult result = run({option});
      EXPECT_EQ(2, result.exitCode) << option;
      EXPECT_NE(std::string::npos, result.err.find("korvane: ")) << option;
   }
}

TEST_F(SoundProgramTest, CaptureIsFinishedOnEveryWayOut)
{
   // Ended by the system: the capture holds the whole run.
   writeMain(R"(
$track = new AVMusicTrack();
$track.load("@TONE@");
$track.play();
)");
   // The script never calls quit(), so this event is what ends the run.
   dir.writeFile("input.txt", "t=400 terminate\n");
   std::string wave = dir / "terminated.wav";
   ProgramResult result = run({"--audio=wave:" + wave, "--input-script=" + (dir / "input.txt")});
   EXPECT_EQ(0, result.exitCode) << result.err;
   AudioTests::MemoryCapture capture = readCapture(wave);
   EXPECT_GE(capture.frames(), frameAt(400));
   // The capture must stop soon after the event at 400 ms: between 17640 and 22049 frames.
   EXPECT_LT(capture.frames(), frameAt(500));
   EXPECT_GT(capture.rms(0, frameAt(400)), 8000.0);

   // A start-up that fails still leaves a well-formed (empty) file.
   wave = dir / "early.wav";
   ::unlink((dir / "project/main.cs").c_str());
   // Without main.cs the start-up fails with exit code 1, as distinct from the 2 of a bad option.
   // readCapture() still checks that the file opens with the right rate, channels and format.
   result = run({"--audio=wave:" + wave});
   EXPECT_EQ(1, result.exitCode);
   EXPECT_EQ(0u, readCapture(wave).frames());
}

TEST_F(SoundProgramTest, MusicStreamIntoAWaveCapture)
{
   // The stream is stopped 2500 ms after it starts, 500 ms longer than the file, so it has to wrap
   // round once.
   writeMain(R"(
function at(%what) { echo(%what SPC getRealTime()); }
schedule(100, 0, "doStart");
function doStart() { at("start"); $stream = startiPhoneAudioStream("@TONE@", true); schedule(2500, 0, "doStop"); }
function doStop() { at("stop"); echo("stopped" SPC stopiPhoneAudioStream($stream)); schedule(300, 0, "doQuit"); }
function doQuit() { at("quit"); quit(); }
)");
   std::string wave = dir / "stream.wav";
   ProgramResult result = run({"--audio=wave:" + wave});
   ASSERT_EQ(0, result.exitCode) << result.err;
   std::vector<std::string> out = result.outLines();
   EXPECT_NE(out.end(), std::find(out.begin(), out.end(), "stopped 1"));
   // Exit code 0 alone would not reveal an error the script printed and ran past.
   for (const std::string& line : out)
      EXPECT_EQ(std::string::npos, line.find("Error")) << line;

   AudioTests::MemoryCapture capture = readCapture(wave);
   size_t start = frameAt(printedTime(result, "start")), stop = frameAt(printedTime(result, "stop"));
   ASSERT_EQ(start + frameAt(2500), stop);
   EXPECT_TRUE(capture.silent(0, start));
   // The two-second file plays on into its second time through.
   EXPECT_NEAR(2 * 440 * 2.4, capture.zeroCrossings(start + frameAt(50), stop - frameAt(50)), 10);
   EXPECT_GT(capture.rms(start + frameAt(50), stop), 8000.0);
   EXPECT_TRUE(capture.silent(stop, capture.frames()));

   // Under the null device the same script runs in real time into nothing.
   result = run({"--audio=null"});
   ASSERT_EQ(0, result.exitCode) << result.err;
   out = result.outLines();
   EXPECT_NE(out.end(), std::find(out.begin(), out.end(), "stopped 1"));
}

TEST_F(SoundProgramTest, ALoopingSoundLeftPlayingAtQuitIsClosedCleanly)
{
   ::mkdir((dir / "project/game").c_str(), 0700);
   AudioTests::writeTone(dir / "project/game/loop.wav", 44100, 2, 0.5);
   // Nothing stops the loop before quit(), so closing it falls to the shutdown. OnceSound is
   // created but not played, which makes the looping source the second handle.
   writeMain(R"(
function at(%what) { echo(%what SPC getRealTime()); }
setModPaths("game");
echo("driver " @ OpenALInitDriver());
datablock AudioDescription(Once) { volume = 1; };
datablock AudioDescription(Looping) { volume = 1; isLooping = true; };
datablock AudioProfile(OnceSound) { description = Once; filename = "game/loop.wav"; };
datablock AudioProfile(LoopSound) { description = Looping; filename = "game/loop.wav"; };
echo("length " @ alxGetWaveLen("game/loop.wav"));
echo("first " @ alxCreateSource(OnceSound));
$loop = alxCreateSource(LoopSound);
echo("second " @ $loop);
schedule(100, 0, "doPlay");
function doPlay() { at("play"); alxPlay($loop); schedule(1000, 0, "doQuit"); }
function doQuit() { at("quit"); quit(); }
)");
   std::string wave = dir / "loop-capture.wav";
   // The trace setting is passed for the "shutdown: " lines whose order is checked below.
   ProgramResult result = run({"--audio=wave:" + wave}, {"KORVANE_TRACE_STARTUP=1"});
   ASSERT_EQ(0, result.exitCode) << result.err;
   std::vector<std::string> out = result.outLines();
   auto has = [&](const std::string& line) { return std::find(out.begin(), out.end(), line) != out.end(); };
   EXPECT_TRUE(has("driver 1"));
   EXPECT_TRUE(has("length 500")) << result.out;
   EXPECT_TRUE(has("first 1"));
   // The console prints the handle as a signed number: -2147483646 is 0x80000002, a 2 with the top
   // bit set.
   EXPECT_TRUE(has("second -2147483646"));

   // The layer closes before the purge and the sound engine after it.
   std::vector<std::string> log = result.errLines();
   // Gives the position of a step in the log, or the log's size if it is not there.
   auto step = [&](const char* name) {
      return std::find(log.begin(), log.end(), std::string("shutdown: ") + name) - log.begin();
   };
   // A missing step would otherwise pass as a very late one. The purge needs no such check: if
   // missing, its position would be the log's size, which cannot be less than that of
   // SoundEngine_Shutdown.
   ASSERT_LT(step("Audio::OpenALShutdown"), (long)log.size());
   ASSERT_LT(step("SoundEngine_Shutdown"), (long)log.size());
   EXPECT_LT(step("Audio::OpenALShutdown"), step("ResManager::purge"));
   EXPECT_LT(step("ResManager::purge"), step("SoundEngine_Shutdown"));

   // The capture is finished: a whole file with the loop heard to the end.
   AudioTests::MemoryCapture capture = readCapture(wave);
   const size_t play = frameAt(printedTime(result, "play")), end = frameAt(printedTime(result, "quit"));
   EXPECT_TRUE(capture.silent(0, play));
   EXPECT_GT(capture.rms(play + frameAt(100), end), 3000.0);
   EXPECT_GE(capture.frames(), end);
}

TEST_F(SoundProgramTest, StreamedSoundsPlayTheirWholeData)
{
   ::mkdir((dir / "project/game").c_str(), 0700);
   // Half a second of 16-bit mono, looping; and a second of it behind a
   // "LIST" chunk, played once.
   const std::string tone = AudioTests::toneSamples16(22050, 1);
   dir.writeFile("project/game/short.wav", AudioTests::WavBuilder().fmt(1, 1, 44100, 16).data(tone).bytes());
   // In short.wav the samples start at byte 44, after 12 bytes of RIFF header, 24 of "fmt " and 8
   // of data header. Here the extra chunk pushes them further back, so a reader that assumes 44
   // would play the wrong bytes.
   dir.writeFile("project/game/tagged.wav", AudioTests::WavBuilder()
                                               .fmt(1, 1, 44100, 16)
                                               .chunk("LIST", "INFOISFT\x0e\0\0\0Lavf58.76.100")
                                               .data(tone + tone)
                                               .bytes());
   struct Case
   {
      const char* file;
      const char* looping;
      long toneMs;   // how long the tone is heard after the play
   } cases[] = {{"short.wav", "true", 8000}, {"tagged.wav", "false", 1000}};
   // Both cases reuse main.cs and the capture path, so each capture is read before the next run
   // replaces it.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      writeMain(std::string(R"(
function at(%what) { echo(%what SPC getRealTime()); }
setModPaths("game");
echo("driver " @ OpenALInitDriver());
datablock AudioDescription(Streamed) { volume = 1; isStreaming = true; isLooping = )") +
                c.looping + R"(; };
datablock AudioProfile(StreamedSound) { description = Streamed; filename = "game/)" + c.file + R"("; };
schedule(100, 0, "doPlay");
function doPlay() { at("play"); echo("handle " @ alxPlay(StreamedSound)); schedule(8000, 0, "doQuit"); }
function doQuit() { at("quit"); quit(); }
)");
      std::string wave = dir / "stream-capture.wav";
      // The run covers more than 8 seconds of clock, so a higher pass limit follows the 2000 that
      // run() sets.
      ProgramResult result = run({"--audio=wave:" + wave, "--max-passes=3000"});
      ASSERT_EQ(0, result.exitCode) << result.err;
      std::vector<std::string> out = result.outLines();
      // 1073741825 is 0x40000001, and it is expected for the looping and the single sound alike.
      EXPECT_NE(out.end(), std::find(out.begin(), out.end(), "handle 1073741825")) << result.out;

      AudioTests::MemoryCapture capture = readCapture(wave);
      const size_t play = frameAt(printedTime(result, "play")), end = frameAt(printedTime(result, "quit"));
      ASSERT_GE(capture.frames(), end);
      EXPECT_TRUE(capture.silent(0, play));
      // The tone in every tenth of a second while it plays.
      const size_t toneEnd = play + frameAt(c.toneMs);
      // Stays -1 while no window is quiet; otherwise it keeps the first quiet one, so the failure
      // message says when the sound dropped out.
      long firstQuiet = -1;
      // Windows of 100 ms start at 50 ms and end at least 50 ms before the tone does. For the
      // one-second sound the last starts at 850 ms, as 850 + 150 = 1000.
      for (size_t at = play + frameAt(50); firstQuiet < 0 && at + frameAt(150) <= toneEnd; at += frameAt(100))
         if (capture.rms(at, at + frameAt(100)) < 3000.0)
            firstQuiet = (long)((at - play) * 10 / 441);
      EXPECT_EQ(-1, firstQuiet) << "quiet from " << firstQuiet << " ms after the play";
      // The 50 ms left out at each end make 100 ms, so the expected counts are 6952 crossings for
      // the 8000 ms case and 792 for the 1000 ms case.
      EXPECT_NEAR(880.0 * (c.toneMs - 100) / 1000.0,
                  capture.zeroCrossings(play + frameAt(50), toneEnd - frameAt(50)), 10);
      // The looping sound is due to last until the quit, so normally it has no tail to check. The
      // single sound must be silent from 1100 ms after the play, which shows that it did not
      // repeat.
      if (toneEnd < end)
      {
         EXPECT_TRUE(capture.silent(toneEnd + frameAt(100), end));
      }
   }
}
