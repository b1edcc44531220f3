// Profiles: fields, the copy from the default profile, reference counting
// through the profile field type, the load messages and the bitmap cut.

#include <gtest/gtest.h>

#include "audio/audioDataBlock.h"

#include "console/consoleTypes.h"
#include "gui/core/guiTestSupport.h"
#include "math/mathTypes.h"
#include "platformLinux/consoleCapture.h"

using namespace GuiTests;

namespace
{
// Because Sim is fresh for each test, no GuiDefaultProfile exists until a test creates one; what a
// new profile starts with therefore depends on the order of creation inside the test.
class ProfileTest : public GuiTest
{
protected:
   // As a member, this is in place before SetUp runs and lasts until after TearDown, so it covers
   // each profile load in a test unless a nested scope replaces it.
   FontTests::FactoryScope fonts{&FontTests::permissiveFactory};

};

// Pins the layout of the profile's field list from "tab" to the end: position, type and element
// count. A field added, removed or moved in that stretch needs the same change in this table.
TEST_F(ProfileTest, PersistentFieldsInOrderWithTheirTypes)
{
   struct Expect
   {
      const char* name;
      S32 type;
      S32 count;
   };
   // Order matters, since row i is compared with the field i places after "tab". Only fontColors
   // has more than one element; the single colours that follow it are separate fields of count 1.
   const Expect expected[] = {
      {"tab", TypeBool, 1},          {"canKeyFocus", TypeBool, 1},    {"mouseOverSelected", TypeBool, 1},
      {"modal", TypeBool, 1},        {"opaque", TypeBool, 1},         {"fillColor", TypeColorI, 1},
      {"fillColorHL", TypeColorI, 1}, {"fillColorNA", TypeColorI, 1}, {"border", TypeS32, 1},
      {"borderThickness", TypeS32, 1}, {"borderColor", TypeColorI, 1}, {"borderColorHL", TypeColorI, 1},
      {"borderColorNA", TypeColorI, 1}, {"bevelColorHL", TypeColorI, 1}, {"bevelColorLL", TypeColorI, 1},
      {"fontType", TypeString, 1},   {"fontSize", TypeS32, 1},        {"fontCharset", TypeEnum, 1},
      {"fontColors", TypeColorI, 10}, {"fontColor", TypeColorI, 1},   {"fontColorHL", TypeColorI, 1},
      {"fontColorNA", TypeColorI, 1}, {"fontColorSEL", TypeColorI, 1}, {"fontColorLink", TypeColorI, 1},
      {"fontColorLinkHL", TypeColorI, 1}, {"justify", TypeEnum, 1},   {"textOffset", TypePoint2I, 1},
      {"autoSizeWidth", TypeBool, 1}, {"autoSizeHeight", TypeBool, 1}, {"returnTab", TypeBool, 1},
      {"numbersOnly", TypeBool, 1},  {"cursorColor", TypeColorI, 1},  {"bitmap", TypeFilename, 1},
      {"soundButtonDown", TypeAudioProfilePtr, 1}, {"soundButtonOver", TypeAudioProfilePtr, 1},
      {"profileForChildren", TypeSimObjectPtr, 1},
   };
   // The list may hold other fields ahead of the profile's own, so the comparison starts at the
   // index of "tab" rather than at 0.
   const AbstractClassRep::FieldList& fields = GuiControlProfile::dynClassRep.mFieldList;
   S32 start = -1;
   for (S32 i = 0; i < (S32)fields.size(); i++)
      if (!dStricmp(fields[i].pFieldname, "tab"))
         start = i;
   // Without this stop, a start of -1 would turn into a huge unsigned index below.
   ASSERT_GE(start, 0);
   // Equal lengths are required before the loop, which would otherwise read past the end of the
   // shorter list.
   ASSERT_EQ(fields.size() - (U32)start, sizeof(expected) / sizeof(expected[0]));
   for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); i++)
   {
      const AbstractClassRep::Field& f = fields[(U32)start + (U32)i];
      // Names are interned without regard to case: the spelling is the one
      // interned first (the control base's retired "Modal", when its class
      // is set up before the profile's).
      EXPECT_STRCASEEQ(f.pFieldname, expected[i].name) << i;
      EXPECT_EQ(f.type, expected[i].type) << expected[i].name;
      EXPECT_EQ(f.elementCount, expected[i].count) << expected[i].name;
   }
}

