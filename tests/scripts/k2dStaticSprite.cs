// Static sprites from script without image files: the methods' argument
// limits and usage texts, choosing maps that are missing, not image maps or
// invalid, and frames chosen before any map.

datablock k2dImageMapDatablock(noFrames) { imageMode = "LINK"; preload = 0; };
$pref::K2D::imageMapEchoErrors = false;

%sprite = new k2dStaticSprite(plainSprite);
echo("[" @ %sprite.getImageMap() @ "]" SPC %sprite.getFrame());
echo(%sprite.setImageMap(""));
echo(%sprite.setImageMap("nothingHere", 2));
echo(%sprite.setImageMap(noFrames));
echo(%sprite.setImageMap(plainSprite));
echo(%sprite.setFrame(1));
echo("[" @ %sprite.getImageMap() @ "]" SPC %sprite.getFrame());

%sprite.setImageMap();
%sprite.setImageMap(noFrames, 0, 1);
%sprite.setFrame();
%sprite.getImageMap(1);
%sprite.getFrame(1);

// A frame before its map warns and stays 0; the fields read back what was
// stored.
%declared = new k2dStaticSprite() { frame = 3; imageMap = "nothingHere"; };
echo(%declared.getFrame() SPC "[" @ %declared.imageMap @ "]" SPC %declared.frame);

%sprite.delete();
%declared.delete();
$pref::K2D::imageMapEchoErrors = true;
