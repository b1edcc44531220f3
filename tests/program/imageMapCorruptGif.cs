// A 6 x 5 GIF whose header says 65,286 x 255 (one corrupt byte in a game's
// art) cut into 8 x 8 cells at start-up: 8,160 x 31 cells, each a frame.
// The compilation takes time in proportion to the frames; this test's
// timeout fails it when it does not. The canvas gives the page limit.

$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("corrupt image"));
datablock k2dImageMapDatablock(CorruptGif)
{
   imageName = "art/corruptHeader.gif";
   imageMode = CELL;
   cellWidth = 8;
   cellHeight = 8;
};
echo("valid" SPC CorruptGif.getIsValid() SPC "source" SPC CorruptGif.getSrcBitmapSize() SPC "frames" SPC
     CorruptGif.getFrameCount());
%last = CorruptGif.getFrameCount() - 1;
echo("last frame" SPC CorruptGif.getFrameSize(%last) SPC "on page" SPC CorruptGif.getFrameTexturePage(%last) SPC
     "of" SPC CorruptGif.getTexturePageCount());
quit();
