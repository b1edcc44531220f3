// The example's console window on a screen of its own: the tilde key opens
// it, typed keys reach its command line (each one runs its Command), Return
// runs the line and reaches onReturn, Escape closes it, and tilde opens it
// again.
$pref::Video::allowOpenGL = true;
createCanvas("console window");
new GuiControl(Content) {};
Canvas.setContent(Content);
exec("../../example/consoleDlg.cs");
$keysTyped = 0;
ConsoleDlgEntry.command = "$keysTyped++;";
function ConsoleDlgEntry::onReturn(%this)
{
   echo("onReturn after" SPC $keysTyped SPC "typed keys");
}

function report()
{
   echo("console window awake:" SPC ConsoleDlg.isAwake() SPC "line:" SPC "\"" @ ConsoleDlgEntry.getValue() @ "\"");
}

schedule(150, 0, report);
schedule(450, 0, report);
schedule(650, 0, report);
schedule(900, 0, report);
schedule(1000, 0, quit);
