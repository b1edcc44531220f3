// PLACEHOLDER until the interpreter lands: it replaces this file with the
// real CodeBlock::exec. Code compiled here cannot run yet.

#include "console/codeBlock.h"
#include "console/console.h"

const char* CodeBlock::exec(U32, StringTableEntry, Namespace*, U32, const char**, bool, StringTableEntry, S32)
{
   incRefCount();
   Con::errorf("CodeBlock::exec - the script interpreter is not built yet.");
   decRefCount(); // may destroy the block, as a finished run does
   return "";
}
