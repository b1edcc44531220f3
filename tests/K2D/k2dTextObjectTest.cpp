// Text objects without drawing: the layout of character boxes (wrap, tabs,
// newlines, the four alignments, spacings) with a box-glyph font whose
// pixels are world units, sizing the box to the text and rescaling, the
// font list and its choice, highlight and cursor, copies, and the script
// interface as registered.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneWindowTestSupport.h"
#include "core/memStream.h"
#include "K2D/k2dTextObject.h"
#include "k2dTextTestSupport.h"

using ConsoleTest::TempDir;

namespace
{
class K2DTextObjectTest : public K2DWindowFixture
{
protected:
   FontTests::FactoryScope mFactory{&TextTests::boxFactory};

   /// A text object with the box font at 12, line height 12, aspect 1,
   /// centred on the origin with the given box.
   k2dTextObject* make(F32 width, F32 height = 12.0f, bool wrap = true)
   {
      k2dTextObject* t = addObject<k2dTextObject>();
      t->setFont(TextTests::boxFace());
      EXPECT_TRUE(t->addFontSize(12));
      t->setWordWrap(wrap);
      t->setSize(k2dVector(width, height));
      t->setLineHeight(12.0f);
      t->setAspectRatio(1.0f);
      t->setPosition(k2dVector(0.0f, 0.0f));
      t->updateSpatialConfig(true);
      return t;
   }

   /// The boxes after layout: x of each character.
   static std::vector<F32> xs(k2dTextObject* t)
   {
      t->calculateCharacterBounds();
      std::vector<F32> out;
      for (U32 i = 0; i < t->mText.length(); ++i)
         out.push_back(t->mCharacterBounds[i].x);
      return out;
   }
   static std::vector<F32> ys(k2dTextObject* t)
   {
      t->calculateCharacterBounds();
      std::vector<F32> out;
      for (U32 i = 0; i < t->mText.length(); ++i)
         out.push_back(t->mCharacterBounds[i].y);
      return out;
   }
};

typedef std::vector<F32> Fs;
} // namespace

TEST_F(K2DTextObjectTest, WrapBreaksAtSpacesByTheNextWordWithoutItsLastLetter)
{
   struct Case
   {
      const char* text;
      Fs x, y;
   };
   // Box 60 wide (half 30), 24 high (top at -12), pitch 12.
   const Case cases[] = {
      // The space before "efg" would end past the edge: "efg" goes down.
      {"ab cd efg", {-30, -20, -10, -5, 5, 15, -30, -20, -10}, {-12, -12, -12, -12, -12, -12, 0, 0, 0}},
      // "ef" measured as "e": it stays, and 'f' lies past the edge.
      {"ab cd ef", {-30, -20, -10, -5, 5, 15, 20, 30}, {-12, -12, -12, -12, -12, -12, -12, -12}},
      // A first word too wide breaks between characters.
      {"abcdefgh", {-30, -20, -10, 0, 10, 20, -30, -20}, {-12, -12, -12, -12, -12, -12, 0, 0}},
      // A later word moves whole, then breaks as the first word of its line.
      {"ab cdefghij",
       {-30, -20, -10, -30, -20, -10, 0, 10, 20, -30, -20},
       {-12, -12, -12, 0, 0, 0, 0, 0, 0, 12, 12}},
      // A tab advances three spaces and never wraps.
      {"a\tbcde", {-30, -20, -5, 5, 15, 25}, {-12, -12, -12, -12, -12, -12}},
      // A newline starts the next line one pitch lower.
      {"ab\ncd", {-30, -20, -10, -30, -20}, {-12, -12, -12, 0, 0}},
      // After two spaces the first one measures the whole rest.
      {"ab  cd efgh ij", {-30, -20, -10, -30, -25, -15, -5, 0, 10, 20, 30, 40, -30, -20},
       {-12, -12, -12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 12}},
      {"ab cd efgh ij", {-30, -20, -10, -5, 5, 15, -30, -20, -10, 0, 10, 15, 25},
       {-12, -12, -12, -12, -12, -12, 0, 0, 0, 0, 0, 0, 0}},
   };
   k2dTextObject* t = make(60.0f, 24.0f);
   for (const Case& c : cases)
   {
      t->setText(c.text);
      EXPECT_EQ(c.x, xs(t)) << c.text;
      EXPECT_EQ(c.y, ys(t)) << c.text;
   }
   // The space's box is its advance wide; box n ends the last line.
   t->setText("ab cd efg");
   t->calculateCharacterBounds();
   EXPECT_FLOAT_EQ(5.0f, t->mCharacterBounds[2].width);
   EXPECT_FLOAT_EQ(0.0f, t->mCharacterBounds[9].x);
   EXPECT_FLOAT_EQ(0.0f, t->mCharacterBounds[9].y);
   EXPECT_EQ(11u, t->mCharacterBounds.size());

   // The wrap width of a rest: its first word without the last letter, all
   // of it when it starts with white space, nothing after a newline.
   GFont* font = t->mFonts[0].font.getObject();
   const UTF16 word[] = {'c', 'd', ' ', 'e', 0}, spaced[] = {' ', 'c', 'd', '\t', 'e', 0}, line[] = {'\n', 'a', 0};
   EXPECT_FLOAT_EQ(10.0f, t->getNextWrapWidth(font, word));
   EXPECT_FLOAT_EQ(5.0f + 20.0f + 15.0f + 10.0f, t->getNextWrapWidth(font, spaced));
   EXPECT_FLOAT_EQ(0.0f, t->getNextWrapWidth(font, line));
}

