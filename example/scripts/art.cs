// The game's image maps and animations, cut from the generated sheets.

datablock k2dImageMapDatablock(NotesImageMap)
{
   imageName = "assets/notes.png";
   imageMode = "CELL";
   cellWidth = 48;
   cellHeight = 48;
   filterMode = "SMOOTH";
};
// Frames of the note sheet: lanes 0 to 3, then these two.
$Art::hitFrame = 4;
$Art::missedFrame = 5;

// The same sheet under a second name for missed notes: a note is switched
// to another image map, not only to another frame of its own.
datablock k2dImageMapDatablock(MissedNotesImageMap : NotesImageMap)
{
   imageName = "assets/notes.png";
};

datablock k2dImageMapDatablock(DancerImageMap)
{
   imageName = "assets/dancer.png";
   imageMode = "CELL";
   cellWidth = 64;
   cellHeight = 64;
   filterMode = "SMOOTH";
};

datablock k2dImageMapDatablock(BackgroundImageMap)
{
   imageName = "assets/background.png";
   imageMode = "FULL";
   filterMode = "SMOOTH";
};

datablock k2dImageMapDatablock(FloorImageMap)
{
   imageName = "assets/floor.png";
   imageMode = "CELL";
   cellWidth = 32;
   cellHeight = 32;
   filterMode = "NONE";
};

datablock k2dImageMapDatablock(DotImageMap)
{
   imageName = "assets/dot.png";
   imageMode = "FULL";
   filterMode = "SMOOTH";
};

datablock k2dImageMapDatablock(PauseImageMap)
{
   imageName = "assets/pause.png";
   imageMode = "FULL";
   filterMode = "SMOOTH";
};

datablock k2dImageMapDatablock(MeterImageMap)
{
   imageName = "assets/meter.png";
   imageMode = "FULL";
   filterMode = "NONE";
};

// The dancer's three moods, a row of four frames each.
datablock k2dAnimationDatablock(DancerIdleAnimation)
{
   imageMap = "DancerImageMap";
   animationFrames = "0 1 2 3";
   animationTime = 1.6;
   animationCycle = true;
};

datablock k2dAnimationDatablock(DancerDanceAnimation)
{
   imageMap = "DancerImageMap";
   animationFrames = "4 5 6 7";
   animationTime = 1.0;
   animationCycle = true;
};

datablock k2dAnimationDatablock(DancerPartyAnimation)
{
   imageMap = "DancerImageMap";
   animationFrames = "8 9 10 11";
   animationTime = 0.5;
   animationCycle = true;
};

// The animation shown at each dance level (1 to 5).
$Art::danceAnimation[1] = "DancerIdleAnimation";
$Art::danceAnimation[2] = "DancerIdleAnimation";
$Art::danceAnimation[3] = "DancerDanceAnimation";
$Art::danceAnimation[4] = "DancerPartyAnimation";
$Art::danceAnimation[5] = "DancerPartyAnimation";