// The single colour names are views of the fontColors array, checked in both directions: writing
// fontColorHL changes element 1, and writing element 5 is read back through fontColorLinkHL.
TEST_F(ProfileTest, ColourNamesShareTheTableAndJustifyStoresItsValue)
{
   GuiControlProfile* p = make<GuiControlProfile>("P");
   ASSERT_TRUE(p);
   p->setDataField(StringTable->insert("fontColorHL"), nullptr, "1 2 3 4");
   EXPECT_EQ(p->mFontColors[1], ColorI(1, 2, 3, 4));
   EXPECT_STREQ(p->getDataField(StringTable->insert("fontColors"), "1"), "1 2 3 4");
   p->setDataField(StringTable->insert("fontColors"), "5", "9 8 7 6");
   EXPECT_STREQ(p->getDataField(StringTable->insert("fontColorLinkHL"), nullptr), "9 8 7 6");

   // The member holds the number while script reads back the label. "left" comes last so that its
   // 0 has to replace the 1 stored by "right"; an ignored assignment would show.
   const struct
   {
      const char* label;
      S32 value;
   } justify[] = {{"center", 2}, {"right", 1}, {"left", 0}};
   for (const auto& j : justify)
   {
      p->setDataField(StringTable->insert("justify"), nullptr, j.label);
      EXPECT_EQ(p->mAlignment, j.value) << j.label;
      EXPECT_STREQ(p->getDataField(StringTable->insert("justify"), nullptr), j.label);
   }
   p->setDataField(StringTable->insert("fontCharset"), nullptr, "BALTIC");
   EXPECT_EQ(p->mFontCharset, 18);
}

// Covers both starting states: built-in values while no default profile exists, then the values of
// GuiDefaultProfile once it does. The block with the bare profile must therefore come first.
TEST_F(ProfileTest, NewProfilesCopyTheDefaultProfile)
{
   {
      GuiControlProfile* bare = make<GuiControlProfile>();
      EXPECT_EQ(bare->mBorderThickness, 1);
      EXPECT_EQ(bare->mBorder, 0);
      EXPECT_FALSE(bare->mModal);
      EXPECT_EQ(bare->mFillColor, ColorI(0, 0, 0, 0));
      EXPECT_STREQ(bare->mFontType, "");
      EXPECT_EQ(bare->mFontSize, 0);
      EXPECT_EQ(bare->getRefCount(), 0);
   }
   // Colour components run from 1 to 44 without repeating, so a copy that mixes up two colours
   // fails. The profile is made its own profileForChildren in a later statement, when the name can
   // already be found, and the sounds are likewise created before they are assigned.
   eval("new GuiControlProfile(GuiDefaultProfile) { tab = 1; canKeyFocus = 1; mouseOverSelected = 1; modal = 1;"
        " opaque = 1; fillColor = \"1 2 3 4\"; fillColorHL = \"5 6 7 8\"; fillColorNA = \"9 10 11 12\";"
        " border = 3; borderThickness = 4; borderColor = \"13 14 15 16\"; borderColorHL = \"17 18 19 20\";"
        " borderColorNA = \"21 22 23 24\"; bevelColorHL = \"25 26 27 28\"; bevelColorLL = \"29 30 31 32\";"
        " fontType = \"Face\"; fontSize = 17; fontCharset = GREEK; fontColors[9] = \"33 34 35 36\";"
        " fontColor = \"37 38 39 40\"; justify = right; textOffset = \"5 6\"; autoSizeWidth = 1;"
        " autoSizeHeight = 1; returnTab = 1; numbersOnly = 1; cursorColor = \"41 42 43 44\";"
        " bitmap = \"art/frame\"; };"
        "GuiDefaultProfile.profileForChildren = GuiDefaultProfile;"
        "datablock AudioProfile(KvClickSound) { preload = false; };"
        "datablock AudioProfile(KvOverSound) { preload = false; };"
        "GuiDefaultProfile.soundButtonDown = KvClickSound;"
        "GuiDefaultProfile.soundButtonOver = KvOverSound;");
   GuiControlProfile* def = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   ASSERT_TRUE(def);
   GuiControlProfile* p = make<GuiControlProfile>();
   EXPECT_TRUE(p->mTabable && p->mCanKeyFocus && p->mModal && p->mOpaque);
   // The exception among the flags: the default profile sets mouseOverSelected to 1, yet a new
   // profile does not take it over.
   EXPECT_FALSE(p->mMouseOverSelected);
   EXPECT_EQ(p->mFillColor, ColorI(1, 2, 3, 4));
   EXPECT_EQ(p->mFillColorHL, ColorI(5, 6, 7, 8));
   EXPECT_EQ(p->mFillColorNA, ColorI(9, 10, 11, 12));
   EXPECT_EQ(p->mBorder, 3);
   EXPECT_EQ(p->mBorderThickness, 4);
   EXPECT_EQ(p->mBorderColor, ColorI(13, 14, 15, 16));
   EXPECT_EQ(p->mBorderColorHL, ColorI(17, 18, 19, 20));
   EXPECT_EQ(p->mBorderColorNA, ColorI(21, 22, 23, 24));
   EXPECT_EQ(p->mBevelColorHL, ColorI(25, 26, 27, 28));
   EXPECT_EQ(p->mBevelColorLL, ColorI(29, 30, 31, 32));
   EXPECT_STREQ(p->mFontType, "Face");
   EXPECT_EQ(p->mFontSize, 17);
   EXPECT_EQ(p->mFontCharset, 11);
   EXPECT_EQ(p->mFontColors[9], ColorI(33, 34, 35, 36));
   EXPECT_EQ(p->mFontColors[0], ColorI(37, 38, 39, 40));
   EXPECT_EQ(p->mAlignment, 1);
   EXPECT_EQ(p->mTextOffset, Point2I(5, 6));
   EXPECT_TRUE(p->mAutoSizeWidth && p->mAutoSizeHeight && p->mReturnTab && p->mNumbersOnly);
   EXPECT_EQ(p->mCursorColor, ColorI(41, 42, 43, 44));
   EXPECT_STREQ(p->mBitmapName, def->mBitmapName);
   // The pointer is copied as it is, so the new profile refers to the default profile and not to
   // itself.
   EXPECT_EQ(p->mProfileForChildren, def);
   // Checked first because the comparison that follows would also pass if both pointers were null.
   ASSERT_NE(nullptr, def->mSoundButtonDown);
   EXPECT_EQ(p->mSoundButtonDown, def->mSoundButtonDown);
   EXPECT_EQ(p->mSoundButtonOver, Sim::findObject("KvOverSound"));
   // Nothing loaded comes along.
   EXPECT_EQ(p->getRefCount(), 0);
   EXPECT_EQ(p->getFont(), nullptr);
   EXPECT_FALSE(p->mTextureHandle.isValid());
   EXPECT_EQ(p->mBitmapArrayRects.size(), 0u);
}

