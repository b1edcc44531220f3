// The menu: the logo, "Play", the best score kept in saved game data,
// whether the internet can be reached, and "Quit", over the menu music.

new GuiControl(MenuScreen)
{
   profile = GameScreenProfile;
   position = "0 0";
   extent = "480 480";

   new GuiBitmapCtrl(MenuLogo)
   {
      profile = GuiDefaultProfile;
      position = "112 40";
      extent = "256 64";
      bitmap = "assets/logo.png";
   };

   new GuiTextCtrl(MenuTitle)
   {
      profile = GameTitleProfile;
      position = "40 120";
      extent = "400 40";
      text = "Korvane Rhythm";
   };

   new GuiTextCtrl(MenuBest)
   {
      profile = GameLabelProfile;
      position = "40 170";
      extent = "400 30";
      Variable = "$Menu::bestText";
   };

   // The autoplay input script presses these by their centres.
   new GuiButtonCtrl(MenuPlayButton)
   {
      profile = GameButtonProfile;
      position = "160 220";
      extent = "160 60";
      text = "Play";
   };

   new GuiButtonCtrl(MenuQuitButton)
   {
      profile = GameButtonProfile;
      position = "160 300";
      extent = "160 60";
      text = "Quit";
   };

   new GuiTextCtrl(MenuOnline)
   {
      profile = GameLabelProfile;
      position = "40 420";
      extent = "400 30";
      Variable = "$Menu::onlineText";
   };
};

function bestScore()
{
   %best = LoadGameDataFromDevice("exampleBestScore");
   return %best $= "" ? 0 : %best;
}

function showMenu()
{
   $Menu::bestText = "Best score:" SPC bestScore();
   $Menu::onlineText = isInternetReachable() ? "online" : "offline";
   Canvas.setContent(MenuScreen);
   if (!isObject($Menu::music))
      $Menu::music = startiPhoneAudioStream("assets/menu.wav", true);
   echo("Menu shown (" @ $Menu::onlineText @ ").");
}

function stopMenuMusic()
{
   if (isObject($Menu::music))
      stopiPhoneAudioStream($Menu::music);
   $Menu::music = "";
}

function MenuPlayButton::onClick(%this)
{
   playClick();
   stopMenuMusic();
   startLevel();
}

function MenuQuitButton::onClick(%this)
{
   playClick();
   quit();
}
