#include "core/findMatch.h"

#include "platform/platform.h"

namespace
{
inline char foldAZ(char c)
{
   return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

/// First occurrence of c (compared exactly) at or after text, or null; the
/// terminator is found for c == 0.
inline const char* findExact(const char* text, char c)
{
   return dStrchr(text, c);
}
}

// The matcher reads as a recursion: at a star, try the rest of the pattern
// at each occurrence of the character after the star, first success wins.
// Only the most recent star ever needs another try: any other choice for an
// earlier star reaches the later star further along the text, where the later
// star has nothing the earlier position did not already offer. So a single
// backtrack point keeps the result of the recursion without its exponential
// cost on patterns such as "*a*a*a*a*b".
bool FindMatch::isMatch(const char* pattern, const char* text, bool caseSensitive)
{
   if (!pattern || !text)
      return false;

   const char* p = pattern;
   const char* t = text;
   const char* starPattern = nullptr;   // pattern just after the last star
   const char* starText = nullptr;      // occurrence that star is trying

   for (;;)
   {
      if (*p == '*')
      {
         if (*t == 0)
            goto backtrack;   // a star never matches at the end of the text
         const char* occurrence = findExact(t, p[1]);
         if (!occurrence)
            goto backtrack;
         starPattern = p + 1;
         starText = occurrence;
         p = starPattern;
         t = occurrence;
         continue;
      }
      if (*p == 0)
      {
         if (*t == 0)
            return true;
         goto backtrack;
      }
      if (*t == 0)
         goto backtrack;
      if (*p == '?' || *p == *t || (!caseSensitive && foldAZ(*p) == foldAZ(*t)))
      {
         p++;
         t++;
         continue;
      }

   backtrack:
      // Next occurrence of the character after the last star. A star that
      // ends the pattern had only one: the end of the text.
      if (!starPattern || *starPattern == 0)
         return false;
      starText = findExact(starText + 1, *starPattern);
      if (!starText)
         return false;
      p = starPattern;
      t = starText;
   }
}

bool FindMatch::isMatchMultipleExprs(const char* patterns, const char* text, bool caseSensitive)
{
   if (!patterns || !text)
      return false;

   // Empty pieces (leading, trailing or doubled tabs) are skipped, as a
   // tokeniser would. A single pattern needs no copy.
   const char* tab = dStrchr(patterns, '\t');
   if (!tab)
      return *patterns && isMatch(patterns, text, caseSensitive);

   U32 len = dStrlen(patterns);
   char* copy = static_cast<char*>(dMalloc(len + 1));
   dMemcpy(copy, patterns, len + 1);
   bool result = false;
   char* piece = copy;
   for (;;)
   {
      char* end = dStrchr(piece, '\t');
      if (end)
         *end = 0;
      if (*piece && isMatch(piece, text, caseSensitive))
      {
         result = true;
         break;
      }
      if (!end)
         break;
      piece = end + 1;
   }
   dFree(copy);
   return result;
}

//-----------------------------------------------------------------------------

FindMatch::FindMatch(U32 maxMatches) : mExpression(nullptr), mMaxMatches(maxMatches)
{
   mMatchList.reserve(maxMatches);
}

FindMatch::FindMatch(const char* expression, U32 maxMatches) : mExpression(nullptr), mMaxMatches(maxMatches)
{
   setExpression(expression);
   mMatchList.reserve(maxMatches);
}

FindMatch::~FindMatch()
{
   dFree(mExpression);
}

void FindMatch::setExpression(const char* expression)
{
   dFree(mExpression);
   mExpression = nullptr;
   if (expression)
   {
      mExpression = dStrdup(expression);
      dStrupr(mExpression);
   }
}

bool FindMatch::findMatch(const char* text, bool caseSensitive)
{
   if (isFull() || !text || !mExpression)
      return false;

   // The working copy is bounded: a text too long for it cannot match.
   char upper[MaxTextLength + 1];
   U32 len = dStrlen(text);
   if (len > MaxTextLength)
      return false;
   dMemcpy(upper, text, len + 1);
   dStrupr(upper);

   if (!isMatch(mExpression, upper, caseSensitive))
      return false;
   mMatchList.push_back(text);
   return true;
}
