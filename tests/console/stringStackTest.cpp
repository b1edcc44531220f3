#include "consoleTestUtil.h"

#include "console/stringStack.h"
#include "core/stringTable.h"

TEST(StringStack, BuffersHandedOutStayReadableWhenTheStackGrows)
{
   // An engine caller builds its arguments before it makes the call.
   char* first = Con::getIntArg(42);
   char* second = Con::getFloatArg(0.5);
   U32 oldSize = STR.mBufferSize;
   char* big = Con::getArgBuffer(oldSize * 3);   // forces the buffer to move
   big[0] = 0;
   EXPECT_GT(STR.mBufferSize, oldSize);
   EXPECT_STREQ("42", first);
   EXPECT_STREQ("0.5", second);

   char* text = Con::getReturnBuffer("result");
   Con::getReturnBuffer(STR.mBufferSize + 100);
   EXPECT_STREQ("result", text);

   char* large = Con::getReturnBuffer(4000);   // above 512 bytes: the argument buffer
   EXPECT_EQ(STR.mArgBuffer, large);
   STR.clearFunctionOffset();
}

TEST(StringStack, ArgumentFramesCollectTheirTexts)
{
   U32 startBefore = STR.mStart;
   STR.pushFrame();
   STR.setStringValue("first");
   STR.advanceChar(0);
   STR.setIntValue(-5);
   STR.advanceChar(0);
   STR.setStringValue("third");
   STR.advanceChar(0);

   U32 argc;
   const char** argv;
   STR.getArgcArgv(StringTable->insert("fn"), &argc, &argv, true);
   ASSERT_EQ(4u, argc);
   EXPECT_STREQ("fn", argv[0]);
   EXPECT_STREQ("first", argv[1]);
   EXPECT_STREQ("-5", argv[2]);
   EXPECT_STREQ("third", argv[3]);
   EXPECT_EQ(startBefore, STR.mStart);
   EXPECT_EQ(0u, STR.mNumFrames);
}

TEST(StringStack, ConcatenationAndComparison)
{
   U32 startBefore = STR.mStart;
   STR.setStringValue("Abc");
   STR.advance();
   STR.setStringValue("def");
   STR.rewind();
   EXPECT_STREQ("Abcdef", STR.getStringValue());

   STR.advanceChar(0);
   STR.setStringValue("ABCDEF");
   EXPECT_EQ(1u, STR.compare());
   EXPECT_EQ(startBefore, STR.mStart);
   STR.setStringValue("x");
   STR.advanceChar(0);
   STR.setFloatValue(2.5);
   EXPECT_EQ(0u, STR.compare());
}
