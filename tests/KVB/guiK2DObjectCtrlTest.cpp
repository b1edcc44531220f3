// The scene-object button on the headless canvas: the margin frame, a
// sprite drawn with its aspect kept, objects that are not scene objects or
// are deleted, degenerate sizes and margins, the caption, the pointer
// callbacks and a clean GL state after the frame.

#include <gtest/gtest.h>

#include <string>

#include "../console/simTestSupport.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dStaticSprite.h"
#include "K2D/k2dUtility.h"
#include "KVB/guiK2DObjectCtrl.h"
#include "dgl/textureTestSupport.h"
#include "gui/core/guiCanvasTestKit.h"
#include "platform/platformGL.h"

namespace
{
// Pixel checks compare against these exactly, so kFill and kFillNA must stay equal to the
// fillColor and fillColorNA strings of ButtonProfile in SetUp, and kRed fills the whole test
// image.
const ColorI kRed(255, 0, 0, 255);
const ColorI kFill(0, 0, 200, 255);
const ColorI kFillNA(0, 160, 0, 255);

// Puts one 2 x 1 red sprite into a scene and one 100 x 100 button at the canvas origin, so button
// coordinates and canvas pixels are the same numbers. Tests change the button through script or
// directly, run a frame, then read pixels back.
class ObjectButtonTest : public CanvasTest
{
protected:
   // Looked up by name in SetUp and not owned here. A test that deletes Button or Red from script
   // must go on by name, because these pointers are not cleared.
   guiK2DObjectCtrl* button = nullptr;
   k2dStaticSprite* sprite = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      // Done again in TearDown, so the scene graph globals are reset on both sides of every test.
      k2dResetSceneGraphGlobals();
      Con::setBoolVariable("$pref::K2D::imageMapEchoErrors", true);
      // The image has to exist before the datablock below names it. Being one flat colour, it
      // allows exact comparisons wherever the sprite is scaled to.
      env.addFile("img/red.png", TextureTests::flatPng(8, 8, kRed));
      eval("datablock k2dImageMapDatablock(redMap) { imageName = \"img/red.png\"; imageMode = FULL; "
           "filterMode = NONE; };");
      eval("new GuiControlProfile(RootProfile) { modal = true; opaque = true; fillColor = \"40 40 40\"; };");
      eval("new GuiControlProfile(ButtonProfile) { modal = true; opaque = true; fillColor = \"0 0 200\"; "
           "fillColorHL = \"200 200 0\"; fillColorNA = \"0 160 0\"; fontType = \"DejaVu Sans\"; fontSize = 12; "
           "fontColor = \"255 255 255\"; };");
      eval("new k2dSceneGraph(ButtonScene);");
      eval("new k2dStaticSprite(Red) { scenegraph = ButtonScene; imageMap = redMap; size = \"2 1\"; "
           "position = \"0 0\"; };");
      eval("new GuiControl(Root) { profile = RootProfile; extent = \"640 480\"; };");
      // A margin of 4 leaves 100 - 2 * 4 = 92 pixels inside, columns and rows 4 to 95. The
      // expected numbers in the tests rest on this.
      eval("new guiK2DObjectCtrl(Button) { profile = ButtonProfile; position = \"0 0\"; extent = \"100 100\"; "
           "renderMargin = 4; };");
      eval("Root.add(Button); Canvas.setContent(Root);");
      // The pointer rests away from the button.
      CanvasKit::postMouseMove(400, 300);
      Sim::findObject("Button", button);
      Sim::findObject("Red", sprite);
      // A fatal failure in SetUp keeps the test body from running, so the tests can use both
      // pointers unchecked.
      ASSERT_NE(button, nullptr);
      ASSERT_NE(sprite, nullptr);
   }
   void TearDown() override
   {
      CanvasTest::TearDown();
      k2dResetSceneGraphGlobals();
   }