// Follows the count through assignment, reassignment, fallback and waking. The first reference
// loads the font and texture, and the return to zero releases them, so one missed or doubled step
// would either leak them or drop them while in use.
TEST_F(ProfileTest, ProfileFieldCountsItsAssignments)
{
   env.addFile("art/one.png", TextureTests::flatPng(4, 4, ColorI(10, 20, 30, 255)));
   env.addFile("art/two.png", TextureTests::flatPng(4, 4, ColorI(40, 50, 60, 255)));
   // The default profile has to come first: One and Two name no font themselves and get "Box" at
   // size 12 by copying it when they are created.
   eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Box\"; fontSize = 12; };"
        "new GuiControlProfile(One) { bitmap = \"art/one\"; border = -3; };"
        "new GuiControlProfile(Two) { bitmap = \"art/two\"; };"
        "$c = new GuiControl();");
   GuiControlProfile* one = dynamic_cast<GuiControlProfile*>(Sim::findObject("One"));
   GuiControlProfile* two = dynamic_cast<GuiControlProfile*>(Sim::findObject("Two"));
   GuiControlProfile* def = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   GuiControl* c = dynamic_cast<GuiControl*>(Sim::findObject(Con::getVariable("$c")));
   ASSERT_TRUE(one && two && def && c);

   EXPECT_STREQ(eval("return $c.Profile;"), "");

   eval("$c.Profile = One;");
   EXPECT_EQ(one->getRefCount(), 1);
   EXPECT_NE(one->getFont(), nullptr);
   EXPECT_TRUE(one->mTextureHandle.isValid());
   // A fixed three-piece border does not cut on load.
   EXPECT_EQ(one->mBitmapArrayRects.size(), 0u);
   // Assigning the profile already held must leave the count at 1, not raise it to 2.
   eval("$c.Profile = One;");
   EXPECT_EQ(one->getRefCount(), 1);

   // Pieces cut while loaded stay after the release.
   one->mBitmapArrayRects.push_back(RectI(0, 0, 1, 1));
   // One assignment moves the reference: One drops from 1 to 0 and unloads, while Two rises from 0
   // to 1 and loads.
   eval("$c.Profile = Two;");
   EXPECT_EQ(one->getRefCount(), 0);
   EXPECT_EQ(one->getFont(), nullptr);
   EXPECT_FALSE(one->mTextureHandle.isValid());
   EXPECT_EQ(one->mBitmapArrayRects.size(), 1u);
   EXPECT_EQ(two->getRefCount(), 1);
   EXPECT_TRUE(two->mTextureHandle.isValid());

   // An unknown name does not leave the field as it was: the control falls back to
   // GuiDefaultProfile, and the reference on Two is still given back.
   eval("$c.Profile = NoSuchProfile;");
   EXPECT_EQ(c->getControlProfile(), def);
   EXPECT_EQ(two->getRefCount(), 0);
   EXPECT_STREQ(eval("return $c.Profile;"), "GuiDefaultProfile");

   // A profile without a name reads back as its id, which is what $anon holds.
   eval("$anon = new GuiControlProfile(); $c.Profile = $anon;");
   EXPECT_STREQ(eval("return $c.Profile;"), Con::getVariable("$anon"));

   // Waking takes one more, sleeping gives it back; so do the inspector's hooks.
   eval("$c.Profile = One;");
   EXPECT_EQ(one->getRefCount(), 1);
   // The count goes 1, 2, 1, 2, 1: the field keeps its own reference throughout, and only the one
   // taken by waking is handed back and retaken around an inspector edit. The profile thus stays
   // loaded during the edit.
   c->awaken();
   EXPECT_EQ(one->getRefCount(), 2);
   c->inspectPreApply();
   EXPECT_EQ(one->getRefCount(), 1);
   c->inspectPostApply();
   EXPECT_EQ(one->getRefCount(), 2);
   c->sleep();
   EXPECT_EQ(one->getRefCount(), 1);
}

