// The scoring object: good, bad and missed taps through combo phases, the
// shake bonus, quality bounds and game over, dance levels, tap quality,
// score levels and rounding, Init's checks and tap score, and the notifying
// fields.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "MiniGame/miniGameData.h"
#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// Taps are fed to a scoring object directly, without a timeline or clock, and its public counters
// are read afterwards. The settings made in SetUp give two combo phases, reached past 5 and 10
// taps, and most expectations build on them. Quality, combo phase, score and the levels derived
// from them are linked, so a test sets quality before Init and Init before the first tap.
class MiniGameDataTest : public MiniGameTest
{
protected:
   // This takes the controller's place and records the field changes the scoring object announces;
   // the notification tests read that record.
   ControllerDouble mController;
   MiniGameData* mData = nullptr;

   // The comboMulti values are added to the plain score: "1 2" makes a tap worth 1 + 1 = 2 units
   // in phase 1 and 1 + 2 = 3 in phase 2.
   void SetUp() override
   {
      MiniGameTest::SetUp();
      mData = makeRegistered<MiniGameData>("Data");
      ASSERT_NE(nullptr, mData);
      set("scoreRanges", "100 200");
      set("comboTaps", "5 10");
      set("comboMulti", "1 2");
      set("tapQualityLimits", "0.2 0.4 0.6 0.8");
   }
   void set(const char* field, const char* value) { mData->setDataField(StringTable->insert(field), nullptr, value); }
   std::string get(const char* field) { return mData->getDataField(StringTable->insert(field), nullptr); }
   /// Init with the settings given, its console lines.
   std::vector<ConsoleCapture::Line> init(U32 taps)
   {
      // The capture begins after the settings are made, so the lines returned come from Init
      // alone.
      ConsoleCapture capture;
      mData->Init(taps);
      return capture.lines;
   }
   /// At maximum quality with the combo settings, initialised for 50 taps.
   void startAtMaximum()
   {
      set("quality", "10");
      // Quality must be set first because Init counts the good taps still missing to the maximum:
      // these settings give 110 units from quality 0 but 130 from 10.
      init(50);
      ASSERT_GT(mData->tapScore, 0.0f);
   }
   /// The score one good tap adds.
   F32 scoreOfGoodTap()
   {
      // The difference of the unrounded totals is used, since the score field is rounded and would
      // hide fractions of a unit.
      const F32 before = mData->getTotalScore();
      mData->goodTap();
      return mData->getTotalScore() - before;
   }
};

TEST_F(MiniGameDataTest, CombosAtMaximumQualityMultiplyTheScore)
{
   startAtMaximum();
   const F32 unit = mData->tapScore;
   // The 130 units are 2 × (10 - 5) for phase 1 and 3 × (50 - 10) for phase 2, with no taps needed
   // to reach maximum quality. The maximum score of 10000 is divided by them.
   EXPECT_NEAR(10000.0f / 130.0f, unit, 1e-3f);
   for (S32 tap = 1; tap <= 5; tap++)
      EXPECT_NEAR(unit, scoreOfGoodTap(), 1e-2f) << tap;
   EXPECT_EQ(0, mData->comboPhase);
   EXPECT_NEAR(unit * 2, scoreOfGoodTap(), 1e-2f) << "the 6th tap enters phase 1 and scores there";
   EXPECT_EQ(1, mData->comboPhase);
   EXPECT_EQ(4, mData->danceLevel);
   for (S32 tap = 7; tap <= 10; tap++)
      EXPECT_NEAR(unit * 2, scoreOfGoodTap(), 1e-2f) << tap;
   EXPECT_EQ(0, mData->maxComboBeacon);
   // Passing the second limit does not enter phase 2 by itself; it raises maxComboBeacon, and the
   // phase waits for a shake.
   scoreOfGoodTap();
   EXPECT_EQ(1, mData->maxComboBeacon) << "the 11th tap readies the shake";
   EXPECT_EQ(1, mData->comboPhase);

   EXPECT_TRUE(mData->shake());
   EXPECT_EQ(2, mData->comboPhase);
   EXPECT_EQ(0, mData->maxComboBeacon);
   EXPECT_EQ(5, mData->danceLevel);
   EXPECT_FALSE(mData->shake()) << "the bonus is spent";
   EXPECT_NEAR(unit * 3, scoreOfGoodTap(), 1e-2f);
   EXPECT_EQ(2, mData->comboPhase) << "no phase past the last";
   // The shake is not counted as a tap: 11 before it and one after make 12.
   EXPECT_EQ(12, mData->numTaps);
   EXPECT_EQ(12, mData->maxTaps);
   EXPECT_EQ(12, mData->getCombo());
   // The total is 5 × 1 + 6 × 2 + 1 × 3 = 20 units, about 1538.46, so the field holds 1538. That
   // is past the upper range of 200, which gives score level 2.
   EXPECT_EQ(std::lround(mData->getTotalScore()), mData->score);
   EXPECT_EQ(2, mData->scoreLevel);
}

