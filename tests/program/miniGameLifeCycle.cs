// The application's life-cycle calls reach a running mini-game: resigning
// pauses it (the pause text and the pause screen), tells the scripts, then
// switches the audio session off; becoming active switches the session on,
// then tells the scripts, and the game stays paused until a script resumes.
new k2dSceneGraph(MGScene);
new ScriptObject(MGLevel);

function MGScene::showPauseGui(%this)
{
   echo("showPauseGui");
}

function oniPhoneResignActive()
{
   echo("oniPhoneResignActive");
}

function oniPhoneBecomeActive()
{
   echo("oniPhoneBecomeActive");
   echo("paused" SPC MGScene.getScenePause());
   resumeMiniGame();
}

resetMiniGame();
prepareToStartMiniGame(MGLevel.getId(), MGScene.getId());
startMiniGame();
schedule(150, 0, quit);
