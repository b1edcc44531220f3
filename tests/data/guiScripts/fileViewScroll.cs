// The debugger's file view in a scroll control, its usual setting: 40 lines
// of 14 pixels in a 100-pixel scroll area without border or margin. Moving
// to a line that is out of view puts it four rows below the top where the
// file allows; the scroll control follows the view's move, so bringing the
// selected row into view does not move the view again.

new GuiControlProfile(FileViewProfile) { fontType = "DejaVu Sans"; fontSize = 12; borderThickness = 0; };
new GuiControl(Root) { profile = FileViewProfile; extent = "480 480"; };
new GuiScrollCtrl(Scroll) {
   profile = FileViewProfile; position = "10 10"; extent = "300 100";
   hScrollBar = "alwaysOff"; vScrollBar = "alwaysOff"; childMargin = "0 0";
};
new DbgFileView(View) { profile = FileViewProfile; extent = "280 10"; };
Root.add(Scroll);
Scroll.add(View);
Canvas.setContent(Root);

addResPath($Test::DataDir @ "/debugger");
echo("open" SPC View.open($Test::DataDir @ "/debugger/fortyLines.txt") SPC "height" SPC getWord(View.extent, 1));

// Whether the row of a 1-based line lies wholly inside the scroll area.
function rowShown(%line)
{
   %top = getWord(View.position, 1) + 14 * (%line - 1);
   return %top >= 0 && %top + 14 <= 100;
}

for (%i = 0; %i < 3; %i++)
{
   %line = getWord("30 1 40", %i);
   View.setCurrentLine(%line, true);
   echo("line" SPC %line @ ": view top" SPC getWord(View.position, 1) SPC "scroll position" SPC Scroll.getScrollPositionY() SPC "shown" SPC rowShown(%line));
}

View.setCurrentLine(1, true);
echo("find needle:" SPC View.findString("needle") SPC "view top" SPC getWord(View.position, 1) SPC "line 35 shown" SPC rowShown(35));