   void frame() { CanvasKit::runFrames(1, 16); }
   ColorI at(S32 x, S32 y) { return CanvasKit::readPixel(x, y); }
   /// Pixels of that colour in the rectangle.
   S32 count(const RectI& r, const ColorI& c) { return CanvasKit::countPixels(r, c); }
   /// The rows of column x that are red.
   std::pair<S32, S32> redRows(S32 x)
   {
      // Stays {-1, -1} when the column holds no red. Only the outermost red rows are kept, so a
      // gap between them would not show in the result.
      S32 first = -1, last = -1;
      for (S32 y = 0; y < 100; y++)
         if (at(x, y) == kRed)
         {
            if (first < 0)
               first = y;
            last = y;
         }
      return {first, last};
   }
};
}

TEST_F(ObjectButtonTest, DrawsTheSpriteInsideTheMarginWithItsAspectKept)
{
   button->setSceneObject("Red");
   // The getter answers with the object's id as text, although the object was chosen by name.
   EXPECT_STREQ(std::to_string(sprite->getId()).c_str(), eval("return Button.getSceneObject();"));
   frame();
   // Zero is GL_NO_ERROR; anything else means a GL call up to here left an error behind.
   EXPECT_EQ(0u, (U32)glGetError());

   // The margin frame shows the fill colour, the inside the disabled fill.
   for (S32 x : {0, 3})
      EXPECT_EQ(kFill, at(x, 50)) << x;
   EXPECT_EQ(kFill, at(50, 1));
   // Column 98 lies in the right margin, which covers 96 to 99.
   EXPECT_EQ(kFill, at(98, 50));
   EXPECT_EQ(kFillNA, at(10, 10));
   // Rows 25 and 75 lie just above and below the sprite, so the disabled fill must show there even
   // in the middle column.
   EXPECT_EQ(kFillNA, at(50, 25));
   EXPECT_EQ(kFillNA, at(50, 75));

   // A 2 x 1 sprite across the 92-wide inside: rows 27 to 72, all columns.
   for (S32 x : {4, 30, 50, 95})
   {
      // The width of 92 gives a height of 92 / 2 = 46. The other 46 rows are split into 23 above
      // and 23 below: 4 + 23 = 27 is the first red row and 27 + 46 - 1 = 72 the last. One row of
      // rounding is allowed.
      auto [first, last] = redRows(x);
      EXPECT_NEAR(27, first, 1) << x;
      EXPECT_NEAR(72, last, 1) << x;
   }
   // The sprite fills the inside from edge to edge, so one column too many on either side would
   // put red into these margin strips.
   EXPECT_EQ(0, count(RectI(0, 0, 4, 100), kRed));
   EXPECT_EQ(0, count(RectI(96, 0, 4, 100), kRed));
   EXPECT_EQ(kRed, at(5, 50));
   EXPECT_EQ(kRed, at(94, 50));
}

TEST_F(ObjectButtonTest, ObjectsThatAreNotSceneObjectsShowNothing)
{
   // A real object that can be found by name but is of the wrong class, unlike the empty and the
   // unknown name in the list.
   eval("new ScriptObject(NotASprite);");
   for (const char* name : {"NotASprite", "", "NoSuchObject"})
   {
      SCOPED_TRACE(name);
      // Starting from a valid object shows that a bad name drops the earlier choice instead of
      // leaving it in place.
      button->setSceneObject("Red");
      button->setSceneObject(name);
      // Already empty before the frame; the name field is checked only after it.
      EXPECT_STREQ("", eval("return Button.getSceneObject();"));
      frame();
      EXPECT_EQ(0, count(RectI(0, 0, 100, 100), kRed));
      // Without an object the disabled fill behind the picture is missing as well, not just the
      // sprite.
      EXPECT_EQ(0, count(RectI(4, 4, 92, 92), kFillNA));
      // The name field is cleared once a frame finds no object.
      EXPECT_STREQ("", eval("return Button.sceneObject;"));
   }
   // The field applied by the inspector chooses the object too.
   eval("Button.sceneObject = Red;");
   button->inspectPostApply();
   EXPECT_STREQ(std::to_string(sprite->getId()).c_str(), eval("return Button.getSceneObject();"));
}

