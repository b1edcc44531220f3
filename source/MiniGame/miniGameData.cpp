/*
 * Keeps the standing of a player in a level. Init checks the configured fields and works out what
 * one tap is worth; goodTap, badTap and missedTap then move quality, combo phase and score, from
 * which the dance, score and tap quality levels follow. Quality climbs first, and only at its
 * maximum do good taps build a combo. setFieldInt takes the console path to notifyingSetter, so
 * listeners, and scripts under them, can run in the middle of a method here.
 */
#include "MiniGame/miniGameData.h"

#include "MiniGame/miniGameControllerLink.h"
#include "MiniGame/miniGameNumbers.h"
#include "console/consoleTypes.h"

using MiniGameNumbers::addS32;
using MiniGameNumbers::toS32;

IMPLEMENT_CONOBJECT(MiniGameData);

namespace
{
/// The protected setter of a notifying field: the controller hears the
/// integer reading of the new text, then the field stores it. The text may
/// live in a console return buffer that the controller's listeners reuse, so
/// it is read before they run and the value is stored here.
template <S32 MiniGameData::*Member, const char* const* Name>
bool notifyingSetter(void* object, const char* data)
{
   MiniGameData* self = static_cast<MiniGameData*>(object);
   const S32 value = dAtoi(data);
   // While the listeners run, the member still holds the old value; they get the new one as an
   // argument. They are told even when the two are equal.
   MiniGameControllerLink::notifyListener(self, StringTable->insert(*Name), value);
   self->*Member = value;
   // False tells the console that the value has been stored, so it doesn't write the text itself.
   return false;
}

// A string literal can't be a template argument, but the address of a named constant can, so each
// notifying field gets one.
#define MG_NOTIFYING_NAME(field) const char* const gName_##field = #field;
MG_NOTIFYING_NAME(comboPhase)
MG_NOTIFYING_NAME(quality)
MG_NOTIFYING_NAME(danceLevel)
MG_NOTIFYING_NAME(tapQuality)
MG_NOTIFYING_NAME(score)
MG_NOTIFYING_NAME(scoreLevel)
MG_NOTIFYING_NAME(gameOver)
MG_NOTIFYING_NAME(outOfSequenceBeacon)
MG_NOTIFYING_NAME(trackTime)
MG_NOTIFYING_NAME(maxComboBeacon)
#undef MG_NOTIFYING_NAME
}

// mNumComboPhases stays 0 until Init has run, which keeps comboConfigured false and the combo
// steps off.
MiniGameData::MiniGameData()
   : comboPhase(0), numTaps(0), mJudgedTaps(0), mGoodTaps(0), mCombo(0), mNumTapsPossible(0), maxTaps(0),
     mNumComboPhases(0), quality(0), minQuality(-10), maxQuality(10), numDanceLevels(5), danceLevel(3), tapQuality(3),
     scoreLevel(0), gameOver(0), mTotalScore(0.0f), score(0), maxScore(10000), tapScore(0.0f), preTapToleranceTime(150),
     postTapToleranceTime(150), outOfSequenceBeacon(0), trackTime(0), trackStartTime(0), trackFinishTime(10000),
     maxComboBeacon(0), goodTapInc(1), badTapDec(-1), comboBadTapDec(-1)
{
}

