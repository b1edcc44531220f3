// Fuzz target: reading compiled script files. Any byte string must be
// refused or loaded as verified code, without a crash, a hang, a leak or a
// sanitizer report.

#include <cstddef>
#include <cstdint>

#include "console/codeBlock.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 20)
      return 0;
   // The version word is read (and checked) by the caller of read().
   if (size < 4)
      return 0;
   // The record of the script text behind the identifier table, as exec
   // looks for it before reading the code.
   CodeBlock::SourceRecord record;
   if (CodeBlock::readSourceRecord(data + 4, (U32)(size - 4), record))
      (void)(record == CodeBlock::sourceRecordOf(reinterpret_cast<const char*>(data), (U32)size));
   CodeBlock* block = new CodeBlock;
   if (block->read(StringTable->insert("fuzz/file.cs"), data + 4, (U32)(size - 4)))
   {
      U32 line, op;
      block->findBreakLine(block->mCodeSize / 2, line, op);
      block->setAllBreaks();
      block->clearAllBreaks();
      char args[64];
      if (block->mCode[0] == Compiler::OpDeclareFunction)
         block->getFunctionArgs(args, sizeof(args), 1);
   }
   delete block;
   return 0;
}
