// Script scrolling of a scroll control without bars: 400 x 400 content in a
// 200 x 200 control with a one-pixel border shows 198 x 198.

new GuiControlProfile(ScrollTestProfile) { borderThickness = 1; };
new GuiControl(Root) { extent = "480 480"; };
new GuiScrollCtrl(Scroll) {
   profile = ScrollTestProfile; position = "10 10"; extent = "200 200";
   hScrollBar = "alwaysOff"; vScrollBar = "alwaysOff";
};
new GuiControl(Content) { position = "0 0"; extent = "400 400"; };
Root.add(Scroll);
Scroll.add(Content);
Canvas.setContent(Root);

echo("start " @ Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY() @ ", content at " @ Content.position);
Scroll.setScrollPosition(0, -5);
echo("(0, -5) gives " @ Scroll.getScrollPositionY());
Scroll.setScrollPosition(0, 100000);
echo("(0, 100000) gives " @ Scroll.getScrollPositionY());
Scroll.setScrollPosition(50, 10);
echo("(50, 10) gives " @ Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY() @ ", content at " @ Content.position);
Scroll.scrollToBottom();
echo("bottom " @ Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY() @ ", content at " @ Content.position);
Scroll.scrollToTop();
echo("top " @ Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY() @ ", content at " @ Content.position);

echo("content narrower than the view");
Content.resize(0, 0, 100, 400);
Scroll.setScrollPosition(300, 20);
echo("(300, 20) gives " @ Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY());
Scroll.setScrollPosition(-300, 20);
echo("(-300, 20) gives " @ Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY());

echo("usage");
Scroll.scrollToTop(1);
Scroll.scrollToBottom(1);
Scroll.setScrollPosition(1);
Scroll.getScrollPositionX(1);
Scroll.getScrollPositionY(1);
