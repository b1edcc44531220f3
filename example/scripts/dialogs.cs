// The pause and results dialogs, pushed over the level.

new GuiControl(PauseDialog)
{
   profile = GameClearProfile;
   position = "0 0";
   extent = "480 480";

   new GuiControl(PausePanel)
   {
      profile = GamePanelProfile;
      position = "120 120";
      extent = "240 240";

      new GuiTextCtrl(PauseTitle)
      {
         profile = GameTitleProfile;
         position = "20 20";
         extent = "200 40";
         text = "Paused";
      };

      // The autoplay input script presses "Resume" by its centre.
      new GuiButtonCtrl(PauseResumeButton)
      {
         profile = GameButtonProfile;
         position = "40 70";
         extent = "160 60";
         text = "Resume";
      };

      new GuiButtonCtrl(PauseMenuButton)
      {
         profile = GameButtonProfile;
         position = "40 150";
         extent = "160 60";
         text = "Menu";
      };
   };
};

function showPauseDialog()
{
   Canvas.pushDialog(PauseDialog);
   echo("Pause dialog opened.");
}

function PauseResumeButton::onClick(%this)
{
   playClick();
   Canvas.popDialog(PauseDialog);
   resumeMiniGame();
}

function PauseMenuButton::onClick(%this)
{
   playClick();
   Canvas.popDialog(PauseDialog);
   leaveLevel();
}

new GuiControl(ResultsDialog)
{
   profile = GameClearProfile;
   position = "0 0";
   extent = "480 480";

   new GuiControl(ResultsPanel)
   {
      profile = GamePanelProfile;
      position = "60 60";
      extent = "360 360";

      new GuiTextCtrl(ResultsTitle)
      {
         profile = GameTitleProfile;
         position = "20 16";
         extent = "320 40";
         text = "Results";
      };

      new GuiTextCtrl(ResultsScore)
      {
         profile = GameTitleProfile;
         position = "20 70";
         extent = "320 40";
         Variable = "$Results::scoreText";
      };

      new GuiTextCtrl(ResultsDetails)
      {
         profile = GameLabelProfile;
         position = "20 130";
         extent = "320 30";
         Variable = "$Results::detailText";
      };

      new GuiTextCtrl(ResultsMore)
      {
         profile = GameLabelProfile;
         position = "20 170";
         extent = "320 30";
         Variable = "$Results::moreText";
      };

      // The autoplay input script presses "Share" by its centre.
      new GuiButtonCtrl(ResultsShareButton)
      {
         profile = GameButtonProfile;
         position = "40 290";
         extent = "140 50";
         text = "Share";
      };

      new GuiButtonCtrl(ResultsMenuButton)
      {
         profile = GameButtonProfile;
         position = "200 290";
         extent = "120 50";
         text = "Menu";
      };
   };
};

function showResults()
{
   %score = LevelData.score;
   $Results::score = %score;
   $Results::scoreText = "Score" SPC %score;
   $Results::detailText = "Level" SPC LevelData.scoreLevel @ ", longest run" SPC LevelData.maxTaps;
   $Results::moreText = "Tap quality" SPC LevelData.tapQuality @ ", dance" SPC LevelData.danceLevel;
   echo("Result: score" SPC %score SPC "level" SPC LevelData.scoreLevel SPC "run" SPC LevelData.maxTaps SPC
        "tapQuality" SPC LevelData.tapQuality SPC "dance" SPC LevelData.danceLevel);
   if (%score > bestScore())
      saveGameDataToDevice(%score, "exampleBestScore");
   Canvas.pushDialog(ResultsDialog);
   if ($Game::autoplay)
      schedule(3000, 0, "autoplayFinish");
}

function ResultsShareButton::onClick(%this)
{
   playClick();
   publishMessageToFacebook("", "", "Korvane Rhythm", "", "I scored" SPC $Results::score SPC "in Korvane Rhythm!", "", "");
   echo("Shared the score" SPC $Results::score @ ".");
}

function ResultsMenuButton::onClick(%this)
{
   playClick();
   Canvas.popDialog(ResultsDialog);
   leaveLevel();
}

// The autoplay run: a picture of the results, then the end.
function autoplayFinish()
{
   if ($Game::shotFile !$= "")
   {
      screenShot($Game::shotFile, "PNG");
      echo("Saved the results screen.");
   }
   // The picture is taken from the next frame shown.
   schedule(100, 0, "quit");
}
