#ifndef _KORVANE_TESTS_GUITREEVIEWTESTKIT_H_
#define _KORVANE_TESTS_GUITREEVIEWTESTKIT_H_

// A canvas fixture for tree views: a profile whose bitmap array holds 13
// solid pieces (16 x 20, piece 12 two pixels wider so its edge shows beside
// a button), a box-glyph font, a tree named "Tree" at (20, 30) under the
// root or inside a scroll control, and pointer and key events made by hand.

#include "dgl/fontTestSupport.h"
#include "gui/containers/guiScrollCtrlTestKit.h"
#include "gui/controls/guiTreeViewCtrl.h"

namespace TreeKit
{
const ColorI kBack(10, 20, 30, 255);
const ColorI kText(250, 250, 250, 255);
const ColorI kTextHL(240, 200, 0, 255);
const ColorI kTextNA(120, 120, 120, 255);
const ColorI kTextSEL(0, 250, 250, 255);
const ColorI kFillHL(0, 0, 200, 255);

/// The solid colour of tree piece i.
inline ColorI piece(S32 i)
{
   return ColorI((U8)(30 + i * 15), (U8)(200 - i * 11), (U8)(60 + i * 9), 255);
}
}

class TreeViewTest : public ScrollCtrlTest
{
protected:
   FontTests::FactoryScope fonts{&FontTests::permissiveFactory};
   GuiControlProfile* treeProfile = nullptr;
   static constexpr S32 kX = 20, kY = 30;

   void SetUp() override
   {
      ScrollCtrlTest::SetUp();
      GuiControlProfile* back = make<GuiControlProfile>("BackProfile");
      back->mOpaque = true;
      back->mFillColor = TreeKit::kBack;
      root->mProfile = back;

      GuiTests::BitmapArrayImage image;
      image.bands.emplace_back();
      for (S32 i = 0; i < 13; i++)
         image.bands.back().push_back({(U32)(i == 12 ? 18 : 16), 20, TreeKit::piece(i)});
      env.addFile("art/tree.png", image.png());
      treeProfile = make<GuiControlProfile>("TreeProfile");
      treeProfile->mBitmapName = StringTable->insert("art/tree");
      treeProfile->mModal = true;
      treeProfile->mCanKeyFocus = true;
      treeProfile->mFontType = StringTable->insert("Box");
      treeProfile->mFontSize = 14;
      treeProfile->mFontColors[GuiControlProfile::BaseColor] = TreeKit::kText;
      treeProfile->mFontColors[GuiControlProfile::ColorHL] = TreeKit::kTextHL;
      treeProfile->mFontColors[GuiControlProfile::ColorNA] = TreeKit::kTextNA;
      treeProfile->mFontColors[GuiControlProfile::ColorSEL] = TreeKit::kTextSEL;
      treeProfile->mFillColorHL = TreeKit::kFillHL;
   }

   /// An awake tree "Tree" at (20, 30) under the parent (the root by default).
   GuiTreeViewCtrl* tree(GuiControl* parent = nullptr)
   {
      GuiTreeViewCtrl* t = new GuiTreeViewCtrl;
      EXPECT_TRUE(t->registerObject("Tree"));
      t->mProfile = treeProfile;
      t->resize(Point2I(kX, kY), Point2I(10, 10));
      (parent ? parent : root)->addObject(t);
      return t;
   }

   /// A tree inside a 200 x 100 scroll control at (10, 10).
   GuiTreeViewCtrl* scrolledTree(GuiScrollCtrl*& s)
   {
      GuiTreeViewCtrl* t = new GuiTreeViewCtrl;
      EXPECT_TRUE(t->registerObject("Tree"));
      t->mProfile = treeProfile;
      s = scroll(barProfile("Bars"), Point2I(10, 10), "alwaysOff", "alwaysOn", Point2I(200, 100), nullptr, t);
      return t;
   }

   GFont* font() { return treeProfile->getFont(); }
   S32 textWidth(const char* text) { return (S32)font()->getStrWidth((const UTF8*)text); }

   static GuiEvent at(S32 x, S32 y, U8 modifier = 0, U8 clicks = 1)
   {
      GuiEvent e;
      e.mousePoint.set(x, y);
      e.modifier = modifier;
      e.mouseClickCount = clicks;
      return e;
   }
   static GuiEvent key(U8 code, U8 modifier = 0)
   {
      GuiEvent e;
      e.keyCode = code;
      e.modifier = modifier;
      return e;
   }

   /// Canvas point of a row's text (tab level known to the caller).
   static Point2I textPoint(S32 row, S32 tabLevel) { return Point2I(kX + tabLevel * 16 + 16 + 4, kY + row * 20 + 10); }
   /// Canvas point in the middle of a row's button area.
   static Point2I buttonPoint(S32 row, S32 tabLevel) { return Point2I(kX + tabLevel * 16 + 8, kY + row * 20 + 10); }

   static void frame() { CanvasKit::runFrames(1, 16); }
   static std::string log() { return Con::getVariable("$log"); }
};

#endif
