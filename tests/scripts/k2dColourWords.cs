// Colours given as text: three or four numbers as words, a word being a run
// of characters other than blank, tab and newline, with any number of
// separators before, between and after words. The same table goes through
// every reader of such colours: the scene object's setBlendColour (one
// argument) and "BlendColor" field, the text object's "textColor" and the
// vector shape's "LineColor" and "FillColor". Each row starts from a colour
// no row gives, so a refused text shows it unchanged.

new k2dSceneGraph(WordsScene);
$object = new k2dSceneObject() { scenegraph = WordsScene; };
$text = new k2dTextObject() { scenegraph = WordsScene; };
$shape = new k2dShapeVector() { scenegraph = WordsScene; };

$rows[0] = "1  0.5 0.25";
$rows[1] = " 1 0.5 0.25";
$rows[2] = "1\t 0.5 0.25";
$rows[3] = "1 0.5 0.25  ";
$rows[4] = "\n1\n\n0.5\t\t0.25 \t 0.75\n";
$rows[5] = "   1   0.5   ";
$rows[6] = " 1 0.5  0.25 0.75 0.1";
$rows[7] = " \t\n";
$rowCount = 8;

for (%i = 0; %i < $rowCount; %i++)
{
   echo("[" @ expandEscape($rows[%i]) @ "]");
   $object.setBlendColour("0.1 0.1 0.1 0.1");
   $object.setBlendColour($rows[%i]);
   echo("  setBlendColour" SPC $object.getBlendColour());
   $object.BlendColor = "0.1 0.1 0.1 0.1";
   $object.BlendColor = $rows[%i];
   echo("  BlendColor" SPC $object.BlendColor);
   $text.textColor = "0.1 0.1 0.1 0.1";
   $text.textColor = $rows[%i];
   echo("  textColor" SPC $text.textColor);
   $shape.LineColor = "0.1 0.1 0.1 0.1";
   $shape.LineColor = $rows[%i];
   $shape.FillColor = "0.1 0.1 0.1 0.1";
   $shape.FillColor = $rows[%i];
   echo("  LineColor" SPC $shape.LineColor SPC "FillColor" SPC $shape.FillColor);
}

WordsScene.delete();
