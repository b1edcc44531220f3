// Text objects from script without a font: the fields and their defaults,
// the alignment labels, text read back as UTF-8, and the font-size methods'
// refusals before any font is made.

$scene = new k2dSceneGraph();
$text = new k2dTextObject();
$text.addToScene($scene);

echo("defaults [" @ $text.text @ "] [" @ $text.font @ "]" SPC $text.wordWrap SPC $text.hideOverflow SPC
     $text.textAlign SPC $text.lineHeight SPC $text.aspectRatio SPC $text.lineSpacing SPC
     $text.characterSpacing SPC $text.autoSize SPC "[" @ $text.fontSizes @ "]" SPC $text.textColor);

$text.text = "two\nlines";
echo("text" SPC $text.text);
$text.textAlign = "center";
echo("align" SPC $text.textAlign);
$text.textAlign = "RIGHT";
echo("align" SPC $text.textAlign);
$text.textColor = "1 0 0 0.5";
echo("colour" SPC $text.textColor);

// Without a face no size can be made; sizes below 1 are not tried.
echo("add" SPC $text.addFontSize(12));
$text.fontSizes = "10 20";
echo("sizes [" @ $text.fontSizes @ "]");
$text.removeFontSize(10);
echo("auto" SPC $text.addAutoFontSize(0, 10, 1.5));
echo("auto" SPC $text.addAutoFontSize(320, -1, 1.5));
echo("auto" SPC $text.addAutoFontSize(320, 10, 0));
$text.removeAllFontSizes();

// Setting the face with no sizes only records it.
$text.font = "Some Face";
echo("font" SPC $text.font SPC "[" @ $text.fontSizes @ "]");

// Wrap on clears the auto-size flag.
$text.wordWrap = true;
echo("wrap" SPC $text.wordWrap SPC "autoSize" SPC $text.autoSize);
$text.lineHeight = 0;
$text.lineHeight = 24;
echo("lineHeight" SPC $text.lineHeight SPC "size" SPC $text.getSize());
