// The cursor-shape stack and its script functions.

#include <gtest/gtest.h>

#include <vector>
#include "console/console.h"
#include "platform/platformInput.h"
#include "platform/registrationCheck.h"

namespace
{
// The sink lambda in SetUp captures nothing, so the list it appends to has to live at namespace
// scope.
std::vector<U32> gApplied;

class CursorTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      gApplied.clear();
      // The sink is a static shared by all managers, so the old one is kept and put back;
      // otherwise later tests would go on writing to this list.
      mSavedSink = CursorManager::smShapeSink;
      CursorManager::smShapeSink = [](U32 shape) { gApplied.push_back(shape); };
   }
   void TearDown() override
   {
      CursorManager::smShapeSink = mSavedSink;
      // Deleting null does nothing, so tests that never made an input manager pass through here
      // too. The pointer is cleared because the script test asserts that it starts out null.
      delete Input::smCursorManager;
      Input::smCursorManager = nullptr;
   }

   CursorManager::ShapeSink mSavedSink = nullptr;
};

std::string call(std::vector<const char*> argv)
{
   return Con::execute((S32)argv.size(), argv.data());
}
}

TEST_F(CursorTest, PopNeverRemovesTheLastShape)
{
   CursorManager manager;
   manager.pushCursor(0);
   manager.pushCursor(3);
   manager.pushCursor(5);
   manager.popCursor();
   manager.popCursor();
   manager.popCursor();
   // The three pushes apply 0, 3 and 5. The first pop uncovers 3 and the second 0; the third finds
   // a single entry, keeps it and applies nothing.
   EXPECT_EQ((std::vector<U32>{0, 3, 5, 3, 0}), gApplied);
   EXPECT_EQ(1u, manager.size());
   EXPECT_EQ(0, manager.getTopCursor());

   // Negative ids are held but never applied.
   gApplied.clear();
   // The stack becomes 0, -1, 2. Only the push of 2 reaches the sink, and the pop that uncovers -1
   // leaves the applied shape as it was.
   manager.pushCursor(-1);
   manager.pushCursor(2);
   manager.popCursor();
   EXPECT_EQ((std::vector<U32>{2}), gApplied);
   EXPECT_EQ(-1, manager.getTopCursor());

   // Popping an empty stack does nothing, and its top reads as -1, the same answer as for a held
   // -1.
   CursorManager empty;
   empty.popCursor();
   EXPECT_EQ(-1, empty.getTopCursor());
}

TEST_F(CursorTest, ScriptFunctionsNameTheShapes)
{
   // Nothing happens without the input layer's manager.
   ASSERT_EQ(nullptr, Input::getCursorManager());
   call({"inputPushCursor", "Wait"});
   call({"inputPopCursor"});
   EXPECT_TRUE(gApplied.empty());

   Input::smCursorManager = new CursorManager;
   Input::smCursorManager->pushCursor(0);
   // Drops the shape applied by the base entry, so that the list below holds only what the script
   // calls caused.
   gApplied.clear();
   const char* names[] = {"Arrow", "wait", "PLUS", "ResizeVert", "ResizeHorz", "resizeall", "IBeam", "ResizeNESW",
                          "resizenwse", "Hand", ""};
   for (const char* name : names)
      call({"inputPushCursor", name});
   // Names match whatever their case, as "wait" and "PLUS" show. "Hand" is not among the names in
   // the usage text and gives 0, the same shape as "Arrow".
   EXPECT_EQ((std::vector<U32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0}), gApplied);
   gApplied.clear();
   call({"inputPopCursor"});
   // The base entry and eleven script pushes make twelve; one pop leaves eleven and applies the
   // uncovered "Hand" entry, which is 0.
   EXPECT_EQ((std::vector<U32>{0}), gApplied);
   EXPECT_EQ(11u, Input::smCursorManager->size());

   RegistrationCheck::expectRows(
      nullptr, {
                  {"inputPushCursor", 2, 2,
                   "(cursorShapeName) Set's the current cursor to one specified@param cursorShapeName Name "
                   "corresponding to enumerated shape value: \"Arrow\", \"Wait\", \"Plus\", \"ResizeVert\", "
                   "\"ResizeHorz\", \"ResizeAll\", \"ibeam\", \"ResizeNESW\", \"ResizeNWSE\"\n@return No Return "
                   "Value"},
                  {"inputPopCursor", 1, 1, "() Pops the current cursor shape from manager stack\n@return No Return Value."},
               });
   EXPECT_STREQ("() Pops the current cursor shape from manager stack\n@return No Return Value.",
                RegistrationCheck::find(nullptr, "inputPopCursor")->usage);
}