// Calls incRefCount directly, with no control involved, since the first reference is what triggers
// loading. Each block has its own capture, so a message from one cannot satisfy another.
TEST_F(ProfileTest, LoadMessages)
{
   {
      FileTests::ConsoleCapture console;
      GuiControlProfile* missing = make<GuiControlProfile>("Missing");
      missing->mBitmapName = StringTable->insert("art/none");
      missing->incRefCount();
      EXPECT_TRUE(console.contains("error: Failed to load profile bitmap (art/none)"));
      // No bitmap is set on this profile, yet taking the first reference still reports a failed
      // load.
      GuiControlProfile* empty = make<GuiControlProfile>("Empty");
      empty->incRefCount();
      EXPECT_TRUE(console.contains("error: Failed to load profile bitmap ()"));
   }
   {
      // Replaces the fixture's factory for this block only, so that font creation fails; the
      // profile then carries a reference but no font.
      FontTests::FactoryScope failing(&FontTests::failingFactory);
      FileTests::ConsoleCapture console;
      GuiControlProfile* p = make<GuiControlProfile>("NoFont");
      p->mFontType = StringTable->insert("Nowhere Sans");
      p->mFontSize = 13;
      p->incRefCount();
      EXPECT_TRUE(console.contains("error: Failed to load/create profile font (Nowhere Sans/13)"));
      EXPECT_EQ(p->getFont(), nullptr);
   }
   {
      // A bitmap whose pixels getColor cannot read (format 5 made in memory).
      FileTests::ConsoleCapture console;
      GuiControlProfile* p = make<GuiControlProfile>("OddFormatProfile");
      p->mBitmapName = StringTable->insert("art/odd");
      GBitmap* odd = new GBitmap(4, 4, false, (GBitmap::BitmapFormat)5);
      // The texture is put in place by hand and constructBitmapArray called directly, bypassing
      // the load. The test does not delete the bitmap after passing it to the handle.
      p->mTextureHandle = TextureHandle("art/odd", odd, BitmapNoUploadTexture);
      // The cut must see this very bitmap; with any other, the unreadable format would not be
      // exercised.
      ASSERT_EQ(p->mTextureHandle.getBitmap(), odd);
      EXPECT_EQ(p->constructBitmapArray(), 0);
      EXPECT_TRUE(console.contains("error: Failed to create bitmap array from art/odd for profile OddFormatProfile - couldn't ascertain seperator color!"));
      p->mTextureHandle = TextureHandle();
   }
}

