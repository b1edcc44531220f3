// The in-game console window: the console's log above a command line.
// The tilde key opens it; Escape on the command line closes it (while it is
// open the command line takes every key, tilde included). A typed line runs
// as script when Return is pressed. It needs
// nothing else of the example: a main script execs this file and it works
// on whatever screen is showing.

new GuiControlProfile(ConsoleDlgProfile)
{
   fontType = "DejaVu Sans Mono";
   fontSize = 12;
   fontColor = "230 230 230 255";
   fontColorHL = "255 220 80 255";
   fontColorNA = "255 90 90 255";
   opaque = true;
   fillColor = "16 16 24 230";
   border = true;
   borderColor = "120 120 140 255";
   modal = true;
   canKeyFocus = true;
};

// The layer that listens for the tilde key: empty and not modal, so it
// takes no touches, and pushed once so it stays above every screen.
new GuiControlProfile(ConsoleDlgKeyProfile)
{
   fontType = "DejaVu Sans Mono";
   fontSize = 12;
   modal = false;
};

new GuiControl(ConsoleDlgKeyLayer)
{
   profile = ConsoleDlgKeyProfile;
   position = "0 0";
   extent = "8 8";

   new GuiControl(ConsoleDlgToggle)
   {
      profile = ConsoleDlgKeyProfile;
      position = "0 0";
      extent = "8 8";
      Accelerator = "tilde";
      command = "openConsoleDlg();";
   };
};
ConsoleDlgToggle.setActive(true);

new GuiControl(ConsoleDlg)
{
   profile = ConsoleDlgProfile;
   position = "0 0";
   extent = "640 240";
   horizSizing = "width";

   new GuiScrollCtrl(ConsoleDlgScroll)
   {
      profile = ConsoleDlgProfile;
      position = "0 0";
      extent = "640 216";
      horizSizing = "width";
      vertSizing = "height";
      hScrollBar = "alwaysOff";
      vScrollBar = "dynamic";

      new GuiConsole(ConsoleDlgLog)
      {
         profile = ConsoleDlgProfile;
         position = "0 0";
      };
   };

   new GuiConsoleEditCtrl(ConsoleDlgEntry)
   {
      profile = ConsoleDlgProfile;
      position = "0 218";
      extent = "640 20";
      horizSizing = "width";
      vertSizing = "top";
      historySize = 40;
      altCommand = "consoleDlgRun();";
      escapeCommand = "closeConsoleDlg();";
   };
};

function openConsoleDlg()
{
   if (ConsoleDlg.isAwake())
      return;
   Canvas.pushDialog(ConsoleDlg, 98);
   ConsoleDlgEntry.makeFirstResponder(true);
   echo("Console window opened.");
}

function closeConsoleDlg()
{
   if (!ConsoleDlg.isAwake())
      return;
   Canvas.popDialog(ConsoleDlg);
   echo("Console window closed.");
}

// Return on the command line: the line is echoed and run. A line typed
// without its closing ";" gets one.
function consoleDlgRun()
{
   %line = trim(ConsoleDlgEntry.getValue());
   ConsoleDlgEntry.setValue("");
   if (%line $= "")
      return;
   echo("==>" @ %line);
   %last = getSubStr(%line, strlen(%line) - 1, 1);
   if (%last !$= ";" && %last !$= "}")
      %line = %line @ ";";
   eval(%line);
}

Canvas.pushDialog(ConsoleDlgKeyLayer, 99);
