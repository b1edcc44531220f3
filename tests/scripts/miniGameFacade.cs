// The mini-game's script functions that answer or print: settings, score
// levels, category prints, refused position texts, the sound-effects
// switch, the scoring object's look-up and the print-only functions.

resetMiniGame();
echo(getSoundVolume() SPC getSoundEffectsActive() SPC isVibrationAvailable());
setSoundVolume(0.5);
echo(getSoundVolume());
setSoundVolume(1);
echo(getScoreLevel("100 200", 99) SPC getScoreLevel("100 200", 100) SPC getScoreLevel("100 200", 200));

setEcho2("a b");
echo2("A", "x", "y");
echo2("c", "z");
setEcho2("c", "\td");
echo2("a", "no");
echo2("D", "yes");
setEcho2("");

addMoveToEvent(Box, "1", 10, "OnTap");
addTimedMoveEvent(Box, "1 2 3", 100, "OnTap");
addTimedScaleEvent(Box, "", 100, "OnTap");
addTimedBubbleMoveEvent(Box, "x", 100, 1, 1, 1, "OnTap");
addMoveToEvent(Box, "1 2", 10, "NoSuchCondition");

setSoundEffectsActive(0);
addPlaySoundEvent("beat.wav", "OnTap");
echo(getSoundEffectsActive());
setSoundEffectsActive(1);

prepareMiniGameWithData(NoData);
new ScriptObject(NotData);
prepareMiniGameWithData(NotData);
NotData.delete();

addBlockInputEvent(1, "NoSuchCondition");
createMoveToEvent(Sprite, 1, 2, "0 0", "1 1");
startMoveToEvent();
createPlaySoundEvent(10, "beat.wav");
createCallbackEvent(10, "onBeat");
startScoreEvent();
startMiniGame();
finishListener();
resumeMiniGame();
pauseMiniGame();
resetMiniGame();