TEST_F(K2DTextObjectTest, JustifySpreadsOnlyLinesEndedByAWrap)
{
   k2dTextObject* t = make(60.0f, 24.0f);
   t->setTextAlign(k2dTextObject::ALIGN_JUSTIFY);
   t->setText("ab cd efg");
   // The space adds its gap of 15: 'd' ends at 30; the last line stays left.
   EXPECT_EQ(Fs({-30, -20, -10, 10, 20, 15, -30, -20, -10}), xs(t));
   EXPECT_FLOAT_EQ(30.0f, t->mCharacterBounds[4].x + t->mCharacterBounds[4].width);
   // The box before the space widens by the running offset.
   EXPECT_FLOAT_EQ(25.0f, t->mCharacterBounds[1].width);

   // Lines ended by a newline stay left.
   t->setText("ab\ncd");
   EXPECT_EQ(Fs({-30, -20, -10, -30, -20}), xs(t));

   // A line broken inside its first word spreads by letters.
   k2dTextObject* wide = make(65.0f, 24.0f);
   wide->setTextAlign(k2dTextObject::ALIGN_JUSTIFY);
   wide->setText("abcdefgh");
   EXPECT_EQ(Fs({-32.5f, -21.5f, -10.5f, 0.5f, 11.5f, 22.5f, -32.5f, -22.5f}), xs(wide));
   EXPECT_FLOAT_EQ(32.5f, wide->mCharacterBounds[5].x + wide->mCharacterBounds[5].width);
   EXPECT_FLOAT_EQ(11.0f, wide->mCharacterBounds[0].width);
}

TEST_F(K2DTextObjectTest, CenterRightAndTheSpacings)
{
   k2dTextObject* t = make(60.0f, 24.0f);
   t->setText("abc");
   t->setTextAlign(k2dTextObject::ALIGN_CENTER);
   EXPECT_EQ(Fs({-15, -5, 5}), xs(t));
   t->setTextAlign(k2dTextObject::ALIGN_RIGHT);
   EXPECT_EQ(Fs({0, 10, 20}), xs(t));
   // Box n moves with the line: it marks the line's end.
   EXPECT_FLOAT_EQ(30.0f, t->mCharacterBounds[3].x);

   // Character spacing in font pixels after each character; line spacing
   // scaled by the font ratio between lines.
   t->setTextAlign(k2dTextObject::ALIGN_LEFT);
   t->setCharacterSpacing(2.0f);
   t->setLineSpacing(3.0f);
   t->setText("ab\ncd");
   EXPECT_EQ(Fs({-30, -18, -6, -30, -18}), xs(t));
   EXPECT_EQ(Fs({-12, -12, -12, 3, 3}), ys(t));
   // With line height 24 the ratio is 2 on both axes.
   t->setLineHeight(24.0f);
   EXPECT_EQ(Fs({-30, -6, 18, -30, -6}), xs(t));
   EXPECT_EQ(Fs({-12, -12, -12, 18, 18}), ys(t));
}

