// The input layer's switches, key table, figures and console functions.

#include <gtest/gtest.h>

#include "platform/platformInput.h"
#include "platform/registrationCheck.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/platformState.h"

namespace
{
// Drives the input layer both directly and through its console functions, checking return values,
// state and the exact console lines. Input's state is static and shared by the whole process, so
// the fixture rebuilds it around each test, and the order destroy, init, clear matters. Enabled
// and active are separate states: init gives the first, activate the second. The last test needs
// no fixture and checks how the functions are registered.
std::string call(std::vector<const char*> args)
{
   // The function's name is the first element and is counted: {"getJoystickAxes", "0"} passes a
   // count of 2, matching its registered limits of 2 and 2.
   return Con::execute((S32)args.size(), args.data());
}

class InputSwitches : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Destroying first gives init a known starting point, whatever ran before in this process.
      Input::destroy();
      Input::init();
      // The capture exists before SetUp runs, so it has already caught init's lines; dropping them
      // leaves each test with only its own output.
      capture.clear();
   }
   void TearDown() override
   {
      Input::deactivate();
      Input::destroy();
   }
   FileTests::ConsoleCapture capture;
};

TEST_F(InputSwitches, InitEnablesInputAndMakesTheCursorStack)
{
   // SetUp has already run init and discarded its lines, so it is done again here to see them.
   Input::destroy();
   capture.clear();
   Input::init();
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Input Init:", "[]Input::enable.", ""}));
   EXPECT_TRUE(Input::isEnabled());
   EXPECT_FALSE(Input::isActive());
   EXPECT_TRUE(dAtob(Con::getVariable("$pref::Gui::noClampKorvaneCursorToWindow")));
   ASSERT_NE(Input::getCursorManager(), nullptr);
   EXPECT_EQ(Input::getCursorManager()->getTopCursor(), 0);
   capture.clear();
   Input::destroy();
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"[]Input::disable."}));
   // A second destroy is harmless and silent: the count stays at the one line from the first.
   Input::destroy();
   EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(InputSwitches, EchoAndToggleInputState)
{
   call({"echoInputState"});
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Low-level input system is enabled.",
                                                        "- Keyboard is disabled and inactive.",
                                                        "- Mouse is disabled and inactive."}));
   capture.clear();
   // While input is off the report is a single line; the keyboard and mouse lines come back only
   // when it is on again.
   call({"toggleInputState"});
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"[]Input::disable.", "Low-level input system is disabled."}));
   EXPECT_FALSE(Input::isEnabled());
   capture.clear();
   call({"toggleInputState"});
   EXPECT_EQ(capture.lines(),
             (std::vector<std::string>{"[]Input::enable.", "Low-level input system is enabled.",
                                       "- Keyboard is disabled and inactive.", "- Mouse is disabled and inactive."}));
}

TEST_F(InputSwitches, TheMouseIsNeverCaptured)
{
   // Enabling the mouse is refused in all three states tried here: not yet active, active, and
   // disabled.
   EXPECT_EQ(call({"enableMouse"}), "0");
   Input::activate();
   EXPECT_FALSE(Input::enableMouse());
   EXPECT_FALSE(Input::isMouseEnabled());
   EXPECT_FALSE(Input::isMouseActive());
   call({"disableMouse"});
   // Nothing was captured, so disabling must not announce the end of a capture.
   EXPECT_FALSE(capture.contains("Basic mouse capture disabled"));
   Input::disable();
   EXPECT_FALSE(Input::enableMouse());
}

TEST_F(InputSwitches, DirectInputSwitchesActivity)
{
   EXPECT_FALSE(Input::isActive());
   // Each switch is thrown twice to show that repeating it changes nothing.
   for (int twice = 0; twice < 2; twice++)
   {
      call({"activateDirectInput"});
      EXPECT_TRUE(Input::isActive());
   }
   for (int twice = 0; twice < 2; twice++)
   {
      call({"deactivateDirectInput"});
      EXPECT_FALSE(Input::isActive());
   }
}

