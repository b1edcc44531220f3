// The canvas's frames on the headless view: window sizing, the clear
// colour, the cursor marker and cursor objects, frame skipping with the
// pre-render pass, tooltip timing and placement, and device failures.

#include <gtest/gtest.h>

#include "dgl/textureTestSupport.h"
#include "game/demoGame.h"
#include "gui/core/guiCanvasTestKit.h"
#include "gui/core/guiTextCtrl.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/linuxOpenGLDevice.h"

namespace
{
const ColorI kRed(255, 0, 0, 255);
const ColorI kBlack(0, 0, 0, 255);

class CanvasFrameTest : public CanvasTest
{
protected:
   GuiControlProfile* profileWithFont(const char* name)
   {
      GuiControlProfile* p = make<GuiControlProfile>(name);
      p->mFontType = StringTable->insert("DejaVu Sans");
      p->mFontSize = 12;
      p->mFontColors[0] = ColorI(255, 255, 255, 255);
      return p;
   }

   GuiControl* control(GuiControlProfile* profile, const RectI& bounds, GuiControl* parent = nullptr)
   {
      GuiControl* c = new GuiControl;
      c->mProfile = profile;
      EXPECT_TRUE(c->registerObject());
      c->resize(bounds.point, bounds.extent);
      if (parent)
         parent->addObject(c);
      return c;
   }

   S32 all(const ColorI& color) { return CanvasKit::countPixels(RectI(0, 0, 480, 480), color); }
};

/// The "OpenGL" device, counting what it presents.
class CountingDevice : public OpenGLDevice
{
public:
   static S32 presents;
   void swapBuffers() override
   {
      presents++;
      OpenGLDevice::swapBuffers();
   }
};
S32 CountingDevice::presents = 0;

/// An "OpenGL" device that lists no screen mode.
class NoModesDevice : public OpenGLDevice
{
public:
   void initDevice() override { mResolutionList.clear(); }
};
}

TEST_F(CanvasFrameTest, TheWindowIsSquareAndTopLevelChildrenKeepItsSize)
{
   GuiControl* content = control(nullptr, RectI(10, 10, 100, 100));
   Canvas->setContentControl(content);
   EXPECT_EQ(Point2I(0, 0), content->getPosition());
   EXPECT_EQ(Point2I(480, 480), content->getExtent());
   content->resize(Point2I(5, 6), Point2I(200, 100));
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(Point2I(0, 0), content->getPosition());
   EXPECT_EQ(Point2I(480, 480), content->getExtent());
   EXPECT_EQ(RectI(0, 0, 480, 480), Canvas->getBounds());
}

TEST_F(CanvasFrameTest, TheClearColourIsTheCanvasProfileFillOrOpaqueBlack)
{
   Canvas->showCursor(false);
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(480 * 480, all(kBlack));

   GuiControlProfile* p = make<GuiControlProfile>("CanvasProfile");
   p->mFillColor = ColorI(10, 200, 30, 255);
   Canvas->setControlProfile(p);
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(480 * 480, all(ColorI(10, 200, 30, 255)));
}

TEST_F(CanvasFrameTest, TheRedMarkerShowsTheCursorWithoutACursorObject)
{
   Canvas->setCursorPos(Point2I(100, 120));
   CanvasKit::runFrames(1, 16);
   const RectI around(98, 118, 6, 6);
   EXPECT_GT(CanvasKit::countPixels(around, kRed), 0);
   EXPECT_EQ(CanvasKit::countPixels(RectI(0, 0, 480, 480), kRed), CanvasKit::countPixels(around, kRed));

   Canvas->showCursor(false);
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(0, all(kRed));

   // With the cursor off nothing is drawn either.
   Canvas->showCursor(true);
   Canvas->setCursorON(false);
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(0, all(kRed));
}

TEST_F(CanvasFrameTest, ACursorObjectIsDrawnAtThePositionLessItsHotSpot)
{
   const ColorI green(0, 255, 0, 255);
   env.addFile("art/arrow.png", TextureTests::pngOf(8, 8, [&](U32, U32) { return green; }));
   GuiCursor* arrow = new GuiCursor;
   arrow->setDataField(StringTable->insert("bitmapName"), nullptr, "art/arrow");
   arrow->setDataField(StringTable->insert("hotSpot"), nullptr, "3 2");
   ASSERT_TRUE(arrow->registerObject("Arrow"));
   Con::evaluate("Canvas.setCursor(Arrow);", false, nullptr);
   Canvas->setCursorPos(Point2I(100, 100));
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(64, CanvasKit::countPixels(RectI(97, 98, 8, 8), green));
   EXPECT_EQ(64, all(green));
   EXPECT_EQ(0, all(kRed));
}