TEST_F(MiniGameDataTest, BadAndMissedTapsEndTheCombo)
{
   set("comboBadTapDec", "-3");
   set("badTapDec", "-2");
   startAtMaximum();
   // Eleven taps ready the shake that follows, which is the way into phase 2.
   for (S32 tap = 0; tap < 11; tap++)
      mData->goodTap();
   mData->shake();
   ASSERT_EQ(2, mData->comboPhase);
   mData->badTap();
   // The decrements are negative and are added: 10 - 3 = 7. The choice between them must be made
   // before the phase drops to 0, or this tap would cost 2.
   EXPECT_EQ(7, mData->quality) << "comboBadTapDec in a combo phase";
   EXPECT_EQ(0, mData->comboPhase);
   EXPECT_EQ(0, mData->getCombo());
   EXPECT_EQ(0, mData->numTaps);
   // maxTaps keeps the longest run while numTaps starts over.
   EXPECT_EQ(11, mData->maxTaps);
   EXPECT_EQ(0, mData->maxComboBeacon);
   EXPECT_EQ(1, mData->outOfSequenceBeacon);
   mData->missedTap();
   EXPECT_EQ(5, mData->quality) << "badTapDec outside the phases";
   EXPECT_EQ(1, mData->outOfSequenceBeacon) << "a miss does not flip the beacon";
   mData->badTap();
   EXPECT_EQ(0, mData->outOfSequenceBeacon);
   // Two bad taps and one miss were judged without being good.
   EXPECT_EQ(3, mData->getJudgedTaps() - mData->getGoodTaps());

   mData->goodTap();
   // The last bad tap took quality from 5 to 3, and this good one adds 1.
   EXPECT_EQ(4, mData->quality) << "below the maximum a good tap raises quality";
   EXPECT_EQ(0, mData->getCombo()) << "combos count only at the maximum";
}

TEST_F(MiniGameDataTest, QualityReachingItsMinimumEndsTheGame)
{
   init(50);
   set("quality", "-9");
   // The step down from -9 lands on the minimum of -10, and reaching it is enough to end the game;
   // it need not go below.
   mData->missedTap();
   EXPECT_EQ(-10, mData->quality);
   EXPECT_EQ(1, mData->gameOver);
   EXPECT_TRUE(mData->isMinQualityReached());

   set("gameOver", "0");
   set("badTapDec", "-5");
   // The flag was cleared by hand, so this shows that a miss at the minimum raises it again. -10 -
   // 5 would be -15, which is held at -10.
   mData->missedTap();
   EXPECT_EQ(-10, mData->quality) << "clamped at the minimum";
   EXPECT_EQ(1, mData->gameOver);

   set("quality", "9");
   set("goodTapInc", "5");
   // 9 + 5 would be 14, which is held at 10.
   mData->goodTap();
   EXPECT_EQ(10, mData->quality) << "clamped at the maximum";
}

TEST_F(MiniGameDataTest, DanceLevelsFollowQualityThenThePhases)
{
   init(50);
   struct Row
   {
      // Two of the five levels belong to the combo phases, leaving three for quality. Split into
      // equal groups of seven, the range -10 to 10 has -4 and 3 as the last values of the first
      // two groups. In a phase the level is 3 plus the phase, even at quality -10.
      S32 quality, phase, level;
   } rows[] = {{-10, 0, 1}, {-4, 0, 1}, {0, 0, 2}, {3, 0, 2}, {10, 0, 3}, {10, 1, 4}, {-10, 1, 4}, {10, 2, 5}};
   for (const Row& row : rows)
   {
      // The members are assigned directly, past the field setters, so updateDanceLevel is the one
      // step that runs.
      mData->quality = row.quality;
      mData->comboPhase = row.phase;
      mData->updateDanceLevel();
      EXPECT_EQ(row.level, mData->danceLevel) << row.quality << " / " << row.phase;
   }
   // Degenerate bounds stay defined.
   mData->comboPhase = 0;
   // Counting both ends, 10 - 11 + 1 gives 0 quality values, a span that must not be divided by.
   mData->minQuality = 11;
   mData->maxQuality = 10;
   mData->quality = 11;
   mData->updateDanceLevel();
   EXPECT_EQ(1, mData->danceLevel) << "a zero span gives level 1";
   mData->minQuality = -10;
   mData->quality = 10;
   // Taking two levels for the phases from 1 leaves -1 for quality. Init refuses such a setting,
   // but the step has to cope when it is called without Init.
   mData->numDanceLevels = 1;
   mData->updateDanceLevel();
   EXPECT_EQ(1, mData->danceLevel) << "a level below 1 above the minimum quality reads 1";
}

