// Text objects on the headless view (one scene unit one pixel): box glyphs
// filled in the text colour, the highlight, clipping to the object's box,
// what draws nothing, real DejaVu glyphs, the font chosen for the line
// height on screen, and the GL state left behind.

#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dTextObject.h"
#include "k2dTextTestSupport.h"

#include <vector>

/// Records the pixel size of every font it draws with.
class k2dRecordingText : public k2dTextObject
{
   typedef k2dTextObject Parent;

public:
   DECLARE_CONOBJECT(k2dRecordingText);
   std::vector<U32> mDrawnSizes;
   void renderText(GFont* font) override
   {
      mDrawnSizes.push_back(font->getSize());
      Parent::renderText(font);
   }
};

namespace
{
const ColorI kBlack(0, 0, 0, 255);
const ColorI kBlue(0, 0, 255, 255);
const ColorI kRed(255, 0, 0, 255);
const ColorI kWhite(255, 255, 255, 255);

class K2DTextDrawTest : public K2DDrawTest
{
protected:
   /// Red text of the face at size 12 (line height 12) in a box of that
   /// size centred at (x, y), laid out by the box, integrated.
   template <class T = k2dTextObject>
   T* text(const char* string, F32 x, F32 y, F32 w, F32 h = 12.0f, const char* face = TextTests::boxFace(),
           S32 size = 12)
   {
      T* t = makeRegistered<T>();
      mScene->addToScene(t, false);
      t->setFont(face);
      EXPECT_TRUE(t->addFontSize(size));
      t->setText(string);
      t->setBlendColour(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
      // The box set without rescaling the text.
      t->k2dSceneObject::setSize(k2dVector(w, h));
      t->setPosition(k2dVector(x, y));
      t->mIntegrated = true;
      t->updateSpatialConfig(true);
      t->mBoundsDirty = true;
      return t;
   }
};
} // namespace

IMPLEMENT_CONOBJECT(k2dRecordingText);

namespace
{
class K2DTextBoxDrawTest : public K2DTextDrawTest
{
protected:
   FontTests::FactoryScope mFactory{&TextTests::boxFactory};
};
} // namespace

TEST_F(K2DTextBoxDrawTest, GlyphQuadsAreFilledInTheTextColour)
{
   // Box 60 x 12 at (100, 100): left edge 70, top 94.
   text("ab c", 100.0f, 100.0f, 60.0f);
   draw();
   EXPECT_TRUE(rectIs(RectI(70, 94, 10, 10), kRed));
   EXPECT_TRUE(rectIs(RectI(80, 94, 10, 10), kRed));
   // The space draws nothing; 'c' follows it.
   EXPECT_TRUE(rectIs(RectI(90, 94, 5, 12), kBlack));
   EXPECT_TRUE(rectIs(RectI(95, 94, 10, 10), kRed));
   // Below the glyphs (box rows 10 and 11) nothing.
   EXPECT_TRUE(rectIs(RectI(70, 104, 60, 2), kBlack));
   EXPECT_EQ(300, countMatching(RectI(0, 0, 480, 320), kRed));
}

TEST_F(K2DTextBoxDrawTest, AHighlightDrawsBlackBoxesWithWhiteGlyphs)
{
   k2dTextObject* t = text("abc", 100.0f, 100.0f, 60.0f);
   t->setHighlightBlock(1, 2);
   draw(kBlue);
   EXPECT_TRUE(rectIs(RectI(70, 94, 10, 10), kRed));
   EXPECT_TRUE(rectIs(RectI(80, 94, 10, 10), kWhite));
   EXPECT_TRUE(rectIs(RectI(80, 104, 10, 2), kBlack));
   // After the highlight the text colour returns.
   EXPECT_TRUE(rectIs(RectI(90, 94, 10, 10), kRed));
   EXPECT_TRUE(rectIs(RectI(90, 104, 10, 2), kBlue));
}

TEST_F(K2DTextBoxDrawTest, OverflowStopsAtTheBoxEdges)
{
   // Box 54 wide at (100, 100): 73 to 127. "abcdef" is 60 wide.
   k2dTextObject* t = text("abcdef", 100.0f, 100.0f, 54.0f);
   draw();
   // 'f' from 123 would reach 133: it stops at the edge.
   EXPECT_TRUE(rectIs(RectI(123, 94, 4, 10), kRed));
   EXPECT_TRUE(rectIs(RectI(127, 90, 20, 20), kBlack));

   // Right-aligned, 'a' crosses the left edge and keeps its right part.
   t->setTextAlign(k2dTextObject::ALIGN_RIGHT);
   draw();
   EXPECT_TRUE(rectIs(RectI(73, 94, 4, 10), kRed));
   EXPECT_TRUE(rectIs(RectI(50, 90, 23, 20), kBlack));
   EXPECT_TRUE(rectIs(RectI(117, 94, 10, 10), kRed));

   // Without hiding, the glyph is whole.
   t->mHideOverflow = false;
   t->setTextAlign(k2dTextObject::ALIGN_LEFT);
   draw();
   EXPECT_TRUE(rectIs(RectI(123, 94, 10, 10), kRed));
}

TEST_F(K2DTextBoxDrawTest, NoAlphaOrNoFontsDrawsNothing)
{
   k2dTextObject* t = text("abc", 100.0f, 100.0f, 60.0f);
   t->setBlendAlpha(0.0f);
   draw();
   EXPECT_TRUE(rectIs(RectI(0, 0, 480, 320), kBlack));
   t->setBlendAlpha(1.0f);
   Con::executef(t, 1, "removeAllFontSizes");
   draw();
   EXPECT_TRUE(rectIs(RectI(0, 0, 480, 320), kBlack));
}

TEST_F(K2DTextBoxDrawTest, TheFontFollowsTheLineHeightOnScreen)
{
   k2dRecordingText* t = text<k2dRecordingText>("ab", 100.0f, 100.0f, 60.0f, 20.0f);
   t->addFontSize(10);
   t->addFontSize(30);
   t->mLineHeight = 20.0f;
   draw();
   ASSERT_EQ(1u, t->mDrawnSizes.size());
   // Sizes 12, 10, 30: at one unit per pixel 20 is wanted, 30 is the
   // smallest at least that large.
   EXPECT_EQ(30u, t->mDrawnSizes[0]);
   t->addFontSize(20);
   draw();
   EXPECT_EQ(20u, t->mDrawnSizes.back());
   // Two pixels a unit: 40 wanted, the largest (30) drawn.
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 240.0f, 160.0f));
   draw();
   EXPECT_EQ(30u, t->mDrawnSizes.back());
}

