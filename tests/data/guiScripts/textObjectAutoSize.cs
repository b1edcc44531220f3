// Text objects whose text is emptied, or that auto-size before they have a
// text: the empty text keeps the box's width (its height is the line's), so
// a later resize scales the text from a real width and "Score" comes back at
// the resized box (40 x 10).

%t = new k2dTextObject();
%t.font = "DejaVu Sans";
%t.fontSizes = "12";
%t.text = "Score";
%first = %t.getSize();
%t.text = "";
echo("emptied: width kept" SPC (getWord(%t.getSize(), 0) == getWord(%first, 0)) SPC "height" SPC getWord(%t.getSize(), 1));
%t.setSize(40, 10);
%t.text = "Score";
echo("emptied then resized:" SPC mFloatLength(getWord(%t.getSize(), 0), 3) SPC mFloatLength(getWord(%t.getSize(), 1), 3));
%t.delete();

// Word wrap switched off before any text is set (a common set-up order):
// the resize scales the text by 40 / 10 across and 10 / 12 down.
%u = new k2dTextObject();
%u.font = "DejaVu Sans";
%u.fontSizes = "12";
%u.wordWrap = false;
echo("no text yet:" SPC %u.getSize());
%u.setSize(40, 10);
%u.text = "Score";
echo("then resized: aspect" SPC %u.aspectRatio SPC "line height" SPC %u.lineHeight SPC "height" SPC
     getWord(%u.getSize(), 1));
%u.delete();
