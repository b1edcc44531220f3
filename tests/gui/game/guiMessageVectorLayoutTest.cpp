// The message view's layout without a control: markers (case of the text
// ignored, entries used as given, the earliest and then the lowest entry
// winning), wrapping (newlines, long words, spaces and tabs, the narrower
// continuation rows, UTF-8 characters kept whole) and the pieces cut at
// marker edges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unicode.h"
#include "gui/game/guiMessageVectorLayout.h"

using namespace MessageLayout;

namespace
{
/// Every character (not byte) is 10 pixels wide.
S32 tenPerChar(const char*, U32 chars)
{
   return (S32)chars * 10;
}

std::string rowsOf(const char* text, S32 width, S32 indent)
{
   std::vector<Range> rows;
   createLineWrapping(text, width, indent, tenPerChar, rows);
   std::string out;
   for (const Range& r : rows)
      out += "[" + std::string(text + r.start, r.end >= r.start ? (size_t)(r.end - r.start + 1) : 0) + "]";
   return out;
}

std::string markersOf(const char* text, std::vector<const char*> entries)
{
   entries.resize(MaxAllowedMatches, nullptr);
   std::vector<Marker> markers;
   createSpecialMarkers(text, entries.data(), markers);
   std::string out;
   for (const Marker& m : markers)
      out += std::to_string(m.specialIndex) + ":" + std::string(text + m.start, (size_t)(m.end - m.start + 1)) + ";";
   return out;
}
}

TEST(MessageLayoutTest, WrapsAtNewlinesSpacesAndWidths)
{
   struct Case
   {
      const char* text;
      S32 width, indent;
      const char* rows;
   } cases[] = {
      {"a\nb", 400, 10, "[a][b]"},
      {"c\n", 400, 10, "[c]"},
      {"", 400, 10, "[]"},
      {"\n", 400, 10, "[]"},
      {"a\n\nb", 400, 10, "[a][][b]"},
      // 50 pixels hold 5 characters: a word without spaces is cut after
      // its last character that fits.
      {"abcdefghij", 50, 0, "[abcde][fghij]"},
      // Otherwise the row ends at the nearest space or tab before.
      {"abc defgh", 50, 0, "[abc ][defgh]"},
      {"ab\tcdefg", 50, 0, "[ab\t][cdefg]"},
      // Continuation rows have 50 - 20 = 30 pixels.
      {"abcdefghijkl", 50, 20, "[abcde][fgh][ijk][l]"},
      // A row that fits exactly is not split; a single character never is.
      {"abcde", 50, 0, "[abcde]"},
      {"abc", 5, 0, "[a][b][c]"},
      // No width at all: one character per row (a space ends its own row).
      {"ab cd", 0, 0, "[a][b][ ][c][d]"},
      {"ab", -30, 10, "[a][b]"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.rows, rowsOf(c.text, c.width, c.indent)) << c.text << " in " << c.width;
}

TEST(MessageLayoutTest, NeverSplitsAUtf8Character)
{
   // "é" and "€" are 2 and 3 bytes, one character (10 pixels) each.
   EXPECT_EQ("[aé][€b]", rowsOf("aé€b", 20, 0));
   EXPECT_EQ("[€][€][€]", rowsOf("€€€", 10, 0));
   // ASCII text breaks where it did.
   EXPECT_EQ(rowsOf("abcdef", 20, 0), "[ab][cd][ef]");

   std::vector<Range> rows;
   const char* text = "x€€€ y€";
   createLineWrapping(text, 25, 5, tenPerChar, rows);
   for (const Range& r : rows)
   {
      EXPECT_FALSE(isUTF8ContinuationByte((U8)text[r.start])) << r.start;
      if (text[r.end + 1])
      {
         EXPECT_FALSE(isUTF8ContinuationByte((U8)text[r.end + 1])) << r.end;
      }
   }
}

TEST(MessageLayoutTest, MarkersMatchEntriesFollowedBySchemeSeparator)
{
   struct Case
   {
      const char* text;
      std::vector<const char*> entries;
      const char* markers;
   } cases[] = {
      // The text's case is ignored; the marker runs to the next space.
      {"x GAME://shop now", {"game"}, "0:GAME://shop;"},
      // An upper-case entry never matches.
      {"x GAME://shop now", {"GAME"}, ""},
      // Only with "://" after it.
      {"game: game:/ game", {"game"}, ""},
      // The earliest occurrence wins; on a tie the lower entry.
      {"b://1 a://2", {"a", "b"}, "1:b://1;0:a://2;"},
      {"xa://1", {"a", "xa"}, "1:xa://1;"},
      {"ab://1", {"ab", "b"}, "0:ab://1;"},
      // Empty and missing entries are skipped.
      {"web://x", {"", nullptr, "web"}, "2:web://x;"},
      // Ends at a tab, a newline or the end of the text.
      {"a://1\ta://2\na://3", {"a"}, "0:a://1;0:a://2;0:a://3;"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.markers, markersOf(c.text, c.entries)) << c.text;

   // Only the first 499 characters of an entry take part.
   const std::string longEntry(600, 'q');
   const std::string text = std::string(499, 'q') + "://x";
   EXPECT_EQ("0:" + text + ";", markersOf(text.c_str(), {longEntry.c_str()}));
}

TEST(MessageLayoutTest, PiecesAreCutAtMarkerEdges)
{
   struct Case
   {
      std::vector<Range> rows;
      std::vector<Marker> markers;
      const char* pieces;   // rows separated by '|', pieces as start-end/marker
   } cases[] = {
      // Before, inside and after.
      {{{0, 16}}, {{0, 2, 12}}, "0-1/-1 2-12/0 13-16/-1"},
      // A piece wholly inside a marker takes it.
      {{{0, 3}, {4, 6}, {7, 9}}, {{0, 2, 8}}, "0-1/-1 2-3/0|4-6/0|7-8/0 9-9/-1"},
      // The part after is checked against the later markers again.
      {{{0, 9}}, {{0, 1, 2}, {1, 5, 6}}, "0-0/-1 1-2/0 3-4/-1 5-6/1 7-9/-1"},
      // An empty row keeps its empty piece.
      {{{0, -1}}, {}, "0--1/-1"},
   };
   for (const Case& c : cases)
   {
      std::vector<std::vector<Piece>> pieces;
      createLineElement(c.rows, c.markers, pieces);
      std::string out;
      for (size_t r = 0; r < pieces.size(); r++)
      {
         out += r ? "|" : "";
         for (size_t i = 0; i < pieces[r].size(); i++)
         {
            const Piece& p = pieces[r][i];
            out += (i ? " " : "") + std::to_string(p.start) + "-" + std::to_string(p.end) + "/" +
                   std::to_string(p.markerIndex);
         }
      }
      EXPECT_EQ(c.pieces, out);
   }
}
