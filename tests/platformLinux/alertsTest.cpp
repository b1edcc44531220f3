// Alerts and message boxes, headless: they never block, log what they show
// and answer from the queue of answers (button 0 when it is empty).

#include <gtest/gtest.h>

#include "platform/eventRecorder.h"
#include "platform/platformApp.h"
#include "platformLinux/linuxAlerts.h"
#include "platformLinux/linuxDialogs.h"

namespace
{
class AlertsTest : public ::testing::Test
{
protected:
   void SetUp() override { plat::Dialogs::clearAnswers(); }
   void TearDown() override { plat::Dialogs::clearAnswers(); }
   void answer(S32 button) { plat::Dialogs::queueAnswers(&button, 1); }
};
}

TEST_F(AlertsTest, AnswerTable)
{
   struct Case
   {
      bool (*alert)(const char*, const char*);
      S32 button;
      bool expected;
   } cases[] = {
      {&Platform::AlertOK, 0, true},         {&Platform::AlertOKCancel, 0, true},
      {&Platform::AlertOKCancel, 1, false},  {&Platform::AlertRetry, 0, false},
      {&Platform::AlertRetry, 1, true},
   };
   for (const Case& c : cases)
   {
      answer(c.button);
      EXPECT_EQ(c.expected, c.alert("t", "m")) << c.button;
   }
   // With no queued answer the cancel position (button 0) is taken.
   EXPECT_TRUE(Platform::AlertOKCancel("t", "m"));
   EXPECT_FALSE(Platform::AlertRetry("t", "m"));
}

// A box that ends without a press (closed, its display lost) answers as its
// close button: the "Cancel" button wherever it stands, else button 0.
TEST(AlertCloseAnswer, CancelWhereverItStandsElseTheFirstButton)
{
   const char* const okOnly[] = {"OK"};
   const char* const okCancel[] = {"OK", "Cancel"};
   const char* const cancelRetry[] = {"Cancel", "Retry"};
   const char* const yesNoCancel[] = {"Yes", "No", "cancel"};
   const char* const yesNo[] = {"Yes", "No"};
   struct Case
   {
      S32 count;
      const char* const* buttons;
      S32 expected;
   } cases[] = {
      {1, okOnly, 0}, {2, okCancel, 1}, {2, cancelRetry, 0}, {3, yesNoCancel, 2}, {2, yesNo, 0}, {0, nullptr, 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.expected, plat::Dialogs::closeAnswer(c.count, c.buttons)) << c.count;
}

TEST_F(AlertsTest, HeadlessAlertsLogTitleMessageAndAnswer)
{
   CapturedConsole console;
   S32 answers[] = {1, 7};
   plat::Dialogs::queueAnswers(answers, 2);
   Platform::AlertRetry("Assert", "Something \"odd\" happened");
   EXPECT_TRUE(console.contains("ALERT \"Assert\" \"Something \"odd\" happened\" -> 1"));

   // An answer with no button behind it is taken as 0.
   EXPECT_TRUE(Platform::AlertOKCancel("Save", "Keep it?"));
   EXPECT_TRUE(console.contains("ALERT \"Save\" \"Keep it?\" -> 0"));
}

TEST_F(AlertsTest, ButtonBoxWithoutTitlesShowsOneOKAndTellsTheDelegate)
{
   answer(3);
   iPhoneAlertDelegate delegate;
   delegate.buttonNumber = 5;
   EXPECT_TRUE(iPhoneButtonBox("t", "m", 0, nullptr, &delegate));
   EXPECT_EQ(0, delegate.buttonNumber);   // only "OK" exists

   const char* titles[] = {"A", "B", "C"};
   answer(2);
   iPhoneButtonBox("t", "m", 3, titles, &delegate);
   EXPECT_EQ(2, delegate.buttonNumber);
}

TEST_F(AlertsTest, MessageBoxIgnoresItsButtonsAndAlwaysSaysOne)
{
   CapturedConsole console;
   answer(1);
   EXPECT_EQ(1, Platform::messageBox("Quit?", "Really quit?", 2, 0));
   EXPECT_TRUE(console.contains("ALERT \"Quit?\" \"Really quit?\" -> 0"));
}

TEST(TextEntryController, CommitAndCancelBothFinish)
{
   TextEntryController commit;
   commit.setTextField("Player One");
   commit.onCommitClicked();
   EXPECT_TRUE(commit.finished());
   EXPECT_FALSE(commit.userCanceled());
   EXPECT_STREQ("Player One", commit.textField());

   TextEntryController cancel;
   cancel.onCancelClicked();
   EXPECT_TRUE(cancel.finished());
   EXPECT_TRUE(cancel.userCanceled());
   EXPECT_STREQ("", cancel.textField());
}
