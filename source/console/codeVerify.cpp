// Structural check of code loaded from a compiled script file, so that a
// truncated or hostile file can never make the interpreter read or write
// outside the block.

#include "console/codeBlock.h"

namespace Compiler
{
namespace
{
enum WordKind : U8
{
   WordOperand = 0,
   WordName = 1,          // name that must be present
   WordOptionalName = 2,  // namespace or package name, may be null
   WordCache = 3,
   WordInstruction = 4
};

struct Jump
{
   U32 at;       // the target word
   U32 region;   // region of the instruction
};
}

bool verifyCode(const CodeWord* code, U32 codeSize, U32 globalStringsSize, U32 functionStringsSize,
                U32 globalFloatsCount, U32 functionFloatsCount, U8* nameWords)
{
   if (!codeSize || codeSize > U32_MAX / 2)
      return false;
   U8* kinds = nameWords ? nameWords : static_cast<U8*>(dMalloc(codeSize));
   U32* region = static_cast<U32*>(dMalloc(codeSize * sizeof(U32)));
   Jump* jumps = static_cast<Jump*>(dMalloc(codeSize * sizeof(Jump)));
   dMemset(kinds, WordOperand, codeSize);
   U32 jumpCount = 0;
   bool ok = true;

   U32 ip = 0;
   U32 curRegion = 0;   // 0: top-level code; else 1 + the declaration's index
   U32 funcEnd = 0;
   U32 lastOp = OpInvalid;

   while (ok && ip < codeSize)
   {
      if (curRegion && ip == funcEnd)
      {
         // A function body ends with its return.
         if (lastOp != OpReturn)
         {
            ok = false;
            break;
         }
         curRegion = 0;
      }
      if (code[ip] >= OpBreakpoint)
      {
         ok = false;
         break;
      }
      U32 op = (U32)code[ip];
      OperandKind operands[6];
      S32 count = getOperandKinds(op, operands);
      U32 length = 1;
      for (S32 k = 0; k < count; k++)
         length += getOperandWords(operands[k]);
      U32 argc = 0;
      if (op == OpDeclareFunction)
      {
         if (curRegion || ip + length > codeSize)
         {
            ok = false;
            break;
         }
         argc = (U32)getMin<CodeWord>(code[ip + 9], codeSize);
         length += argc * 2;
      }
      if ((U64)ip + length > codeSize)
      {
         ok = false;
         break;
      }
      kinds[ip] = WordInstruction;
      region[ip] = curRegion;

      const U32 stringsSize = curRegion ? functionStringsSize : globalStringsSize;
      const U32 floatsCount = curRegion ? functionFloatsCount : globalFloatsCount;
      U32 w = ip + 1;
      for (S32 k = 0; k < count && ok; k++)
      {
         CodeWord value = code[w];
         switch (operands[k])
         {
         case OperandName:
         {
            bool optional = (op == OpDeclareFunction && k > 0) || ((op == OpCall || op == OpCallResolve) && k == 1);
            kinds[w] = optional ? WordOptionalName : WordName;
            kinds[w + 1] = WordCache;
            break;
         }
         case OperandValue:
            ok = value <= U32_MAX;
            if (op == OpTextAdvanceChar)
               ok = value < 256;
            else if ((op == OpCall || op == OpCallResolve) && k == 2)
               ok = value <= 2;
            else if (op == OpDeclareFunction && k == 3)
               ok = value <= 1;
            break;
         case OperandTarget:
            jumps[jumpCount++] = Jump{w, curRegion};
            break;
         case OperandOffset:
            ok = value < stringsSize;
            break;
         case OperandTaggedOffset:
            ok = value + 7 <= stringsSize;
            break;
         case OperandIndex:
            ok = value < floatsCount;
            break;
         default:
            break;
         }
         w += getOperandWords(operands[k]);
      }
      if (!ok)
         break;

      if (op == OpDeclareFunction)
      {
         for (U32 a = 0; a < argc; a++)
         {
            kinds[w + a * 2] = WordName;
            kinds[w + a * 2 + 1] = WordCache;
         }
         // The body runs from the end of the operands to the end target.
         CodeWord end = code[ip + 8];
         U32 bodyStart = ip + length;
         if (end <= bodyStart || end >= codeSize)
         {
            ok = false;
            break;
         }
         curRegion = ip + 1;
         funcEnd = (U32)end;
      }
      else if (curRegion && ip + length > funcEnd)
      {
         ok = false;
         break;
      }
      lastOp = op;
      ip += length;
   }

   // Flow cannot run past the end: the last instruction returns, outside any
   // function body.
   if (ok)
      ok = ip == codeSize && lastOp == OpReturn && !curRegion;

   // Every jump lands on an instruction of its own region.
   for (U32 j = 0; ok && j < jumpCount; j++)
   {
      CodeWord target = code[jumps[j].at];
      ok = target < codeSize && kinds[target] == WordInstruction && region[target] == jumps[j].region;
   }

   dFree(jumps);
   dFree(region);
   if (kinds != nameWords)
      dFree(kinds);
   return ok;
}
}
