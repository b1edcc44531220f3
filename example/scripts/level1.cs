// The level: notes on the song's beats (assets/beats.cs), built on the
// mini-game in the order it needs: reset, the scoring object, the level's
// and scene's ids, the music, then the spans, tap windows and listeners,
// then the start.

new ScriptObject(Level1);

function startLevel()
{
   destroyLevelScene();
   Canvas.setContent(LevelScreen);
   buildLevelScene();
   buildLevel1();
}

function buildLevel1()
{
   resetMiniGame();

   // The scoring object: two combo phases (left after 2 and 6 good taps at
   // full quality), quality from 5 with 5 taps to the top.
   new MiniGameData(LevelData)
   {
      comboTaps = "2 6";
      comboMulti = "1 2";
      tapQualityLimits = "0.5 0.7 0.85 0.95";
      scoreRanges = "1000 3000 5000 7000";
      maxScore = 10000;
      quality = 5;
      minQuality = -10;
      maxQuality = 10;
      goodTapInc = 1;
      badTapDec = -2;
      comboBadTapDec = -3;
      numDanceLevels = 5;
      danceLevel = 3;
      trackFinishTime = $Song::finishMs;
   };
   // Handed over before the windows: their key times use its tolerances.
   prepareMiniGameWithData(LevelData);
   prepareToStartMiniGame(Level1.getId(), LevelScene.getId());
   // Two keys a note (its fall and its tap window) and the intro's.
   prepareMusicTrack("assets/track.wav", 2 * $Song::noteCount + 2);

   // The intro: no taps while the dancer walks in.
   %introEnd = $Song::beatMs * 4;
   startTimeEvent(0, %introEnd);
      addBlockInputEvent(true, "OnTimeStart");
      addTimedMoveEvent(Dancer, "70 300", %introEnd, "OnTimeStart");
      addBlockInputEvent(false, "OnTimeFinished");
   finishEvent();

   for (%i = 0; %i < $Song::noteCount; %i++)
      addNote(%i, $Song::noteMs[%i], $Song::noteLane[%i]);

   // Listeners on the scoring object and the pause button.
   startListener("LevelData.score");
      addSetTextEvent(ScoreText, "OnValueUpdated");
   finishListener();

   startListener("LevelData.danceLevel");
   for (%level = 1; %level <= 5; %level++)
      addSwitchAnimationEvent(Dancer, $Art::danceAnimation[%level], "OnValueChanged", %level);
   finishListener();

   // The quality itself is told only when it reaches a bound; the tap
   // quality (1 to 5) moves the meter.
   startListener("LevelData.tapQuality");
      addMoveInRangeEvent(MeterBar, 1, 5, $Level::meterMin, $Level::meterMax, "OnValueUpdated");
   finishListener();

   startListener("LevelData.comboPhase");
      addSetVisibleEvent(DancerSparkles, true, "OnValueChanged", 1);
      addSetVisibleEvent(DancerSparkles, true, "OnValueChanged", 2);
      addSetVisibleEvent(DancerSparkles, false, "OnValueChanged", 0);
   finishListener();

   startListener("MGPause.onTapBeacon");
      addPauseGameEvent("OnValueUpdated");
   finishListener();

   startMiniGame();
}

// One note: a clone of its lane's template falls for a second to the hit
// line, reaching it on the beat; then its tap window opens around the beat.
// Events on the clone's alias act at once (frame delay 0).
function addNote(%index, %beatMs, %lane)
{
   %alias = "Note" @ %index;
   %template = "NoteTemplate" @ %lane;
   %x = $Song::laneX[%lane];

   startTimeEvent(%beatMs - $Song::fallMs, %beatMs);
      addClone(%template, %alias);
      addSetVisibleEvent(%alias, true, "OnTimeStart");
      addTimedMoveEvent(%alias, %x SPC $Song::hitY, %beatMs, "OnTimeStart");
   finishEvent();

   startTapEvent(%beatMs, %beatMs + $Song::beatMs, %alias);
      addClone(%template, %alias);
      addPlaySoundEvent("assets/tap.wav", "OnTap");
      addSetVisibleEvent(%alias, false, "OnTap");
      addSetImageMapEvent(%alias, MissedNotesImageMap, "OnTapMissed", "", $Art::missedFrame);
      addTimedFadeEvent(%alias, %beatMs + 600, false, "OnTapMissed");
      addPlaySoundEvent("assets/miss.caf", "OnTapMissed");
   finishEvent();
}

// The track is over: the results.
function Level1::onTrackFinished(%this)
{
   showResults();
}

// The mini-game pauses through the scene: the pause dialog.
function LevelScene::showPauseGui(%this)
{
   showPauseDialog();
}

// Leaves the level for the menu.
function leaveLevel()
{
   resetMiniGame();
   destroyLevelScene();
   showMenu();
}
