// The triangle bit-mask rasteriser: a table of small masks compared row by
// row as bit strings, and random triangles against a closed form.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "core/bitRender.h"
#include "math/mRandom.h"

namespace
{
struct Mask
{
   S32 dim;
   std::vector<U32> bits;
   explicit Mask(S32 d) : dim(d), bits((size_t)d * d / 32, 0) {}

   /// Row y as '#' and '.', pixel 0 first.
   std::string row(S32 y) const
   {
      std::string text;
      for (S32 x = 0; x < dim; x++)
         text += (bits[(size_t)y * dim / 32 + x / 32] >> (x % 32)) & 1 ? '#' : '.';
      return text;
   }
   /// "a..b" spans of every non-empty row, as "y:a-b" (one span per row).
   std::vector<std::string> spans() const
   {
      std::vector<std::string> out;
      for (S32 y = 0; y < dim; y++)
      {
         std::string r = row(y);
         size_t a = r.find('#');
         if (a == std::string::npos)
            continue;
         size_t b = r.rfind('#');
         EXPECT_EQ(std::string::npos, r.substr(a, b - a + 1).find('.')) << "row " << y << " has a gap";
         out.push_back(std::to_string(y) + ":" + std::to_string(a) + "-" + std::to_string(b));
      }
      return out;
   }
};

struct Record
{
   S16 start;
   S16 count;
};

enum Kind
{
   Tris,
   Strips
};

void render(Kind kind, Mask& mask, const std::vector<Point2I>& points, const std::vector<U16>& indices,
            std::vector<Record> records = {})
{
   if (records.empty())
      records.push_back({0, (S16)indices.size()});
   auto fn = kind == Tris ? &BitRender::render_tris : &BitRender::render_strips;
   fn(reinterpret_cast<const U8*>(records.data()), (S32)records.size(), (S32)sizeof(Record), indices.data(),
      (U32)indices.size(), points.data(), (U32)points.size(), mask.dim, mask.bits.data());
}

std::vector<std::string> spansOf(Kind kind, const std::vector<Point2I>& points, const std::vector<U16>& indices,
                                 std::vector<Record> records = {})
{
   Mask mask(32);
   render(kind, mask, points, indices, records);
   return mask.spans();
}

std::vector<std::string> staircase(S32 rows)
{
   std::vector<std::string> out;
   for (S32 y = 0; y <= rows; y++)
      out.push_back(std::to_string(y) + ":0-" + std::to_string(rows - y));
   return out;
}
}

