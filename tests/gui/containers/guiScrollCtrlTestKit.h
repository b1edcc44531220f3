#ifndef _KORVANE_TESTS_GUISCROLLCTRLTESTKIT_H_
#define _KORVANE_TESTS_GUISCROLLCTRLTESTKIT_H_

// A canvas fixture for scroll controls: a bar profile cut from a generated
// bitmap array (every piece 16 x 16 in its own colour), a root control
// filling the canvas, and scroll controls with a content child.

#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvasTestKit.h"

namespace ScrollKit
{
/// The solid colour of bar piece i.
inline ColorI pieceColor(S32 i)
{
   return ColorI((U8)(20 + i * 6), (U8)(230 - i * 5), (U8)(40 + i * 3), 255);
}
}

class ScrollCtrlTest : public CanvasTest
{
protected:
   GuiControl* root = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      root = new GuiControl;
      ASSERT_TRUE(root->registerObject("Root"));
      Canvas->setContentControl(root);
      Canvas->showCursor(false);
   }

   /// A profile whose bitmap holds `count` pieces of 16 x 16.
   GuiControlProfile* barProfile(const char* name, S32 count = GuiScrollCtrl::BmpCount)
   {
      GuiTests::BitmapArrayImage image;
      image.bands.emplace_back();
      for (S32 i = 0; i < count; i++)
         image.bands.back().push_back({16, 16, ScrollKit::pieceColor(i)});
      const std::string file = std::string("art/") + name;
      env.addFile(file + ".png", image.png());
      GuiControlProfile* p = make<GuiControlProfile>(name);
      p->mBitmapName = StringTable->insert(file.c_str());
      p->mBorderThickness = 1;
      p->mModal = true;
      return p;
   }

   /// A scroll control at (10, 10), 200 x 200 unless told, with a content
   /// child of the given extent at the view's top left, awake under the root.
   GuiScrollCtrl* scroll(GuiControlProfile* profile, const Point2I& content, const char* hBar = "dynamic",
                         const char* vBar = "dynamic", const Point2I& extent = Point2I(200, 200),
                         GuiControl* parent = nullptr, GuiControl* contentCtrl = nullptr)
   {
      GuiScrollCtrl* s = new GuiScrollCtrl;
      s->mProfile = profile;
      s->setDataField(StringTable->insert("hScrollBar"), nullptr, hBar);
      s->setDataField(StringTable->insert("vScrollBar"), nullptr, vBar);
      EXPECT_TRUE(s->registerObject());
      s->resize(Point2I(10, 10), extent);
      GuiControl* c = contentCtrl ? contentCtrl : new GuiControl;
      if (!contentCtrl)
      {
         EXPECT_TRUE(c->registerObject());
      }
      c->resize(Point2I(0, 0), content);
      s->addObject(c);
      (parent ? parent : root)->addObject(s);
      // The content's top left at the view's.
      s->scrollTo(0, 0);
      return s;
   }

   static GuiControl* content(GuiScrollCtrl* s) { return static_cast<GuiControl*>(s->at(0)); }
};

#endif