TEST_F(K2DTextObjectTest, WithoutFontsTheBoxesStayEmpty)
{
   k2dTextObject* t = make(60.0f, 24.0f);
   t->removeAllFontSizes();
   t->setText("ab cd");
   t->calculateCharacterBounds();
   for (const k2dTextObject::CharBounds& box : t->mCharacterBounds)
   {
      EXPECT_EQ(0.0f, box.x);
      EXPECT_EQ(0.0f, box.width);
   }
   EXPECT_EQ(1, t->getLineCount());
   t->setText("");
   EXPECT_EQ(2u, t->mCharacterBounds.size());
}

TEST_F(K2DTextObjectTest, SettingTextSizesTheBoxKeepingTheEdgeTheAlignmentNames)
{
   struct Case
   {
      S32 align;
      F32 x;   // the centre after "abab" from a 10 x 10 box at (100, 50)
   };
   // Width 40, height 12: the top edge stays (y 45 + 6 = 51).
   const Case cases[] = {{k2dTextObject::ALIGN_LEFT, 115.0f},
                         {k2dTextObject::ALIGN_JUSTIFY, 115.0f},
                         {k2dTextObject::ALIGN_RIGHT, 85.0f},
                         {k2dTextObject::ALIGN_CENTER, 100.0f}};
   for (const Case& c : cases)
   {
      k2dTextObject* t = addObject<k2dTextObject>();
      t->setFont(TextTests::boxFace());
      ASSERT_TRUE(t->addFontSize(12));
      t->setPosition(k2dVector(100.0f, 50.0f));
      t->mTextAlign = c.align;
      // Even with the flag off: setText sizes the box.
      t->mAutoSize = false;
      t->setText("abab");
      EXPECT_FLOAT_EQ(40.0f, t->getParentPhysics().getSize().x) << c.align;
      EXPECT_FLOAT_EQ(12.0f, t->getParentPhysics().getSize().y) << c.align;
      EXPECT_FLOAT_EQ(c.x, t->getParentPhysics().getPosition().x) << c.align;
      EXPECT_FLOAT_EQ(51.0f, t->getParentPhysics().getPosition().y) << c.align;
      EXPECT_TRUE(t->mAutoSize);
   }

   k2dTextObject* t = addObject<k2dTextObject>();
   t->setFont(TextTests::boxFace());
   ASSERT_TRUE(t->addFontSize(12));
   t->setText("ab\nabab");
   EXPECT_FLOAT_EQ(40.0f, t->getParentPhysics().getSize().x);
   EXPECT_FLOAT_EQ(24.0f, t->getParentPhysics().getSize().y);
   t->setLineSpacing(6.0f);
   t->setAspectRatio(0.5f);
   t->setText("ab\nab");
   EXPECT_FLOAT_EQ(10.0f, t->getParentPhysics().getSize().x);
   EXPECT_FLOAT_EQ(36.0f, t->getParentPhysics().getSize().y);
}