TEST(BitRender, TriangleTable)
{
   const std::vector<Point2I> corner = {Point2I(0, 0), Point2I(10, 0), Point2I(0, 10)};
   struct Case
   {
      const char* name;
      Kind kind;
      std::vector<Point2I> points;
      std::vector<U16> indices;
      std::vector<std::string> spans;
   } cases[] = {
      {"front-facing corner", Tris, corner, {0, 1, 2}, staircase(10)},
      {"reversed, then the next triangle", Tris, corner, {2, 1, 0, 0, 1, 2}, staircase(10)},
      {"reversed alone", Tris, corner, {2, 1, 0}, {}},
      {"leftover indices ignored", Tris, corner, {0, 1, 2, 0, 1}, staircase(10)},
      {"all on one row", Tris, {Point2I(5, 3), Point2I(2, 3), Point2I(9, 3)}, {0, 1, 2}, {"3:2-9"}},
      // Flat top: T and A on row 2, both edges down to B.
      {"flat top", Tris, {Point2I(2, 2), Point2I(8, 2), Point2I(5, 5)}, {0, 1, 2},
       {"2:2-8", "3:3-7", "4:4-6", "5:5-5"}},
      // General, A above B: the right edge turns at A.
      {"general, A above B", Tris, {Point2I(4, 0), Point2I(8, 2), Point2I(0, 4)}, {0, 1, 2},
       {"0:4-4", "1:3-6", "2:2-8", "3:1-4", "4:0-0"}},
      // General, A below B: the left edge turns at B.
      {"general, B above A", Tris, {Point2I(4, 0), Point2I(8, 4), Point2I(0, 2)}, {0, 1, 2},
       {"0:4-4", "1:2-5", "2:0-6", "3:4-7", "4:8-8"}},
      // Flat bottom: the last row runs from B to A.
      {"flat bottom", Tris, {Point2I(4, 0), Point2I(8, 4), Point2I(0, 4)}, {0, 1, 2},
       {"0:4-4", "1:3-5", "2:2-6", "3:1-7", "4:0-8"}},
      {"strip with a repeated index", Strips, corner, {0, 1, 1, 2}, {}},
      {"strip of two", Strips, {Point2I(0, 0), Point2I(4, 0), Point2I(0, 4), Point2I(4, 4)}, {0, 1, 2, 3},
       {"0:0-4", "1:0-4", "2:0-4", "3:0-4", "4:0-4"}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.spans, spansOf(c.kind, c.points, c.indices)) << c.name;
}

TEST(BitRender, StripTrianglesKeepTheirFacing)
{
   // Five indices make (i0 i1 i2), (i2 i1 i3), (i2 i3 i4): each filled alone
   // matches the strip's share.
   const std::vector<Point2I> points = {Point2I(0, 0), Point2I(6, 0), Point2I(0, 6), Point2I(6, 6),
                                        Point2I(0, 12)};
   Mask strip(32);
   render(Strips, strip, points, {0, 1, 2, 3, 4});
   Mask tris(32);
   render(Tris, tris, points, {0, 1, 2, 2, 1, 3, 2, 3, 4});
   EXPECT_EQ(tris.bits, strip.bits);
   EXPECT_EQ("0:0-6", strip.spans().front());
   EXPECT_EQ("12:0-0", strip.spans().back());

   // Taking the triangles in the other rotation fills nothing: every one faces away.
   Mask flipped(32);
   render(Tris, flipped, points, {0, 2, 1, 1, 2, 3, 3, 2, 4});
   EXPECT_TRUE(flipped.spans().empty());
}

TEST(BitRender, SpansCrossWords)
{
   Mask mask(64);
   render(Tris, mask, {Point2I(30, 1), Point2I(33, 1), Point2I(31, 1)}, {0, 1, 2});
   EXPECT_EQ(0xC0000000u, mask.bits[2]);
   EXPECT_EQ(0x00000003u, mask.bits[3]);
   EXPECT_EQ((std::vector<std::string>{"1:30-33"}), mask.spans());

   Mask wide(128);
   render(Tris, wide, {Point2I(10, 0), Point2I(100, 0), Point2I(20, 0)}, {0, 1, 2});
   EXPECT_EQ(0xFFFFFC00u, wide.bits[0]);
   EXPECT_EQ(0xFFFFFFFFu, wide.bits[1]);
   EXPECT_EQ(0xFFFFFFFFu, wide.bits[2]);
   EXPECT_EQ(0x0000001Fu, wide.bits[3]);
}

TEST(BitRender, BadInputDrawsNothingOrClips)
{
   const std::vector<Point2I> corner = {Point2I(0, 0), Point2I(10, 0), Point2I(0, 10)};
   // Records reaching past the indices, or naming a point past the points, are skipped.
   EXPECT_TRUE(spansOf(Tris, corner, {0, 1, 2}, {{1, 3}}).empty());
   EXPECT_TRUE(spansOf(Tris, corner, {0, 1, 2}, {{-1, 3}}).empty());
   EXPECT_TRUE(spansOf(Tris, corner, {0, 1, 3}).empty());
   EXPECT_EQ(staircase(10), spansOf(Tris, corner, {0, 1, 7, 0, 1, 2}, {{0, 3}, {3, 3}}));

   // A mask size that is not a positive multiple of 32 draws nothing, with a warning.
   for (S32 dim : {0, -32, 48})
   {
      testing::internal::CaptureStdout();
      std::vector<U32> bits(64, 0);
      std::vector<U16> idx = {0, 1, 2};
      Record rec = {0, 3};
      BitRender::render_tris(reinterpret_cast<const U8*>(&rec), 1, sizeof(rec), idx.data(), 3, corner.data(), 3,
                             dim, bits.data());
      EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(
                                      "BitRender - the mask size must be a positive multiple of 32"));
      EXPECT_EQ(std::vector<U32>(64, 0), bits) << dim;
   }

   // Points outside the mask: clipped rows and spans; what is inside is as if unclipped.
   Mask big(64);
   render(Tris, big, {Point2I(-20, -20), Point2I(60, -20), Point2I(-20, 60)}, {0, 1, 2});
   Mask small(32);
   render(Tris, small, {Point2I(-20, -20), Point2I(60, -20), Point2I(-20, 60)}, {0, 1, 2});
   for (S32 y = 0; y < 32; y++)
      EXPECT_EQ(big.row(y).substr(0, 32), small.row(y)) << y;
   EXPECT_EQ("0:0-31", small.spans().front());
   EXPECT_EQ("20:0-20", small.spans()[20]);

   // Vast coordinates finish at once and stay in the mask.
   Mask vast(32);
   render(Tris, vast, {Point2I(-2000000000, -2000000000), Point2I(2000000000, -2000000000), Point2I(0, 2000000000)},
          {0, 1, 2});
   EXPECT_EQ(std::string(32, '#'), vast.row(31));
}