TEST_F(MiniGameDataTest, TapQualityFromTheRatioOfGoodTaps)
{
   init(50);
   mData->updateTapQuality();
   EXPECT_EQ(5, mData->tapQuality) << "no judged tap reads as all good";
   struct Row
   {
      S32 good;
      // The level is 1 plus the number of limits reached, and equality counts: 2 of 10 meets 0.2
      // and gives 2, 8 of 10 meets 0.8 and gives 5, while 7 of 10 stays at 4.
      S32 level;
   } rows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {5, 3}, {7, 4}, {8, 5}, {10, 5}};
   for (const Row& row : rows)
   {
      mData->mGoodTaps = row.good;
      mData->mJudgedTaps = 10;
      mData->updateTapQuality();
      EXPECT_EQ(row.level, mData->tapQuality) << row.good;
   }
   // The end of an interstitial clears the judged count, so the ratio reads as all good again
   // until the next tap.
   mData->onInterstitialEnds();
   EXPECT_EQ(0, mData->getJudgedTaps());
   mData->updateTapQuality();
   EXPECT_EQ(5, mData->tapQuality);
}

TEST_F(MiniGameDataTest, ScoreLevelsAndRounding)
{
   Vector<S32> ranges;
   ranges.push_back(100);
   ranges.push_back(200);
   struct Row
   {
      // The level is the number of bounds the score has reached, so 100 itself already counts. A
      // score below the first bound, or an empty list, gives 0.
      S32 score, level;
   } rows[] = {{-5, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {250, 2}};
   for (const Row& row : rows)
      EXPECT_EQ(row.level, MiniGameData::GetScoreLevel(ranges, row.score)) << row.score;
   EXPECT_EQ(0, MiniGameData::GetScoreLevel(Vector<S32>(), 5));

   set("tapScore", "2.5");
   mData->incScore();
   EXPECT_EQ(3, mData->score) << "2.5 rounds up";
   set("tapScore", "1e30");
   // Converting a float beyond the integer range is undefined in C++, so the total has to be
   // limited before the conversion.
   mData->incScore();
   EXPECT_EQ(2147483647, mData->score) << "a score past the range saturates";
}

TEST_F(MiniGameDataTest, InitRefusesBadSettingsOneAtATime)
{
   // A row overrides a few fields on top of valid settings, so the error it expects comes from
   // that change alone.
   struct Row
   {
      std::vector<std::pair<const char*, const char*>> fields;
      U32 taps;
      const char* error;
   } rows[] = {
      {{{"scoreRanges", ""}}, 50, "scoreRanges vector is empty!\n"},
      {{{"scoreRanges", "200 100"}}, 50,
       "scoreRanges contain values that are not sequential, < 0 or > maxScore which is not allowed!\n"},
      {{{"scoreRanges", "-1 100"}}, 50,
       "scoreRanges contain values that are not sequential, < 0 or > maxScore which is not allowed!\n"},
      {{{"scoreRanges", "100 10001"}}, 50,
       "scoreRanges contain values that are not sequential, < 0 or > maxScore which is not allowed!\n"},
      {{{"comboMulti", "1"}}, 50, "comboMulti vector is not the same size as the comboTaps vector!\n"},
      {{{"tapQualityLimits", "0.2 0.4 0.6"}}, 50, "size of tapQualityLimitsvector must be 4!\n"},
      {{{"tapQualityLimits", "0.2 0.4 0.6 1.5"}}, 50,
       "tapQualityLimits contains values < 0 or values > 1 which is not allowed!\n"},
      {{{"tapQualityLimits", "-0.1 0.4 0.6 0.8"}}, 50,
       "tapQualityLimits contains values < 0 or values > 1 which is not allowed!\n"},
      {{{"comboTaps", ""}, {"comboMulti", ""}}, 50, "comboTaps vector is empty!\n"},
      {{{"comboTaps", "0"}, {"comboMulti", "1"}}, 50, "comboTaps contains only 1 value <= 0 which is not allowed!\n"},
      {{{"comboTaps", "5 -1"}}, 50, "comboTaps contains values < 0 which is not allowed!\n"},
      {{{"numDanceLevels", "2"}}, 50, "numDanceLevels must be > 3 as 2 are fixed for use in the comboPhase!\n"},
      {{{"danceLevel", "6"}}, 50, "danceLevel must be > 0 and < numDanceLevels!\n"},
      {{{"danceLevel", "-1"}}, 50, "danceLevel must be > 0 and < numDanceLevels!\n"},
      {{}, 0, "numTapsPossible must be > 0!\n"},
      {{{"comboPhase", "3"}}, 50, "comboPhase must be >=0 && <= maxComboPhase!\n"},
      {{{"comboPhase", "-1"}}, 50, "comboPhase must be >=0 && <= maxComboPhase!\n"},
      // The scoring object, the fields that make the units and what they
      // come to: m = 3 good taps to the top, 2 + (2 - 3) × 2 units...
      {{{"comboTaps", "2"}, {"comboMulti", "2"}, {"quality", "7"}}, 50,
       "MiniGameData Data: tap units must be > 0 (quality 7, maxQuality 10, goodTapInc 1, comboTaps 2, comboMulti 2 give 0); "
       "no tap will score"},
      // ...m = 4 with a step of 1 from 6 (and 2 with a step of 2: 2 units)...
      {{{"comboTaps", "2"}, {"comboMulti", "2"}, {"quality", "6"}}, 50,
       "MiniGameData Data: tap units must be > 0 (quality 6, maxQuality 10, goodTapInc 1, comboTaps 2, comboMulti 2 give -2); "
       "no tap will score"},
      {{{"comboTaps", "2"}, {"comboMulti", "3"}, {"maxQuality", "12"}, {"quality", "4"}, {"goodTapInc", "2"}}, 50,
       "MiniGameData Data: tap units must be > 0 (quality 4, maxQuality 12, goodTapInc 2, comboTaps 2, comboMulti 3 give -4); "
       "no tap will score"},
      // ...and with several phases the windows count: 10 + 2 × 5 + 3 × (12 - 10 - 10).
      {{{"quality", "0"}}, 12,
       "MiniGameData Data: tap units must be > 0 (quality 0, maxQuality 10, goodTapInc 1, comboTaps 5 10, comboMulti 1 2, "
       "12 windows give -4); no tap will score"},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.error);
      // Running the fixture's own steps by hand gives the row a new scoring object, so no setting
      // leaks in from the row before. The calls stay paired because the framework adds the final
      // TearDown.
      TearDown();
      SetUp();
      for (const auto& field : row.fields)
         set(field.first, field.second);
      set("tapScore", "1.5");
      std::vector<ConsoleCapture::Line> lines = init(row.taps);
      // Exactly one line means that Init stops at the first failed check and does not go on to
      // print the highest possible score.
      ASSERT_EQ(1u, lines.size());
      EXPECT_EQ(row.error, lines[0].text);
      EXPECT_EQ(ConsoleLogEntry::Error, lines[0].level);
      // The 1.5 set before Init is a marker: it would be gone if a refused Init had already
      // written its result.
      EXPECT_EQ(1.5f, mData->tapScore) << "tapScore is left as it was";
   }
   // A scoring object without a name is named by its id.
   {
      MiniGameData* unnamed = makeRegistered<MiniGameData>();
      ASSERT_NE(nullptr, unnamed);
      // The fields are written directly because the set() helper writes to mData.
      for (const auto& field : std::vector<std::pair<const char*, const char*>>{
              {"scoreRanges", "100 200"}, {"tapQualityLimits", "0.2 0.4 0.6 0.8"}, {"comboTaps", "2"},
              {"comboMulti", "1"}, {"quality", "0"}})
         unnamed->setDataField(StringTable->insert(field.first), nullptr, field.second);
      ConsoleCapture capture;
      EXPECT_FALSE(unnamed->Init(4));
      ASSERT_EQ(1u, capture.lines.size());
      // From quality 0 it takes 10 good taps to the top, so the units are 2 + (2 - 10) × 1 = -6.
      EXPECT_EQ("MiniGameData " + std::to_string(unnamed->getId()) +
                   ": tap units must be > 0 (quality 0, maxQuality 10, goodTapInc 1, comboTaps 2, comboMulti 1 give "
                   "-6); no tap will score",
                capture.lines[0].text);
      unnamed->deleteObject();
   }
   // The bounds accepted: three dance levels, dance levels 0 and numDanceLevels.
   for (const char* accepted : {"numDanceLevels=3", "danceLevel=0", "danceLevel=5"})
   {
      SCOPED_TRACE(accepted);
      TearDown();
      SetUp();
      std::string text = accepted;
      // The text before the equals sign is the field and the rest its value, which keeps the whole
      // case readable in the trace.
      size_t eq = text.find('=');
      set(text.substr(0, eq).c_str(), text.substr(eq + 1).c_str());
      init(50);
      // A positive tapScore shows that Init got through its checks, since a refusal would not have
      // set it.
      EXPECT_GT(mData->tapScore, 0.0f);
   }
}