TEST_F(K2DTextObjectTest, FontChangesResizeOnlyUnderTheFlagAndWrapTurnsItOff)
{
   k2dTextObject* t = addObject<k2dTextObject>();
   t->setFont(TextTests::boxFace());
   t->addFontSize(12);
   t->setText("abc");
   EXPECT_FLOAT_EQ(30.0f, t->getParentPhysics().getSize().x);

   // Resized without rescaling the text.
   t->k2dSceneObject::setSize(k2dVector(50.0f, 12.0f));
   t->mAutoSize = false;
   EXPECT_TRUE(t->setFont(TextTests::boxFace()));
   EXPECT_FLOAT_EQ(50.0f, t->getParentPhysics().getSize().x);
   t->mAutoSize = true;
   EXPECT_TRUE(t->setFont(TextTests::boxFace()));
   EXPECT_NEAR(30.0f, t->getParentPhysics().getSize().x, 1e-4f);

   // Wrap on clears the flag and the box keeps its size; off sizes it again.
   t->k2dSceneObject::setSize(k2dVector(80.0f, 12.0f));
   t->setWordWrap(true);
   EXPECT_FALSE(t->mAutoSize);
   t->setText("abcd");
   EXPECT_FLOAT_EQ(80.0f, t->getParentPhysics().getSize().x);
   t->setWordWrap(false);
   EXPECT_TRUE(t->mAutoSize);
   EXPECT_NEAR(40.0f, t->getParentPhysics().getSize().x, 1e-4f);
}

TEST_F(K2DTextObjectTest, ResizingScalesLineHeightAndAspectRatio)
{
   k2dTextObject* t = make(100.0f, 12.0f);
   t->setSize(k2dVector(200.0f, 24.0f));
   EXPECT_FLOAT_EQ(24.0f, t->mLineHeight);
   EXPECT_FLOAT_EQ(1.0f, t->mAspectRatio);
   t->setSize(k2dVector(400.0f, 24.0f));
   EXPECT_FLOAT_EQ(24.0f, t->mLineHeight);
   EXPECT_FLOAT_EQ(2.0f, t->mAspectRatio);

   // Before the first integration only the field changes; after it the box
   // scales by new / old on both axes (wrap off).
   k2dTextObject* u = make(100.0f, 12.0f);
   u->mWordWrap = false;
   u->mIntegrated = false;
   u->setLineHeight(24.0f);
   EXPECT_FLOAT_EQ(100.0f, u->getParentPhysics().getSize().x);
   u->mIntegrated = true;
   u->setLineHeight(48.0f);
   EXPECT_FLOAT_EQ(200.0f, u->getParentPhysics().getSize().x);
   EXPECT_FLOAT_EQ(24.0f, u->getParentPhysics().getSize().y);
   u->setAspectRatio(2.0f);
   EXPECT_FLOAT_EQ(400.0f, u->getParentPhysics().getSize().x);
   EXPECT_FLOAT_EQ(24.0f, u->getParentPhysics().getSize().y);

   // From a line height of 0 (box height over lines) nothing is scaled:
   // the box stays finite.
   u->mIntegrated = false;
   u->setLineHeight(0.0f);
   u->setAspectRatio(0.0f);
   u->mIntegrated = true;
   u->setLineHeight(12.0f);
   EXPECT_FLOAT_EQ(400.0f, u->getParentPhysics().getSize().x);
   EXPECT_FLOAT_EQ(24.0f, u->getParentPhysics().getSize().y);
   u->setAspectRatio(1.0f);
   EXPECT_TRUE(std::isfinite(u->getParentPhysics().getSize().x));
   EXPECT_FLOAT_EQ(400.0f, u->getParentPhysics().getSize().x);
}

TEST_F(K2DTextObjectTest, ALineHeightOfZeroScalesGlyphsByTheBoxOverTheLines)
{
   k2dTextObject* t = make(100.0f, 48.0f);
   t->setText("ab\ncd");
   t->setLineHeight(0.0f);
   EXPECT_FLOAT_EQ(24.0f, t->getLineHeight());
   GFont* font = t->mFonts[0].font.getObject();
   EXPECT_FLOAT_EQ(2.0f, t->getSizeRatio(font).y);
   // Glyphs twice as wide; the pitch and box heights keep the field's 0.
   EXPECT_EQ(Fs({-50, -30, -10, -50, -30}), xs(t));
   EXPECT_EQ(Fs({-24, -24, -24, -24, -24}), ys(t));
}

