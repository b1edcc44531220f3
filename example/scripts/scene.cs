// The level's screen and its scene. The scene window fills the canvas and
// its camera shows the area (0, 0) to (480, 480), so one scene unit is one
// canvas pixel: the mini-game judges a press at the canvas point as the
// scene point. The mini-game control lies over the window and takes the
// presses.

new GuiControl(LevelScreen)
{
   profile = GameScreenProfile;
   position = "0 0";
   extent = "480 480";

   new k2dSceneWindow(LevelWindow)
   {
      profile = GuiDefaultProfile;
      position = "0 0";
      extent = "480 480";
   };

   new GuiMiniGameControllerCtrl(LevelController)
   {
      profile = GameClearProfile;
      position = "0 0";
      extent = "480 480";
   };
};

// Draw layers: lower numbers are in front.
$Scene::textLayer = 2;
$Scene::noteLayer = 5;
$Scene::dancerLayer = 10;
$Scene::floorLayer = 29;
$Scene::backLayer = 31;
// The graph group the mini-game picks tap objects in.
$Scene::tapGroup = 30;

function makeSprite(%name, %imageMap, %frame, %position, %size, %layer)
{
   %sprite = new k2dStaticSprite(%name);
   %sprite.setImageMap(%imageMap, %frame);
   %sprite.setPosition(%position);
   %sprite.setSize(%size);
   %sprite.setLayer(%layer);
   return %sprite;
}

// A tap object: picked in the tap group, its beacon toggled by presses.
function makeTappable(%object)
{
   %object.setGraphGroup($Scene::tapGroup);
   %object.tapObject = "true";
}

// Builds LevelScene; it is the default scene while the level lives, so the
// note clones are registered into it.
function buildLevelScene()
{
   new k2dSceneGraph(LevelScene);
   k2dBeginScene(LevelScene);
   LevelWindow.setSceneGraph(LevelScene);
   LevelWindow.setCurrentCameraArea(0, 0, 480, 480);

   // The sky: a scroller repeating the tileable background.
   %sky = new k2dScroller(LevelSky);
   %sky.setImageMap(BackgroundImageMap);
   %sky.setPosition("240 240");
   %sky.setSize("480 480");
   %sky.setRepeat(480 / 128, 480 / 128);
   %sky.setScroll(12, 6);
   %sky.setLayer($Scene::backLayer);

   // The floor: a tile layer of the scene's tile map.
   %map = LevelScene.getGlobalTileMap();
   %floor = %map.createTileLayer(15, 2, 32, 32);
   %floor.setSize("480 64");
   %floor.setPosition("240 448");
   %floor.setLayer($Scene::floorLayer);
   for (%y = 0; %y < 2; %y++)
      for (%x = 0; %x < 15; %x++)
         %floor.setStaticTile(%x, %y, FloorImageMap, (%x + %y * 3) % 4);
   $Level::floor = %floor;
   echo("Floor: layers" SPC %map.getTileLayerCount() SPC "tiles" SPC %floor.getTileCount());

   // The dancer walks in during the intro.
   %dancer = new k2dAnimatedSprite(Dancer);
   %dancer.setPosition("-60 300");
   %dancer.setSize("128 128");
   %dancer.setLayer($Scene::dancerLayer);
   %dancer.playAnimation(DancerIdleAnimation);

   // Sparkles on the dancer during combo phases, and a glow on the hit line.
   makeSparkles(DancerSparkles, DotImageMap, 0, "70 280", 40, 60, "1 0.9 0.3");
   DancerSparkles.setVisible(false);
   makeSparkles(HitLineGlow, NotesImageMap, $Art::hitFrame, "285 370", 12, 20, "0.4 0.7 1");
   HitLineGlow.setSize("300 8");
   HitLineGlow.setLayer($Scene::noteLayer + 1);

   // The hit line.
   %line = new k2dShapeVector(HitLine);
   %line.setPolyPrimitive(4);
   %line.setPosition("285 370");
   %line.setSize("300 4");
   %line.setFillMode(true);
   %line.setFillColour("1 1 1 0.8");
   %line.setLayer($Scene::noteLayer + 1);

   // The notes' templates, one a lane, above the hit line; the mini-game
   // clones them (and disables them).
   for (%lane = 0; %lane < $Song::lanes; %lane++)
   {
      %note = makeSprite("NoteTemplate" @ %lane, NotesImageMap, %lane,
                         $Song::laneX[%lane] SPC $Song::hitY - $Song::fallPixels, "48 48", $Scene::noteLayer);
      %note.setVisible(false);
      makeTappable(%note);
   }

   // The pause button: its beacon turns into a pause.
   %pause = makeSprite("MGPause", PauseImageMap, 0, "440 40", "48 48", $Scene::textLayer);
   makeTappable(%pause);
   %pause.onTapBeacon = "0";

   // The score, and the tap-quality meter: a frame with a bar inside.
   %score = new k2dTextObject(ScoreText);
   %score.font = "DejaVu Sans";
   %score.addFontSize(28);
   %score.lineHeight = 28;
   %score.textAlign = "center";
   %score.textColor = "1 0.86 0.35 1";
   // The box follows the text (its size is not set: that would stretch
   // the glyphs).
   %score.text = "0";
   %score.setPosition("240 30");
   %score.setLayer($Scene::textLayer);

   %frame = new k2dShapeVector(MeterFrame);
   %frame.setPolyPrimitive(4);
   %frame.setPosition("80 40");
   %frame.setSize("120 20");
   %frame.setFillMode(false);
   %frame.setLineColour("1 1 1 1");
   %frame.setLayer($Scene::textLayer);
   makeSprite("MeterBar", MeterImageMap, 0, $Level::meterMin, "12 16", $Scene::textLayer);
}

$Level::meterMin = "30 40";
$Level::meterMax = "130 40";

function makeSparkles(%name, %imageMap, %frame, %position, %quantity, %size, %colour)
{
   %effect = new k2dParticleEffect(%name);
   %effect.setPosition(%position);
   %effect.setSize("80 80");
   %effect.setLayer($Scene::dancerLayer - 1);
   %emitter = %effect.addEmitter();
   %emitter.setImageMap(%imageMap, %frame);
   %emitter.setEmitterType("AREA");
   %emitter.setBlending(true, "SRC_ALPHA", "ONE");
   %emitter.selectGraph("quantity_base");
   %emitter.setDataKeyValue(0, %quantity);
   %emitter.selectGraph("particlelife_base");
   %emitter.setDataKeyValue(0, 0.8);
   %emitter.selectGraph("speed_base");
   %emitter.setDataKeyValue(0, 40);
   %emitter.selectGraph("emissionarc_base");
   %emitter.setDataKeyValue(0, 360);
   %emitter.selectGraph("sizex_base");
   %emitter.setDataKeyValue(0, %size / 4);
   %emitter.selectGraph("sizey_base");
   %emitter.setDataKeyValue(0, %size / 4);
   %emitter.selectGraph("red_life");
   %emitter.setDataKeyValue(0, getWord(%colour, 0));
   %emitter.selectGraph("green_life");
   %emitter.setDataKeyValue(0, getWord(%colour, 1));
   %emitter.selectGraph("blue_life");
   %emitter.setDataKeyValue(0, getWord(%colour, 2));
   %effect.setEffectLifeMode("INFINITE", 0);
   %effect.playEffect();
   return %effect;
}

function destroyLevelScene()
{
   k2dEndScene();
   LevelWindow.resetSceneGraph();
   if (isObject(LevelScene))
      LevelScene.delete();
   if (isObject(LevelData))
      LevelData.delete();
}