TEST_F(K2DTextBoxDrawTest, TheGlStateIsAsBefore)
{
   k2dTextObject* t = text("abc", 100.0f, 100.0f, 60.0f);
   t->setHighlightBlock(0, 1);
   t->setRotation(30.0f);
   t->updateSpatialConfig(true);
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrthof(0.0f, 480.0f, 320.0f, 0.0f, 0.0f, 32.0f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_LIGHTING);
   GLfloat before[16], after[16];
   glGetFloatv(GL_PROJECTION_MATRIX, before);
   const GLTests::GLEnabledState state = enabledState();
   t->renderObject(RectF(0.0f, 0.0f, 480.0f, 320.0f), t->getWorldClipRectangle());
   glGetFloatv(GL_PROJECTION_MATRIX, after);
   for (int i = 0; i < 16; ++i)
      EXPECT_FLOAT_EQ(before[i], after[i]) << i;
   const GLTests::GLEnabledState now = enabledState();
   EXPECT_EQ(state.blend, now.blend);
   EXPECT_EQ(state.texture2D, now.texture2D);
   EXPECT_EQ(state.lighting, now.lighting);
   GLint mode = 0;
   glGetIntegerv(GL_MATRIX_MODE, &mode);
   EXPECT_EQ(GL_MODELVIEW, mode);
}

