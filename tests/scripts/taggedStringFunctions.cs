// The tagged-string functions: adding, reading, removing and building.
%tag = addTaggedString("a b");
echo(getSubStr(%tag, 0, 1) $= "\x01");
echo(getSubStr(%tag, 1, 10) > 0);
echo(%tag $= 'a b');
echo(getTaggedString(%tag));
echo(getTaggedString(getSubStr(%tag, 1, 10)));
echo("[" @ getTaggedString("\x01" @ 999999) @ "]");
echo("[" @ getTaggedString("") @ "]");
// A string only the script held goes with its removal.
%only = addTaggedString("held by script alone");
echo(getTaggedString(%only));
removeTaggedString(%only);
echo("[" @ getTaggedString(%only) @ "]");
// Removed twice while the literal still holds it: reported once.
removeTaggedString(%tag);
removeTaggedString(%tag);
echo(getTaggedString(%tag));
removeTaggedString("");
// Building from a tagged format.
%format = addTaggedString("Hi %1, %2!");
echo(buildTaggedString(%format, "Bob", "Al"));
echo(buildTaggedString(%format, "Bob"));
echo("[" @ buildTaggedString("\x01" @ 999999, "x") @ "]");
// A piece that no longer fits 511 characters is left out whole.
%piece = "";
for (%i = 0; %i < 200; %i++)
   %piece = %piece @ "x";
%three = addTaggedString("%1%2%3");
echo(strlen(buildTaggedString(%three, %piece, %piece, %piece)));
echo(strlen(buildTaggedString(%three, %piece, %piece, "tail")));
removeTaggedString(%format);
removeTaggedString(%three);
