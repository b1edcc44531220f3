#ifndef _KORVANE_COMPILEDEVALOPS_H_
#define _KORVANE_COMPILEDEVALOPS_H_

// The dispatch loop's private opcodes (the fused instruction sequences
// described at the top of compiledEval.cpp), the look-ahead that picks them,
// and the integer rules the loop's operations follow. Only the interpreter
// (compiledEval.cpp) includes this.

#include "console/compiler.h"

namespace ScriptExec
{
using namespace Compiler;

/// Private opcodes of fused sequences (see the top of compiledEval.cpp).
enum FusedOpcodes : U32
{
   OpxVarLoadFloat = OpInvalid + 1,   ///< OpSelectVar N, OpLoadVarFloat
   OpxVarLoadInt,                     ///< OpSelectVar N, OpLoadVarInt
   OpxVarLoadText,                    ///< OpSelectVar N, OpLoadVarText
   OpxVarCreateLoadFloat,             ///< the same three after OpSelectVarCreate
   OpxVarCreateLoadInt,
   OpxVarCreateLoadText,
   OpxVarStoreFloatPop,               ///< OpSelectVarCreate N, OpStoreVarFloat, OpFloatDiscard
   OpxVarStoreIntPop,                 ///< OpSelectVarCreate N, OpStoreVarInt, OpIntDiscard
   OpxVarStoreText,                   ///< OpSelectVarCreate N, OpStoreVarText
   OpxStoreFloatPop,                  ///< OpStoreVarFloat, OpFloatDiscard
   OpxStoreIntPop,                    ///< OpStoreVarInt, OpIntDiscard
   OpxVarAddConst,                    ///< OpPushFloat c, OpSelectVarCreate N, OpLoadVarFloat, OpFloatAdd,
                                      ///< OpStoreVarFloat, OpFloatDiscard
   OpxVarSubConst,                    ///< the same with OpFloatSub
   // A float comparison followed by OpJumpIfIntZero (Z) or OpJumpIfIntNonZero (N).
   OpxFloatEqualZ,
   OpxFloatGreaterZ,
   OpxFloatGreaterEqualZ,
   OpxFloatLessZ,
   OpxFloatLessEqualZ,
   OpxFloatNotEqualZ,
   OpxFloatEqualN,
   OpxFloatGreaterN,
   OpxFloatGreaterEqualN,
   OpxFloatLessN,
   OpxFloatLessEqualN,
   OpxFloatNotEqualN,
   // OpSelectVar N, OpLoadVarFloat and a float operation on the variable and
   // the value below it: arithmetic, or a comparison with its jump.
   OpxVarFloatAdd,
   OpxVarFloatSub,
   OpxVarFloatMul,
   OpxVarFloatDiv,
   OpxVarFloatEqualZ,
   OpxVarFloatGreaterZ,
   OpxVarFloatGreaterEqualZ,
   OpxVarFloatLessZ,
   OpxVarFloatLessEqualZ,
   OpxVarFloatNotEqualZ,
   OpxVarFloatEqualN,
   OpxVarFloatGreaterN,
   OpxVarFloatGreaterEqualN,
   OpxVarFloatLessN,
   OpxVarFloatLessEqualN,
   OpxVarFloatNotEqualN,
   // OpPushFloat c followed by one of the fused variable operations above:
   // the variable against the constant, without the push.
   OpxConstVarFloatAdd,
   OpxConstVarFloatSub,
   OpxConstVarFloatMul,
   OpxConstVarFloatDiv,
   OpxConstVarFloatEqualZ,
   OpxConstVarFloatGreaterZ,
   OpxConstVarFloatGreaterEqualZ,
   OpxConstVarFloatLessZ,
   OpxConstVarFloatLessEqualZ,
   OpxConstVarFloatNotEqualZ,
   OpxConstVarFloatEqualN,
   OpxConstVarFloatGreaterN,
   OpxConstVarFloatGreaterEqualN,
   OpxConstVarFloatLessN,
   OpxConstVarFloatLessEqualN,
   OpxConstVarFloatNotEqualN,
   // An instruction whose fusion checks found nothing to fuse: the same
   // instruction without the checks.
   OpxPushFloat,
   OpxSelectVar,
   OpxSelectVarCreate,
   OpxFloatToInt,
   // OpFloatToInt followed by a binary integer operation on the converted
   // value (the top) and the value below it.
   OpxFloatToIntXor,
   OpxFloatToIntMod,
   OpxFloatToIntAnd,
   OpxFloatToIntOr,
   OpxFloatToIntShiftRight,
   OpxFloatToIntShiftLeft,
   // The same, the result then stored into a variable and dropped:
   // OpSelectVarCreate N, OpStoreVarInt, OpIntDiscard.
   OpxFloatToIntXorStore,
   OpxFloatToIntModStore,
   OpxFloatToIntAndStore,
   OpxFloatToIntOrStore,
   OpxFloatToIntShiftRightStore,
   OpxFloatToIntShiftLeftStore,
   // OpxConstVarFloatAdd .. Div followed by OpFloatToText, OpPushArg: the
   // result made into a call argument at once.
   OpxConstVarFloatAddArg,
   OpxConstVarFloatSubArg,
   OpxConstVarFloatMulArg,
   OpxConstVarFloatDivArg,
   // A number's text followed by OpTextAdvance (the value of a field
   // assignment): the recorded start is marked with the number when the text
   // is "%d" of it, for OpxRewindStoreField. OpSelectVar(Create) N,
   // OpLoadVarText, OpTextAdvance; OpFloatToText, OpTextAdvance;
   // OpIntToText, OpTextAdvance.
   OpxVarLoadTextAdvance,
   OpxVarCreateLoadTextAdvance,
   OpxFloatToTextAdvance,
   OpxIntToTextAdvance,
   // OpTextRewindTerminate, OpStoreFieldText: a dynamic field given a text
   // marked as a number's also notes the number.
   OpxRewindStoreField,
   // OpPushText of a literal that is a small integer's own text ("%d" of
   // it), followed by OpPushArg: the number goes on as a marked argument.
   OpxPushNumberArg,
   OpxPushText,   ///< OpPushText that fuses with nothing
   OpxLast = OpxPushText
};

/// The fused opcode of OpFloatToInt followed by the instruction at `after`
/// (and the store of its result into a variable after that), or
/// OpxFloatToInt when that is no integer operation it takes.
inline U32 floatToIntFusion(const CodeWord* code, U32 after, U32 codeSize)
{
   U32 fused;
   switch ((U32)code[after])
   {
   case OpIntXor: fused = OpxFloatToIntXor; break;
   case OpIntMod: fused = OpxFloatToIntMod; break;
   case OpIntAnd: fused = OpxFloatToIntAnd; break;
   case OpIntOr: fused = OpxFloatToIntOr; break;
   case OpIntShiftRight: fused = OpxFloatToIntShiftRight; break;
   case OpIntShiftLeft: fused = OpxFloatToIntShiftLeft; break;
   default: return OpxFloatToInt;
   }
   // The store's own first word may already be fused (it is reached by
   // jumps too); its later words stay as compiled.
   const U32 select = after + 1;
   if (select + 4 < codeSize && (code[select] == OpSelectVarCreate || code[select] == OpxVarStoreIntPop) &&
       code[select + 3] == OpStoreVarInt && code[select + 4] == OpIntDiscard)
      fused += OpxFloatToIntXorStore - OpxFloatToIntXor;
   return fused;
}

/// The fused opcode of OpSelectVar N, OpLoadVarFloat followed by the
/// operation at `after` (and the jump after a comparison), or 0.
inline U32 varFloatFusion(const CodeWord* code, U32 after)
{
   switch ((U32)code[after])
   {
   case OpFloatAdd: return OpxVarFloatAdd;
   case OpFloatSub: return OpxVarFloatSub;
   case OpFloatMul: return OpxVarFloatMul;
   case OpFloatDiv: return OpxVarFloatDiv;
   default: break;
   }
   U32 cmp = (U32)code[after];
   if (cmp < OpFloatEqual || cmp > OpFloatNotEqual)
      return 0;
   if (code[after + 1] == OpJumpIfIntZero)
      return OpxVarFloatEqualZ + (cmp - OpFloatEqual);
   if (code[after + 1] == OpJumpIfIntNonZero)
      return OpxVarFloatEqualN + (cmp - OpFloatEqual);
   return 0;
}

// ---------------------------------------------------------------- integer rules
// Every integer operation has a defined result for every operand pair.
inline S64 intMod(S64 a, S64 b)
{
   if (b == 0 || b == -1)
      return 0;   // x % -1 is 0 for every x; INT64_MIN % -1 would trap
   return a % b;
}

inline S64 shiftLeft(S64 a, S64 b)
{
   if (b < 0 || b > 63)
      return 0;
   return (S64)((U64)a << b);
}

inline S64 shiftRight(S64 a, S64 b)
{
   if (b < 0 || b > 63)
      return a < 0 ? -1 : 0;
   return a >> b;   // arithmetic on every supported compiler
}

inline bool isFloatCompare(U32 op)
{
   return op >= OpFloatEqual && op <= OpFloatNotEqual;
}
}

#endif
