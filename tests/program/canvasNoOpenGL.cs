// Without "$pref::Video::allowOpenGL" the OpenGL device is not chosen: no
// device is current, there are no screen modes and no canvas.
echo("created" SPC createCanvas("none"));
echo("canvas" SPC isObject(Canvas));
quit();
