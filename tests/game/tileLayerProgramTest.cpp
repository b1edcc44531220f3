// The korvane program run headless on a script that builds a canvas, a
// scene window with its camera and a scene holding a layer of static tiles,
// then takes a screen shot: the shot shows every tile in its frame's colour.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "../dgl/textureTestSupport.h"
#include "game/programRunner.h"
#include "platformLinux/pictureFile.h"
#include "platformLinux/testTempDir.h"

using ProgramTests::ProgramResult;
using ProgramTests::runProgram;

namespace
{
const ColorI kFrames[4] = {ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), ColorI(0, 0, 255, 255),
                           ColorI(255, 255, 0, 255)};

std::string text(const ColorI& c)
{
   return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

TEST(TileLayerProgram, ScreenShotShowsEveryTileInItsFramesColour)
{
   FileTests::TestTempDir dir;
   const std::string project = dir / "project";
   ::mkdir(project.c_str(), 0700);
   dir.writeFile("project/tiles.png", TextureTests::pngOf(64, 16, [](U32 x, U32) { return kFrames[x / 16]; }));
   const std::string shotPath = project + "/shot.png";
   // A 4 x 3 layer of 16-unit tiles centred in a camera of one unit a pixel;
   // tile (x, y) shows frame (x + y) % 4.
   dir.writeFile("project/main.cs",
                 "$pref::Video::allowOpenGL = true;\n"
                 "createCanvas(\"tiles\");\n"
                 "datablock k2dImageMapDatablock(TileFrames) { imageName = \"" + project + "/tiles.png\";\n"
                 "   imageMode = CELL; cellWidth = 16; cellHeight = 16; filterMode = NONE; };\n"
                 "new GuiControlProfile(TileWindowProfile) {};\n"
                 "new k2dSceneWindow(TileWindow) { Profile = TileWindowProfile; };\n"
                 "Canvas.setContent(TileWindow);\n"
                 "$scene = new k2dSceneGraph();\n"
                 "TileWindow.setSceneGraph($scene);\n"
                 "%extent = TileWindow.getExtent();\n"
                 "TileWindow.setCurrentCameraPosition(0, 0, getWord(%extent, 0), getWord(%extent, 1));\n"
                 "$layer = $scene.getGlobalTileMap().createTileLayer(4, 3, 16, 16);\n"
                 "$layer.setSize(\"64 48\");\n"
                 "$layer.setPosition(\"0 0\");\n"
                 "for (%y = 0; %y < 3; %y++)\n"
                 "   for (%x = 0; %x < 4; %x++)\n"
                 "      $layer.setStaticTile(%x, %y, TileFrames, (%x + %y) % 4);\n"
                 "echo(\"extent\" SPC %extent SPC \"tiles\" SPC $layer.getTileType(3, 2));\n"
                 "schedule(200, 0, screenShot, \"" + shotPath + "\", \"PNG\");\n"
                 "schedule(400, 0, quit);\n");
   ::mkdir((dir / "bundle").c_str(), 0700);
   ::mkdir((dir / "userdata").c_str(), 0700);
   ProgramResult result = runProgram({"-project", project, "--headless", "--clock=stepped", "--max-passes=500"},
                                     {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")});
   ASSERT_EQ(0, result.exitCode) << result.out << result.err;
   EXPECT_NE(result.out.find(" tiles static TileFrames 1"), std::string::npos) << result.out;

   Picture shot;
   ASSERT_TRUE(readPNG(shotPath, shot)) << result.out;
   // The window fills the canvas; the layer's top-left corner is 32 and 24
   // pixels before the centre.
   const S32 left = shot.width / 2 - 32;
   const S32 top = shot.height / 2 - 24;
   for (S32 y = 0; y < 3; ++y)
      for (S32 x = 0; x < 4; ++x)
         for (S32 dy : {2, 8, 13})
            for (S32 dx : {2, 8, 13})
               EXPECT_EQ(text(shot.at(left + x * 16 + dx, top + y * 16 + dy)), text(kFrames[(x + y) % 4]))
                  << x << " " << y << " +" << dx << " +" << dy;
   // Outside the layer the window shows no tiles.
   EXPECT_EQ(text(shot.at(left - 4, top + 8)), text(shot.at(2, 2)));
   EXPECT_EQ(text(shot.at(left + 68, top + 8)), text(shot.at(2, 2)));
}
}
