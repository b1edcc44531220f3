// The merged command line: process arguments, then the tokens of the first
// line of the command-line file, at most 32 in all.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "platformLinux/linuxProcessEntry.h"
#include "platformLinux/testTempDir.h"

namespace
{
// The argument pointers are borrowed from args, and merged points at text that lives in args or
// the local buffer. The result is copied into strings before either goes away.
std::vector<std::string> merge(const std::vector<std::string>& args, const std::string& file)
{
   std::vector<const char*> argv;
   for (const std::string& a : args)
      argv.push_back(a.c_str());
   char buffer[plat::CommandLineFileBufferSize];
   // One slot more than the limit, for the null that must follow the last argument even when all
   // 32 are used.
   const char* merged[plat::MaxCommandLineArgs + 1];
   S32 count = plat::mergeCommandLine((S32)argv.size(), argv.data(), file.c_str(), buffer, merged);
   EXPECT_EQ(nullptr, merged[count]);
   return std::vector<std::string>(merged, merged + count);
}

std::vector<std::string> numbered(const char* prefix, int count)
{
   std::vector<std::string> result;
   for (int i = 0; i < count; i++)
      result.push_back(prefix + std::to_string(i));
   return result;
}

std::string joined(const std::vector<std::string>& words)
{
   std::string text;
   for (const std::string& w : words)
      text += (text.empty() ? "" : " ") + w;
   return text;
}
}

TEST(CommandLine, MergeTable)
{
   FileTests::TestTempDir dir;
   std::string none = dir / "iPhoneCmdLine.txt";
   std::string file = dir.writeFile("cmd.txt", "a b c\r\nd");
   std::string empty = dir.writeFile("empty.txt", "");

   EXPECT_EQ((std::vector<std::string>{"prog", "x"}), merge({"prog", "x"}, none));
   EXPECT_EQ((std::vector<std::string>{"prog", "a", "b", "c"}), merge({"prog"}, file));
   EXPECT_EQ((std::vector<std::string>{"prog"}), merge({"prog"}, empty));

   // More than 32 in all: process arguments first, file tokens while room remains.
   std::vector<std::string> args = numbered("arg", 30);
   std::string many = dir.writeFile("many.txt", joined(numbered("t", 5)) + "\n");
   // The 30 process arguments leave two places, so t0 and t1 get in and t2 to t4 are dropped.
   std::vector<std::string> merged = merge(args, many);
   ASSERT_EQ(32u, merged.size());
   EXPECT_EQ("arg29", merged[29]);
   EXPECT_EQ("t0", merged[30]);
   EXPECT_EQ("t1", merged[31]);
   // Forty process arguments already exceed the limit on their own, so the list is cut at 32.
   EXPECT_EQ(32u, merge(numbered("arg", 40), many).size());
   // One process argument leaves room for 31 of the 40 tokens.
   EXPECT_EQ(32u, merge({"prog"}, dir.writeFile("forty.txt", joined(numbered("t", 40)))).size());
}

TEST(CommandLine, OnlySingleSpacesSplitAndTheLineEndsAtCROrLF)
{
   FileTests::TestTempDir dir;
   // Leading and repeated spaces give no empty tokens, a tab stays inside its token, and nothing
   // after the line feed is read.
   EXPECT_EQ((std::vector<std::string>{"p", "a", "b\tc"}), merge({"p"}, dir.writeFile("a.txt", "  a   b\tc\nd e")));
   EXPECT_EQ((std::vector<std::string>{"p", "x"}), merge({"p"}, dir.writeFile("b.txt", "x\ry z")));
   // At most 2047 bytes are read: a token across that point is cut.
   std::string longLine(2040, 'q');
   // The 2040 letters and the space take 2041 bytes, which leaves 6 of the 2047 for the next
   // token: abcdef.
   longLine += " abcdefghij";
   std::vector<std::string> merged = merge({"p"}, dir.writeFile("c.txt", longLine));
   ASSERT_EQ(3u, merged.size());
   EXPECT_EQ("abcdef", merged[2]);
}
