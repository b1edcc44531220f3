// A second createCanvas is a fatal assertion: the process ends.
$pref::Video::allowOpenGL = true;
echo("first" SPC createCanvas("once"));
echo("second...");
createCanvas("twice");
echo("not reached");
