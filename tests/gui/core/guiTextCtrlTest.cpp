// The label: its buffer and fields, the bound variable at wake and every
// frame, string ids, auto size, and where its text is drawn.

#include <gtest/gtest.h>

#include <string>

#include "gui/core/guiCanvasTestKit.h"
#include "gui/core/guiTextCtrl.h"

namespace
{
const ColorI kBlack(0, 0, 0, 255);

class TextCtrlTest : public CanvasTest
{
protected:
   GuiControlProfile* profile = nullptr;
   GuiControl* content = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      profile = make<GuiControlProfile>("LabelProfile");
      profile->mFontType = StringTable->insert("DejaVu Sans");
      profile->mFontSize = 12;
      profile->mFontColors[0] = ColorI(255, 255, 255, 255);
      content = make<GuiControl>();
      Canvas->setContentControl(content);
      Canvas->showCursor(false);
   }

   /// Evaluates the script with "%l" standing for the label.
   static void run(GuiTextCtrl* l, std::string script)
   {
      for (size_t at = script.find("%l"); at != std::string::npos; at = script.find("%l"))
         script.replace(at, 2, l->getIdString());
      Con::evaluate(script.c_str(), false, nullptr);
   }

   GuiTextCtrl* label(const char* fields = "", bool awake = true)
   {
      GuiTextCtrl* l = new GuiTextCtrl;
      l->mProfile = profile;
      EXPECT_TRUE(l->registerObject());
      run(l, fields);
      l->resize(Point2I(10, 10), Point2I(200, 30));
      if (awake)
         content->addObject(l);
      return l;
   }
};
}

TEST_F(TextCtrlTest, TheBufferKeepsTheFirst1024Characters)
{
   GuiTextCtrl* l = label();
   const std::string longText(2000, 'x');
   run(l, "%l.setText(\"" + longText + "\");");
   EXPECT_EQ(1024u, strlen(l->getScriptValue()));
   EXPECT_STREQ("1024", Con::evaluate(("return strlen(" + std::string(l->getIdString()) + ".getValue());").c_str(),
                                      false, nullptr));
   // The text field too: writing runs setText, reading gives the buffer.
   l->setDataField(StringTable->insert("text"), nullptr, longText.c_str());
   EXPECT_EQ(1024u, strlen(l->getDataField(StringTable->insert("text"), nullptr)));
}

TEST_F(TextCtrlTest, ABoundVariableIsCutAtWakeThenFollowedWholeWithoutCase)
{
   const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
   Con::setVariable("$Label::bound", thirty.c_str());
   GuiTextCtrl* l = label("%l.Variable = \"$Label::bound\"; %l.maxLength = 10;");
   EXPECT_STREQ("abcdefghij", l->getText());
   // Only the label is cut: the variable keeps its value, and the label
   // shows it whole from the next frame on.
   EXPECT_STREQ(thirty.c_str(), Con::getVariable("$Label::bound"));
   CanvasKit::runFrames(1, 16);
   EXPECT_STREQ(thirty.c_str(), l->getText());
   EXPECT_STREQ(thirty.c_str(), Con::getVariable("$Label::bound"));

   // Waking again cuts the label again, and again only the label.
   content->removeObject(l);
   content->addObject(l);
   EXPECT_STREQ("abcdefghij", l->getText());
   EXPECT_STREQ(thirty.c_str(), Con::getVariable("$Label::bound"));
   CanvasKit::runFrames(1, 16);
   EXPECT_STREQ(thirty.c_str(), l->getText());

   // A value differing only in case is not taken.
   Con::setVariable("$Label::bound", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
   CanvasKit::runFrames(1, 16);
   EXPECT_STREQ(thirty.c_str(), l->getText());
}

TEST_F(TextCtrlTest, OutOfRangeMaxLengthsAreSafe)
{
   const std::string longValue(3000, 'q');
   const struct
   {
      const char* maxLength;
      size_t shown;
   } cases[] = {{"-5", 0}, {"5000", 1024}, {"0", 0}, {"1024", 1024}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.maxLength);
      Con::setVariable("$Label::long", longValue.c_str());
      GuiTextCtrl* l =
         label((std::string("%l.Variable = \"$Label::long\"; %l.maxLength = ") + c.maxLength + ";").c_str());
      EXPECT_EQ(c.shown, strlen(l->getText()));
      EXPECT_EQ(longValue.size(), strlen(Con::getVariable("$Label::long")));
      l->deleteObject();
   }
}

