// The CD-audio registry with test drives installed, and its script
// functions' registration.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "console/console.h"
#include "platform/platformRedBook.h"
#include "platform/registrationCheck.h"

namespace
{
// One log shared by all drives, so the order of calls across different drives can be compared too.
std::vector<std::string> gCalls;

// A drive on which every operation succeeds and leaves a line with the device name and the call.
// Instances are created with new and handed to RedBook, which deletes them in destroy().
class TestDrive : public RedBookDevice
{
public:
   explicit TestDrive(const char* name) { mDeviceName = name; }
   ~TestDrive() override { log("delete"); }

   bool open() override { return log("open"); }
   bool close() override { return log("close"); }
   bool play(U32 track) override { return log("play " + std::to_string(track)); }
   bool stop() override { return log("stop"); }
   bool getTrackCount(U32& numTracks) override
   {
      numTracks = 12;
      return log("tracks");
   }
   bool getVolume(F32& volume) override
   {
      volume = 0.25f;
      return log("volume");
   }
   // std::to_string writes six decimals, so 0.5 becomes "0.500000" and is cut to "0.50".
   bool setVolume(F32 volume) override { return log("set volume " + std::to_string(volume).substr(0, 4)); }

private:
   // Returns true so that an operation can log and report success in one statement.
   bool log(const std::string& what)
   {
      gCalls.push_back(std::string(mDeviceName) + " " + what);
      return true;
   }
};

// Runs a console function as a script would, with the function name as the first argument. Results
// come back as text, so numbers and booleans are compared as strings.
std::string call(std::vector<const char*> argv)
{
   return Con::execute((S32)argv.size(), argv.data());
}

class RedBookTest : public ::testing::Test
{
protected:
   void SetUp() override { gCalls.clear(); }
   // The registry outlives a test, so its drives must go before the next one counts devices. The
   // deletions logged here are wiped by the next SetUp.
   void TearDown() override { RedBook::destroy(); }
};
}

TEST_F(RedBookTest, OpensByNameAndForwardsToTheOpenDrive)
{
   RedBook::installDevice(new TestDrive("Drive A"));
   RedBook::installDevice(new TestDrive("Drive B"));
   // A null device is not added, so the count below stays at 2.
   RedBook::installDevice(nullptr);
   EXPECT_EQ("2", call({"redbookGetDeviceCount"}));
   EXPECT_EQ("Drive B", call({"redbookGetDeviceName", "1"}));

   // Without a name, device 0 is opened; names match without letter case.
   EXPECT_EQ("1", call({"redbookOpen"}));
   EXPECT_EQ("1", call({"redbookOpen", "drive b"}));
   // Opening a second drive first closes the one that is open, so at most one is open here at a
   // time.
   EXPECT_EQ((std::vector<std::string>{"Drive A open", "Drive A close", "Drive B open"}), gCalls);

   gCalls.clear();
   EXPECT_EQ("1", call({"redbookPlay", "3"}));
   EXPECT_EQ("1", call({"redbookStop"}));
   EXPECT_EQ("12", call({"redbookGetTrackCount"}));
   EXPECT_EQ("0.25", call({"redbookGetVolume"}));
   EXPECT_EQ("1", call({"redbookSetVolume", "0.5"}));
   EXPECT_EQ("1", call({"redbookClose"}));
   EXPECT_EQ((std::vector<std::string>{"Drive B play 3", "Drive B stop", "Drive B tracks", "Drive B volume",
                                       "Drive B set volume 0.50", "Drive B close"}),
             gCalls);
   EXPECT_EQ(nullptr, RedBook::getCurrentDevice());

   // Destroying closes the open drive and deletes every drive.
   EXPECT_TRUE(RedBook::open("DRIVE A"));
   // Drops the open call so that the comparison covers destroy() alone.
   gCalls.clear();
   RedBook::destroy();
   // The close has to come before the deletes, as it still calls into the drive. The drives are
   // then deleted in the order they were installed.
   EXPECT_EQ((std::vector<std::string>{"Drive A close", "Drive A delete", "Drive B delete"}), gCalls);
   EXPECT_EQ(0u, RedBook::getDeviceCount());
}

TEST_F(RedBookTest, FailuresStoreTheirText)
{
   struct Case
   {
      // Makes one failing call and returns false when it fails as expected. A device name has no
      // false value, so that case tests whether the returned text has a first character.
      bool (*fail)();
      const char* error;
   } cases[] = {
      {[] { return RedBook::open((const char*)nullptr); }, "Invalid device name"},
      {[] { return RedBook::open((RedBookDevice*)nullptr); }, "Invalid device passed"},
      {[] { return RedBook::open("none"); }, "Failed to find device"},
      {[] { return RedBook::close(); }, "No device is currently open"},
      {[] {
          U32 n;
          return RedBook::getTrackCount(n);
       },
       "No device is currently open"},
      {[] { return *RedBook::getDeviceName(4) != 0; }, "Invalid device index"},
   };
   for (const Case& c : cases)
   {
      // Wipes the previous message. Two neighbouring rows expect the same text, and without this
      // the second could pass on what the first left behind.
      RedBook::setLastError("");
      EXPECT_FALSE(c.fail()) << c.error;
      EXPECT_STREQ(c.error, RedBook::getLastError());
   }

   // 1023 characters is the longest text accepted, 1024 bytes with its terminator. One character
   // more and the whole text is replaced by a fixed message rather than cut short.
   const std::string longest(1023, 'e');
   RedBook::setLastError(longest.c_str());
   EXPECT_EQ(longest, RedBook::getLastError());
   const std::string tooLong(1024, 'e');
   RedBook::setLastError(tooLong.c_str());
   EXPECT_STREQ("Invalid error string passed", RedBook::getLastError());
   RedBook::setLastError(nullptr);
   EXPECT_STREQ("Invalid error string passed", RedBook::getLastError());
}

TEST(RedBookFunctions, RegisteredInTheirGroup)
{
   // The argument limits count the function name itself, so 1 to 2 for redbookOpen means one
   // optional argument. Usage texts are compared by their beginning only. The number of group
   // members must equal the number of rows, so a function added to the group needs a row here as
   // well.
   RegistrationCheck::expectGroup(
      "Redbook", "Control functions for Redbook audio (ie, CD audio).",
      {
         {"redbookOpen", 1, 2,
          "(string device=NULL) Opens a redbook device@param device The device name (defaults to device 0)\n"},
         {"redbookClose", 1, 1, "() Close the current Redbook device.\n"},
         {"redbookPlay", 2, 2, "(int track) Play the selected track.\n"},
         {"redbookStop", 1, 1, "() Stop playing the current track.@return Returns true on success, false otherwise"},
         {"redbookGetTrackCount", 1, 1,
          "() Return the number of tracks.@return Returns the number of tracks as a nonnegative integer"},
         {"redbookGetVolume", 1, 1, "() Get the volume.\n"},
         {"redbookSetVolume", 2, 2, "(float volume) Set playback volume.@param The desired volume\n"},
         {"redbookGetDeviceCount", 1, 1,
          "() Get the number of redbook devices.@return Returns the number of currently mounted redbook devices as "
          "an integer"},
         {"redbookGetDeviceName", 2, 2, "(int index) Get name of specified Redbook device.\n"},
         {"redbookGetLastError", 1, 1, "() Get a string explaining the last redbook error.\n"},
      });
}