TEST_F(CanvasFrameTest, FrameSkipPresentsEveryNthFrameAndStillRunsThePreRenderPass)
{
   // The canvas again, on a device that counts what it presents.
   Canvas->deleteObject();
   Video::init();
   OpenGLDevice* device = new CountingDevice;
   device->initDevice();
   Video::installDevice(device);
   ASSERT_TRUE(dAtob(Con::evaluate("return createCanvas(\"skip\");", false, nullptr)));

   initGameVariables();
   Con::setIntVariable("$frameSkip", 3);
   gFrameCount = 0;
   CountingDevice::presents = 0;

   GuiControlProfile* labels = profileWithFont("LabelProfile");
   GuiControl* content = control(nullptr, RectI(0, 0, 480, 480));
   GuiTextCtrl* label = new GuiTextCtrl;
   label->mProfile = labels;
   label->setDataField(StringTable->insert("Variable"), nullptr, "$Label::value");
   ASSERT_TRUE(label->registerObject());
   label->resize(Point2I(10, 10), Point2I(200, 20));
   content->addObject(label);
   Con::setVariable("$Label::value", "one");
   Canvas->setContentControl(content);
   Canvas->showCursor(false);

   CanvasKit::runFrames(7, 16);
   EXPECT_EQ(3, CountingDevice::presents);   // frames 0, 3 and 6
   EXPECT_EQ(7u, gFrameCount);

   // Frame 7 is pre-render only: the label follows its variable, the
   // buffer holds only the clear colour, and nothing is presented.
   Con::setVariable("$Label::value", "two");
   CanvasKit::runFrames(1, 16);
   EXPECT_STREQ("two", label->getText());
   EXPECT_EQ(480 * 480, all(kBlack));
   EXPECT_EQ(3, CountingDevice::presents);
   Con::setIntVariable("$frameSkip", 0);
}

TEST_F(CanvasFrameTest, TooltipsWaitTheHoverTimeAndFollowAtOnceOnANeighbour)
{
   CanvasKit::setRealTime(0);
   GuiControlProfile* tips = profileWithFont("TipProfile");
   tips->mFillColor = ColorI(20, 40, 200, 255);
   tips->mBorderColor = ColorI(20, 40, 200, 255);
   GuiControlProfile* modal = profileWithFont("ModalProfile");
   modal->mModal = true;
   modal->mFontColors[0] = tips->mFillColor;
   GuiControl* content = control(nullptr, RectI(0, 0, 480, 480));
   GuiControl* a = control(modal, RectI(0, 0, 100, 100), content);
   GuiControl* b = control(modal, RectI(100, 0, 100, 100), content);
   for (GuiControl* c : {a, b})
   {
      c->mTooltipProfile = tips;
      c->setDataField(StringTable->insert("tooltip"), nullptr, "Tip");
   }
   Canvas->setContentControl(content);
   Canvas->showCursor(false);
   tips->incRefCount();
   GFont* font = tips->getFont();
   ASSERT_NE(font, nullptr);
   const S32 w = (S32)font->getStrWidth((const UTF8*)"Tip") + 8, h = (S32)font->getHeight() + 4;
   const ColorI fill = tips->mFillColor;
   // A tip at (x, y): every fill pixel of the frame lies in the box, and its
   // margins around the text (2 rows above and below, 3 columns at the
   // left, where a glyph may lean, and 4 at the right) are exactly the fill.
   auto tipAt = [&](S32 x, S32 y) {
      const S32 inBox = CanvasKit::countPixels(RectI(x, y, w, h), fill);
      return inBox > 0 && inBox == all(fill) && CanvasKit::countPixels(RectI(x, y, w, 2), fill) == 2 * w &&
             CanvasKit::countPixels(RectI(x, y + h - 2, w, 2), fill) == 2 * w &&
             CanvasKit::countPixels(RectI(x, y, 3, h), fill) == 3 * h &&
             CanvasKit::countPixels(RectI(x + w - 4, y, 4, h), fill) == 4 * h;
   };

   // The first frame over a is the hover start; the tip waits 1000 ms of
   // real time from there, even this close to the clock's start.
   CanvasKit::postMouseMove(50, 50);
   CanvasKit::runFrames(1, 100);   // real 100: hover starts
   EXPECT_EQ(0, all(fill));
   CanvasKit::runFrames(1, 100);   // real 200: no tip has shown yet
   EXPECT_EQ(0, all(fill));
   CanvasKit::runFrames(1, 899);   // real 1099
   EXPECT_EQ(0, all(fill));
   CanvasKit::runFrames(1, 1);     // real 1100: due
   EXPECT_TRUE(tipAt(50, 72));

   // The neighbour, entered while a tip shows: its tip comes at once (the
   // frame that sees the change only records it).
   CanvasKit::postMouseMove(150, 50);
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(0, all(fill));
   CanvasKit::runFrames(1, 16);
   EXPECT_TRUE(tipAt(150, 72));

   // Near the right and bottom edges the box flips.
   a->resize(Point2I(0, 0), Point2I(100, 100));
   GuiControl* corner = control(modal, RectI(380, 380, 100, 100), content);
   corner->mTooltipProfile = tips;
   corner->setDataField(StringTable->insert("tooltip"), nullptr, "Tip");
   CanvasKit::postMouseMove(470, 470);
   CanvasKit::runFrames(1, 16);
   CanvasKit::runFrames(1, 16);
   const S32 textW = w - 8;
   EXPECT_TRUE(tipAt(480 - textW - 13, 470 - h - 5));
   tips->decRefCount();
}

TEST_F(CanvasFrameTest, ADeviceWithoutModesGivesNoCanvas)
{
   Canvas->deleteObject();
   ASSERT_EQ(Canvas, nullptr);
   Video::init();
   OpenGLDevice* device = new NoModesDevice;
   device->initDevice();
   Video::installDevice(device);
   FileTests::ConsoleCapture capture;
   EXPECT_STREQ("0", Con::evaluate("return createCanvas(\"none\");", false, nullptr));
   EXPECT_EQ(Canvas, nullptr);
   EXPECT_EQ(nullptr, Sim::findObject("Canvas"));
   EXPECT_TRUE(capture.contains("error: createCanvas: no display device is active (is $pref::Video::allowOpenGL true?)"));
}
