// Image maps from script without image files: LINK lists that fail, the
// error callback and echo, and the methods of a map with no frames.

function onImageMapError(%name, %code, %text)
{
   echo("onImageMapError:" SPC %name SPC %code SPC %text);
}

datablock k2dImageMapDatablock(noLinks) { imageMode = "LINK"; preload = 0; };
echo(noLinks.getIsValid() SPC noLinks.getImageMapMode() SPC noLinks.getFilterMode());
datablock k2dImageMapDatablock(oneLink) { imageMode = "LINK"; linkImageMaps = "noLinks"; preload = 0; };
datablock k2dImageMapDatablock(badLink) { imageMode = "LINK"; linkImageMaps = "noLinks nothingHere"; preload = 0; };
datablock k2dImageMapDatablock(twiceLink) { imageMode = "link"; linkImageMaps = "noLinks\tnoLinks"; preload = 0; };
// Two empty maps join to nothing: valid, with no frames to give.
datablock k2dImageMapDatablock(emptyJoin) { imageMode = "LINK"; linkImageMaps = "noLinks oneLink"; preload = 0; };
echo(emptyJoin.getIsValid() SPC emptyJoin.getFrameCount() SPC emptyJoin.getTexturePageCount());

echo("[" @ noLinks.getFrameSize(0) @ "]");
echo(noLinks.getFrameTexturePage(0));
echo("[" @ noLinks.getTexturePageSize(0) @ "]");
echo(noLinks.getTexturePageFrameCount(0));
echo(noLinks.getSrcBitmapSize() SPC "[" @ noLinks.getSrcBitmapName() @ "]");
noLinks.setFilterMode("bilinear");
noLinks.setFilterMode("None");
echo(noLinks.getFilterMode());

$pref::K2D::imageMapEchoErrors = false;
echo(noLinks.compile());
$pref::K2D::imageMapEchoErrors = true;
recompileAllImageMaps();
recompileAllImageMaps(1);
noLinks.compile(1);
echo(emptyJoin.getDatablockClassName());