TEST_F(ObjectButtonTest, ADeletedSpriteEmptiesThePictureAtTheNextFrame)
{
   eval("Button.setSceneObject(Red);");
   frame();
   // Proves the sprite was visible, as otherwise the zero count after the deletion would mean
   // nothing.
   ASSERT_GT(count(RectI(0, 0, 100, 100), kRed), 0);
   EXPECT_STREQ("Red", eval("return Button.sceneObject;"));
   eval("Red.delete();");
   // The getter notices the deletion at once, whereas the stored name is expected to be empty only
   // after the next frame.
   EXPECT_STREQ("", eval("return Button.getSceneObject();"));
   frame();
   EXPECT_EQ(0, count(RectI(0, 0, 100, 100), kRed));
   EXPECT_STREQ("", eval("return Button.sceneObject;"));
   EXPECT_EQ(0u, (U32)glGetError());
}

TEST_F(ObjectButtonTest, DegenerateSizesAndMarginsDrawNoPicture)
{
   // A size of 0 is kept by the object as a tiny one: "0 0" is square,
   // "0 1" and "2 0" leave no pixel across one axis.
   struct Case
   {
      const char* size;
      // The inside is 100 - 2 * margin wide: 92 for 4, 0 for 50, -20 for 60 and 106 for -3.
      S32 margin;
      S32 red;   ///< -1 for "some"
   } cases[] = {{"0 1", 4, 0},   {"2 0", 4, 0},   {"0 0", 4, 92 * 92},
                {"2 1", 50, 0},  {"2 1", 60, 0},  {"2 1", -3, -1}};
   button->setSceneObject("Red");
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.size) + " margin " + std::to_string(c.margin));
      // Both values are set in every case, so nothing carries over from the case before.
      eval(std::string("Red.size = \"") + c.size + "\"; Button.renderMargin = " + std::to_string(c.margin) + ";");
      frame();
      EXPECT_EQ(0u, (U32)glGetError());
      if (c.red < 0)
         // A negative margin grows the picture area past the button.
         EXPECT_GT(count(RectI(0, 0, 100, 100), kRed), 0);
      else
         EXPECT_EQ(c.red, count(RectI(0, 0, 100, 100), kRed));
   }
}

TEST_F(ObjectButtonTest, TheCaptionLiesInTheLowerPart)
{
   // With no object chosen the whole button has the fill colour, which leaves the caption as the
   // one source of other pixels.
   eval("Button.setSceneObject(\"\"); Button.setCaption(\"Wxy\");");
   frame();
   // Text pixels are whatever is not the fill colour.
   const S32 upperText = 100 * 50 - count(RectI(0, 0, 100, 50), kFill);
   const S32 lowerText = 100 * 50 - count(RectI(0, 50, 100, 50), kFill);
   EXPECT_EQ(0, upperText);
   // A low bound that proves glyphs were drawn without tying the test to their exact shapes.
   EXPECT_GT(lowerText, 20);
   // Without a caption none of it.
   eval("Button.setCaption(\"\");");
   frame();
   EXPECT_EQ(100 * 100, count(RectI(0, 0, 100, 100), kFill));
}

TEST_F(ObjectButtonTest, PointerCallbacksAndTheDoublePress)
{
   // The handlers append to one string, so the checks cover the order and the number of calls, not
   // just that they happened.
   eval("$heard = \"\"; function Button::onDoubleClick(%this) { $heard = $heard @ \"double \"; }"
        "function Button::onMouseEnter(%this) { $heard = $heard @ \"enter \"; }"
        "function Button::onMouseLeave(%this) { $heard = $heard @ \"leave \"; }"
        "function Button::onMouseDragged(%this) { $heard = $heard @ \"dragged \"; }");
   frame();
   CanvasKit::postMouseMove(50, 50);
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postPointerButton(256, false);
   // One press and release makes no double click; only the entering has been heard.
   EXPECT_STREQ("enter ", eval("return $heard;"));
   // The second press follows at once on the same spot, which makes it the double press.
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postPointerButton(256, false);
   EXPECT_STREQ("enter double ", eval("return $heard;"));
   CanvasKit::postPointerButton(256, true);
   // Axis movement while the button is held is heard as one drag. The press before it adds no
   // second "double".
   CanvasKit::postPointerAxis(523, 3.0f);
   CanvasKit::postPointerButton(256, false);
   CanvasKit::postMouseMove(300, 300);
   EXPECT_STREQ("enter double dragged leave ", eval("return $heard;"));
}

