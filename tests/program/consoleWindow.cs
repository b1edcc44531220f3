// The example's console window on a screen of its own: the tilde key opens
// it, typed keys reach its command line, Return runs the line, Escape closes
// it, and tilde opens and closes it again.
$pref::Video::allowOpenGL = true;
createCanvas("console window");
new GuiControl(Content) {};
Canvas.setContent(Content);
exec("../../example/consoleDlg.cs");

function report()
{
   echo("console window awake:" SPC ConsoleDlg.isAwake() SPC "line:" SPC "\"" @ ConsoleDlgEntry.getValue() @ "\"");
}

schedule(150, 0, report);
schedule(450, 0, report);
schedule(650, 0, report);
schedule(900, 0, report);
schedule(1000, 0, quit);
