// Balls started touching a wall and thrown into it, over a table of shapes,
// responses, materials, walls (length, angle, centre), speeds, incidences
// and start gaps: no ball ever ends a tick behind the wall's face, no
// contact raises a ball's kinetic energy (moving and turning) by more than
// 1 %, and balls whose contacts lose nothing (BOUNCE with restitution 1,
// RIGID circles with restitution 1 and no friction) keep their speed within
// 1 %.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "k2dPhysicsWallTable.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
/// Sampled balls per wall: with 60 walls, every value of every axis comes
/// round at least 30 times.
const U32 BallsPerWall = 24;
/// Failing cases named in full per property; the rest are counted.
const U32 Named = 8;

class K2DPhysicsWallsTest : public K2DSceneGraphFixture
{
};

/// Counts the cases failing a property and names the first few.
struct Failures
{
   const char* what;
   U32 count = 0;
   U32 of = 0;
   std::string named;

   explicit Failures(const char* text) : what(text) {}

   void add(const k2dWallCase& c, F32 value)
   {
      if (count++ < Named)
         named += "\n  " + c.label() + ": " + std::to_string(value);
   }
};

TEST_F(K2DPhysicsWallsTest, BallsStayInFrontWithoutGainingEnergyAndKeepTheirSpeed)
{
   const std::vector<k2dWallCase> rows = k2dWallTable::cases(BallsPerWall, 118);

   // Every value of every sampled axis is in the table.
   std::set<U32> shapes;
   std::set<S32> responses;
   std::set<F32> restitutions, frictions, speeds, incidences, gaps;
   for (const k2dWallCase& c : rows)
   {
      shapes.insert(c.shape);
      responses.insert(c.response);
      restitutions.insert(c.restitution);
      frictions.insert(c.friction);
      speeds.insert(c.speed);
      incidences.insert(c.incidence);
      gaps.insert(c.gap);
   }
   EXPECT_EQ(shapes.size(), 3u);
   EXPECT_EQ(responses.size(), 3u);
   EXPECT_EQ(restitutions.size(), 3u);
   EXPECT_EQ(frictions.size(), 2u);
   EXPECT_GE(speeds.size(), 7u);
   EXPECT_EQ(incidences.size(), 5u);
   EXPECT_GE(gaps.size(), 5u);

   const std::vector<k2dWallOutcome> outcomes = k2dWallTable::run(rows);
   Failures behind("ended behind the face"), gained("kinetic energy rose over a tick by"),
      strayed("speed strayed from the start by");
   behind.of = gained.of = (U32)rows.size();
   for (size_t i = 0; i < rows.size(); ++i)
   {
      const k2dWallCase& c = rows[i];
      const k2dWallOutcome& o = outcomes[i];
      if (o.behind)
         behind.add(c, 1.0f);
      if (o.worstGain > 0.01f)
         gained.add(c, o.worstGain);
      if (c.keepsSpeed())
      {
         ++strayed.of;
         if (o.worstSpeed > 0.01f)
            strayed.add(c, o.worstSpeed);
      }
   }
   EXPECT_GT(strayed.of, 100u);
   for (const Failures* f : {&behind, &gained, &strayed})
      EXPECT_EQ(f->count, 0u) << f->count << " of " << f->of << " cases: " << f->what << f->named;
}
} // namespace