TEST_F(K2DTextObjectTest, TheFontNearestTheWantedSize)
{
   struct Case
   {
      std::vector<S32> sizes;
      S32 wanted, chosen;
   };
   const Case cases[] = {
      {{10, 20, 30}, 25, 30}, {{10, 20, 30}, 40, 30}, {{10, 20, 30}, 0, 10}, {{10, 20, 30}, 10, 10},
      {{30, 10, 20}, 15, 20}, {{30, 10, 20}, 5, 10},  {{30, 10, 20}, 35, 30}, {{30, 10, 20}, -3, 30},
   };
   for (const Case& c : cases)
   {
      k2dTextObject* t = addObject<k2dTextObject>();
      t->setFont(TextTests::boxFace());
      for (S32 size : c.sizes)
         ASSERT_TRUE(t->addFontSize(size));
      ASSERT_NE(nullptr, t->getFont(c.wanted));
      EXPECT_EQ(c.chosen, t->getFont(c.wanted)->size) << c.wanted;
   }
   k2dTextObject* empty = addObject<k2dTextObject>();
   EXPECT_EQ(nullptr, empty->getFont(12));
}

TEST_F(K2DTextObjectTest, TheFontListFromScript)
{
   k2dTextObject* t = addObject<k2dTextObject>();
   ConsoleCapture capture;
   // No face yet.
   EXPECT_STREQ("0", Con::executef(t, 2, "addFontSize", "12"));
   EXPECT_TRUE(hasLine(capture, "k2dTextObject::addFontSize - Unable to create font at size 12. The font name hasn't "
                                "been set yet."));
   // Setting the face with no sizes only records it.
   t->setDataField(StringTable->insert("font"), nullptr, TextTests::boxFace());
   EXPECT_STREQ(TextTests::boxFace(), t->getDataField(StringTable->insert("font"), nullptr));
   EXPECT_TRUE(t->mFonts.empty());

   t->setDataField(StringTable->insert("fontSizes"), nullptr, "10 20 30");
   EXPECT_STREQ("10 20 30", t->getDataField(StringTable->insert("fontSizes"), nullptr));
   EXPECT_STREQ("0", Con::executef(t, 2, "addFontSize", "20"));
   EXPECT_TRUE(hasLine(capture, "k2dTextObject::addFontSize - Unable to create font at size 20. The font size "
                                "already exists."));
   EXPECT_STREQ("10 20 30", t->getDataField(StringTable->insert("fontSizes"), nullptr));
   Con::executef(t, 2, "removeFontSize", "10");
   EXPECT_STREQ("30 20", t->getDataField(StringTable->insert("fontSizes"), nullptr));
   Con::executef(t, 2, "removeFontSize", "99");
   EXPECT_TRUE(hasLine(capture, "k2dTextObject::removeFontSize - Unable to remove font size 99. This size doesn't "
                                "exist."));

   // Sizes below one pixel have no height to scale by.
   EXPECT_STREQ("0", Con::executef(t, 2, "addFontSize", "0"));
   EXPECT_TRUE(hasLine(capture, std::string("k2dTextObject::addFontSize - Unable to create font ") +
                                   TextTests::boxFace() + " at size 0. Font generation failed."));

   Con::executef(t, 1, "removeAllFontSizes");
   EXPECT_STREQ("", t->getDataField(StringTable->insert("fontSizes"), nullptr));
   EXPECT_STREQ("1", Con::executef(t, 4, "addAutoFontSize", "320", "10", "1.5"));
   EXPECT_STREQ("48", t->getDataField(StringTable->insert("fontSizes"), nullptr));

   const char* refused[][3] = {{"0", "10", "1.5"}, {"320", "0", "1.5"}, {"320", "10", "-1"},
                               {"320", "1e-30", "1e30"}, {"320", "nan", "1"}};
   for (const auto& args : refused)
   {
      ConsoleCapture errors;
      EXPECT_STREQ("0", Con::executef(t, 4, "addAutoFontSize", args[0], args[1], args[2])) << args[1];
      EXPECT_TRUE(hasLine(errors, "k2dTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or "
                                  "characterHeight"))
         << args[0] << " " << args[1] << " " << args[2];
   }
   EXPECT_STREQ("48", t->getDataField(StringTable->insert("fontSizes"), nullptr));
}

