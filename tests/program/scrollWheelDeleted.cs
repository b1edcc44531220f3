// A scroll control deleted by its child's "onMouseMove" while it handles the
// wheel (the wheel passes the event to every child as a move), first the
// scroll control itself, then the screen holding it. The wheel's handling
// stops with it and the run goes on.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("t"));
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };

function build()
{
   if (!isObject(Screen))
   {
      new GuiControl(Screen) { profile = P; extent = "480 480"; };
      Canvas.setContent(Screen);
   }
   Screen.add(new GuiScrollCtrl(Scroll) { profile = P; extent = "200 200"; vScrollBar = "alwaysOn"; hScrollBar = "alwaysOff"; });
   Scroll.add(new GuiMouseEventCtrl(Inner) { profile = P; extent = "180 1000"; });
}

function Inner::onMouseMove(%this, %modifier, %point, %clicks)
{
   if ($victim $= "")
      return;
   %what = $victim;
   $victim = "";
   echo("onMouseMove deletes" SPC %what);
   %what.delete();
}

function arm(%what) { $victim = %what; }
function report() { echo("  scroll" SPC isObject(Scroll) SPC "screen" SPC isObject(Screen)); }

// The input script moves the pointer over the list at 100 and 150 ms and
// turns the wheel at 200; again at 500, 550 and 600.
build();
schedule(180, 0, arm, Scroll);
schedule(250, 0, report);
schedule(300, 0, build);
schedule(580, 0, arm, Screen);
schedule(650, 0, report);
schedule(700, 0, quit);
