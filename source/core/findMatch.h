#ifndef _KORVANE_FINDMATCH_H_
#define _KORVANE_FINDMATCH_H_

// Wildcard matcher used to pick resource files, console variables and
// component interfaces by pattern.
//
//    ?   matches any one character
//    *   matches a run of characters that ends where the pattern character
//        after the star occurs exactly (no wildcard, no case folding); a star
//        never matches at the very end of the text, so "a*" does not match
//        "a", and "*" does not match the empty text
//
// Without case sensitivity 'a'..'z' compare as 'A'..'Z' and nothing else is
// folded.

#include "core/tVector.h"
#include "platform/types.h"

class FindMatch
{
public:
   /// Longest text findMatch accepts (it works on an upper-cased copy of at
   /// most this many characters); longer texts do not match.
   enum : U32 { MaxTextLength = 511 };

   explicit FindMatch(U32 maxMatches = 256);
   FindMatch(const char* expression, U32 maxMatches = 256);
   ~FindMatch();

   FindMatch(const FindMatch&) = delete;
   FindMatch& operator=(const FindMatch&) = delete;

   /// Replaces the pattern (kept as an upper-cased copy).
   void setExpression(const char* expression);
   const char* getExpression() const { return mExpression; }

   /// Adds text (the caller's pointer, not a copy) to the matches when it
   /// matches the pattern. Both sides are upper-cased first, so this ignores
   /// the case of 'a'..'z' everywhere, the character after a star included.
   /// False when the match list is full or the text does not match.
   bool findMatch(const char* text, bool caseSensitive = false);

   static bool isMatch(const char* pattern, const char* text, bool caseSensitive = false);
   /// True when any of the tab-separated patterns matches.
   static bool isMatchMultipleExprs(const char* patterns, const char* text, bool caseSensitive = false);

   U32 numMatches() const { return mMatchList.size(); }
   U32 getMaxMatches() const { return mMaxMatches; }
   bool isFull() const { return mMatchList.size() >= mMaxMatches; }
   const char* getMatch(U32 index) const { return mMatchList[index]; }
   const Vector<const char*>& getMatches() const { return mMatchList; }
   /// Forgets the matches (the texts themselves were never owned).
   void clearMatches() { mMatchList.clear(); }

private:
   char* mExpression;
   U32 mMaxMatches;
   Vector<const char*> mMatchList;
};

#endif
