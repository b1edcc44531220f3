// The auto-scroll control's "onTick" on the 32 ms ticks: only while
// tickCallback is on and the control processes ticks (setProcessTicks,
// which it has from the tick control).

$ticks = 0;
function Credits::onTick(%this) { $ticks++; }

new GuiControl(Root) { extent = "480 480"; };
Canvas.setContent(Root);
new GuiAutoScrollCtrl(Credits) { extent = "100 100"; };
Root.add(Credits);
echo("defaults: startDelay " @ Credits.startDelay @ " resetDelay " @ Credits.resetDelay @ " childBorder " @
     Credits.childBorder @ " scrollSpeed " @ Credits.scrollSpeed @ " tickCallback " @ Credits.tickCallback);

testRunFrames(5, 32);
echo("tickCallback off: " @ $ticks);
Credits.tickCallback = true;
testRunFrames(5, 32);
echo("on, five 32 ms frames: " @ $ticks);
testRunFrames(4, 16);
echo("four 16 ms frames more: " @ $ticks);
Credits.setProcessTicks(false);
testRunFrames(5, 32);
echo("setProcessTicks(false): " @ $ticks);
Credits.setProcessTicks();
testRunFrames(3, 32);
echo("setProcessTicks(): " @ $ticks);
Credits.setProcessTicks(1, 2);

echo("a plain tick control");
%t = new GuiTickCtrl();
%t.setProcessTicks(false);
%t.setProcessTicks(true);
echo("  done");
