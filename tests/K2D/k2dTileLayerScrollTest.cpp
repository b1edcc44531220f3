// Tile layers: pan and auto pan on the stepped clock with interpolation,
// polar auto pan, the tile size forms and their effect on tile bodies, the
// overlay switches with the blinking cursor, and the registration of every
// layer method.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/iTickable.h"
#include "k2dTileTestSupport.h"

namespace
{
// Drives a 4 by 4 tile layer through console script text and compares the outcome with C++
// getters, layer fields and script getters. SetUp gives each test its own layer and stores its id,
// which call and run put in front of a method name to build the script line. Panning and cursor
// blinking advance when a test calls tick, 0.032 seconds a step, and interpolateTick then places
// the render scroll between the last two tick positions. Refusals are checked by holding a
// ConsoleCapture in scope around the bad call and then confirming that the layer's state did not
// change.
class K2DTileLayerScrollTest : public K2DTileFixture
{
protected:
   // Set again for each test in SetUp; this class does not delete it.
   k2dTileLayer* mLayer = nullptr;
   // The layer's object id as text, so that a script line can address the layer without giving it
   // a name.
   std::string mId;

   void SetUp() override
   {
      // The base fixture has to be set up first, because makeLayer and the script calls rely on
      // what it provides.
      K2DTileFixture::SetUp();
      mLayer = makeLayer(4, 4, 16.0f);
      mId = mLayer->getIdString();
   }