TEST_F(InputSwitches, EmptyKeyTableAndFixedFigures)
{
   // Code 0 answers 9, while 'a' has no entry and answers 0.
   EXPECT_EQ(Input::getKeyCode(0), 9);
   EXPECT_EQ(Input::getKeyCode('a'), 0);
   EXPECT_EQ(Input::getAscii(200, STATE_LOWER), 0);
   EXPECT_EQ(Input::getAscii(33, STATE_UPPER), 0);
   EXPECT_EQ(Input::getDoubleClickTime(), 3000000u);
   EXPECT_EQ(Input::getDoubleClickWidth(), 10);
   EXPECT_EQ(Input::getDoubleClickHeight(), 10);
   EXPECT_EQ(call({"isJoystickDetected"}), "0");
   EXPECT_EQ(call({"getJoystickAxes", "0"}), "");
}

TEST_F(InputSwitches, CursorCallsGoToTheStack)
{
   Input::pushCursor(3);
   EXPECT_EQ(Input::getCursorManager()->getTopCursor(), 3);
   Input::popCursor();
   // One push is met by two pops: the second finds only the base cursor and must leave it, so the
   // top is 0 again.
   Input::popCursor();
   EXPECT_EQ(Input::getCursorManager()->getTopCursor(), 0);
}

TEST_F(InputSwitches, KeyboardTranslationFlag)
{
   // The flag lives in the shared platState, and the test ends with it off.
   Platform::enableKeyboardTranslation();
   EXPECT_TRUE(platState.keyboardTranslation);
   Platform::disableKeyboardTranslation();
   EXPECT_FALSE(platState.keyboardTranslation);
}

TEST(InputFunctions, UsageTextsAndLimits)
{
   // Each row holds name, least and most arguments, and usage text. The counts include the name,
   // so 1, 1 means no arguments at all.
   RegistrationCheck::expectRows(nullptr, {
                                             {"isJoystickDetected", 1, 1, "Always false on the iPhone."},
                                             {"getJoystickAxes", 2, 2, "(handle instance)"},
                                             {"enableMouse", 1, 1, "enableMouse()"},
                                             {"disableMouse", 1, 1, "disableMouse()"},
                                             {"echoInputState", 1, 1, "echoInputState()"},
                                             {"toggleInputState", 1, 1, "toggleInputState()"},
                                             {"deactivateKeyboard", 1, 1, "deactivateKeyboard();"},
                                             {"activateKeyboard", 1, 1, "activateKeyboard();"},
                                          });
   RegistrationCheck::expectGroup("InputManagement", "Functions that let you deal with input from scripts",
                                  {{"deactivateDirectInput", 1, 1, "()"}, {"activateDirectInput", 1, 1, "()"}});
   // One argument too many is refused with the usage.
   for (const char* name : {"isJoystickDetected", "enableMouse", "disableMouse", "echoInputState", "toggleInputState",
                            "deactivateKeyboard", "activateKeyboard", "deactivateDirectInput", "activateDirectInput"})
   {
      // A fresh capture for each name keeps one function's warning from satisfying the check for
      // the next.
      FileTests::ConsoleCapture capture;
      // The name plus "1" makes 2 where the limit is 1, so the call is refused and returns an
      // empty string.
      EXPECT_EQ(call({name, "1"}), "");
      EXPECT_TRUE(capture.contains(std::string("warning: ::") + name + " - wrong number of arguments.")) << name;
   }
   // The opposite case: the bare name counts 1, below the minimum of 2, and the warning quotes the
   // registered usage text.
   FileTests::ConsoleCapture capture;
   EXPECT_EQ(call({"getJoystickAxes"}), "");
   EXPECT_TRUE(capture.contains("warning: usage: (handle instance)"));
}
}