void MiniGameData::initPersistFields()
{
// Fields declared with MG_NOTIFYING go through notifyingSetter when set by name; those with
// MG_PLAIN are stored without telling anyone. A direct assignment in C++ bypasses the setter in
// both cases.
#define MG_NOTIFYING(field)                                                                                            \
   addProtectedField(#field, TypeS32, Offset(field, MiniGameData), &notifyingSetter<&MiniGameData::field, &gName_##field>,                 \
                     &defaultProtectedGetFn, "")
#define MG_PLAIN(field, type) addField(#field, type, Offset(field, MiniGameData))
   addGroup("MiniGameState");
   MG_NOTIFYING(comboPhase);
   MG_PLAIN(comboTaps, TypeS32Vector);
   MG_PLAIN(tapQualityLimits, TypeF32Vector);
   MG_PLAIN(comboMulti, TypeS32Vector);
   MG_NOTIFYING(quality);
   MG_PLAIN(minQuality, TypeS32);
   MG_PLAIN(maxQuality, TypeS32);
   MG_PLAIN(numDanceLevels, TypeS32);
   MG_NOTIFYING(danceLevel);
   MG_NOTIFYING(tapQuality);
   MG_NOTIFYING(score);
   MG_PLAIN(maxScore, TypeS32);
   MG_PLAIN(numTaps, TypeS32);
   MG_PLAIN(maxTaps, TypeS32);
   MG_PLAIN(preTapToleranceTime, TypeS32);
   MG_PLAIN(postTapToleranceTime, TypeS32);
   MG_PLAIN(scoreRanges, TypeS32Vector);
   MG_NOTIFYING(scoreLevel);
   MG_NOTIFYING(gameOver);
   MG_PLAIN(tapScore, TypeF32);
   MG_NOTIFYING(outOfSequenceBeacon);
   MG_PLAIN(trackStartTime, TypeS32);
   MG_NOTIFYING(trackTime);
   MG_PLAIN(trackFinishTime, TypeS32);
   MG_NOTIFYING(maxComboBeacon);
   MG_PLAIN(goodTapInc, TypeS32);
   MG_PLAIN(badTapDec, TypeS32);
   MG_PLAIN(comboBadTapDec, TypeS32);
   endGroup("MiniGameState");
#undef MG_NOTIFYING
#undef MG_PLAIN
   Parent::initPersistFields();
}

bool MiniGameData::onAdd()
{
   return Parent::onAdd();
}

void MiniGameData::onRemove()
{
   Parent::onRemove();
}

void MiniGameData::setFieldInt(const char* field, S32 value)
{
   // Writing by name instead of assigning the member is what makes the listeners hear the change.
   setDataField(StringTable->insert(field), nullptr, Con::getIntArg(value));
}

bool MiniGameData::comboConfigured() const
{
   // comboPhase may equal mNumComboPhases, one past the last index of comboTaps, so callers must
   // narrow the phase further before they index with it.
   return mNumComboPhases > 0 && (U32)mNumComboPhases <= comboTaps.size() && comboPhase >= 0 &&
          comboPhase <= mNumComboPhases;
}

//------------------------------------------------------------------ taps

void MiniGameData::goodTap()
{
   numTaps = addS32(numTaps, 1);
   if (numTaps > maxTaps)
      maxTaps = numTaps;
   // The tap that lifts quality to its maximum does not count for the combo. From quality 0 with a
   // maximum of 10 and steps of 1, the eleventh good tap makes mCombo 1.
   if (quality == maxQuality)
   {
      mCombo = addS32(mCombo, 1);
      if (comboConfigured())
      {
         // With comboTaps "2 4", a combo of 3 moves phase 0 to 1, the last phase reached by
         // tapping. A combo of 5 then lights maxComboBeacon, and shake can take the phase to 2.
         if (comboPhase < mNumComboPhases - 1 && mCombo > comboTaps[(U32)comboPhase])
            incComboPhase();
         if (maxComboBeacon == 0 && comboPhase == mNumComboPhases - 1 && mCombo > comboTaps[(U32)comboPhase])
            setFieldInt("maxComboBeacon", 1);
      }
   }
   else
      incQuality();
   // Scored after the phase change, so the tap that opens a phase already earns its multiplier.
   incScore();
   mGoodTaps = addS32(mGoodTaps, 1);
   mJudgedTaps = addS32(mJudgedTaps, 1);
   updateTapQuality();
}

void MiniGameData::badTap()
{
   // The beacon flips between 0 and 1, so every bad tap changes its value. A missed tap leaves it
   // alone.
   setFieldInt("outOfSequenceBeacon", outOfSequenceBeacon == 0 ? 1 : 0);
   naughtyTap();
}

void MiniGameData::missedTap()
{
   naughtyTap();
}

void MiniGameData::naughtyTap()
{
   numTaps = 0;
   mCombo = 0;
   // Chosen before comboPhase is cleared below; afterwards the combo penalty could no longer be
   // told from the plain one.
   const S32 change = comboPhase > 0 ? comboBadTapDec : badTapDec;
   setFieldInt("comboPhase", 0);
   setFieldInt("maxComboBeacon", 0);
   decQuality(change);
   mJudgedTaps = addS32(mJudgedTaps, 1);
   updateTapQuality();
}