TEST_F(ProfileTest, BitmapArrayCutsBandsInReadingOrder)
{
   BitmapArrayImage image;
   // With pieces starting at column 0, layout gives a 13 x 10 image: the first band at y 1 with x
   // 0, 4 and 10, the second at y 1 + 4 + 1 = 6 with x 0 and 7. The unequal heights in the first
   // band check that each piece is measured by itself and not by the tallest.
   image.bands = {{{3, 4, ColorI(10, 0, 0, 255)}, {5, 2, ColorI(20, 0, 0, 255)}, {2, 3, ColorI(30, 0, 0, 255)}},
                  {{6, 3, ColorI(40, 0, 0, 255)}, {4, 3, ColorI(50, 0, 0, 255)}}};
   U32 w, h;
   std::vector<RectI> rects = image.layout(w, h);
   env.addFile("art/bands.png", image.png());
   GuiControlProfile* p = make<GuiControlProfile>("Bands");
   p->mBitmapName = StringTable->insert("art/bands");
   // With this border value the load itself cuts the bitmap, unlike the -3 used in the reference
   // counting test.
   p->mBorder = -2;
   p->incRefCount();
   ASSERT_EQ(p->mBitmapArrayRects.size(), 5u);
   for (U32 i = 0; i < 5; i++)
   {
      EXPECT_EQ(p->mBitmapArrayRects[i].point, rects[i].point) << i;
      EXPECT_EQ(p->mBitmapArrayRects[i].extent, rects[i].extent) << i;
   }
   // The second call returns what was kept.
   EXPECT_EQ(p->constructBitmapArray(), 5);
}

TEST_F(ProfileTest, FirstColumnOfSeparatorGivesNoPieces)
{
   BitmapArrayImage image;
   // Shifts the pieces to x 1 and 5, leaving column 0 all separator. A band is recognised by its
   // pixel in column 0, so both pieces are missed; the cut still returns true, as finding nothing
   // is not an error.
   image.firstColumn = false;
   image.bands = {{{3, 3, ColorI(10, 0, 0, 255)}, {3, 3, ColorI(20, 0, 0, 255)}}};
   GBitmap* bmp = image.bitmap();
   Vector<RectI> pieces;
   EXPECT_TRUE(cutBitmapArray(*bmp, pieces));
   EXPECT_EQ(pieces.size(), 0u);
   delete bmp;
}

// Cuts images that lack the closing separators, where a scan for the end of a piece has to stop at
// the bitmap's edge instead.
TEST_F(ProfileTest, CutStaysInsideTinyAndRaggedBitmaps)
{
   const ColorI sep(0, 0, 0, 255), ink(255, 255, 255, 255);
   // 1 x 1: the separator alone; then images where a piece runs to the edge.
   const struct
   {
      U32 w, h;
      const char* rows;
      // Rows are joined into one string, '#' being separator, and the top left pixel sets the
      // separator colour. In the 4 x 3 case row 0 starts with a separator and yields nothing; the
      // band starts at row 1, where the separator at column 2 splits it into two pieces.
      U32 pieces;
   } cases[] = {
      {1, 1, "#", 0},
      {3, 2, "#.." "...", 1},
      {4, 3, "#.#." "..#." "....", 2},
   };
   for (const auto& c : cases)
   {
      GBitmap* bmp = TextureTests::makeBitmap(c.w, c.h, GBitmap::RGBA, [&](U32 x, U32 y) {
         // The string is read row by row, so it must hold w * h characters: in the 3 x 2 case,
         // pixel (0, 1) is character 3.
         return c.rows[y * c.w + x] == '#' ? sep : ink;
      });
      Vector<RectI> pieces;
      ASSERT_TRUE(cutBitmapArray(*bmp, pieces));
      // A wrong count does not end the test, so the bounds below are still checked and the bitmap
      // is still deleted.
      EXPECT_EQ(pieces.size(), c.pieces) << c.rows;
      for (const RectI& r : pieces)
      {
         EXPECT_GE(r.point.x, 0);
         EXPECT_GE(r.point.y, 0);
         EXPECT_GT(r.extent.x, 0);
         EXPECT_GT(r.extent.y, 0);
         // The extent is a size, so a piece may end exactly at the width, as at 0 + 3 = 3 in the 3
         // x 2 case, but not beyond it.
         EXPECT_LE(r.point.x + r.extent.x, (S32)c.w);
         EXPECT_LE(r.point.y + r.extent.y, (S32)c.h);
      }
      delete bmp;
   }
}
}