TEST_F(TextCtrlTest, TextIdsNeedADefinedVariable)
{
   GuiTextCtrl* l = label("%l.setText(\"kept\");");
   run(l, "%l.setTextID(\"$Label::noSuchId\");");
   EXPECT_STREQ("", l->getDataField(StringTable->insert("textID"), nullptr));
   EXPECT_STREQ("kept", l->getText());

   // Defined, but there is no language table: the name is kept, the text too.
   Con::setIntVariable("$Label::id", 3);
   run(l, "%l.setTextID(\"$Label::id\");");
   EXPECT_STREQ("$Label::id", l->getDataField(StringTable->insert("textID"), nullptr));
   EXPECT_STREQ("kept", l->getText());
}

TEST_F(TextCtrlTest, AutoSizeAndLabelsWithoutAProfile)
{
   profile->mAutoSizeWidth = true;
   profile->mAutoSizeHeight = true;
   GuiTextCtrl* l = label("%l.setText(\"Hello\");");
   GFont* font = profile->getFont();
   ASSERT_NE(font, nullptr);
   EXPECT_EQ(Point2I((S32)font->getStrWidth((const UTF8*)"Hello"), (S32)font->getHeight() + 4), l->getExtent());
   EXPECT_EQ(Point2I(10, 10), l->getPosition());

   // Width only: the height stays.
   profile->mAutoSizeHeight = false;
   l->resize(l->getPosition(), Point2I(300, 50));
   l->setText("Hi");
   EXPECT_EQ(Point2I((S32)font->getStrWidth((const UTF8*)"Hi"), 50), l->getExtent());

   // Without a profile setText does nothing at all.
   GuiTextCtrl* bare = new GuiTextCtrl;
   ASSERT_TRUE(bare->registerObject());
   bare->setDataField(StringTable->insert("Variable"), nullptr, "$Label::bare");
   bare->setText("ignored");
   EXPECT_STREQ("", bare->getText());
   EXPECT_STREQ("", Con::getVariable("$Label::bare"));
}

TEST_F(TextCtrlTest, TextIsDrawnOnlyInsideItsJustifiedBox)
{
   GuiTextCtrl* l = label("%l.setText(\"Hello\");");
   GFont* font = profile->getFont();
   ASSERT_NE(font, nullptr);
   const S32 textW = (S32)font->getStrWidth((const UTF8*)"Hello");
   const S32 fontH = (S32)font->getHeight();
   const S32 top = 10 + (30 - fontH) / 2;
   const struct
   {
      S32 alignment;
      S32 left;
   } cases[] = {{GuiControlProfile::LeftJustify, 0},
                {GuiControlProfile::CenterJustify, (200 - textW) / 2},
                {GuiControlProfile::RightJustify, 200 - textW}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.alignment);
      profile->mAlignment = c.alignment;
      CanvasKit::runFrames(1, 16);
      const RectI box(10 + c.left, top, textW, fontH);
      const S32 background = CanvasKit::countPixels(RectI(0, 0, 480, 480), kBlack);
      const S32 boxBackground = CanvasKit::countPixels(box, kBlack);
      EXPECT_LT(boxBackground, box.extent.x * box.extent.y);   // something drawn in the box
      EXPECT_EQ(480 * 480 - background, box.extent.x * box.extent.y - boxBackground);   // nothing outside
   }
   EXPECT_EQ(l->getText(), std::string("Hello"));
}