//------------------------------------------------------------------ quality, combo, levels

void MiniGameData::incQuality()
{
   // The step is a plain assignment; only the clamp goes through setFieldInt. With steps of 3, a
   // quality of 9 becomes 12 and is set back to 10.
   quality = addS32(quality, goodTapInc);
   if (quality > maxQuality)
      setFieldInt("quality", maxQuality);
   updateDanceLevel();
}

void MiniGameData::decQuality(S32 change)
{
   quality = addS32(quality, change);
   // The clamp also makes the equality test below reliable: with a change of -3, a quality of -9
   // becomes -12, is set to -10 and ends the game. The change is added, so a penalty has to be
   // negative.
   if (quality < minQuality)
      setFieldInt("quality", minQuality);
   updateDanceLevel();
   if (quality == minQuality)
      setGameOver();
}

void MiniGameData::setGameOver()
{
   setFieldInt("gameOver", 1);
}

void MiniGameData::incComboPhase()
{
   S32 phase = addS32(comboPhase, 1);
   // goodTap stops at the phase before mNumComboPhases; the last step up to it comes from shake.
   if (phase > mNumComboPhases)
      phase = mNumComboPhases;
   setFieldInt("comboPhase", phase);
   updateDanceLevel();
}

bool MiniGameData::shake()
{
   if (maxComboBeacon == 0)
      return false;
   // The beacon goes out before the phase rises, so a second shake finds it at 0 and returns
   // false.
   setFieldInt("maxComboBeacon", 0);
   incComboPhase();
   return true;
}

void MiniGameData::incScore()
{
   F32 s = tapScore;
   // Phase 0 earns the bare tapScore, and phase p adds the multiplier at index p - 1. With
   // tapScore 100 and comboMulti "1 2", a tap in phase 2 earns 100 + 200 = 300.
   if (comboPhase > 0 && (U32)comboPhase <= comboMulti.size())
      s = tapScore + tapScore * (F32)comboMulti[(U32)comboPhase - 1];
   mTotalScore += s;
   // mTotalScore keeps the fractions of a point, so they add up over many taps; only the score
   // shown to listeners is a whole number.
   const S32 rounded = toS32((F64)mTotalScore + 0.5);
   if (rounded != score)
      setFieldInt("score", rounded);
   updateScoreLevel();
}

S32 MiniGameData::GetScoreLevel(const Vector<S32>& ranges, S32 value)
{
   // The level is the index of the first range above the value. With ranges "100 200 300", 200
   // gives 2 and 300 gives 3; an empty list gives 0.
   for (U32 i = 0; i < ranges.size(); i++)
      if (ranges[i] > value)
         return (S32)i;
   return (S32)ranges.size();
}

void MiniGameData::updateScoreLevel()
{
   setFieldInt("scoreLevel", GetScoreLevel(scoreRanges, score));
}

void MiniGameData::updateDanceLevel()
{
   S32 level;
   // The two highest dance levels belong to the combo: the top one to the final phase, the one
   // below to the phases before it. Phase 0 leaves the rest to quality.
   if (comboPhase == mNumComboPhases)
      level = numDanceLevels;
   else if (comboPhase > 0)
      level = addS32(numDanceLevels, -1);
   else
   {
      // The extra 1 keeps the maximum quality inside its own level. With -10 to 10 and 5 dance
      // levels, quality 10 gives 1 + 3 * 20 / 21, so 3; without it the result would be 4, a combo
      // level. Quality 0 gives 2. S64 keeps the subtraction from overflowing.
      const F32 span = (F32)((S64)maxQuality + 1 - minQuality);
      if (span == 0.0f)
         level = 1;
      else
      {
         const F32 steps = (F32)((S64)numDanceLevels - 2);
         const F32 above = (F32)((S64)quality - minQuality);
         level = toS32(std::floor(1.0f + steps * above / span));
      }
      // Fewer than 3 dance levels can bring the formula down to 0: with 1 level, quality 0 in -10
      // to 10 gives about 0.52, floored to 0 and lifted to 1 here.
      if (level == 0 && quality > minQuality)
         level = 1;
   }
   setFieldInt("danceLevel", level);
}