TEST(BitRender, RandomTrianglesMatchTheClosedForm)
{
   MRandomLCG random(26);
   for (S32 n = 0; n < 400; n++)
   {
      Point2I p[3];
      for (Point2I& v : p)
         v = Point2I(random.randI(0, 63), random.randI(0, 63));
      // Front-facing only (the closed form knows no facing).
      if ((S64)(p[0].x - p[1].x) * (p[2].y - p[1].y) > (S64)(p[2].x - p[1].x) * (p[0].y - p[1].y))
         std::swap(p[1], p[2]);

      // Expected rows: rotate as the rasteriser does, then walk each edge part by the closed form.
      S32 top = 0;
      if (!(p[0].y == p[1].y && p[1].y == p[2].y))
      {
         for (S32 i = 1; i < 3; i++)
            if (p[i].y < p[top].y)
               top = i;
         if (p[(top + 2) % 3].y == p[top].y)
            top = (top + 2) % 3;
      }
      const Point2I t = p[top], a = p[(top + 1) % 3], b = p[(top + 2) % 3];
      auto along = [](const Point2I& from, const Point2I& to, S32 y) {
         const S32 dy = to.y - from.y;
         return dy ? from.x + (S32)((S64)(y - from.y) * (to.x - from.x) / dy) : from.x;
      };
      Mask expected(64);
      auto fill = [&](S32 y, S32 x0, S32 x1) {
         for (S32 x = x0; x <= x1; x++)
            expected.bits[(size_t)y * 2 + x / 32] |= 1u << (x % 32);
      };
      if (t.y == a.y && a.y == b.y)
         fill(t.y, std::min({t.x, a.x, b.x}), std::max({t.x, a.x, b.x}));
      else if (t.y == a.y)
         for (S32 y = t.y; y <= b.y; y++)
            fill(y, along(t, b, y), along(a, b, y));
      else if (a.y < b.y)
         for (S32 y = t.y; y <= b.y; y++)
            fill(y, along(t, b, y), y < a.y ? along(t, a, y) : along(a, b, y));
      else
         for (S32 y = t.y; y <= a.y; y++)
            fill(y, y < b.y ? along(t, b, y) : along(b, a, y), along(t, a, y));

      Mask actual(64);
      render(Tris, actual, {p[0], p[1], p[2]}, {0, 1, 2});
      ASSERT_EQ(expected.bits, actual.bits) << "(" << p[0].x << "," << p[0].y << ") (" << p[1].x << "," << p[1].y
                                            << ") (" << p[2].x << "," << p[2].y << ")";
   }
}