TEST_F(K2DTextObjectTest, AFaceWithNoSizeToMakeEmptiesTheName)
{
   k2dTextObject* t = addObject<k2dTextObject>();
   t->setFont(TextTests::boxFace());
   ASSERT_TRUE(t->addFontSize(10));
   ASSERT_TRUE(t->addFontSize(20));
   {
      FontTests::FactoryScope failing(&FontTests::failingFactory);
      ConsoleCapture capture;
      EXPECT_FALSE(t->setFont("NoSuchFace"));
   }
   EXPECT_STREQ("", t->getFontName());
   EXPECT_TRUE(t->mFonts.empty());
   // The same face again remakes the sizes in order.
   t->setFont(TextTests::boxFace());
   EXPECT_FALSE(t->setFont(TextTests::boxFace()));
   t->addFontSize(20);
   t->addFontSize(10);
   EXPECT_TRUE(t->setFont(TextTests::boxFace()));
   EXPECT_STREQ("20 10", t->getFontSizes());
}

TEST_F(K2DTextObjectTest, HighlightAndCursor)
{
   k2dTextObject* t = make(60.0f);
   t->setText("abcdef");
   EXPECT_EQ(6, t->mCursorPos);
   struct Case
   {
      S32 start, end, cursor, highlightEnd;
   };
   const Case cases[] = {
      {1, 4, 1, 4},  {4, 1, 1, 4},   {-3, 2, 0, 2}, {3, 3, 3, -1},
      {2, 99, 2, 6}, {2, -1, 2, -1}, {9, -1, 6, -1}, {99, 6, 6, -1},
   };
   for (const Case& c : cases)
   {
      t->setHighlightBlock(c.start, c.end);
      EXPECT_EQ(c.cursor, t->mCursorPos) << c.start << "," << c.end;
      EXPECT_EQ(c.highlightEnd, t->mHighlightEnd) << c.start << "," << c.end;
   }

   // Inserting at the cursor moves it past the inserted text.
   t->setCursorPosition(2);
   const UTF16 inserted[] = {'X', 'Y', 0};
   t->insertText(inserted);
   EXPECT_STREQ("abXYcdef", t->getText().getPtr8());
   EXPECT_EQ(4, t->mCursorPos);

   // The blink: every 24 ticks of 32 ms the cursor alpha flips.
   F32 alpha = t->mCursorColor.alpha;
   std::vector<S32> flips;
   for (S32 tick = 1; tick <= 72; ++tick)
   {
      t->integrateObject(tick * 0.032f, 0.032f);
      if (t->mCursorColor.alpha != alpha)
      {
         flips.push_back(tick);
         alpha = t->mCursorColor.alpha;
      }
   }
   EXPECT_EQ(std::vector<S32>({24, 48, 72}), flips);
}

