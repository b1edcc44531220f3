// Taps on a message view from the input script: a tap on a marked address
// calls urlClickCallback with its text; a touch-down on the address lifted
// over plain text calls nothing, and neither does a tap on the indent of a
// continuation row.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("message view taps"));
new GuiControlProfile(ViewProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(Screen) { profile = ViewProfile; extent = "480 320"; };
Screen.add(new GuiMessageVectorCtrl(View) { profile = ViewProfile; position = "10 10"; extent = "400 14"; });
View.allowedMatches[0] = "game";
Canvas.setContent(Screen);
new MessageVector(Chat);
Chat.pushBackLine("x GAME://shop now", 0);
Chat.pushBackLine("a\ngame://indent", 0);
echo("attached" SPC View.attach(Chat) SPC "extent" SPC View.getExtent());

function View::urlClickCallback(%this, %url) { echo("urlClickCallback" SPC %url SPC "at" SPC getSimTime()); }

schedule(800, 0, quit);
