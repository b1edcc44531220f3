// The message view's layout of one message: markers, wrapping and pieces.

#include "gui/game/guiMessageVectorLayout.h"

#include <string>
#include <vector>

#include "core/unicode.h"
#include "platform/platform.h"

namespace MessageLayout
{
// Turns one message's text into markers, display rows and drawable pieces, in that order, since
// the last step combines the results of the first two. Positions are byte offsets into the
// original text with inclusive ends, so an empty range ends one before its start. Fonts come in
// only through the measure callback, which takes character counts, so the wrapping converts
// between bytes and characters.
void createSpecialMarkers(const char* text, const char* const* matches, std::vector<Marker>& markers)
{
   markers.clear();
   // Only ASCII letters change, one byte for one byte, so offsets found in this copy also hold for
   // the original text.
   std::string lower(text);
   for (char& c : lower)
      if (c >= 'A' && c <= 'Z')
         c = (char)(c - 'A' + 'a');

   std::string patterns[MaxAllowedMatches];
   for (S32 k = 0; k < MaxAllowedMatches; k++)
   {
      // A skipped entry leaves its pattern empty, which the search below passes over.
      if (!matches || !matches[k] || !matches[k][0])
         continue;
      size_t n = 0;
      while (n < MaxMatchLength && matches[k][n])
         n++;
      patterns[k].assign(matches[k], n);
      patterns[k] += "://";
   }

   const size_t len = lower.size();
   size_t pos = 0;
   while (pos < len)
   {
      S32 best = -1;
      size_t bestAt = std::string::npos;
      for (S32 k = 0; k < MaxAllowedMatches; k++)
      {
         if (patterns[k].empty())
            continue;
         const size_t at = lower.find(patterns[k], pos);
         if (at != std::string::npos && (best == -1 || at < bestAt))
         {
            best = k;
            bestAt = at;
         }
      }
      if (best == -1)
         break;
      size_t end = bestAt;
      while (end < len && lower[end] != ' ' && lower[end] != '\n' && lower[end] != '\t')
         end++;
      Marker m;
      m.specialIndex = best;
      m.start = (S32)bestAt;
      m.end = (S32)end - 1;
      markers.push_back(m);
      // Searching on from the end keeps markers in order and apart; a second address glued to the
      // first stays part of it.
      pos = end;
   }
}

namespace
{
/// Byte offsets (from the range start) where the range's characters start;
/// a stray continuation byte at the start counts as a character.
void characterStarts(const char* text, S32 bytes, std::vector<S32>& starts)
{
   starts.clear();
   for (S32 i = 0; i < bytes; i++)
      if (i == 0 || !isUTF8ContinuationByte((U8)text[i]))
         starts.push_back(i);
}

/// The largest count of leading characters (below `chars`) whose width fits.
U32 fittingChars(const char* text, U32 chars, S32 available, const MeasureFn& measure)
{
   // The caller knows that the full count is too wide, so the search starts at chars - 1. Rounding
   // mid up lets lo advance when the two are adjacent. For 10 characters of 8 pixels in 50, it
   // tries 5, 7 and 6 and returns 6. Zero means that not even one fits.
   U32 lo = 0, hi = chars - 1;
   while (lo < hi)
   {
      const U32 mid = lo + (hi - lo + 1) / 2;
      if (measure(text, mid) <= available)
         lo = mid;
      else
         hi = mid - 1;
   }
   return lo;
}
}

void createLineWrapping(const char* text, S32 width, S32 continuedIndent, const MeasureFn& measure,
                        std::vector<Range>& rows)
{
   rows.clear();
   const S32 len = (S32)dStrlen(text);
   S32 start = 0;
   for (S32 i = 0; i < len; i++)
   {
      if (text[i] != '\n')
         continue;
      rows.push_back({start, i - 1});
      start = i + 1;
   }
   // A final newline opens no extra row: "a\n" gives just 0..0. Empty text gives one row 0..-1, so
   // callers can count on a row.
   if (start < len || rows.empty())
      rows.push_back({start, len - 1});

   // Long rows break back at a space or tab, never inside a character.
   S32 available = width;
   std::vector<S32> starts;
   for (U32 r = 0; r < rows.size(); r++)
   {
      // Copied, because the insert below may move the vector's storage.
      const Range row = rows[r];
      const S32 bytes = row.end - row.start + 1;
      characterStarts(text + row.start, bytes, starts);
      const U32 chars = (U32)starts.size();
      // A single character is kept however wide it is, which ends the splitting even when the
      // width is zero or negative.
      if (chars >= 2 && measure(text + row.start, chars) > available)
      {
         const U32 fit = fittingChars(text + row.start, chars, available, measure);
         const U32 last = fit ? fit - 1 : 0;   // the last character kept
         // At least one character is kept and one left over, so last + 1 is a valid index. In
         // "hello world" with 8 fitting, the break starts at byte 7, moves back to the space at 5
         // and gives rows 0..5 and 6..10.
         S32 breakAt = starts[last + 1] - 1;
         for (S32 k = breakAt; k >= 0; k--)
         {
            const char c = text[row.start + k];
            if (c == ' ' || c == '\t')
            {
               breakAt = k;
               break;
            }
         }
         rows[r].end = row.start + breakAt;
         // The rest becomes the next row, which the loop measures in its turn and may split again.
         rows.insert(rows.begin() + r + 1, Range{row.start + breakAt + 1, row.end});
      }
      if (r == 0)
         available -= continuedIndent;
   }
}

void createLineElement(const std::vector<Range>& rows, const std::vector<Marker>& markers, std::vector<std::vector<Piece>>& pieces)
{
   pieces.clear();
   pieces.resize(rows.size());
   for (U32 r = 0; r < rows.size(); r++)
   {
      std::vector<Piece>& row = pieces[r];
      row.clear();
      row.push_back({-1, rows[r].start, rows[r].end});
      for (U32 i = 0; i < row.size(); i++)
      {
         const Piece p = row[i];
         if (p.end < p.start || p.markerIndex != -1)
            continue;
         S32 hit = -1;
         for (U32 m = 0; m < markers.size() && hit == -1; m++)
            if (markers[m].start <= p.end && markers[m].end >= p.start)
               hit = (S32)m;
         if (hit == -1)
            continue;
         const Marker& m = markers[hit];
         std::vector<Piece> cut;
         if (m.start > p.start)
            cut.push_back({-1, p.start, m.start - 1});
         // Clipped to the row, so an address wrapped over two rows yields a piece in each with the
         // same marker index. A row 0..20 with a marker 4..13 becomes 0..3, 4..13 and 14..20.
         cut.push_back({hit, getMax(p.start, m.start), getMin(p.end, m.end)});
         if (m.end < p.end)
            cut.push_back({-1, m.end + 1, p.end});
         row.erase(row.begin() + i);
         row.insert(row.begin() + i, cut.begin(), cut.end());
         // Continue on the marked piece: the loop steps to the part after it.
         i += (m.start > p.start) ? 1 : 0;
      }
   }
}
}
