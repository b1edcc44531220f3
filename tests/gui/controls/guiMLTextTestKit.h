#ifndef _KORVANE_TESTS_GUIMLTEXTTESTKIT_H_
#define _KORVANE_TESTS_GUIMLTEXTTESTKIT_H_

// What the markup text tests share: a canvas with a full-window root, a
// profile in DejaVu Sans 14 with distinct link, highlight and cursor
// colours, the control laid out at once, its atoms read back as text with
// their places and looks, and the font the test measures with.

#include <string>
#include <vector>

#include "gui/controls/guiControlsTestKit.h"
#include "gui/controls/guiMLTextCtrl.h"

namespace MLTextTests
{
const ColorI kLink(0, 0, 255, 255);
const ColorI kLinkHL(255, 0, 255, 255);
const ColorI kFillHL(0, 90, 0, 255);
const ColorI kTextHL(255, 255, 0, 255);
const ColorI kCursor(255, 128, 0, 255);

/// One atom as laid out.
struct AtomView
{
   std::string text;
   S32 x, y;
   U32 width;
   ColorI color;
   Point2I shadow;
   U32 fontSize;
   bool clipped;
   std::string url;   ///< the link target, "" without a link
   bool noUnderline;
   S32 line;          ///< the index of its line
};

class MLTextTest : public ControlTests::SimpleControlTest
{
protected:
   GuiControlProfile* ml = nullptr;
   Resource<GFont> fonts[2];

   void SetUp() override
   {
      SimpleControlTest::SetUp();
      ml = profile("MLProfile");
      ml->mFontSize = 14;
      ml->mFontColors[GuiControlProfile::ColorHL] = kTextHL;
      ml->mFontColors[GuiControlProfile::ColorUser0] = kLink;
      ml->mFontColors[GuiControlProfile::ColorUser1] = kLinkHL;
      ml->mFillColorHL = kFillHL;
      ml->mCursorColor = kCursor;
      ml->mCanKeyFocus = true;
   }
   void TearDown() override
   {
      for (Resource<GFont>& f : fonts)
         f = (ResourceObject*)nullptr;
      SimpleControlTest::TearDown();
   }

   /// An awake control of that width at (x, y), laid out with the markup.
   template <class T = GuiMLTextCtrl>
   T* layout(const std::string& markup, S32 width = 470, const char* name = nullptr, GuiControl* parent = nullptr,
             Point2I at = Point2I(0, 0))
   {
      T* t = add<T>(ml, RectI(at.x, at.y, width, 10), name, parent);
      if (!root->isAwake())
         show();
      t->setText(markup.c_str(), (U32)markup.size());
      t->reflow();
      return t;
   }

   /// DejaVu Sans at 14 or 20 points, as the control loads it.
   GFont* font(U32 size = 14)
   {
      Resource<GFont>& f = fonts[size == 14 ? 0 : 1];
      if (f.isNull())
         f = GFont::create("DejaVu Sans", size, Con::getVariable("$GUI::fontCacheDirectory"));
      return f;
   }
   U32 width(const char* text, U32 size = 14)
   {
      StringBuffer units((const UTF8*)text);
      return font(size)->getStrNWidthPrecise(units.getPtr(), units.length());
   }
   /// How many characters of text fit in w pixels (no whitespace breaking).
   U32 fit(const char* text, U32 w, U32 size = 14)
   {
      StringBuffer units((const UTF8*)text);
      return font(size)->getBreakPos(units.getPtr(), units.length(), w, false);
   }

   static std::string textOf(const GuiMLTextCtrl* t, U32 start, U32 len)
   {
      UTF8* s = t->getTextBuffer().createSubstring8(start, len);
      std::string out((const char*)s);
      delete[] s;
      return out;
   }

   static std::vector<AtomView> atoms(const GuiMLTextCtrl* t)
   {
      std::vector<AtomView> out;
      S32 index = 0;
      for (const GuiMLTextCtrl::Line* line = t->getLines(); line; line = line->next, index++)
         for (const GuiMLTextCtrl::Atom* a = line->atomList; a; a = a->next)
         {
            AtomView v;
            v.text = textOf(t, a->textStart, a->len);
            v.x = a->xStart;
            v.y = a->yStart;
            v.width = a->width;
            v.color = a->style->color;
            v.shadow = a->style->shadowOffset;
            v.fontSize = a->style->font->size;
            v.clipped = a->isClipped;
            v.url = a->url ? textOf(t, a->url->textStart, a->url->len) : "";
            v.noUnderline = a->url && a->url->noUnderline;
            v.line = index;
            out.push_back(v);
         }
      return out;
   }

   static std::vector<const GuiMLTextCtrl::Line*> lines(const GuiMLTextCtrl* t)
   {
      std::vector<const GuiMLTextCtrl::Line*> out;
      for (const GuiMLTextCtrl::Line* line = t->getLines(); line; line = line->next)
         out.push_back(line);
      return out;
   }

   static std::vector<const GuiMLTextCtrl::BitmapRef*> images(const GuiMLTextCtrl* t)
   {
      std::vector<const GuiMLTextCtrl::BitmapRef*> out;
      for (const GuiMLTextCtrl::BitmapRef* b = t->getImages(); b; b = b->next)
         out.push_back(b);
      return out;
   }

   /// art/block.png: a solid image of w x h.
   void image(const char* name, U32 w, U32 h, const ColorI& color = ColorI(30, 200, 30, 255))
   {
      env.addFile(std::string("art/") + name + ".png", TextureTests::flatPng(w, h, color));
   }
};
}

#endif
