// A short mini-game level played by presses at chosen times (taps.input).
// The program runs it (main.cs), and so does an in-process test that also
// reads the track time each press was judged at; both set $Level::assets
// (the folder of track.wav and tap.wav, ending in "/") and define
// levelOver(), called once the level has finished.
//
// One scene unit is one canvas pixel: the mini-game judges a press at the
// canvas point as the scene point, so the scene needs no window.
//
// Worked out by hand. A main-loop pass comes every 20 ms of virtual time;
// the music starts with the level, before the first pass, so the track time
// is the virtual time until the pause. The controller reads the track every
// pass, after the pass's timed events. A press written at t is delivered in
// the first pass at or after t, before that pass's poll and update, and
// judged at the track time of that pass (the windows due by then open
// first); what it starts (a window's children, a listener's events) runs at
// that pass's update. A window start..finish accepts presses from 150 ms
// before its start to 150 ms after it, opened and closed by the update of
// the first pass at or after those times. A poll prints every change it
// sees each 20 ms, before the update of its pass ("at" the pass's time).
//   0-600      a span that blocks input: the press at 300 is not judged.
//   1000-1100  window on DrumA (open from the pass at 860), with a tap sound
//              and a hit marker: the press at 1000 (judged at 1000) is good
//              (quality 7 -> 8, score 100); the marker shows at the update
//              of that pass (seen at 1020).
//   1300       a press on DrumB between windows: bad (quality 7, DrumB's
//              beacon and miss beacon, the out-of-sequence beacon 1).
//   1600-1700  window on the clone alias Clone1 of the hidden Template:
//              the clone is shown when the window opens (the pass at 1460,
//              seen at 1480) and hidden when tapped; the press at 1640 is
//              good (quality 8, score 200).
//   2000-2100  window on DrumB, never pressed: missed at the first pass
//              past 2150, at 2160 (quality 7, the miss marker shown).
//   2400-2500  window on DrumA: the press at 2440 is good (quality 8, score
//              300); the press at 2700, after it closed at 2560, is bad
//              (quality 7, the out-of-sequence beacon back to 0).
//   2800       a press on MGPause (judged at 2800): its beacon turns 1 and
//              the listener's pause event pauses the game and the music at
//              the update of that pass ("showPauseGui"); the script resumes it
//              500 ms later, at 3300, and from then the track time is the
//              virtual time less 500.
//   3000       trackFinishTime: the first pass past it is at 3520 (track
//              3020), which ends the level ("onTrackFinished").
// Scoring: quality from 7 to the maximum 10 takes 3 good taps (m); one
// combo phase after 6 taps at full quality: 6 + (6 - 3) * 1 = 9 tap units,
// so a tap scores 900 / 9 = 100 and the best score is 3 * 100 = 300. The
// dance level is floor(1 + 3 * quality / 11): 2 at quality 7, 3 at 8. The
// tap quality: 1 good of 1 judged is 5, then 1/2, 2/3, 2/4, 3/5, 3/6 are all
// from 0.5 to below 0.7: 2. Score levels below 100, 200, 300: 1, 2, 3.

new ScriptObject(Level);

function Level::onTrackFinished(%this)
{
   echo("onTrackFinished at" SPC getSimTime() @ ", trackTime" SPC LevelData.trackTime);
   report("final");
   levelOver();
}

function LevelScene::showPauseGui(%this)
{
   echo("showPauseGui at" SPC getSimTime() @ ", scene paused" SPC %this.getScenePause() @ ", trackTime" SPC
        LevelData.trackTime);
   schedule(500, 0, resumeMiniGame);
}

function makeBox(%name, %x, %y, %tappable)
{
   %box = new k2dSceneObject(%name);
   LevelScene.addToScene(%box);
   %box.setPosition(%x SPC %y);
   %box.setSize("40 40");
   if (%tappable)
   {
      %box.setGraphGroup(30);
      %box.tapObject = "true";
   }
   return %box;
}

// Each watched value, printed whenever it changes, with the time.
$Level::watched = "LevelData.score LevelData.quality LevelData.danceLevel LevelData.tapQuality "
                @ "LevelData.scoreLevel LevelData.outOfSequenceBeacon DrumA.onTapBeacon DrumA.onMissTapBeacon "
                @ "DrumB.onTapBeacon DrumB.onMissTapBeacon Clone.onTapBeacon Clone.visible MGPause.onTapBeacon "
                @ "HitMarker.visible MissMarker.visible DanceMarker.visible ScoreText.text";

