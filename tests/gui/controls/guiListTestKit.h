#ifndef _KORVANE_TESTS_GUILISTTESTKIT_H_
#define _KORVANE_TESTS_GUILISTTESTKIT_H_

// What the list tests share: a scroll-control canvas whose root fills with
// a known background, box-glyph fonts, and a modal list profile of the
// 14-point box font in a known text colour.

#include "dgl/fontTestSupport.h"
#include "gui/containers/guiScrollCtrlTestKit.h"

namespace ListKit
{
const ColorI kBack(10, 20, 30, 255);
const ColorI kText(250, 250, 250, 255);
}

class ListTestBase : public ScrollCtrlTest
{
protected:
   FontTests::FactoryScope fonts{&FontTests::permissiveFactory};
   GuiControlProfile* listProfile = nullptr;

   void SetUp() override
   {
      ScrollCtrlTest::SetUp();
      GuiControlProfile* back = make<GuiControlProfile>("BackProfile");
      back->mOpaque = true;
      back->mFillColor = ListKit::kBack;
      root->mProfile = back;
      listProfile = make<GuiControlProfile>("ListProfile");
      listProfile->mModal = true;
      listProfile->mFontType = StringTable->insert("Box");
      listProfile->mFontSize = 14;
      listProfile->mFontColors[GuiControlProfile::BaseColor] = ListKit::kText;
   }

   GFont* font() { return listProfile->getFont(); }
};

#endif