TEST_F(MiniGameDataTest, InitWorksOutTheTapScore)
{
   struct Row
   {
      const char* comboTaps;
      const char* comboMulti;
      const char* quality;
      U32 taps;
      // With two phases the units are m + (1 + first multiplier) × (second limit - first limit) +
      // (1 + second multiplier) × (taps - second limit - m), where m is the good taps to the top.
      // The last row gives 0 + 2 × (10 - 2) + 2 × (5 - 10) = 6.
      F32 units;
      S32 maxPossible;
   } rows[] = {
      {"4", "1", "8", 50, 6, 3333},        // one phase: T + (T - m) × M with m = 2
      {"5 10", "1 2", "10", 50, 130, 10000},
      {"5 10", "1 2", "0", 50, 10 + 10 + 3 * 30, 10000},
      {"2 10", "1 1", "10", 5, 6, 10000},  // a last phase longer than the level counts negative
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.comboTaps + std::string(" / ") + row.quality);
      TearDown();
      SetUp();
      set("comboTaps", row.comboTaps);
      set("comboMulti", row.comboMulti);
      set("quality", row.quality);
      std::vector<ConsoleCapture::Line> lines = init(row.taps);
      EXPECT_FLOAT_EQ(10000.0f / row.units, mData->tapScore);
      ASSERT_EQ(1u, lines.size());
      EXPECT_EQ("max possible score = " + std::to_string(row.maxPossible), lines[0].text);
      // The highest possible score is printed as a warning on success, whereas a refusal prints an
      // error.
      EXPECT_EQ(ConsoleLogEntry::Warning, lines[0].level);
      EXPECT_EQ(row.taps, (U32)mData->getNumTapsPossible());
   }
   // goodTapInc 0 makes m infinite: still defined, and refused or scored.
   TearDown();
   SetUp();
   set("goodTapInc", "0");
   set("quality", "10");
   init(50);
   // Dividing by a step of 0 yields infinity or NaN, and isfinite fails on both, so neither may
   // reach tapScore.
   EXPECT_TRUE(std::isfinite(mData->tapScore));
}