// The clone made for the alias Clone1 has no name: it is the scene's other
// tap object where the template stands.
function findClone()
{
   %list = LevelScene.getSceneObjectList();
   for (%i = 0; %i < getWordCount(%list); %i++)
   {
      %object = getWord(%list, %i);
      if (%object != Template.getId() && %object.tapObject $= "true" && %object.getPosition() $= Template.getPosition())
         return %object;
   }
   return "";
}

function readWatched(%name)
{
   %object = getSubStr(%name, 0, strpos(%name, "."));
   if (%object $= "Clone")
      %object = findClone();
   %field = getSubStr(%name, strpos(%name, ".") + 1, 100);
   if (!isObject(%object))
      return "(none)";
   if (%field $= "visible")
      return %object.getVisible();
   return %object.getFieldValue(%field);
}

function poll()
{
   for (%i = 0; %i < getWordCount($Level::watched); %i++)
   {
      %name = getWord($Level::watched, %i);
      %value = readWatched(%name);
      if (%value !$= $Level::seen[%name])
         echo("  at" SPC getSimTime() @ ":" SPC %name SPC "=" SPC %value);
      $Level::seen[%name] = %value;
   }
   $Level::poll = schedule(20, 0, poll);
}

function report(%label)
{
   echo(%label @ ":");
   %fields = "comboPhase quality danceLevel tapQuality score scoreLevel gameOver outOfSequenceBeacon trackTime "
           @ "maxComboBeacon";
   for (%i = 0; %i < getWordCount(%fields); %i++)
      echo("  LevelData." @ getWord(%fields, %i) SPC "=" SPC LevelData.getFieldValue(getWord(%fields, %i)));
   echo("  DrumA.onTapBeacon =" SPC DrumA.onTapBeacon SPC "DrumB.onMissTapBeacon =" SPC DrumB.onMissTapBeacon
        SPC "MGPause.onTapBeacon =" SPC MGPause.onTapBeacon SPC "ScoreText.text =" SPC ScoreText.text);
}

new GuiControlProfile(LevelControlProfile) { modal = true; };
new GuiMiniGameControllerCtrl(LevelControl) { profile = LevelControlProfile; position = "0 0"; extent = "480 320"; };
Canvas.setContent(LevelControl);

new k2dSceneGraph(LevelScene);
k2dBeginScene(LevelScene);
makeBox(DrumA, 100, 100, true);
makeBox(DrumB, 200, 100, true);
makeBox(Template, 300, 100, true).setVisible(false);
makeBox(MGPause, 440, 40, true).onTapBeacon = "0";
makeBox(HitMarker, 100, 250, false).setVisible(false);
makeBox(MissMarker, 150, 250, false).setVisible(false);
makeBox(DanceMarker, 200, 250, false);
%text = new k2dTextObject(ScoreText);
LevelScene.addToScene(%text);
%text.text = "none";

resetMiniGame();
new MiniGameData(LevelData)
{
   quality = 7;
   minQuality = 0;
   maxQuality = 10;
   goodTapInc = 1;
   badTapDec = -1;
   comboBadTapDec = -1;
   comboTaps = "6";
   comboMulti = "1";
   tapQualityLimits = "0.5 0.7 0.85 0.95";
   scoreRanges = "100 200 300";
   maxScore = 900;
   numDanceLevels = 5;
   danceLevel = 2;
   trackFinishTime = 3000;
};
prepareMiniGameWithData(LevelData);
prepareToStartMiniGame(Level.getId(), LevelScene.getId());
prepareMusicTrack($Level::assets @ "track.wav", 16);

startTimeEvent(0, 600);
   addBlockInputEvent(true, "OnTimeStart");
   addBlockInputEvent(false, "OnTimeFinished");
finishEvent();

startTapEvent(1000, 1100, DrumA);
   addPlaySoundEvent($Level::assets @ "tap.wav", "OnTap");
   addSetVisibleEvent(HitMarker, true, "OnTap");
finishEvent();

startTapEvent(1600, 1700, Clone1);
   addClone(Template, Clone1);
   addSetVisibleEvent(Clone1, true, "OnTapStart");
   addSetVisibleEvent(Clone1, false, "OnTap");
finishEvent();

startTapEvent(2000, 2100, DrumB);
   addSetVisibleEvent(MissMarker, true, "OnTapMissed");
finishEvent();

startTapEvent(2400, 2500, DrumA);
finishEvent();

startListener("LevelData.score");
   addSetTextEvent(ScoreText, "OnValueUpdated");
finishListener();

startListener("LevelData.danceLevel");
   addSetVisibleEvent(DanceMarker, false, "OnValueChanged", 2);
   addSetVisibleEvent(DanceMarker, true, "OnValueChanged", 3);
finishListener();

startListener("MGPause.onTapBeacon");
   addPauseGameEvent("OnValueUpdated");
finishListener();

report("start");
poll();
startMiniGame();
