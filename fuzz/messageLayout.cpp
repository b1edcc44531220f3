// libFuzzer target for the message view's layout: random messages (bytes,
// UTF-8, newlines, tabs, "://" fragments) with random widths (zero and
// negative included), continuation indents and allowed matches, through the
// markers, the wrapping and the pieces. The message is a heap copy of its
// exact length, so any read past its end is caught; no row may end inside
// a character and the rows must cover every byte but the newlines
// exactly once; the pieces of a row must cover that row in order.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "gui/game/guiMessageVectorLayout.h"

using namespace MessageLayout;

namespace
{
void check(bool ok)
{
   if (!ok)
      std::abort();
}

/// Whether a row boundary before byte `at` falls inside a character: a
/// continuation byte after a non-ASCII byte (a stray continuation byte after
/// ASCII text belongs to no character).
bool splitsCharacter(const char* text, S32 at)
{
   return isUTF8ContinuationByte((U8)text[at]) && (U8)text[at - 1] >= 0x80;
}

/// Character widths from the lead byte: 0 to 12 pixels.
S32 measure(const char* text, U32 chars)
{
   S32 width = 0;
   for (U32 i = 0, seen = 0; text[i] && seen < chars; i++)
   {
      if (isUTF8ContinuationByte((U8)text[i]) && i)
         continue;
      width += ((U8)text[i] * 7) % 13;
      seen++;
   }
   return width;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 4)
      return 0;
   const S32 width = (S32)(int8_t)data[0] * 4;
   const S32 indent = (S32)(int8_t)data[1];
   const U32 matchCount = data[2] % 5;
   data += 3;
   size -= 3;

   // The matches: short lower-case words taken from the front.
   std::vector<std::string> words;
   for (U32 i = 0; i < matchCount && size; i++)
   {
      const size_t n = 1 + data[0] % 4;
      std::string w;
      for (size_t k = 1; k <= n && k < size; k++)
         w += (char)('a' + data[k] % 3);
      words.push_back(w);
      const size_t used = n + 1 < size ? n + 1 : size;
      data += used;
      size -= used;
   }
   const char* matches[MaxAllowedMatches] = {};
   for (size_t i = 0; i < words.size(); i++)
      matches[i * 3 % MaxAllowedMatches] = words[i].c_str();

   // The message: the rest up to its first zero byte, on the heap exactly.
   size_t len = 0;
   while (len < size && data[len])
      len++;
   char* text = static_cast<char*>(std::malloc(len + 1));
   std::memcpy(text, data, len);
   text[len] = 0;

   std::vector<Marker> markers;
   createSpecialMarkers(text, matches, markers);
   S32 after = 0;
   for (const Marker& m : markers)
   {
      check(m.start >= after && m.end >= m.start && m.end < (S32)len);
      check(m.specialIndex >= 0 && m.specialIndex < MaxAllowedMatches && matches[m.specialIndex]);
      after = m.end + 1;
   }

   std::vector<Range> rows;
   createLineWrapping(text, width, indent, measure, rows);
   check(!rows.empty());
   std::vector<int> covered(len, 0);
   for (const Range& r : rows)
   {
      check(r.start >= 0 && r.end < (S32)len && r.end >= r.start - 1);
      for (S32 i = r.start; i <= r.end; i++)
         covered[i]++;
      if (r.end >= r.start)
      {
         check(r.start == 0 || !splitsCharacter(text, r.start));
         check(!splitsCharacter(text, r.end + 1));
      }
   }
   for (size_t i = 0; i < len; i++)
      check(covered[i] == (text[i] == '\n' ? 0 : 1));

   std::vector<std::vector<Piece>> pieces;
   createLineElement(rows, markers, pieces);
   check(pieces.size() == rows.size());
   for (size_t r = 0; r < rows.size(); r++)
   {
      check(!pieces[r].empty());
      if (rows[r].end < rows[r].start)
         continue;
      S32 next = rows[r].start;
      for (const Piece& p : pieces[r])
      {
         check(p.start == next && p.end >= p.start);
         check(p.markerIndex >= -1 && p.markerIndex < (S32)markers.size());
         if (p.markerIndex >= 0)
            check(p.start >= markers[p.markerIndex].start && p.end <= markers[p.markerIndex].end);
         next = p.end + 1;
      }
      check(next == rows[r].end + 1);
   }
   std::free(text);
   return 0;
}