   // Evaluates the method as an expression and gives its result as text, so tests compare strings:
   // call("getTileCount()") on the fresh layer gives "4 4".
   std::string call(const std::string& method) { return eval(mId + "." + method); }
   /// Runs a method whose result is not used.
   void run(const std::string& method) { Con::evaluate((mId + "." + method + ";").c_str()); }
};

// Follows the pan through ticks, through interpolation between ticks, and through a direct jump,
// keeping the logical pan apart from the scroll used for rendering.
TEST_F(K2DTileLayerScrollTest, AutoPanAdvancesPerTickAndInterpolates)
{
   // The distances below are worked out from this step, so the test stops here if the step
   // differs.
   ASSERT_FLOAT_EQ(ITickable::smTickSec, 0.032f);
   // Speed is in units per second: 10 * 0.032 moves the pan by 0.32 a tick, giving 0.32 and then
   // 0.64.
   run("setAutoPan(10, 0)");
   tick();
   EXPECT_NEAR(mLayer->getPanPosition().x, 0.32f, 1e-5f);
   tick();
   EXPECT_NEAR(mLayer->getPanPosition().x, 0.64f, 1e-5f);
   EXPECT_FLOAT_EQ(mLayer->getPanPosition().y, 0.0f);

   // The argument is the share of the tick still to go, not the share done. Halfway between 0.32
   // and 0.64 is 0.48, and 0.0 lands on the newest position, 0.64.
   mScene->interpolateTick(0.5f);
   EXPECT_NEAR(mLayer->getRenderScroll().x, 0.48f, 1e-5f);
   mScene->interpolateTick(0.0f);
   EXPECT_NEAR(mLayer->getRenderScroll().x, 0.64f, 1e-5f);
   // The pan read from script is the tick position, so it agrees with the C++ getter.
   EXPECT_NEAR(std::stof(call("getPanPositionX()")), 0.64f, 1e-5f);

   // A jump of the pan is never interpolated.
   run("setPanPosition(5, 5)");
   // Both ends of the interpolation are moved to the new pan. If the old start of 0.32 were kept,
   // the layer would be drawn sliding across to 5 instead of appearing there.
   EXPECT_FLOAT_EQ(mLayer->mPreTickScroll.x, 5.0f);
   EXPECT_FLOAT_EQ(mLayer->mPostTickScroll.y, 5.0f);
   EXPECT_FLOAT_EQ(mLayer->getRenderScroll().x, 5.0f);
   // With both ends at 5, a half step still gives 5.
   mScene->interpolateTick(0.5f);
   EXPECT_FLOAT_EQ(mLayer->getRenderScroll().x, 5.0f);

   // The getters give the pan, never the render scroll.
   tick();
   // The auto pan of 10 is still active after the jump, so the tick goes from 5 to 5.32 and the
   // halfway render scroll is 5.16.
   mScene->interpolateTick(0.5f);
   EXPECT_NEAR(std::stof(call("getPanPositionX()")), 5.32f, 1e-5f);
   EXPECT_NEAR(mLayer->getRenderScroll().x, 5.16f, 1e-5f);

   // Tiny speeds do not move the pan.
   run("setAutoPan(\"0.00005 0\")");
   // The pan is set after the speed so that the tick starts from exactly 1. A step of 0.00005 *
   // 0.032 = 0.0000016 would be large enough for the float comparison to notice if it were
   // applied.
   run("setPanPosition(\"1 1\")");
   tick();
   EXPECT_FLOAT_EQ(mLayer->getPanPosition().x, 1.0f);
}

// Covers the two ways of passing a pair, as one string or as two arguments, and checks that a
// setter for one axis leaves the other axis alone.
TEST_F(K2DTileLayerScrollTest, PairFormsAndSingleAxisSetters)
{
   run("setPanPosition(\"1 2\")");
   // Opened after the valid call, so it collects the output of the four malformed calls that
   // follow. Their argument counts are within the registered limits, so the refusal comes from the
   // method's own check of how many values it was given.
   ConsoleCapture capture;
   run("setPanPosition(\"7 8\", 3)");
   // A single number is not accepted as a pan, unlike setTileSize, where one number gives a square
   // tile.
   run("setPanPosition(4)");
   run("setAutoPan(\"1 2\", 3)");
   run("setCursorPosition(\"1 2 3\")");
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setPanPosition() - Invalid number of parameters!"));
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setAutoPan() - Invalid number of parameters!"));
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setCursorPosition() - Invalid number of parameters!"));
   // The refused calls carried 7, 8 and 4, and none of them reached the pan, which still holds the
   // first pair.
   EXPECT_EQ(call("getPanPositionX()") + " " + call("getPanPositionY()"), "1 2");

   run("setPanPositionX(9)");
   EXPECT_EQ(call("getPanPositionX()") + " " + call("getPanPositionY()"), "9 2");
   run("setPanPositionY(-3)");
   EXPECT_EQ(call("getPanPositionX()") + " " + call("getPanPositionY()"), "9 -3");
   run("setAutoPan(4, 5)");
   run("setAutoPanX(6)");
   EXPECT_EQ(call("getAutoPanX()") + " " + call("getAutoPanY()"), "6 5");
   run("setAutoPanY(7)");
   EXPECT_EQ(call("getAutoPanX()") + " " + call("getAutoPanY()"), "6 7");

   // The two flags are joined without a space, so "10" means that X wraps and Y does not.
   run("setWrap(1, 0)");
   EXPECT_EQ(call("getWrapX()") + call("getWrapY()"), "10");
   // Y is turned on before X is turned off, so both flags are on in between; the final "01" shows
   // that each setter touched its own axis.
   run("setWrapY(1)");
   run("setWrapX(0)");
   EXPECT_EQ(call("getWrapX()") + call("getWrapY()"), "01");
}

// Runs each listed setter form with each bad value, 10 forms by 4 values, and expects one warning
// and no change of state every time.
TEST_F(K2DTileLayerScrollTest, PansThatAreNotFiniteAreRefusedAndKeepTheOldPan)
{
   // One call with "%v" for the value, and the start of the warning it gives.
   const std::pair<const char*, const char*> calls[] = {
      {"setPanPosition(%v, 0)", "k2dTileLayer::setPanPosition() - Invalid pan position! ("},
      {"setPanPosition(\"0 %v\")", "k2dTileLayer::setPanPosition() - Invalid pan position! ("},
      {"setPanPositionX(%v)", "k2dTileLayer::setPanPosition() - Invalid pan position! ("},
      {"setPanPositionY(%v)", "k2dTileLayer::setPanPosition() - Invalid pan position! ("},
      {"setAutoPan(%v, 0)", "k2dTileLayer::setAutoPan() - Invalid auto pan! ("},
      {"setAutoPan(\"0 %v\")", "k2dTileLayer::setAutoPan() - Invalid auto pan! ("},
      {"setAutoPanX(%v)", "k2dTileLayer::setAutoPan() - Invalid auto pan! ("},
      {"setAutoPanY(%v)", "k2dTileLayer::setAutoPan() - Invalid auto pan! ("},
      {"setAutoPanPolar(%v, 2)", "k2dTileLayer::setAutoPanPolar() - Invalid auto pan! (angle "},
      {"setAutoPanPolar(90, %v)", "k2dTileLayer::setAutoPanPolar() - Invalid auto pan! (angle "},
   };
   // Nonzero starting values, different on each axis, make a reset to zero or a swap of the axes
   // visible.
   run("setPanPosition(3, 4)");
   run("setAutoPan(0.5, 0.25)");
   // The value 1e39 is an ordinary number in the text but is beyond the largest float, about
   // 3.4e38, so it has to be refused like the infinities.
   for (const auto& c : calls)
      for (const char* value : {"nan", "inf", "-inf", "1e39"})
      {
         std::string text = c.first;
         // Puts the value in place of the two characters "%v": "setPanPosition(%v, 0)" becomes
         // "setPanPosition(nan, 0)".
         text.replace(text.find("%v"), 2, value);
         SCOPED_TRACE(text);
         // Taken anew for each call, so a failure is reported for the call that caused the change
         // and not for the ones after it.
         const k2dVector pan = mLayer->getPanPosition(), autoPan = mLayer->getAutoPan();
         ConsoleCapture capture;
         run(text);
         // Exactly one line is allowed. The single axis setters report under the name of the pair
         // setter, so a second warning from the setter itself would fail here. The assert also
         // guards the reads of lines[0] below.
         ASSERT_EQ(capture.lines.size(), 1u);
         EXPECT_EQ(capture.lines[0].level, ConsoleLogEntry::Warning);
         // Only the start of the message is compared, because the rest holds the rejected numbers,
         // which vary with the value.
         EXPECT_EQ(capture.lines[0].text.compare(0, strlen(c.second), c.second), 0) << capture.lines[0].text;
         EXPECT_TRUE(pan == mLayer->getPanPosition() && autoPan == mLayer->getAutoPan());
         // No tick has run since the pan was set, so the render scroll must still equal the pan; a
         // bad value that reached only the render side would show here.
         EXPECT_TRUE(pan == mLayer->getRenderScroll());
      }
   {
      ConsoleCapture capture;
      // One full message is checked to the end: both components are printed, including the valid
      // one.
      run("setPanPosition(\"nan\", \"0\")");
      EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setPanPosition() - Invalid pan position! (nan, 0.000000)"));
   }
   // The layer still pans as it was set to.
   tick();
   // The auto pan set before the refused calls is still in force: 3 + 0.5 * 0.032 = 3.016 and 4 +
   // 0.25 * 0.032 = 4.008.
   EXPECT_NEAR(mLayer->getPanPosition().x, 3.016f, 1e-5f);
   EXPECT_NEAR(mLayer->getPanPosition().y, 4.008f, 1e-5f);

   // A pan that would pass the largest float stops short of it instead:
   // the first tick moves it, the second would take it beyond.
   run("setPanPosition(\"3.38e38 -3.38e38\")");
   // A tick adds 5e37 * 0.032 = 1.6e36. The first takes 3.38e38 to about 3.396e38, and a second
   // full step would reach about 3.412e38, past the float limit of about 3.403e38.
   run("setAutoPan(\"5e37 -5e37\")");
   tick(2);
   EXPECT_TRUE(std::isfinite(mLayer->getPanPosition().x) && std::isfinite(mLayer->getPanPosition().y));
   // Above the starting 3.38e38, which proves that the first step was taken and that the limit did
   // not simply freeze or reset the pan.
   EXPECT_GT(mLayer->getPanPosition().x, 3.39e38f);
   EXPECT_LT(mLayer->getPanPosition().y, -3.39e38f);
   // Interpolating between two positions this close to the limit must not overflow either.
   mScene->interpolateTick(0.5f);
   EXPECT_TRUE(std::isfinite(mLayer->getRenderScroll().x) && std::isfinite(mLayer->getRenderScroll().y));
}

// Angles are in degrees, with 0 along negative Y and 90 along positive X, so the pan is (speed *
// sin(angle), -speed * cos(angle)).
TEST_F(K2DTileLayerScrollTest, PolarAutoPan)
{
   struct Case
   {
      F32 angle, speed, x, y;
   };
   // 450 is one full turn past 90 and gives the same pan; -90 at speed 3 gives (-3, 0).
   const Case cases[] = {{0, 2, 0, -2}, {90, 2, 2, 0}, {450, 2, 2, 0}, {180, 1, 0, 1}, {-90, 3, -3, 0}};
   for (const Case& c : cases)
   {
      mLayer->setAutoPanPolar(c.angle, c.speed);
      // A tolerance is used because the sine and cosine of these angles in radians leave tiny
      // remainders where the exact result is zero.
      EXPECT_NEAR(mLayer->getAutoPan().x, c.x, 1e-6f) << c.angle;
      EXPECT_NEAR(mLayer->getAutoPan().y, c.y, 1e-6f) << c.angle;
   }
   run("setAutoPanPolar(90, 2)");
   EXPECT_EQ(call("getAutoPanX()"), "2");
}

// Checks that a change of tile size reaches the bodies of tiles already placed, and that a refused
// size leaves the layer as it was.
TEST_F(K2DTileLayerScrollTest, TileSizeFormsResizeTileBodies)
{
   ASSERT_TRUE(mLayer->setStaticTile(1, 1, "pairMap", 0));
   // Asking for the body here makes sure that it exists before the first resize.
   ASSERT_NE(mLayer->getTileBody(1, 1), nullptr);
   // The body of this second tile is not asked for until the resizes are done, which covers the
   // other order.
   ASSERT_TRUE(mLayer->setStaticTile(2, 2, "pairMap", 0));

   struct Case
   {
      const char* call;
      F32 x, y;
   };
   // The order matters, since each row starts from the size the previous one left: setTileSizeX(5)
   // after "6 3" gives 5 by 3, and setTileSizeY(2) then gives 5 by 2.
   const Case cases[] = {{"setTileSize(8)", 8, 8}, {"setTileSize(8, 4)", 8, 4}, {"setTileSize(\"6 3\")", 6, 3},
                         {"setTileSizeX(5)", 5, 3}, {"setTileSizeY(2)", 5, 2}};
   for (const Case& c : cases)
   {
      call(c.call);
      EXPECT_FLOAT_EQ(mLayer->getTileSize().x, c.x) << c.call;
      EXPECT_FLOAT_EQ(mLayer->getTileSize().y, c.y) << c.call;
      // A body made before or after the change has the layer's size.
      EXPECT_FLOAT_EQ(mLayer->getTileBody(1, 1)->getSize().x, c.x) << c.call;
      // The body is fetched again for every check instead of keeping a pointer across resizes, so
      // the test does not depend on the same body object surviving.
      EXPECT_FLOAT_EQ(mLayer->getTileBody(1, 1)->getSize().y, c.y) << c.call;
   }
   EXPECT_FLOAT_EQ(mLayer->getTileBody(2, 2)->getSize().x, 5.0f);
   // The pair getter prints six decimals, while the single axis getters below print the short
   // form, so the expected strings differ for the same size.
   EXPECT_EQ(call("getTileSize()"), "5.000000 2.000000");
   EXPECT_EQ(call("getTileSizeX()") + " " + call("getTileSizeY()"), "5 2");

   // Covers a pair with an extra argument, a string of three values, and sizes that are zero or
   // negative. In setTileSize(3, -1) the width alone would be valid, but one bad axis refuses
   // both, so the width stays 5.
   const char* refused[] = {"setTileSize(\"8 4\", 1)", "setTileSize(\"8 4 2\")", "setTileSize(0)",
                            "setTileSize(3, -1)", "setTileSizeX(0)", "setTileSizeY(-2)"};
   for (const char* c : refused)
   {
      ConsoleCapture capture;
      run(c);
      EXPECT_FALSE(capture.lines.empty()) << c;
      EXPECT_EQ(call("getTileSize()"), "5.000000 2.000000") << c;
   }
   ConsoleCapture capture;
   run("setTileSize(\"8 4\", 1)");
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setTileSize() - Invalid number of parameters!"));
}

// Checks which image maps are accepted as tile icons, then counts ticks to find when the cursor
// switches between shown and hidden.
TEST_F(K2DTileLayerScrollTest, TileIconsAndTheBlinkingCursor)
{
   ConsoleCapture capture;
   run("setTileIcons(nothing)");
   // An image map that exists but has a single frame fails for a different reason than an unknown
   // name, hence two separate messages.
   run("setTileIcons(singleMap)");
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setTileIcons() - k2dImageMapDatablock Datablock is invalid! (nothing)"));
   EXPECT_TRUE(hasLine(capture,
                       "k2dTileLayer::setTileIcons() - Invalid Number of Frames available 1; require at least 2! (singleMap)"));
   // Neither refused call may leave an image map behind.
   EXPECT_TRUE(mLayer->mTileIcons.isNull());
   run("setTileIcons(pairMap)");
   EXPECT_EQ(mLayer->mTileIcons.getPointer(), mPair);

   run("setGridActive(1)");
   run("setCustomIconActive(1)");
   run("setScriptIconActive(true)");
   EXPECT_TRUE(mLayer->mGridActive && mLayer->mCustomIconActive && mLayer->mScriptIconActive);

   // With no blink time given, the cursor uses 0.25 seconds and starts out shown.
   run("setCursorIconActive(1)");
   EXPECT_FLOAT_EQ(mLayer->mCursorBlinkTime, 0.25f);
   EXPECT_TRUE(mLayer->mCursorShown);
   // Seven ticks make 0.224 seconds, still short of 0.25; the eighth makes 0.256 and flips the
   // cursor.
   tick(7);
   EXPECT_TRUE(mLayer->mCursorShown);
   tick();   // the eighth tick takes the timer below zero
   EXPECT_FALSE(mLayer->mCursorShown);
   // The hidden phase lasts as long as the shown one, again flipping on the eighth tick.
   tick(7);
   EXPECT_FALSE(mLayer->mCursorShown);
   tick();
   EXPECT_TRUE(mLayer->mCursorShown);

   // Brings the cursor into its hidden phase on purpose, so that the next call has something to
   // change.
   tick(8);
   ASSERT_FALSE(mLayer->mCursorShown);
   // Moving the cursor shows it at once, so a move made during the hidden phase is visible without
   // waiting for the timer.
   run("setCursorPosition(2, 3)");
   EXPECT_TRUE(mLayer->mCursorShown);
   EXPECT_EQ(mLayer->mCursorX, 2u);
   EXPECT_EQ(mLayer->mCursorY, 3u);
   tick(7);
   EXPECT_TRUE(mLayer->mCursorShown);
   run("setCursorPosition(\"1 1\")");
   EXPECT_EQ(mLayer->mCursorX, 1u);

   // An explicit blink time replaces the default: three ticks make 0.096 seconds, under 0.1, and
   // the fourth makes 0.128 and hides the cursor.
   run("setCursorIconActive(1, 0.1)");
   tick(3);
   EXPECT_TRUE(mLayer->mCursorShown);
   tick();
   EXPECT_FALSE(mLayer->mCursorShown);
}

// Compares the console registrations with a fixed table, then uses the same table to call each
// method with argument counts just outside its limits.
TEST_F(K2DTileLayerScrollTest, LayerMethodsAreRegistered)
{
   // A row holds the method name, the smallest and largest argument count, and the usage text. The
   // counts include the method name and the object, so the 4 of setWrap means two script
   // arguments, and the 3 to 4 of setPanPosition allows one string pair or two numbers.
   const RegistrationRow rows[] = {
      {"createLayer", 6, 6, "(int tileCountX, int tileCountY, float tileSizeX, float tileSizeY) - Creates a tile layer.\n@param tileCountX The number of tiles in the X direction\n@param tileCountY The number of tiles in the Y direction\n@param tileSizeX The width of an individual tile\n@param tileSizeY The height of an individual tile\n@return No return value."},
      {"clearLayer", 2, 2, "() Deletes All Layer Tiles.\n@return No return value."},
      {"resetLayer", 2, 2, "() Resets dynamic properties of the Tile-Layer.\n@return No return value."},
      {"setTileCountX", 3, 3, "(int TileCountX)\n@param TileCountX The new number of tiles in the X direction\n@return No return value."},
      {"setTileCountY", 3, 3, "(int TileCountY)\n@param TileCountY The new number of tiles in the Y direction\n@return No return value."},
      {"getTileCountX", 2, 2, "() - Get the number of tiles in the X direction\n@return (int TileCountX) The number of tiles in the X direction"},
      {"getTileCountY", 2, 2, "() - Get the number of tiles in the Y direction\n@return (int TileCountY) The number of tiles in the Y direction"},
      {"getTileCount", 2, 2, "() - Gets Tile Count.\n@return (k2dVector count) A two-element vector with the number of tiles in the X and Y direction"},
      {"resizeLayer", 3, 4, "(int TileCountX, int TileCountY) - Resize Tile Layer.\n@param TileCountX The new number of tiles in the X direction\n@param TileCountY The new number of tiles in the Y direction\n@return No return value."},
      {"clearTile", 3, 4, "(int tileX, int tileY ) - Clears a Tile.\n@param tileX The X coordinate of the tile to clear\n@param tileY The Y coordinate of the tile to clear\n@return No return value."},
      {"setStaticTile", 4, 6, "(int tileX, int tileY, string imageMapName, [int frame] ) - Sets a Static Tile.\n@param tileX The X coordinate of the tile to set\n@param tileY The Y coordinate of the tile to set\n@param imageMapName The imagemap to set the tile to\n@param frame The frame of the imagemap to use\n@return Returns true on success."},
      {"setAnimatedTile", 4, 6, "(int tileX, int tileY, string animationName, [bool forceUnique]) - Sets an Animated Tile.\n@param tileX The X coordinate of the tile to set\n@param tileY The Y coordinate of the tile to set\n@param animationName The animation to set the tile to\n@param forceUnique\n@return Return true on success"},
      {"setActiveTile", 4, 6, "(int tileX, int tileY, string activeTileClass, [string activeTileDatablockName]) - Sets an Active Tile.\n@param tileX the X coordinate of the tile to set\n@param tileY the Y coordinate of the tile to set\n@param activeTileClass The class of the active tile\n@param activeTileDatablockName The datablock for the active tile\n@return Returns ID of tile or 0 on fail."},
      {"setTileFlip", 5, 6, "(int tileX, int tileY, bool flipHorz, bool flipVert) - Sets Tile Flipping.\n@param tileX The X coordinate of the tile\n@param tileY The Y coordinate of the tile\n@param flipHorz Whether to flip the tile horizontally\n@param flipVert Whether to flip the tile vertically\n@return Returns true on success."},
      {"setTileScript", 4, 6, "(int tileX, int tileY, string script) - Sets a Script on a Tile.\n@param tileX The X coordinate of the tile to set\n@param tileY The Y coordinate of the tile to set\n@param script The script to assign to the tile\n\n@return Returns true on success."},
      {"setTileCustomData", 4, 5, "(int tileX, int tileY, string data) - Sets custom data on a Tile.\n@param tileX The X coordinate of the tile to set\n@param tileY The Y coordinate of the tile to set\n@param data The custom data to assign to the tile\n@return Returns true on success."},
      {"getTileType", 3, 4, "(int tileX, int tileY ) - Gets a tile type.\n@param tileX the X coordinate of the tile\n@param tileY the Y coordinate of the tile\n@return (string tileType) The type of the tyle (static, animated, active)"},
      {"getTileFlip", 3, 4, "(int tileX, int tileY ) - Gets a tile flip options.\n@param tileX The X coordinate of the tile\n@param tileY The Y coordinate of the tile\n@return (k2dVector flip) A two element vector that gives you the flipX and flipY values"},
      {"getTileScript", 3, 4, "(int tileX / int tileY ) - Gets a tile script.\n@param tileX The X coordinate of the tile\n@param tileY The Y coordinate of the tile\n@return (string script) The tileScript assigned to the tile"},
      {"getTileScriptActioned", 3, 4, "(int tileX, int tileY) - Gets a tile script actioned-flag.\n@param tileX The X coordinate of the tile\n@param tileY The Y coordinate of the tile\n@return (bool actioned-flag) Whether the script actioned-flag has been set"},
      {"getTileCustomData", 3, 4, "(int tileX, int tileY ) - Gets a tile custom-data.\n@param tileX The X coordinate of the tile\n@param tileY The Y coordinate of the tile\n@return (string data) The custom data from the tile"},
      {"setWrapX", 3, 3, "(bool wrapX) - Sets Wrap Options.\n@param wrapX Whether to wrap in the X direction\n@return No return value."},
      {"setWrapY", 3, 3, "(bool wrapY) - Sets Wrap Options.\n@param wrapY Whether to wrap in the Y direction\n@return No return value."},
      {"setWrap", 4, 4, "(bool wrapX, bool wrapY) - Sets Wrap Options.\n@param wrapX Whether to wrap in the X direction\n@param wrapY Whether to wrap in the Y direction\n@return No return value."},
      {"getWrapX", 2, 2, "() - Get Wrap Options.\n@return (bool wrapX) Whether the tilelayer wraps in the X direction"},
      {"getWrapY", 2, 2, "() - Get Wrap Options.\n@return (bool wrapY) Whether the tilelayer wraps in the Y direction"},
      {"setPanPositionX", 3, 3, "(float panX) - Set the X pan position\n@param panX The X pan value\n@return No return value."},
      {"setPanPositionY", 3, 3, "(float panY) - Set the Y pan position\n@param panY The Y pan value\n@return No return value."},
      {"getPanPositionX", 2, 2, "() - Get the X pan position\n@return (float panX) The X pan position"},
      {"getPanPositionY", 2, 2, "() - Get the Y pan position\n@return (float panY) The Y pan position"},
      {"setPanPosition", 3, 4, "(float panX, float panY) - Sets Pan Position.\n@param panX The X pan value\n@param panY The Y pan value\n@return No return value."},
      {"setAutoPanX", 3, 3, "(float autoPanX) - Set the auto-pan in the X direction\n@param autoPanX The rate of horizontal panning\n@return No return value."},
      {"setAutoPanY", 3, 3, "(float autoPanY) - Set the auto-pan in the Y direction\n@param autoPanY The rate of vertical panning\n@return No return value."},
      {"getAutoPanX", 2, 2, "() - Get the auto-pan rate\n@return (float autoPanX) The rate of horizontal panning"},
      {"getAutoPanY", 2, 2, "() - Get the auto-pan rate\n@return (float autoPanY) The rate of vertical panning"},
      {"setAutoPan", 3, 4, "(float autoPanX, float autoPanY) - Sets Auto-Pan.\n@param autoPanX The rate of horizontal panning\n@param autoPanY The rate of vertical panning\n@return No return value."},
      {"setAutoPanPolar", 4, 4, "(float angle, float panSpeed) - Sets Auto-Pan Polarwise.\n@param angle The direction of panning\n@param panSpeed The speed to pan in that direction\n@return No return value."},
      {"setTileSizeX", 3, 3, "(float sizeX) - Set the tile size\n@param sizeX The width of an individual tile\n@return No return value."},
      {"setTileSizeY", 3, 3, "(float sizeY) - Set the tile size\n@param sizeY The height of an individual tile\n@return No return value."},
      {"getTileSizeX", 2, 2, "() - Get the width of an individual tile\n@return (float sizeX) The width of an individual tile"},
      {"getTileSizeY", 2, 2, "() - Get the height of an individual tile\n@return (float sizeY) The height of an individual tile"},
      {"setTileSize", 3, 4, "(float tileSizeX, float tileSizeY) - Sets Tile Size.\n@param sizeX The width of an individual tile\n@param sizeY The height of an individual tile\n@return No return value."},
      {"getTileSize", 2, 2, "() - Gets Tile Size.\n@return (k2dVector size) A two-element vector with the width and height of an individual tile"},
      {"setGridActive", 3, 3, "(bool status) - Set grid-lines status.\n@param status Whether the grid-lines are on or off\n@return No return value."},
      {"setCustomIconActive", 3, 3, "(bool status) - Set custom-data-icon status.\n@param status Whether the custom data icon is active or not\n@return No return value."},
      {"setScriptIconActive", 3, 3, "(bool status) - Set script-icon status.\n@param status Whether or not the script-icon is active\n@return No return value."},
      {"setCursorIconActive", 3, 4, "(bool status, float blinkTime) - Set cursor-icon status.\n@param status Whether the cursor is active\n@param blinkTime The cursors blink time\n@return No return value."},
      {"setCursorPosition", 3, 4, "(int tileX, int tileY) - Set cursor position.\n@param tileX The X coordinate to position the cursor at\n@param tileY the Y coordinate to position the cursor at\n@return No return value."},
      {"setTileIcons", 3, 3, "(string tileIconImageMap) - Set tile-icons imagemap.\n@param tileIconImageMap The imagemap to use for the tile icons\n@return No return value."},
   };
   // The class name goes through the string table because the namespace lookup works on interned
   // names.
   expectRegistrations(Namespace::find(StringTable->insert("k2dTileLayer")), rows);

   // One argument too few and one too many are refused by the console.
   for (const RegistrationRow& row : rows)
   {
      // For setTileSize, with limits 3 and 4, this tries 2 and 5, which are calls with no
      // arguments and with three.
      for (S32 argc : {row.minArgs - 1, row.maxArgs + 1})
      {
         // Two slots are taken by the method name and the object, so a method that needs no
         // arguments has no shorter call to try; its overlong call is still made.
         if (argc < 2)
            continue;
         std::string args;
         // Starts at 2 to skip those two slots: an argc of 5 builds "1, 1, 1". The values hardly
         // matter, since the count alone must stop the call.
         for (S32 i = 2; i < argc; ++i)
            args += std::string(i > 2 ? ", " : "") + "1";
         ConsoleCapture capture;
         run(std::string(row.name) + "(" + args + ")");
         bool usage = false;
         // Other lines in the output are tolerated. The "::" before the name and the " - " after
         // it make the whole name match, so a message for setTileSizeX cannot pass for
         // setTileSize.
         for (const std::string& text : capture.texts())
            usage = usage || text.find(std::string("::") + row.name + " - wrong number of arguments.") != std::string::npos;
         EXPECT_TRUE(usage) << row.name << " with " << argc;
      }
   }
   // Had a refused createLayer or resizeLayer run with its arguments of 1, the tile count would
   // have changed; the original 4 by 4 shows that they were stopped before doing any work.
   EXPECT_EQ(call("getTileCount()"), "4 4");
}
}