TEST_F(MiniGameDataTest, InitSetsTheScoreLevel)
{
   // The score is set before Init to show that the level is worked out there and does not wait for
   // a tap: 150 lies between 100 and 200, hence 1.
   mData->score = 150;
   init(50);
   EXPECT_EQ(1, mData->scoreLevel);
}

TEST_F(MiniGameDataTest, NotifyingFieldsCallTheControllerBeforeStoring)
{
   const char* notifying[] = {"comboPhase", "quality", "danceLevel", "tapQuality", "score", "scoreLevel", "gameOver",
                              "outOfSequenceBeacon", "trackTime", "maxComboBeacon"};
   for (const char* field : notifying)
   {
      SCOPED_TRACE(field);
      // The old text is read first so that it can be compared with what the double saw stored when
      // it was notified.
      const std::string before = get(field);
      mController.mNotifications.clear();
      set(field, "42abc");
      // "42abc" is read up to its first non-digit, and both the notification and the stored field
      // carry 42.
      ASSERT_EQ(1u, mController.mNotifications.size());
      EXPECT_EQ(mData, mController.mNotifications[0].object);
      EXPECT_EQ(StringTable->insert(field), StringTable->insert(mController.mNotifications[0].field.c_str()));
      EXPECT_EQ(42, mController.mNotifications[0].value);
      // The field still held its old value during the call, so a listener can compare old and new.
      // Storing first would break that.
      EXPECT_EQ(before, mController.mNotifications[0].storedBefore);
      EXPECT_EQ("42", get(field));

      mController.mNotifications.clear();
      // An assignment in script must take the same path as setDataField, so the check is repeated
      // from there.
      Con::evaluatef("Data.%s = \"-7\";", field);
      ASSERT_EQ(1u, mController.mNotifications.size()) << "from script";
      EXPECT_EQ(-7, mController.mNotifications[0].value);
      EXPECT_EQ("-7", get(field));
   }
   const char* plain[] = {"comboTaps", "tapQualityLimits", "comboMulti", "minQuality", "maxQuality",
                          "numDanceLevels", "maxScore", "numTaps", "maxTaps", "preTapToleranceTime",
                          "postTapToleranceTime", "scoreRanges", "tapScore", "trackStartTime", "trackFinishTime",
                          "goodTapInc", "badTapDec", "comboBadTapDec"};
   // The record is cleared once before the loop, so a notification from any plain field, set from
   // code or from script, is still there at the end.
   mController.mNotifications.clear();
   for (const char* field : plain)
   {
      set(field, "3");
      Con::evaluatef("Data.%s = 4;", field);
   }
   EXPECT_TRUE(mController.mNotifications.empty());
}