TEST_F(K2DTextObjectTest, CopiesAndClonesCarryTheTextState)
{
   k2dTextObject* source = make(60.0f, 24.0f);
   source->addFontSize(20);
   source->addFontSize(16);
   source->setText("copy me");
   source->mHideOverflow = false;
   source->setTextAlign(k2dTextObject::ALIGN_RIGHT);
   source->mLineHeight = 14.0f;
   source->mAspectRatio = 0.75f;
   source->setLineSpacing(2.0f);
   source->setCharacterSpacing(1.5f);
   source->mAutoSize = false;

   k2dTextObject* target = addObject<k2dTextObject>();
   source->copyTo(target);
   k2dSceneObject* cloned = source->clone();
   ASSERT_NE(nullptr, cloned);
   // Through a stream (which holds none of it) with the fields copied.
   k2dSceneObject* streamed = nullptr;
   ASSERT_TRUE(source->clone(streamed, true));
   for (k2dTextObject* copy :
        {target, dynamic_cast<k2dTextObject*>(cloned), dynamic_cast<k2dTextObject*>(streamed)})
   {
      ASSERT_NE(nullptr, copy);
      EXPECT_STREQ("copy me", copy->getText().getPtr8());
      EXPECT_STREQ(TextTests::boxFace(), copy->getFontName());
      EXPECT_STREQ("12 20 16", copy->getFontSizes());
      EXPECT_TRUE(copy->mWordWrap);
      EXPECT_FALSE(copy->mHideOverflow);
      EXPECT_EQ(k2dTextObject::ALIGN_RIGHT, copy->mTextAlign);
      EXPECT_FLOAT_EQ(14.0f, copy->mLineHeight);
      EXPECT_FLOAT_EQ(0.75f, copy->mAspectRatio);
      EXPECT_FLOAT_EQ(2.0f, copy->mLineSpacing);
      EXPECT_FLOAT_EQ(1.5f, copy->mCharacterSpacing);
      EXPECT_FALSE(copy->mAutoSize);
   }
   cloned->deleteObject();
   streamed->deleteObject();
}

TEST_F(K2DTextObjectTest, CopyAndSceneFilesBringBackTheSceneObjectStateOnly)
{
   k2dTextObject* source = make(60.0f, 24.0f);
   source->setText("lost");
   source->setPosition(k2dVector(7.0f, 9.0f));
   TempDir dir;
   ResourceManager->setWriteablePath(dir.path.c_str());
   const std::string file = dir.file("text.bin");
   ASSERT_TRUE(source->saveCopy(file.c_str()));
   k2dTextObject* loaded = addObject<k2dTextObject>();
   ASSERT_TRUE(loaded->loadCopy(file.c_str()));
   EXPECT_FLOAT_EQ(7.0f, loaded->getParentPhysics().getPosition().x);
   EXPECT_STREQ("", loaded->getText().getPtr8());
   EXPECT_TRUE(loaded->mFonts.empty());
   EXPECT_EQ(nullptr, loaded->getFontName());

   // A saved scene likewise.
   k2dMemoryStream stream;
   ASSERT_TRUE(mScene->saveStream(stream, mScene->getNextSerialiseID(), 1));
   std::string bytes(stream.getBytes().begin(), stream.getBytes().end());
   k2dSceneGraph* other = makeRegistered<k2dSceneGraph>();
   MemStream in((U32)bytes.size(), bytes.data(), true, false);
   k2dSceneObject::tSerialiseList objects;
   ASSERT_TRUE(other->loadStream(in, objects));
   Vector<k2dSceneObject*> list;
   other->getSceneObjectList(list);
   U32 texts = 0;
   for (k2dSceneObject* object : list)
   {
      k2dTextObject* text = dynamic_cast<k2dTextObject*>(object);
      if (!text)
         continue;
      ++texts;
      EXPECT_STREQ("", text->getText().getPtr8());
      EXPECT_TRUE(text->mFonts.empty());
      EXPECT_FLOAT_EQ(12.0f, text->mLineHeight);
   }
   EXPECT_EQ(2u, texts);
   other->deleteObject();
}