TEST_F(ObjectButtonTest, ThirtySixPiecesDrawTheLooksFromTheBorderSets)
{
   // Four nine-piece sets of flat colours: normal, hover, pressed, picture.
   const ColorI sets[4] = {ColorI(200, 0, 0, 255), ColorI(0, 200, 200, 255), ColorI(200, 0, 200, 255),
                           ColorI(90, 90, 90, 255)};
   GuiTests::BitmapArrayImage image;
   // Four bands of nine pieces give the 36 pieces; the order of the bands decides which look each
   // set serves.
   for (const ColorI& c : sets)
      image.bands.push_back(std::vector<GuiTests::Piece>(9, GuiTests::Piece{4, 4, c}));
   env.addFile("img/sets.png", image.png());
   eval("new GuiControlProfile(SetProfile) { modal = true; opaque = true; bitmap = \"img/sets\"; "
        "fontType = \"DejaVu Sans\"; fontSize = 12; };");
   // The pieces are counted when the button wakes.
   eval("Button.delete(); new guiK2DObjectCtrl(Sets) { profile = SetProfile; extent = \"100 100\"; "
        "renderMargin = 4; }; Root.add(Sets); Sets.setSceneObject(Red);");
   frame();
   // Column 1 lies in the margin, where the set follows the button's state. The point (10, 10)
   // lies inside, where the picture set is used.
   EXPECT_EQ(sets[0], at(1, 50));
   EXPECT_EQ(sets[3], at(10, 10));
   EXPECT_EQ(kRed, at(50, 50));
   CanvasKit::postMouseMove(50, 50);
   frame();
   EXPECT_EQ(sets[1], at(1, 50));
   // The pointer is moved away afterwards, so the pressed set at the next check comes from the on
   // state and not from hovering.
   eval("Sets.setStateOn(true);");
   CanvasKit::postMouseMove(400, 300);
   frame();
   EXPECT_EQ(sets[2], at(1, 50));
   EXPECT_EQ(sets[3], at(10, 10));
}

TEST_F(ObjectButtonTest, ACallbackThatDeletesTheButtonEndsItsHandling)
{
   for (const char* method : {"onMouseEnter", "onDoubleClick"})
   {
      SCOPED_TRACE(method);
      eval(std::string("new guiK2DObjectCtrl(Doomed) { profile = ButtonProfile; position = \"200 0\"; "
                       "extent = \"100 100\"; }; Root.add(Doomed); function Doomed::") +
           method + "(%this) { %this.delete(); }");
      frame();
      CanvasKit::postMouseMove(250, 50);
      // Entering may already have deleted the control, and then no press is sent. Otherwise the
      // second round supplies the double press.
      for (int i = 0; i < 2 && Sim::findObject("Doomed"); i++)
      {
         CanvasKit::postPointerButton(256, true);
         CanvasKit::postPointerButton(256, false);
      }
      EXPECT_EQ(nullptr, Sim::findObject("Doomed"));
      // Moves the pointer off the area, so that the next pass enters its new control afresh.
      CanvasKit::postMouseMove(400, 300);
      frame();
      // Script functions outlive the control. Without the empty replacement, the deleting
      // onMouseEnter would also hit the next Doomed before its double press.
      eval(std::string("function Doomed::") + method + "(%this) {}");
   }
}

TEST_F(ObjectButtonTest, RegistrationAndFields)
{
   // Name, least and greatest argument count, usage text. The counts include the function name and
   // the object, so a method without arguments has 2.
   const RegistrationRow methods[] = {
      {"setSceneObject", 3, 3,
       "(string obj) Set the K2D sceneObject displayed in the control.@param obj Either the object's ID or its "
       "name.@return No return value."},
      {"getSceneObject", 2, 2, "() \n@return Returns displaying sceneobject id"},
      {"setCaption", 3, 3, "(string caption) Sets the object caption to specified string.\n@return No return value."},
   };
   expectRegistrations(Con::lookupNamespace(StringTable->insert("guiK2DObjectCtrl")), methods);
   EXPECT_STREQ("RadioButton", eval("return Button.buttonType;"));
   EXPECT_STREQ("0", eval("return Button.getValue();"));
   // This is the value given in SetUp, not a default.
   EXPECT_STREQ("4", eval("return Button.renderMargin;"));
   EXPECT_TRUE(button->isActive());
}
