// Fuzz target: scanner, parser and code generator on arbitrary text. Every
// input must compile or be refused without a crash, a hang or a sanitizer
// report; what compiles must read back as verified code.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/codeBlock.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 16)
      return 0;
   std::vector<char> text(data, data + size);
   text.push_back(0);
   // Every syntax error extends $ScriptError; start each input afresh.
   Con::setVariable("$ScriptError", "");

   // Compiled for a file: the image must load back.
   Compiler::CompiledFileBuffer image;
   CodeBlock writer;
   if (writer.compileToStream(image, "fuzz.cs", text.data()))
   {
      CodeBlock* reader = new CodeBlock;
      if (!reader->read(nullptr, image.getBuffer(), image.getSize()))
         __builtin_trap();
      delete reader;
   }

   // Compiled to run: what completed before an error is compiled and must
   // pass the same checks as a loaded file.
   CodeBlock* block = new CodeBlock;
   if (block->compileForExec(nullptr, text.data()))
   {
      if (!Compiler::verifyCode(block->mCode, block->mCodeSize, block->mGlobalStringsSize,
                                block->mFunctionStringsSize, block->mGlobalFloatsCount, block->mFunctionFloatsCount,
                                nullptr))
         __builtin_trap();
   }
   delete block;
   return 0;
}
