#include "consoleTestUtil.h"

#include <string>

#include "console/stringStack.h"
#include "core/stringTable.h"

using ConsoleTest::ConsoleCapture;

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

TEST(StringStack, ArgumentNumbersBelongToTheirOwnTextsOnly)
{
   // A slot marked with a number, then reused for a text, holds no number.
   for (int round = 0; round < 2; round++)
   {
      STR.pushFrame();
      const U32 first = STR.mStartStackSize;
      if (round == 0)
      {
         STR.setIntValue(7);
         STR.advanceNumberArg(7);
         STR.setStringValue("007");
         STR.advanceChar(0);
      }
      else
      {
         STR.setStringValue("007");
         STR.advanceChar(0);
         STR.setIntValue(-12);
         STR.advanceNumberArg(-12);
      }
      U32 argc;
      const char** argv;
      STR.getArgcArgv(StringTable->insert("fn"), &argc, &argv, false);
      ASSERT_EQ(3u, argc);
      const S32* numbers = STR.mStartNumbers + first;
      if (round == 0)
      {
         EXPECT_STREQ("7", argv[1]);
         EXPECT_EQ(7, numbers[0]);
         EXPECT_STREQ("007", argv[2]);
         EXPECT_EQ(StringStack::NoNumber, numbers[1]);
      }
      else
      {
         EXPECT_STREQ("007", argv[1]);
         EXPECT_EQ(StringStack::NoNumber, numbers[0]);
         EXPECT_STREQ("-12", argv[2]);
         EXPECT_EQ(-12, numbers[1]);
      }
      STR.popFrame();
   }
   // Concatenation records starts of its own: they carry no number either.
   STR.pushFrame();
   const U32 slot = STR.mStartStackSize;
   STR.setIntValue(5);
   STR.advance();
   EXPECT_EQ(StringStack::NoNumber, STR.mStartNumbers[slot]);
   STR.rewind();
   STR.popFrame();
}

TEST(StringStack, ShortAndLongTextsAreCopiedWhole)
{
   // Texts around the inline copy's length, from outside the stack and from
   // a text the stack itself holds just above the current one.
   std::string text;
   for (U32 len = 0; len < 40; len++)
   {
      text.assign(len, 'a');
      for (U32 i = 0; i < len; i++)
         text[i] = (char)('a' + i % 26);
      STR.setStringValue(text.c_str());
      EXPECT_EQ(len, STR.getStringLength());
      EXPECT_EQ(text, STR.getStringValue());

      STR.advance();
      STR.setStringValue(text.c_str());
      const char* above = STR.getStringValue();
      STR.rewind();
      STR.setStringValue(above);
      EXPECT_EQ(text, STR.getStringValue()) << len;
   }
   STR.setStringValue("");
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

TEST(StringStack, TextsPastTheLimitAreRefusedAndGrowthNeverWraps)
{
   const U32 limit = 64 * 1024;
   StringStack stack;
   stack.setSizeLimit(limit);
   std::string half(limit / 2, 'a');

   ConsoleCapture capture;
   stack.setStringValue(half.c_str());
   stack.advance();
   U32 startBefore = stack.mStart;
   stack.setStringValue(half.c_str());   // would end past the limit
   EXPECT_EQ(0u, stack.getStringLength());
   EXPECT_STREQ("", stack.getStringValue());
   EXPECT_EQ(startBefore, stack.mStart);
   ASSERT_EQ(1u, capture.lines.size());
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[0].level);
   EXPECT_EQ("StringStack - the result would be too long", capture.lines[0].text);

   // The stack stays usable below the limit, and fixed-size writes on top of
   // a full stack stay inside its reserve.
   // The refused text empties the concatenation it was joining.
   stack.rewind();
   EXPECT_EQ(0u, stack.getStringLength());
   stack.setStringValue(half.c_str());
   stack.advance();
   stack.setStringValue("tail");
   stack.rewind();
   EXPECT_EQ(half.size() + 4, stack.getStringLength());
   std::string nearFull(limit - 3, 'b');
   stack.setStringValue(nearFull.c_str());
   for (U32 i = 0; i < 100; i++)
   {
      stack.pushFrame();
      stack.setIntValue(-1234567);
      stack.advanceChar(0);
   }
   EXPECT_LE(stack.mBufferSize, (U64)limit + StringStack::FixedWriteReserve);
   EXPECT_EQ(1u, capture.lines.size());
}

TEST(StringStack, RequestsPastFourGigabytesAreRefusedNotWrapped)
{
   // Only the arithmetic is driven: a buffer that claims to be past 2 GB
   // (never written there) must not take a request past 32-bit offsets as a
   // small one.
   StringStack stack;
   U32 realSize = stack.mBufferSize;
   stack.mBufferSize = 0x90000000u;
   const U64 cap = (U64)stack.mSizeLimit + StringStack::FixedWriteReserve;
   EXPECT_LE(cap, (U64)U32_MAX);
   EXPECT_FALSE(stack.validateTextSize((U64)U32_MAX + 10));   // refused, never wrapped to a small size
   EXPECT_EQ(0x90000000u, stack.mBufferSize);
   stack.mBufferSize = realSize;
}

TEST(StringStack, AScriptThatBuildsATooLongTextGetsOneErrorAndRunsOn)
{
   // A small limit stands in for the 4 GB the offsets can address.
   const U32 limit = getMax<U32>(STR.mBufferSize, 1u << 20);
   STR.setSizeLimit(limit);
   ConsoleCapture capture;
   Con::evaluate("function kvTooLong() { %s = \"0123456789abcdef\";"
                 "for (%i = 0; %i < 24; %i++) { %t = \"<\" @ %s @ %s; if (%t $= \"\") break; %s = %t; }"
                 "echo(strlen(%t) SPC (strlen(%s) > 100000)); } kvTooLong(); echo(\"still running\");");
   STR.setSizeLimit(U32_MAX);
   std::vector<std::string> errors;
   for (const auto& line : capture.lines)
      if (line.level == ConsoleLogEntry::Error)
         errors.push_back(line.text);
   EXPECT_EQ((std::vector<std::string>{"StringStack - the result would be too long"}), errors);
   std::vector<std::string> texts = capture.texts();
   ASSERT_GE(texts.size(), 2u);
   // The refused concatenation is empty as a whole, not cut short.
   EXPECT_EQ("0 1", texts[texts.size() - 2]);
   EXPECT_EQ("still running", texts.back());
}