TEST_F(K2DTextDrawTest, DejaVuGlyphsInkTheirBoxesAndStayInsideTheObject)
{
   // Line height 20 at size 20; the object narrower than the text.
   k2dTextObject* t = text("Hello World", 150.0f, 100.0f, 80.0f, 20.0f, "DejaVu Sans", 20);
   t->mLineHeight = 20.0f;
   draw();
   t->calculateCharacterBounds();
   for (S32 i = 0; i < 5; ++i)
   {
      const RectF box = t->getCharacterBounds(i);
      const RectI pixels((S32)box.point.x, (S32)box.point.y, (S32)box.extent.x, (S32)box.extent.y);
      EXPECT_TRUE(somethingIn(pixels, kBlack)) << i;
   }
   // Nothing outside the object's box (110 to 190, 90 to 110).
   EXPECT_EQ(0, 480 * 320 - countMatching(RectI(0, 0, 480, 320), kBlack) -
                    (80 * 20 - countMatching(RectI(110, 90, 80, 20), kBlack)));
   EXPECT_TRUE(somethingIn(RectI(110, 90, 80, 20), kBlack));
}

TEST_F(K2DTextBoxDrawTest, TheCursorBarStandsFromHalfTheDescentToTheBaseline)
{
   // Ten pixels a unit. Box 40 x 12 at (24, 16): left edge 4, top 10;
   // 'a' from 4 to 14, 'b' from 14 to 24, glyph rows 10 to 20.
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 48.0f, 32.0f));
   k2dTextObject* t = text("ab", 24.0f, 16.0f, 40.0f);
   t->mShowCursor = true;
   t->mCursorColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   t->setCursorPosition(1);
   draw();
   // The bar: x 14 -/+ 0.25, from 10 + 0.5 x descent 2 = 11 down by the
   // baseline 10 to 21.
   EXPECT_TRUE(rectIs(RectI(138, 111, 4, 98), kWhite));
   EXPECT_TRUE(rectIs(RectI(120, 150, 16, 10), kRed));
   EXPECT_TRUE(rectIs(RectI(144, 150, 16, 10), kRed));
   EXPECT_TRUE(rectIs(RectI(138, 101, 4, 8), kRed));
   EXPECT_TRUE(rectIs(RectI(138, 211, 4, 8), kBlack));
   // Hidden, the glyphs meet there.
   t->mShowCursor = false;
   draw();
   EXPECT_TRUE(rectIs(RectI(138, 111, 4, 88), kRed));
}

TEST_F(K2DTextDrawTest, DejaVuSizesThroughTheScriptInterface)
{
   k2dTextObject* t = makeRegistered<k2dTextObject>();
   mScene->addToScene(t, false);
   t->setDataField(StringTable->insert("font"), nullptr, "DejaVu Sans");
   t->setDataField(StringTable->insert("fontSizes"), nullptr, "10 20 30");
   EXPECT_STREQ("10 20 30", t->getDataField(StringTable->insert("fontSizes"), nullptr));
   EXPECT_STREQ("0", Con::executef(t, 2, "addFontSize", "20"));
   Con::executef(t, 2, "removeFontSize", "10");
   EXPECT_STREQ("30 20", t->getDataField(StringTable->insert("fontSizes"), nullptr));
   EXPECT_STREQ("1", Con::executef(t, 4, "addAutoFontSize", "320", "10", "1.5"));
   EXPECT_STREQ("30 20 48", t->getDataField(StringTable->insert("fontSizes"), nullptr));
   // Each size is its own font, its printable ASCII already on its sheets.
   for (const k2dTextObject::Font& font : t->mFonts)
   {
      ASSERT_NE(nullptr, font.font.getObject());
      EXPECT_EQ((U32)font.size, font.font->getSize());
      EXPECT_TRUE(font.font->isMapped('A'));
      EXPECT_TRUE(font.font->isMapped('~'));
   }
   EXPECT_GT(t->mFonts[0].font->getHeight(), t->mFonts[1].font->getHeight());
}
