// Scrollers from script without image files: the construction values, the
// repeat, speed and position setters with their one- and two-argument
// forms, polar speeds, the methods' argument limits and usage texts.

%s = new k2dScroller(scroll) { Size = "100 50"; };
echo(%s.repeatX SPC %s.repeatY SPC %s.scrollX SPC %s.scrollY SPC %s.scrollPositionX SPC %s.scrollPositionY);
echo("[" @ %s.getImageMap() @ "]");
%s.setImageMap("missingMap");

%s.setRepeat(2, 4);
echo(%s.getRepeatX() SPC %s.getRepeatY());
%s.setRepeat("3 5");
echo(%s.getRepeatX() SPC %s.getRepeatY());
%s.setRepeatX(0);
echo(%s.getRepeatX() SPC %s.getRepeatY());
%s.setRepeatY(-2);
echo(%s.getRepeatX() SPC %s.getRepeatY());
%s.setRepeat("1 2 3");
%s.setRepeat("1 2", 3);
%s.setRepeat(2, 1);

%s.setScroll(10, 20);
%s.setScrollX(-5);
echo(%s.getScrollX() SPC %s.getScrollY());
%s.setScrollY(7);
%s.setScroll("8");
echo(%s.getScrollX() SPC %s.getScrollY());
%s.setScrollPolar(180, 3);
echo(mFloatLength(%s.getScrollX(), 4) SPC mFloatLength(%s.getScrollY(), 4));

// Positions are world units in, image repeats out.
%s.setScrollPosition(25, 25);
echo(%s.getScrollPositionX() SPC %s.getScrollPositionY());
%s.setScrollPositionX(75);
echo(%s.getScrollPositionX() SPC %s.getScrollPositionY());
%s.setScrollPositionY(-12.5);
echo(%s.getScrollPositionX() SPC %s.getScrollPositionY());
%s.setScrollPosition("1 2", 3);
%s.scrollPositionX = 50;
echo(%s.scrollPositionX);

%s.setImageMap();
%s.getImageMap(1);
%s.setRepeatX();
%s.setRepeatY();
%s.getRepeatX(1);
%s.getRepeatY(1);
%s.setScrollX();
%s.setScrollY();
%s.getScrollX(1);
%s.getScrollY(1);
%s.setScrollPositionX();
%s.setScrollPositionY();
%s.getScrollPositionX(1);
%s.getScrollPositionY(1);
%s.setRepeat();
%s.setScroll();
%s.setScrollPolar(1);
%s.setScrollPosition();
%s.delete();