void MiniGameData::updateTapQuality()
{
   if (tapQualityLimits.size() < 4)
      return;
   // With no tap judged yet the ratio counts as perfect, which also avoids a division by zero.
   // With limits "0.2 0.4 0.6 0.8", 3 good taps of 4 give 0.75 and level 4.
   const F32 ratio = mJudgedTaps ? (F32)mGoodTaps / (F32)mJudgedTaps : 1.0f;
   S32 level = 5;
   for (U32 i = 0; i < 4; i++)
   {
      if (ratio < tapQualityLimits[i])
      {
         level = (S32)i + 1;
         break;
      }
   }
   if (level != tapQuality)
      setFieldInt("tapQuality", level);
}

//------------------------------------------------------------------ track and interstitials

void MiniGameData::setTrackTime(U32 time)
{
   setFieldInt("trackTime", (S32)time);
}

void MiniGameData::setTrackFinished()
{
   // Listeners on trackTime take -1, in place of a time, as the sign that the track has finished.
   setFieldInt("trackTime", -1);
}

void MiniGameData::onInterstitialBegins()
{
   // With the beacon out, shake does nothing during the interstitial.
   setFieldInt("maxComboBeacon", 0);
}

void MiniGameData::onInterstitialEnds()
{
   // The combo survives an interstitial, so the beacon lights again under the same condition as in
   // goodTap. The tallies below start afresh, and tapQuality keeps its value until the next judged
   // tap.
   if (comboConfigured() && comboPhase == mNumComboPhases - 1 && mCombo > comboTaps[(U32)comboPhase])
      setFieldInt("maxComboBeacon", 1);
   mJudgedTaps = 0;
   mGoodTaps = 0;
}

//------------------------------------------------------------------ Init

namespace
{
/// The values of a list field as they are written in a script: "2 4".
void appendValues(char* out, U32 size, const Vector<S32>& values)
{
   U32 length = dStrlen(out);
   for (U32 i = 0; i < values.size() && length + 1 < size; i++)
   {
      dSprintf(out + length, size - length, i ? " %d" : "%d", values[i]);
      // The length is measured from the buffer, so it stays right when the text was cut to fit.
      length += dStrlen(out + length);
   }
}
}

void MiniGameData::reportNoTapUnits(S64 units) const
{
   // The fields a level maker sets that make the units, and what they come
   // to, so the one to change can be found: with several phases the number
   // of windows counts as well.
   char taps[256] = "", multipliers[256] = "", windows[32] = "";
   appendValues(taps, sizeof(taps), comboTaps);
   appendValues(multipliers, sizeof(multipliers), comboMulti);
   if (mNumComboPhases > 1)
      dSprintf(windows, sizeof(windows), ", %d windows", mNumTapsPossible);
   // The object by its name (in the case the process first saw the word),
   // else by its id.
   char id[32];
   dSprintf(id, sizeof(id), "%u", getId());
   const char* name = getName() && getName()[0] ? getName() : id;
   Con::errorf("MiniGameData %s: tap units must be > 0 (quality %d, maxQuality %d, goodTapInc %d, comboTaps %s, "
               "comboMulti %s%s give %lld); no tap will score",
               name, quality, maxQuality, goodTapInc, taps, multipliers, windows, (long long)units);
}

