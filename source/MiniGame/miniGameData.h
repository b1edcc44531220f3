#ifndef _KORVANE_MINIGAMEDATA_H_
#define _KORVANE_MINIGAMEDATA_H_

// The scoring state of one mini-game level: quality between its bounds,
// combo phases with their score multipliers, score and score level, dance
// level, tap quality, streaks, beacons and the track time. Level scripts make
// it by class name with its settings as fields; the controller reports every
// judged tap, missed window, track time, shake and interstitial to it; and
// listeners watch its fields. Every change a listener may care about goes
// through the field's notifying setter. It draws nothing.

#include "K2D/k2dSceneObject.h"

class MiniGameData : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   S32 comboPhase;
   S32 numTaps;
   S32 mJudgedTaps;
   S32 mGoodTaps;
   S32 mCombo;
   S32 mNumTapsPossible;
   S32 maxTaps;
   S32 mNumComboPhases;
   Vector<F32> tapQualityLimits;
   Vector<S32> comboTaps;
   Vector<S32> comboMulti;
   S32 quality;
   S32 minQuality;
   S32 maxQuality;
   S32 numDanceLevels;
   S32 danceLevel;
   S32 tapQuality;
   Vector<S32> scoreRanges;
   S32 scoreLevel;
   S32 gameOver;
   F32 mTotalScore;
   S32 score;
   S32 maxScore;
   F32 tapScore;
   S32 preTapToleranceTime;
   S32 postTapToleranceTime;
   S32 outOfSequenceBeacon;
   S32 trackTime;
   S32 trackStartTime;
   S32 trackFinishTime;
   S32 maxComboBeacon;
   S32 goodTapInc;
   S32 badTapDec;
   S32 comboBadTapDec;

   MiniGameData();

   DECLARE_CONOBJECT(MiniGameData);
   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;

   //------------------------------------------------------------ controller calls
   void goodTap();
   void badTap();
   void missedTap();
   /// Checks the level's settings and works out the score of one tap unit
   /// for `numTapsPossible` tap windows; false, with an error, when the
   /// settings are refused (tapScore then keeps its value).
   bool Init(U32 numTapsPossible);
   void setTrackTime(U32 time);
   void setTrackFinished();
   /// Spends a ready shake bonus: true when there was one.
   bool shake();
   void onInterstitialBegins();
   void onInterstitialEnds();
   bool isMinQualityReached() const { return quality == minQuality; }
   S32 getTrackFinishTime() const { return trackFinishTime; }
   S32 getPreTapTolerance() const { return preTapToleranceTime; }
   S32 getPostTapTolerance() const { return postTapToleranceTime; }

   //------------------------------------------------------------ steps
   void naughtyTap();
   void incQuality();
   void decQuality(S32 change);
   void incScore();
   void updateScoreLevel();
   void updateDanceLevel();
   void updateTapQuality();
   void incComboPhase();
   void setGameOver();
   /// The index of the first range above `score`, or the number of ranges.
   static S32 GetScoreLevel(const Vector<S32>& ranges, S32 score);

   S32 getCombo() const { return mCombo; }
   S32 getJudgedTaps() const { return mJudgedTaps; }
   S32 getGoodTaps() const { return mGoodTaps; }
   S32 getNumComboPhases() const { return mNumComboPhases; }
   S32 getNumTapsPossible() const { return mNumTapsPossible; }
   F32 getTotalScore() const { return mTotalScore; }
   void setTotalScore(F32 total) { mTotalScore = total; }

   /// Assigns an integer to a field by name, through its setter.
   void setFieldInt(const char* field, S32 value);

private:
   /// The error of a level whose tap units come to `units` (0 or less):
   /// the object, the fields that make them and the units.
   void reportNoTapUnits(S64 units) const;
   /// The combo lists can be indexed by the current phase.
   bool comboConfigured() const;
};

#endif