TEST_F(MiniGameDataTest, TapsNotifyInTheirOrder)
{
   startAtMaximum();
   // Setting quality in startAtMaximum notifies as well, so the record is emptied before the tap
   // under test.
   mController.mNotifications.clear();
   mData->badTap();
   std::vector<std::string> fields;
   // Names are collected in the order they arrived, and the comparison below fails on a changed
   // order as well as on an extra or lost call.
   for (const auto& n : mController.mNotifications)
      fields.push_back(n.field);
   // The quality change is heard only when clamped; the dance level always.
   EXPECT_EQ((std::vector<std::string>{"outOfSequenceBeacon", "comboPhase", "maxComboBeacon", "danceLevel",
                                       "tapQuality"}),
             fields);

   mController.mNotifications.clear();
   mData->setTrackTime(1234);
   mData->setTrackFinished();
   mData->onInterstitialBegins();
   // The finish is announced as track time -1, and the interstitial's start announces
   // maxComboBeacon.
   ASSERT_EQ(3u, mController.mNotifications.size());
   EXPECT_EQ(1234, mController.mNotifications[0].value);
   EXPECT_EQ(-1, mController.mNotifications[1].value);
   EXPECT_EQ("maxComboBeacon", mController.mNotifications[2].field);
   EXPECT_EQ(-1, mData->trackTime);
}

TEST_F(MiniGameDataTest, MisconfiguredLevelsNeverReadOutsideTheLists)
{
   // No Init, empty lists, a phase beyond them: the steps stay defined.
   set("comboTaps", "");
   set("comboMulti", "");
   set("tapQualityLimits", "0.5");
   set("quality", "10");
   set("comboPhase", "4");
   // Quality is at its maximum, so these taps take the combo path, where phase 4 would index past
   // the empty lists.
   for (S32 i = 0; i < 3; i++)
      mData->goodTap();
   mData->onInterstitialEnds();
   mData->badTap();
   mData->missedTap();
   EXPECT_FALSE(mData->shake());
   // One limit is set where four are needed, so the update is left out and the starting value of 3
   // remains.
   EXPECT_EQ(3, mData->tapQuality) << "the tap quality step is skipped";
   EXPECT_EQ(0.0f, mData->getTotalScore()) << "without Init a tap scores nothing";
}

TEST_F(MiniGameDataTest, TheControllerReadsItsSettings)
{
   set("preTapToleranceTime", "120");
   set("postTapToleranceTime", "80");
   set("trackFinishTime", "9000");
   EXPECT_EQ(120, mData->getPreTapTolerance());
   EXPECT_EQ(80, mData->getPostTapTolerance());
   EXPECT_EQ(9000, mData->getTrackFinishTime());
   // The scoring object is also a scene object, so code that handles those can hold it.
   EXPECT_NE(nullptr, dynamic_cast<k2dSceneObject*>(mData));
   EXPECT_STREQ("MiniGameData", mData->getClassName());
}
}
