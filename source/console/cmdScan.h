#ifndef _KORVANE_CMDSCAN_H_
#define _KORVANE_CMDSCAN_H_

// Scanner of the script language. One process-wide instance, set up with
// CMDSetScanBuffer; the parser pulls one token at a time with CMDlex.

#include "platform/types.h"

/// Token codes. Single-character operators use their character code.
enum CMDTokenCode : S32
{
   tokEnd = 0,
   tokIllegal = 256,   ///< no production accepts it
   tokBadEscape,       ///< a literal with a bad escape sequence
   tokIdent,
   tokVar,
   tokInt,
   tokFloat,
   tokStr,
   tokTagStr,
   tokDoc,

   kwFunction,
   kwDatablock,
   kwPackage,
   kwNew,
   kwNewmsg,
   kwIf,
   kwElse,
   kwWhile,
   kwDo,
   kwFor,
   kwBreak,
   kwContinue,
   kwReturn,
   kwSwitch,
   kwSwitchStr,
   kwCase,
   kwOr,
   kwDefault,
   kwNamespace,

   opEQ,        // ==
   opNE,        // !=
   opGE,        // >=
   opLE,        // <=
   opAND,       // &&
   opOR,        // ||
   opCOLONCOLON,
   opMINUSMINUS,
   opPLUSPLUS,
   opSTREQ,     // $=
   opSTRNE,     // !$=
   opSHL,
   opSHR,
   opPLASN,     // +=
   opMIASN,
   opMLASN,
   opDVASN,
   opMODASN,
   opANDASN,
   opXORASN,
   opORASN,
   opSLASN,     // <<=
   opSRASN,     // >>=
   opINTNAME,   // ->
   opINTNAMER,  // -->

   tokCodeCount
};

struct CMDToken
{
   S32 code;
   union
   {
      U32 line;                ///< keywords
      S32 ch;                  ///< '@' (0, LF, TAB or blank) and other one-character operators
      StringTableEntry ste;    ///< identifiers and variables
      U32 i;                   ///< integers
      F64 f;                   ///< floats
      char* str;               ///< strings, tagged strings, documentation (arena copies)
   } value;
   U32 start;   ///< byte offset of the lexeme
   U32 end;
};

/// Scans the next token; tokEnd at the end of the text.
S32 CMDlex(CMDToken& token);
/// Readable name of a token code ("IDENT", "'+'", "==").
const char* CMDtokenName(S32 code);
/// The scanner's scan index: how far its line-by-line input has been pulled.
U32 CMDgetScanIndex();
/// The scan buffer.
const char* CMDgetScanBuffer();

#endif