TEST_F(K2DTextObjectTest, FieldsAndMethodsAreRegisteredAsScriptsSeeThem)
{
   struct FieldRow
   {
      const char* name;
      const char* docs;
   };
   const FieldRow fields[] = {
      {"text", "The text that is displayed by the object."},
      {"font", "The name of the font to render the text with."},
      {"wordWrap", "Whether or not text should automatically wrap to the next line."},
      {"hideOverflow", "Whether or not text outside the object bounds should be hidden."},
      {"textAlign",
       "The alignment of the text within the object bounds.<br>Possible Values<br> -Left: Each line begins at the "
       "left bounds of the object.<br> -Right: Each line ends at the right bounds of the object.<br> -Center: Each "
       "line of text is centered within the object bounds.<br> -Justify: Text on complete lines is spaced out to "
       "fill the object bounds.<br>"},
      {"lineHeight", "The height, in world units, of each line. Normally this would be specified by the font size, "
                     "but the text object is designed to scale with resolution changes, so this parameter becomes "
                     "necessary."},
      {"aspectRatio", "The ratio of a characters width to its height."},
      {"lineSpacing", "The amount of extra space to include between each line."},
      {"characterSpacing", "The amount of extra space to include between each character."},
      {"autoSize", "Whether or not the object should be scaled when the text is changed."},
      {"fontSizes", "Space separated list of font sizes the text object should use."},
      {"textColor", "The color of the text."},
   };
   const AbstractClassRep::FieldList& list = k2dTextObject::dynClassRep.mFieldList;
   const U32 base = k2dSceneObject::dynClassRep.mFieldList.size();
   ASSERT_EQ(base + 12, list.size());
   for (U32 i = 0; i < 12; ++i)
   {
      EXPECT_STREQ(fields[i].name, list[base + i].pFieldname);
      EXPECT_STREQ(fields[i].docs, list[base + i].pFieldDocs) << fields[i].name;
   }

   struct MethodRow
   {
      const char* name;
      S32 minArgs, maxArgs, kind;
      const char* usage;
   };
   const S32 kBool = Namespace::Entry::BoolCallbackType, kVoid = Namespace::Entry::VoidCallbackType;
   const MethodRow methods[] = {
      {"addFontSize", 3, 3, kBool,
       "(S32 fontSize)\nAdds a font size to the text object. Additional font sizes can make the font look better at "
       "more display sizes and resolutions.@param fontSize The font size to add to the text object.\n@return "
       "Whether or not the creation of the font was successful."},
      {"removeFontSize", 3, 3, kVoid,
       "(S32 fontSize)\nRemoves a font from the text object.\n@param fontSize The font size to remove from the text "
       "object.\n@return No return value."},
      {"removeAllFontSizes", 2, 2, kVoid,
       "()\nRemoves all of the font sizes from the text object. Effectively, all fonts will be removed, so, nothing "
       "will be rendered until a font size is added.\n@return No return value."},
      {"addAutoFontSize", 5, 5, kBool,
       "(S32 screenHeight, F32 cameraHeight, F32 characterHeight)\nAdds a font size based on a screen height, camera "
       "height, and character height. The resulting font size is automatically calculated.\n@param screenHeight The "
       "height of the screen to generate the font for.\n@param cameraHeight The height of the camera to generate the "
       "font for.\n@param characterHeight The height of the text in world units to generate the size for.\n@return "
       "Whether or not the font was created successfully."},
   };
   Namespace* ns = Namespace::find(StringTable->insert("k2dTextObject"));
   ASSERT_NE(nullptr, ns);
   for (const MethodRow& row : methods)
   {
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(row.name));
      ASSERT_NE(nullptr, entry) << row.name;
      EXPECT_EQ(row.minArgs, entry->mMinArgs) << row.name;
      EXPECT_EQ(row.maxArgs, entry->mMaxArgs) << row.name;
      EXPECT_EQ(row.kind, entry->mType) << row.name;
      EXPECT_STREQ(row.usage, entry->mUsage) << row.name;
   }

   // The getters: text as UTF-8, the alignment by label (any case), colour.
   k2dTextObject* t = addObject<k2dTextObject>();
   t->setDataField(StringTable->insert("text"), nullptr, "h\xC3\xA9llo");
   EXPECT_STREQ("h\xC3\xA9llo", t->getDataField(StringTable->insert("text"), nullptr));
   EXPECT_EQ(5u, t->getText().length());
   t->setDataField(StringTable->insert("textAlign"), nullptr, "justify");
   EXPECT_EQ(k2dTextObject::ALIGN_JUSTIFY, t->mTextAlign);
   EXPECT_STREQ("Justify", t->getDataField(StringTable->insert("textAlign"), nullptr));
   t->setDataField(StringTable->insert("textColor"), nullptr, "1 0 0 0.5");
   EXPECT_EQ(ColorF(1.0f, 0.0f, 0.0f, 0.5f), t->mBlendColour);
}