bool MiniGameData::Init(U32 numTapsPossible)
{
   mNumTapsPossible = (S32)numTapsPossible;

   // The first error found is kept and the later checks are skipped, so they can rely on the
   // earlier ones, such as four limits being present before they are indexed.
   const char* error = nullptr;
   if (scoreRanges.empty())
      error = "scoreRanges vector is empty!\n";
   if (!error)
   {
      for (U32 i = 0; i < scoreRanges.size(); i++)
      {
         const S32 v = scoreRanges[i];
         // Equal neighbours pass: "0 5000 5000" is accepted with maxScore 10000, "5000 4000" is
         // not.
         if (v < 0 || v > maxScore || (i > 0 && v < scoreRanges[i - 1]))
         {
            error = "scoreRanges contain values that are not sequential, < 0 or > maxScore which is not allowed!\n";
            break;
         }
      }
   }
   if (!error)
   {
      mNumComboPhases = (S32)comboTaps.size();
      if (comboMulti.size() != comboTaps.size())
         error = "comboMulti vector is not the same size as the comboTaps vector!\n";
   }
   if (!error && tapQualityLimits.size() < 4)
      error = "size of tapQualityLimitsvector must be 4!\n";
   if (!error)
      for (U32 i = 0; i < 4; i++)
         if (tapQualityLimits[i] < 0.0f || tapQualityLimits[i] > 1.0f)
            error = "tapQualityLimits contains values < 0 or values > 1 which is not allowed!\n";
   if (!error && comboTaps.empty())
      error = "comboTaps vector is empty!\n";
   if (!error && comboTaps.size() == 1 && comboTaps[0] <= 0)
      error = "comboTaps contains only 1 value <= 0 which is not allowed!\n";
   if (!error)
      for (S32 v : comboTaps)
         if (v < 0)
            error = "comboTaps contains values < 0 which is not allowed!\n";
   // Three is the lowest number accepted: two levels for the combo and one for quality.
   if (!error && numDanceLevels < 3)
      error = "numDanceLevels must be > 3 as 2 are fixed for use in the comboPhase!\n";
   if (!error && (danceLevel < 0 || danceLevel > numDanceLevels))
      error = "danceLevel must be > 0 and < numDanceLevels!\n";
   if (!error && numTapsPossible == 0)
      error = "numTapsPossible must be > 0!\n";
   if (!error && (comboPhase < 0 || comboPhase > mNumComboPhases))
      error = "comboPhase must be >=0 && <= maxComboPhase!\n";

   // The good taps it takes to reach the maximum quality.
   const S32 m = toS32((F64)((F32)((S64)maxQuality - quality) / (F32)goodTapInc) + 0.5);

   // Tap units of a perfect level: each tap counts 1 + its phase's multiplier.
   S64 units = 0;
   const S32 n = mNumComboPhases;
   if (!error)
   {
      const S64 total = (S64)mNumTapsPossible;
      if (n == 1)
         units = (S64)comboTaps[0] + ((S64)comboTaps[0] - m) * comboMulti[0];
      else
      {
         // With m 10, comboTaps "2 4", comboMulti "1 2" and 30 windows, the units are 10 + 2 * 2 +
         // 3 * 16 = 62. With maxScore 10000 that makes tapScore about 161.3.
         units = m;
         for (S32 i = 1; i < n; i++)
            units += (1 + (S64)comboMulti[(U32)i - 1]) * ((S64)comboTaps[(U32)i] - comboTaps[(U32)i - 1]);
         units += (1 + (S64)comboMulti[(U32)n - 1]) * (total - comboTaps[(U32)n - 1] - m);
      }
      // Units of 0 would divide by zero below, and negative ones would make taps lower the score.
      // The same lists with only 8 windows give 10 + 4 - 18 = -4 and end here, with tapScore
      // unchanged.
      if (units <= 0)
      {
         reportNoTapUnits(units);
         return false;
      }
   }
   if (error)
   {
      Con::errorf("%s", error);
      return false;
   }

   tapScore = (F32)maxScore / (F32)units;

   F32 best = tapScore * (F32)m;
   // With two or more phases this repeats the sum of the units, so the logged figure comes back to
   // maxScore, apart from float rounding. Nothing else uses it.
   if (n >= 2)
   {
      for (S32 i = 1; i < n; i++)
      {
         const F32 d = (F32)((S64)comboTaps[(U32)i] - comboTaps[(U32)i - 1]);
         best += tapScore * d + d * tapScore * (F32)comboMulti[(U32)i - 1];
      }
      const F32 d = (F32)((S64)mNumTapsPossible - comboTaps[(U32)n - 1] - m);
      best += tapScore * d + d * tapScore * (F32)comboMulti[(U32)n - 1];
   }
   Con::warnf("max possible score = %i", toS32((F64)best + 0.5));

   // Sets scoreLevel from the present score, so it is right before the first tap.
   updateScoreLevel();
   return true;
}
