// The debugger's source view from script, without a canvas: opening a
// file, the stop line, breakpoints by line number and the search.
addResPath($Test::DataDir @ "/debugger");
%path = $Test::DataDir @ "/debugger/view.txt";
%v = new DbgFileView();

echo("before any stop: [" @ %v.getCurrentLine() @ "]");
echo("open missing:" SPC %v.open("nosuch.cs"));
echo("open empty name:" SPC %v.open(""));
echo("open:" SPC %v.open(%path));
echo("open again:" SPC %v.open(%path));

%v.setCurrentLine(3, true);
%cur = %v.getCurrentLine();
echo("stop file is the shown file:" SPC (getField(%cur, 0) $= %path) SPC "line" SPC getField(%cur, 1));
%v.setCurrentLine(5, false);
echo("unselected move keeps the stop line:" SPC getField(%v.getCurrentLine(), 1));

echo("search foo:" SPC %v.findString("foo") SPC %v.findString("FOO") SPC %v.findString("foo") SPC %v.findString("foo"));
echo("search again from the start:" SPC %v.findString("foo"));
echo("search nothing:" SPC %v.findString("") SPC "missing:" SPC %v.findString("zzz"));

// Out-of-range lines are ignored; the methods check their counts.
%v.setBreakPosition(0);
%v.setBreak(6);
%v.removeBreak(-1);
%v.clearBreakPositions();
%v.setBreak();
%v.open();
%v.delete();
