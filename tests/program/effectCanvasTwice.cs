// The effect canvas in place of the plain one: made once, in a 1 x 1
// window; a second one is a fatal assertion and the process ends.
$pref::Video::allowOpenGL = true;
echo("first" SPC createEffectCanvas("effects"));
echo("class " @ Canvas.getClassName());
echo("second...");
createEffectCanvas("again");
echo("not reached");
