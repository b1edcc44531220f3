// Script scanner and syntax-error reporter.
//
// The scanner reads the scan buffer directly but keeps account of how far a
// line-by-line reader would have pulled its input (whole lines, at most 8192
// characters a pull, up to the last character it had to look at); that
// position is the scan index the error report marks with "##".

#include "console/cmdScan.h"

#include <cstdarg>

#include "console/ast.h"
#include "console/compiler.h"
#include "console/console.h"
#include "core/stringTable.h"

namespace
{
// Turns script text into tokens and reports syntax errors with the text around them.
// CMDSetScanBuffer installs the text; CMDlex then skips blanks and comments, hands the rest to
// scanToken and its helpers, and moves on to the end of the token. The helpers return a code and
// fill in tok.end and the value, while CMDlex advances gScanPos. All of them share the variables
// below, so one script is scanned at a time. The furthest look feeds CMDgetScanIndex, from which
// CMDerror cuts its context.
const char* gScanBuffer = "";
U32 gScanLength = 0;
U32 gScanPos = 0;         // next character to scan
U32 gFurthest = 0;        // furthest character looked at
const char* gFileName = nullptr;
S32 gLineNumber = 1;
// Rises by one with each error that has a file name. Neither CMDSetScanBuffer nor CMDrestart
// resets it, so $ScriptErrorHash differs between successive errors: 1000, then 1001.
S32 gScriptErrorHash = 1000;

enum : U32
{
   PullSize = 8192
};

// Peeks go through here rather than straight to the buffer, because each one must be recorded for
// the scan index. Past the end it returns 0, so the scanning loops need no length check of their
// own, though gFurthest may then lie beyond gScanLength.
inline char look(U32 i)
{
   if (i > gFurthest)
      gFurthest = i;
   return i < gScanLength ? gScanBuffer[i] : 0;
}

inline bool isNameStart(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline bool isNameChar(char c)
{
   return isNameStart(c) || (c >= '0' && c <= '9');
}

inline bool isDigit(char c)
{
   return c >= '0' && c <= '9';
}

// The copy can be edited in place without touching the scan buffer, which scanString needs for
// collapseEscape. A len of 0 gives an empty string.
char* arenaCopy(const char* src, U32 len)
{
   char* ret = static_cast<char*>(Compiler::consoleAlloc(len + 1));
   dMemcpy(ret, src, len);
   ret[len] = 0;
   return ret;
}

struct Keyword
{
   const char* text;
   S32 code;
};

// Searched both ways: scanWord looks up the text, CMDtokenName the code. "switch$" is absent
// because '$' is no name character, so both functions handle it separately.
const Keyword gKeywords[] = {
   {"function", kwFunction}, {"datablock", kwDatablock}, {"package", kwPackage}, {"new", kwNew},
   {"newmsg", kwNewmsg},     {"if", kwIf},               {"else", kwElse},       {"while", kwWhile},
   {"do", kwDo},             {"for", kwFor},             {"break", kwBreak},     {"continue", kwContinue},
   {"return", kwReturn},     {"switch", kwSwitch},       {"case", kwCase},       {"or", kwOr},
   {"default", kwDefault},   {"namespace", kwNamespace},
};

// Unsigned 32-bit value of a run of digits, saturating at 4294967295.
U32 readNumber(U32 start, U32 end, U32 base)
{
   U64 v = 0;
   for (U32 i = start; i < end; i++)
   {
      // v is at most 4294967295 before each step, so the product still fits in 64 bits. Testing
      // after each digit stops a long run before it can overflow: "4294967296" passes the limit at
      // its last digit and gives 4294967295.
      v = v * base + (U32)getHexDigit(gScanBuffer[i]);
      if (v > U32_MAX)
         return U32_MAX;
   }
   return (U32)v;
}

// A documentation block: lines starting with exactly "///", each with the
// line breaks after it. Returns its end, or 0 when no line qualifies.
U32 matchDocBlock(U32 pos)
{
   // 0 can stand for "no match" because a matched line ends at least four characters past pos.
   U32 end = 0;
   for (;;)
   {
      if (look(pos) != '/' || look(pos + 1) != '/' || look(pos + 2) != '/' || look(pos + 3) == '/')
         return end;
      U32 i = pos + 3;
      while (look(i) && look(i) != '\n')
         i++;
      if (!look(i))
         return end; // a line without its line break is no part of the block
      // Empty lines are swallowed too, so two "///" lines with empty lines between them form one
      // block. An indented "///" does not continue it, since the slashes must come right after the
      // line breaks.
      while (look(i) == '\n' || look(i) == '\r')
         i++;
      end = i;
      pos = i;
   }
}

// Finds the closing quote first, then copies the text between the quotes and collapses the escapes
// in the copy. For "ab" at offset 10 the loop stops with i at 13, tok.end becomes 14 and 2
// characters are copied.
S32 scanString(CMDToken& tok, U32 pos, char quote)
{
   U32 i = pos + 1;
   for (;;)
   {
      char c = look(i);
      if (c == quote)
         break;
      // A raw line break ends the search, so a missing quote does not swallow the lines after it.
      if (c == 0 || c == '\r' || c == '\n')
      {
         // Unterminated: the quote alone is an illegal character.
         tok.end = pos + 1;
         return tokIllegal;
      }
      // The backslash and the character after it are passed over together, so an escaped quote
      // does not close the literal. Whether the escape is legal is left to collapseEscape.
      if (c == '\\')
      {
         char n = look(i + 1);
         if (n == 0 || n == '\n')
         {
            tok.end = pos + 1;
            return tokIllegal;
         }
         i += 2;
      }
      else
         i++;
   }
   // Set before the escape check, so a literal with a bad escape is still consumed whole.
   tok.end = i + 1;
   char* text = arenaCopy(gScanBuffer + pos + 1, i - pos - 1);
   if (!collapseEscape(text))
      return tokBadEscape;
   tok.value.str = text;
   return quote == '"' ? tokStr : tokTagStr;
}

// Takes the longest prefix that forms a number and leaves the rest to the next token. "1.5e3" is
// one float, "1." is the integer 1 followed by '.', and "1e" is the integer 1 followed by the name
// e.
S32 scanNumber(CMDToken& tok, U32 pos)
{
   U32 i = pos;
   // A hex digit must follow the x; otherwise the text is read as the integer 0 followed by a
   // name.
   if (look(i) == '0' && (look(i + 1) == 'x' || look(i + 1) == 'X') && getHexDigit(look(i + 2)) >= 0)
   {
      i += 2;
      while (getHexDigit(look(i)) >= 0)
         i++;
      tok.end = i;
      tok.value.i = readNumber(pos + 2, i, 16);
      return tokInt;
   }
   while (isDigit(look(i)))
      i++;
   U32 intEnd = i;
   bool isFloat = false;
   if (look(i) == '.' && isDigit(look(i + 1)))
   {
      isFloat = true;
      i++;
      while (isDigit(look(i)))
         i++;
   }
   if (look(i) == 'e' || look(i) == 'E')
   {
      // The exponent is tried with its own index. Without a digit in it, i still marks the end of
      // the number before the 'e'.
      U32 j = i + 1;
      if (look(j) == '+' || look(j) == '-')
         j++;
      if (isDigit(look(j)))
      {
         while (isDigit(look(j)))
            j++;
         i = j;
         isFloat = true;
      }
   }
   if (!isFloat)
   {
      tok.end = intEnd;
      tok.value.i = readNumber(pos, intEnd, 10);
      return tokInt;
   }
   tok.end = i;
   char small[64];
   // Up to 63 characters and the terminator fit in small; longer literals take arena memory.
   char* text = i - pos < sizeof(small) ? small : static_cast<char*>(Compiler::consoleAlloc(i - pos + 1));
   dMemcpy(text, gScanBuffer + pos, i - pos);
   text[i - pos] = 0;
   // Literals carry the value of the nearest 32-bit float.
   tok.value.f = (F64)dAtof(text);
   return tokFloat;
}

// Fixed words are tried first, and what is left enters the string table as an identifier. Lengths
// are compared as well, so "iffy" is not taken for "if".
S32 scanWord(CMDToken& tok, U32 pos)
{
   U32 i = pos + 1;
   while (isNameChar(look(i)))
      i++;
   U32 len = i - pos;
   const char* text = gScanBuffer + pos;
   tok.end = i;

   // Must come before the keyword table, where "switch" would match and leave the '$' to the next
   // token.
   if (len == 6 && !dStrncmp(text, "switch", 6) && look(i) == '$')
   {
      tok.end = i + 1;
      tok.value.line = (U32)gLineNumber;
      return kwSwitchStr;
   }
   for (const Keyword& kw : gKeywords)
   {
      if (dStrlen(kw.text) == len && !dStrncmp(text, kw.text, len))
      {
         tok.value.line = (U32)gLineNumber;
         return kw.code;
      }
   }
   if (len == 4 && !dStrncmp(text, "true", 4))
   {
      tok.value.i = 1;
      return tokInt;
   }
   if (len == 5 && !dStrncmp(text, "false", 5))
   {
      tok.value.i = 0;
      return tokInt;
   }
   if (len == 2 && !dStrncmp(text, "NL", 2))
   {
      // NL, TAB and SPC all become '@' with a character as value; scanToken gives a written '@'
      // the value 0, which keeps them apart.
      tok.value.ch = '\n';
      return '@';
   }
   if (len == 3 && !dStrncmp(text, "TAB", 3))
   {
      tok.value.ch = '\t';
      return '@';
   }
   if (len == 3 && !dStrncmp(text, "SPC", 3))
   {
      tok.value.ch = ' ';
      return '@';
   }
   tok.value.ste = StringTable->insertn(text, (S32)len);
   return tokIdent;
}

// '$' or '%' at pos: a variable name, an illegal token, or (for '%') nothing.
S32 scanSigil(CMDToken& tok, U32 pos)
{
   // A result of tokEnd means "no variable here" and leaves tok.end just past the sigil, as
   // scanToken set it.
   char c = look(pos + 1);
   if (isNameStart(c))
   {
      U32 i = pos + 2;
      for (;;)
      {
         if (isNameChar(look(i)))
         {
            i++;
            continue;
         }
         if (look(i) == ':')
         {
            // Colons belong to the name when a name character follows them: "$a::b" is one
            // variable, while "$a:" ends before the colon. The separate index j keeps i in place
            // until that is known.
            U32 j = i;
            while (look(j) == ':')
               j++;
            if (isNameChar(look(j)))
            {
               i = j + 1;
               continue;
            }
         }
         break;
      }
      tok.end = i;
      tok.value.ste = StringTable->insertn(gScanBuffer + pos, (S32)(i - pos));
      return tokVar;
   }
   if (isDigit(c))
   {
      U32 i = pos + 1;
      while (isDigit(look(i)))
         i++;
      // Digits running into letters, as in "%5abc", make one illegal token. Plain digits fall
      // through, so 10%5 still scans as an operator between two integers.
      if (isNameStart(look(i)))
      {
         while (isNameChar(look(i)))
            i++;
         tok.end = i;
         return tokIllegal;
      }
   }
   return tokEnd;
}

// One token starting at pos (not blank, not a line break, not a comment).
S32 scanToken(CMDToken& tok, U32 pos)
{
   char c = look(pos);
   // Taken before the peek at pos + 1, so that the peek can be undone for characters that stand
   // alone. This matters when such a character is the last of a full 8192-character pull, where
   // the peek would count the next pull as read.
   const U32 seen = gFurthest;
   tok.end = pos + 1;
   tok.value.ch = (U8)c;

   if (isNameStart(c))
      return scanWord(tok, pos);
   if (isDigit(c))
      return scanNumber(tok, pos);

   char n = look(pos + 1);
   // Longer operators are tested before shorter ones, so "<<=" is not split into "<<" and '='.
   // Returns of a single character rely on tok.end already being pos + 1.
   switch (c)
   {
   case '"':
   case '\'':
      return scanString(tok, pos, c);
   case '$':
      if (n == '=')
      {
         tok.end = pos + 2;
         return opSTREQ;
      }
      {
         S32 code = scanSigil(tok, pos);
         // A lone '$' must not return tokEnd, which would read as the end of the text.
         return code == tokEnd ? (S32)tokIllegal : code;
      }
   case '%':
   {
      S32 code = scanSigil(tok, pos);
      if (code != tokEnd)
         return code;
      if (n == '=')
      {
         tok.end = pos + 2;
         return opMODASN;
      }
      return '%';
   }
   case '!':
      if (n == '$' && look(pos + 2) == '=')
      {
         tok.end = pos + 3;
         return opSTRNE;
      }
      if (n == '=')
      {
         tok.end = pos + 2;
         return opNE;
      }
      return '!';
   case '<':
   case '>':
      if (n == c)
      {
         if (look(pos + 2) == '=')
         {
            tok.end = pos + 3;
            return c == '<' ? opSLASN : opSRASN;
         }
         tok.end = pos + 2;
         return c == '<' ? opSHL : opSHR;
      }
      if (n == '=')
      {
         tok.end = pos + 2;
         return c == '<' ? opLE : opGE;
      }
      return c;
   case '-':
      if (n == '-')
      {
         if (look(pos + 2) == '>')
         {
            tok.end = pos + 3;
            return opINTNAMER;
         }
         tok.end = pos + 2;
         return opMINUSMINUS;
      }
      if (n == '=')
      {
         tok.end = pos + 2;
         return opMIASN;
      }
      if (n == '>')
      {
         tok.end = pos + 2;
         return opINTNAME;
      }
      return '-';
   case '+':
      if (n == '+')
      {
         tok.end = pos + 2;
         return opPLUSPLUS;
      }
      if (n == '=')
      {
         tok.end = pos + 2;
         return opPLASN;
      }
      return '+';
   case '*':
   case '/':
   case '^':
      if (n == '=')
      {
         tok.end = pos + 2;
         return c == '*' ? opMLASN : c == '/' ? opDVASN : opXORASN;
      }
      return c;
   case '&':
   case '|':
      if (n == c)
      {
         tok.end = pos + 2;
         return c == '&' ? opAND : opOR;
      }
      if (n == '=')
      {
         tok.end = pos + 2;
         return c == '&' ? opANDASN : opORASN;
      }
      return c;
   case '=':
      if (n == '=')
      {
         tok.end = pos + 2;
         return opEQ;
      }
      return '=';
   case ':':
      if (n == ':')
      {
         tok.end = pos + 2;
         return opCOLONCOLON;
      }
      return ':';
   case '@':
      tok.value.ch = 0;
      return '@';
   case '?':
   case '[':
   case ']':
   case '(':
   case ')':
   case '.':
   case ';':
   case '{':
   case '}':
   case ',':
   case '~':
      // These never start a longer token, so nothing after them is looked at.
      gFurthest = seen;
      return c;
   default:
      return tokIllegal;
   }
}
}

// Loops until something other than blanks and plain comments turns up. Each round starts from
// gScanPos, so a branch has to move it before it continues.
S32 CMDlex(CMDToken& tok)
{
   for (;;)
   {
      U32 pos = gScanPos;
      char c = look(pos);
      tok.start = pos;
      tok.end = pos;
      if (c == 0)
      {
         // The input is pulled to its end.
         gFurthest = gScanLength;
         tok.code = tokEnd;
         return tokEnd;
      }
      // CR is a blank and lines are counted at LF, so CR LF counts once.
      if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r')
      {
         gScanPos++;
         continue;
      }
      if (c == '\n')
      {
         gLineNumber++;
         gScanPos++;
         continue;
      }
      if (c == '/')
      {
         char n = look(pos + 1);
         if (n == '/')
         {
            // Tried before the plain comment. A line starting with "////", or a last "///" line
            // without a line break, gives 0 and is skipped as an ordinary comment.
            U32 docEnd = matchDocBlock(pos);
            if (docEnd)
            {
               // Text with every "///" removed and every CR dropped.
               char* text = static_cast<char*>(Compiler::consoleAlloc(docEnd - pos + 1));
               // Copying drops characters and adds just the terminator, so the allocated size is
               // enough. Line breaks are counted during the copy because the main loop does not
               // see them.
               U32 out = 0;
               for (U32 i = pos; i < docEnd; i++)
               {
                  if (gScanBuffer[i] == '/' && i + 2 < docEnd && gScanBuffer[i + 1] == '/' &&
                      gScanBuffer[i + 2] == '/')
                  {
                     i += 2;
                     continue;
                  }
                  if (gScanBuffer[i] == '\r')
                     continue;
                  if (gScanBuffer[i] == '\n')
                     gLineNumber++;
                  text[out++] = gScanBuffer[i];
               }
               text[out] = 0;
               gScanPos = docEnd;
               tok.end = docEnd;
               tok.value.str = text;
               tok.code = tokDoc;
               return tokDoc;
            }
            // Stops at the LF without consuming it, so the next round counts the line.
            U32 i = pos + 2;
            while (look(i) && look(i) != '\n')
               i++;
            gScanPos = i;
            continue;
         }
         if (n == '*')
         {
            U32 i = pos + 2;
            for (;;)
            {
               char d = look(i);
               if (d == 0)
               {
                  // Moved to the end first, so the next call returns tokEnd instead of reporting
                  // the comment again.
                  gScanPos = gScanLength;
                  CMDerror("unexpected end of file found in comment");
                  tok.start = tok.end = gScanLength;
                  tok.code = tokEnd;
                  return tokEnd;
               }
               if (d == '*' && look(i + 1) == '/')
                  break;
               if (d == '\n')
                  gLineNumber++;
               i++;
            }
            gScanPos = i + 2;
            continue;
         }
      }
      S32 code = scanToken(tok, pos);
      gScanPos = tok.end;
      tok.code = code;
      return code;
   }
}

// Keeps the pointers without copying, so both texts must stay valid while tokens are scanned and
// errors reported. A null text scans as an empty one, and a null fileName limits CMDerror to the
// bare message.
void CMDSetScanBuffer(const char* text, const char* fileName)
{
   gScanBuffer = text ? text : "";
   gScanLength = dStrlen(gScanBuffer);
   gFileName = fileName;
   gScanPos = 0;
   gFurthest = 0;
   gLineNumber = 1;
}

void CMDrestart(void*)
{
   gScanPos = 0;
   gFurthest = 0;
   gLineNumber = 1;
}

const char* CMDGetCurrentFile()
{
   return gFileName;
}

U32 CMDGetScanLength()
{
   return gScanLength;
}

S32 CMDGetCurrentLine()
{
   return gLineNumber;
}

const char* CMDgetScanBuffer()
{
   return gScanBuffer;
}

U32 CMDgetScanIndex()
{
   // Input is pulled a line at a time (at most PullSize characters); the
   // scan index is the end of the pull that holds the furthest character
   // looked at.
   if (gFurthest >= gScanLength)
      return gScanLength;
   U32 s = 0;
   while (s < gScanLength)
   {
      // e is the end of the pull, exclusive. For "ab", LF, "cd", LF with gFurthest at 3, the first
      // pull ends at 3 and does not hold it; the second runs from 3 to 6, so the index is 6.
      U32 e = s;
      while (e < gScanLength && e - s < PullSize)
      {
         if (gScanBuffer[e++] == '\n')
            break;
      }
      if (gFurthest < e)
         return e;
      s = e;
   }
   return gScanLength;
}

void CMDerror(const char* format, ...)
{
   Compiler::gSyntaxError = true;

   char message[1024];
   va_list args;
   va_start(args, format);
   dVsprintf(message, sizeof(message), format, args);
   va_end(args);

   if (!gFileName)
   {
      Con::errorf(ConsoleLogEntry::Script, "%s", message);
      return;
   }
   Con::errorf(ConsoleLogEntry::Script, "%s Line: %d - %s", gFileName, gLineNumber, message);

   // Context around the scan index.
   const U32 scanIndex = CMDgetScanIndex();
   char context[1100];
   U32 len = 0;
   U32 back = 0;
   // Goes back more than 256 characters where the text allows, then stops at a line break so that
   // the context starts with a whole line.
   while (back < 1015 && back < scanIndex)
   {
      char c = gScanBuffer[scanIndex - back - 1];
      if (back > 256 && (c == '\n' || c == '\r'))
         break;
      back++;
   }
   dMemcpy(context, gScanBuffer + scanIndex - back, back);
   len = back;
   context[len++] = '#';
   context[len++] = '#';
   context[len++] = scanIndex < gScanLength ? gScanBuffer[scanIndex] : 0;
   context[len++] = '#';
   context[len++] = '#';
   U32 fwd = 0;
   for (U32 i = scanIndex + 1; i < gScanLength && scanIndex < gScanLength; i++)
   {
      char c = gScanBuffer[i];
      // With at most 1015 characters before the mark and 5 for the mark itself, len cannot pass
      // 1020, which leaves room for the terminator. A long lead shortens the tail: 1000 characters
      // before the mark leave room for 11 after it.
      if (fwd >= 512 || len >= 1016)
         break;
      if (fwd > 256 && (c == '\n' || c == '\r'))
         break;
      context[len++] = c;
      fwd++;
   }
   context[len] = 0;
   // Turns a lone CR into LF. At the last character, context[i + 1] is the terminator set above.
   for (U32 i = 0; i < len; i++)
      if (context[i] == '\r' && context[i + 1] != '\n')
         context[i] = '\n';

   Con::warnf(ConsoleLogEntry::Script, ">>> Advanced script error report.  Line %d.", gLineNumber);
   Con::warnf(ConsoleLogEntry::Script, ">>> Some error context, with ## on sides of error halt:");
   Con::errorf(ConsoleLogEntry::Script, "%s", context);
   Con::warnf(ConsoleLogEntry::Script, ">>> Error report complete.\n");

   const char* prev = Con::getVariable("$ScriptError");
   char buf[2048];
   if (prev && *prev)
   {
      // The previous text may be long: keep the newest report whole.
      char line[512];
      dSprintf(line, sizeof(line), "%s Line: %d - Syntax error.", gFileName, gLineNumber);
      U32 prevLen = dStrlen(prev);
      U32 lineLen = dStrlen(line);
      U32 need = prevLen + 1 + lineLen + 1;
      char* big = need > sizeof(buf) ? static_cast<char*>(dMalloc(need)) : buf;
      dMemcpy(big, prev, prevLen);
      big[prevLen] = '\n';
      dMemcpy(big + prevLen + 1, line, lineLen + 1);
      Con::setVariable("$ScriptError", big);
      if (big != buf)
         dFree(big);
   }
   else
   {
      dSprintf(buf, sizeof(buf), "%s Line: %d - Syntax error.", gFileName, gLineNumber);
      Con::setVariable("$ScriptError", buf);
   }
   char hash[16];
   dSprintf(hash, sizeof(hash), "%d", gScriptErrorHash++);
   Con::setVariable("$ScriptErrorHash", hash);
}

const char* CMDtokenName(S32 code)
{
   // Shared by all calls, so the next single-character code overwrites the name returned here.
   static char single[4];
   if (code > 0 && code < 256)
   {
      single[0] = '\'';
      single[1] = (char)code;
      single[2] = '\'';
      single[3] = 0;
      return single;
   }
   switch (code)
   {
   case tokEnd: return "END";
   case tokIllegal: return "ILLEGAL";
   case tokBadEscape: return "BADESCAPE";
   case tokIdent: return "IDENT";
   case tokVar: return "VAR";
   case tokInt: return "INT";
   case tokFloat: return "FLOAT";
   case tokStr: return "STR";
   case tokTagStr: return "TAGSTR";
   case tokDoc: return "DOC";
   case opEQ: return "==";
   case opNE: return "!=";
   case opGE: return ">=";
   case opLE: return "<=";
   case opAND: return "&&";
   case opOR: return "||";
   case opCOLONCOLON: return "::";
   case opMINUSMINUS: return "--";
   case opPLUSPLUS: return "++";
   case opSTREQ: return "$=";
   case opSTRNE: return "!$=";
   case opSHL: return "<<";
   case opSHR: return ">>";
   case opPLASN: return "+=";
   case opMIASN: return "-=";
   case opMLASN: return "*=";
   case opDVASN: return "/=";
   case opMODASN: return "%=";
   case opANDASN: return "&=";
   case opXORASN: return "^=";
   case opORASN: return "|=";
   case opSLASN: return "<<=";
   case opSRASN: return ">>=";
   case opINTNAME: return "->";
   case opINTNAMER: return "-->";
   case kwSwitchStr: return "switch$";
   default:
      break;
   }
   for (const Keyword& kw : gKeywords)
      if (kw.code == code)
         return kw.text;
   return "?";
}
