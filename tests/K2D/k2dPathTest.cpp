// Node paths: labels and the getters of objects that are not attached,
// node editing with sizes and segment lengths (against lengths sampled
// here), the per-tick arrivals of every follow mode with their callbacks,
// LINEAR, BEZIER, CATMULL and CUSTOM movement, attaching and detaching,
// callbacks that change the records during the pass, and persistence in
// scenes written as script text.

#include <gtest/gtest.h>

#include <cmath>

#include "K2D/k2dPath.h"
#include "core/memStream.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
// Drives a path through its C++ interface and through script, then compares node records,
// attached-object records and object motion with values worked out here. The fixture gives each
// test a path named ThePath, whose script callbacks append short entries to the global $log: "r"
// for a reached node, "f" for a finish, brackets for a custom update. A test adds nodes first,
// attaches a mover, then advances time with step() or tick() and reads the log. The curve helpers
// rebuild segment lengths and positions independently, so a change to the path's sampling or
// handle rules must be mirrored in them.
class K2DPathTest : public K2DSceneGraphFixture
{
protected:
   k2dPath* mPath = nullptr;
   std::string mId;

   void SetUp() override
   {
      K2DSceneGraphFixture::SetUp();
      mPath = addObject<k2dPath>("ThePath");
      mId = mPath->getIdString();
      // The functions belong to the namespace ThePath, so only a path with that name logs. An
      // entry "r31 " means node 3 with lap argument 1, and "f1 " means finished at node 1.
      Con::evaluate("function ThePath::onReachNode(%this, %obj, %node, %lap) { $log = $log @ \"r\" @ %node @ %lap @ \" \"; }"
                    "function ThePath::onPathFinished(%this, %obj, %node) { $log = $log @ \"f\" @ %node @ \" \"; }"
                    "function ThePath::onUpdatePath(%this, %obj, %a, %b) { $log = $log @ \"[\" @ %a @ \"|\" @ %b @ \"] \"; }");
   }

   void TearDown() override
   {
      // Script functions outlive the object they were written for, so empty bodies replace them
      // here. That also undoes a test's own version of onReachNode.
      Con::evaluate("function ThePath::onReachNode(%this, %obj, %node, %lap) {}"
                    "function ThePath::onPathFinished(%this, %obj, %node) {}"
                    "function ThePath::onUpdatePath(%this, %obj, %a, %b) {}");
      K2DSceneGraphFixture::TearDown();
   }

   // Runs the method through the console, so results arrive as script text: numbers must be
   // compared in their printed form, such as "0.000000", and booleans as "0" or "1".
   std::string call(const std::string& method) { return Con::evaluate(("return " + mId + "." + method + ";").c_str()); }

   /// Nodes on a line, `spacing` apart from (0, 0).
   void line(U32 count, F32 spacing = 10.0f)
   {
      for (U32 i = 0; i < count; ++i)
         mPath->addNode(k2dVector(spacing * i, 0.0f), 0.0f, 10.0f, -1);
   }

   k2dSceneObject* mover()
   {
      // The box is centred on (0, 0), which is also the first node of line(), so a mover attached
      // there can arrive at node 0 on its first tick.
      k2dSceneObject* object = addBox(k2dVector(0.0f, 0.0f), k2dVector(1.0f, 1.0f));
      object->mUsesPhysics = true;
      return object;
   }

   /// One tick's pre-integration of the path alone, `dt` seconds long.
   void step(F32 dt = 0.032f) { mPath->preIntegrate(0.0f, dt); }
};

/// The polyline length of a curve sampled as the path samples it.
template <class Curve> F32 sampled(const k2dVector& start, Curve curve)
{
   F32 length = 0.0f;
   k2dVector last = start;
   // The limit lies just past 1 so that rounding in the repeated addition of 0.001 cannot drop the
   // sample near t = 1. The first sample, at t = 0, adds nothing, because each curve begins at
   // `start`.
   for (F32 t = 0.0f; t < 1.001f; t += 0.001f)
   {
      const k2dVector p = curve(t);
      length += std::sqrt((p.x - last.x) * (p.x - last.x) + (p.y - last.y) * (p.y - last.y));
      last = p;
   }
   return length;
}

// Cubic curve from a to b. Each inner control point lies mWeight away from its node, at a right
// angle to the node's rotation, and the signs sa and sb choose the side. A node at (0, 0) with
// rotation 0 and weight 10 has its control point at (0, 10) for sign +1 and at (0, -10) for -1.
k2dVector bezier(const k2dPath::PathNode& a, const k2dPath::PathNode& b, F32 sa, F32 sb, F32 t)
{
   const double a0 = (a.mRotation + 90.0 * sa) * M_PI / 180.0, a1 = (b.mRotation + 90.0 * sb) * M_PI / 180.0;
   const double p1x = a.mPosition.x + a.mWeight * std::cos(a0), p1y = a.mPosition.y + a.mWeight * std::sin(a0);
   const double p2x = b.mPosition.x + b.mWeight * std::cos(a1), p2y = b.mPosition.y + b.mWeight * std::sin(a1);
   const double u = 1.0 - t;
   return k2dVector((F32)(u * u * u * a.mPosition.x + 3 * t * u * u * p1x + 3 * t * t * u * p2x + t * t * t * b.mPosition.x),
                    (F32)(u * u * u * a.mPosition.y + 3 * t * u * u * p1y + 3 * t * t * u * p2y + t * t * t * b.mPosition.y));
}

// Uniform Catmull-Rom segment between p1 and p2, with p0 and p3 shaping only the tangents. At t =
// 0 the formula leaves 0.5 * 2b, which is p1, and at t = 1 the terms cancel to p2.
k2dVector catmull(const k2dVector& p0, const k2dVector& p1, const k2dVector& p2, const k2dVector& p3, F32 t)
{
   auto axis = [t](F32 a, F32 b, F32 c, F32 d) {
      return 0.5f * (2 * b + t * (c - a) + t * t * (2 * a - 5 * b + 4 * c - d) + t * t * t * (3 * b - a - 3 * c + d));
   };
   return k2dVector(axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y));
}

/// Checks every segment's two lengths against lengths sampled here.
void expectLengths(k2dPath* path)
{
   const S32 n = (S32)path->getNodeCount();
   for (S32 i = 0; i < n; ++i)
   {
      // The last segment closes the path: node n - 1 leads back to node 0, even for paths that an
      // object never follows all the way round.
      const k2dPath::PathNode a = path->getNode(i), b = path->getNode((i + 1) % n);
      // The handle side alternates from segment to segment, so at an inner node the arriving and
      // leaving handles point opposite ways and the curve passes through smoothly.
      const F32 s = i % 2 == 0 ? 1.0f : -1.0f;
      // With an odd count the alternation does not close by itself. For n = 3, segment 2 has s =
      // +1 and segment 0 also leaves node 0 with +1, so the arriving handle at node 0 must take
      // -1. With n = 4 the last segment already has -1 and needs no change.
      const F32 sb = ((i + 1) % n == 0 && n % 2 == 1) ? -s : s;
      const F32 wantBezier = sampled(a.mPosition, [&](F32 t) { return bezier(a, b, s, sb, t); });
      // Adding n before subtracting 1 keeps the index from going negative at i = 0. In a path of
      // three nodes, segment 0 has node 2 as both its previous and its following neighbour.
      const k2dVector p0 = path->getNode((i + n - 1) % n).mPosition, p3 = path->getNode((i + 2) % n).mPosition;
      const F32 wantCatmull =
         sampled(a.mPosition, [&](F32 t) { return catmull(p0, a.mPosition, b.mPosition, p3, t); });
      // The tolerance is one percent of the length plus 0.01, so a segment of length zero still
      // has some room.
      EXPECT_NEAR(a.mBezierLength, wantBezier, 1e-2f * (1 + wantBezier)) << "segment " << i << " of " << n;
      EXPECT_NEAR(a.mCatmullLength, wantCatmull, 1e-2f * (1 + wantCatmull)) << "segment " << i << " of " << n;
   }
}

//------------------------------------------------------------------ labels and nodes

TEST_F(K2DPathTest, LabelsAndGettersOfObjectsNotAttached)
{
   call("setPathType(\"bezier\")");
   EXPECT_EQ(call("getPathType()"), "BEZIER");
   // An unknown type label falls back to LINEAR instead of keeping BEZIER. Labels are matched
   // without regard to case, by the method as well as by the field below.
   call("setPathType(\"nothing\")");
   EXPECT_EQ(call("getPathType()"), "LINEAR");
   Con::evaluate((mId + ".pathType = \"Catmull\";").c_str());
   EXPECT_EQ(call("getPathType()"), "CATMULL");
   EXPECT_EQ(k2dPath::getPathMode("whatever"), k2dPath::WRAP);
   EXPECT_EQ(k2dPath::getPathMode("restart"), k2dPath::RESTART);

   // An object the path has no record of gets fixed answers, not an error: mode WRAP, -1 for loops
   // and nodes, 0 for the rest. A node asked of an empty path reads as four zeros.
   k2dSceneObject* loose = addObject();
   const std::string o = loose->getIdString();
   EXPECT_EQ(call("getFollowMode(" + o + ")"), "WRAP");
   EXPECT_EQ(call("getLoops(" + o + ")"), "-1");
   EXPECT_EQ(call("getStartNode(" + o + ")"), "-1");
   EXPECT_EQ(call("getEndNode(" + o + ")"), "-1");
   EXPECT_EQ(call("getSpeed(" + o + ")"), "0");
   EXPECT_EQ(call("getMoveForward(" + o + ")"), "0");
   EXPECT_EQ(call("getOrient(" + o + ")"), "0");
   EXPECT_EQ(call("getNode(0)"), "0.000000 0.000000 0.000000 0.000000");
}

TEST_F(K2DPathTest, NodeEditingSizesAndLengths)
{
   // Script takes the index second and the last two numbers in the opposite order to C++ addNode:
   // 5, 45 here reads back as 45, 5. The return value is the new node count.
   EXPECT_EQ(call("addNode(\"0 0\", -1, 5, 45)"), "1");
   EXPECT_EQ(call("getNode(0)"), "0.000000 0.000000 45.000000 5.000000");
   // A single node spans no area, yet the path has a size of 10 by 10.
   EXPECT_TRUE(mPath->getParentPhysics().getSize() == k2dVector(10, 10));
   EXPECT_EQ(call("addNode(\"20 0\")"), "2");
   EXPECT_EQ(call("getNode(1)"), "20.000000 0.000000 0.000000 10.000000");
   EXPECT_EQ(call("addNode(\"10 30\", 0)"), "3");   // before node 0
   EXPECT_EQ(call("getNode(0)"), "10.000000 30.000000 0.000000 10.000000");
   EXPECT_EQ(call("addNode(\"-5 1\", 7)"), "4");    // appended
   EXPECT_EQ(call("getNode(3)"), "-5.000000 1.000000 0.000000 10.000000");
   // An index past the end reads node 0 while the path has nodes.
   EXPECT_EQ(call("getNode(9)"), call("getNode(0)"));
   EXPECT_EQ(call("getNodeCount()"), "4");
   // The box of the nodes: x -5 .. 20, y 0 .. 30.
   EXPECT_TRUE(mPath->getParentPhysics().getSize() == k2dVector(25, 30));
   // The position is the centre of the node box: (-5 + 20) / 2 = 7.5 and (0 + 30) / 2 = 15.
   EXPECT_TRUE(mPath->getParentPhysics().getPosition() == k2dVector(7.5f, 15));
   expectLengths(mPath);

   // Removing the first, a middle and the last node.
   for (S32 index : {0, 1, 1})
   {
      // Each insertion and removal switches the count between 4 and 5, which changes the closing
      // segment's handle sign and the side of the segments after the edit, so all lengths are
      // checked after both steps.
      mPath->addNode(k2dVector(3.0f * index, -7.0f), 15.0f, 4.0f, index);
      expectLengths(mPath);
      // For index 0 the node just inserted is taken out again. For index 1 the new node stays and
      // the last one goes.
      mPath->removeNode(index == 1 ? (S32)mPath->getNodeCount() - 1 : index);
      expectLengths(mPath);
   }

   // setSize raises to 4 and scales the nodes about the position.
   mPath->clear();
   mPath->addNode(k2dVector(0, 0), 0, 10, -1);
   mPath->addNode(k2dVector(20, 10), 0, 10, -1);
   // The box is 20 by 10 around (10, 5), so the scales are 4 / 20 = 0.2 and 4 / 10 = 0.4. Node 0
   // lands at 10 - 10 * 0.2 = 8 and 5 - 5 * 0.4 = 3, node 1 at 12 and 7.
   Con::evaluate((mId + ".setSize(\"2 2\");").c_str());
   EXPECT_TRUE(mPath->getParentPhysics().getSize() == k2dVector(4, 4));
   EXPECT_NEAR(mPath->getNode(0).mPosition.x, 8.0f, 1e-4);
   EXPECT_NEAR(mPath->getNode(0).mPosition.y, 3.0f, 1e-4);
   EXPECT_NEAR(mPath->getNode(1).mPosition.x, 12.0f, 1e-4);
   EXPECT_NEAR(mPath->getNode(1).mPosition.y, 7.0f, 1e-4);
   expectLengths(mPath);
   // setPosition moves the nodes.
   mPath->setPosition(k2dVector(110, 5));
   // The centre moved from (10, 5) to (110, 5), so x grows by 100 and y stays.
   EXPECT_NEAR(mPath->getNode(0).mPosition.x, 108.0f, 1e-4);
   EXPECT_NEAR(mPath->getNode(1).mPosition.y, 7.0f - 0.0f, 1e-4);
}

//------------------------------------------------------------------ arrivals

TEST_F(K2DPathTest, OneNodeReportsALapEveryTick)
{
   line(1);
   k2dSceneObject* o = mover();
   // Start and end are the same node, so each arrival also completes a lap and the lap argument is
   // 1 both times.
   mPath->attachObject(o, 10, 1, true, 0, 0, k2dPath::WRAP, 0, true);
   step();
   step();
   EXPECT_EQ(log(), "r01 r01 ");
}

TEST_F(K2DPathTest, WrapStartingOnTheEndNodeGoesRound)
{
   // A square of 10: each tick of 12 units reaches the next corner.
   for (const k2dVector& corner : {k2dVector(0, 0), k2dVector(10, 0), k2dVector(10, 10), k2dVector(0, 10)})
      mPath->addNode(corner, 0, 10, -1);
   k2dSceneObject* o = mover();
   mPath->attachObject(o, 375, 1, false, 0, 0, k2dPath::WRAP, 0, true);
   for (U32 i = 0; i < 6; ++i)
      tick();
   // The mover starts on its end node, so the very first arrival counts as a lap. The next lap is
   // complete only after the other three corners.
   EXPECT_EQ(log(), "r01 r10 r20 r30 r01 r10 ");
}

TEST_F(K2DPathTest, ReverseTurnsAtBothEndsSwappingStartAndEnd)
{
   // Five nodes with the end set to 3: the turn has to come at the configured end node, and node 4
   // is never reached.
   line(5);
   k2dSceneObject* o = mover();
   const std::string id = o->getIdString();
   Con::evaluate((mId + ".attachObject(" + id + ", 375, 1, 0, 3, REVERSE, 0, true);").c_str());
   std::string turns;
   for (U32 i = 0; i < 8; ++i)
   {
      tick();
      turns += call("getStartNode(" + id + ")") + call("getEndNode(" + id + ")") + " ";
   }
   EXPECT_EQ(log(), "r00 r10 r20 r31 r20 r10 r01 r10 ");
   // Start and end are read after each tick. They change places on the fourth tick, at node 3, and
   // change back on the seventh, at node 0, which leaves the object moving forward again.
   EXPECT_EQ(turns, "03 03 03 30 30 30 03 03 ");
   EXPECT_EQ(call("getMoveForward(" + id + ")"), "1");
}

TEST_F(K2DPathTest, RestartJumpsToTheStartNode)
{
   line(4);
   k2dSceneObject* o = mover();
   mPath->attachObject(o, 375, 1, false, 1, 2, k2dPath::RESTART, 0, true);
   for (U32 i = 0; i < 4; ++i)
      tick();
   // Reaching end node 2 puts the object back on node 1 within the same tick, and the callback
   // names node 1 with lap 1. From there 12 units cover the 10 to node 2 again, so the entry
   // repeats each tick.
   EXPECT_EQ(log(), "r10 r11 r11 r11 ");
}

TEST_F(K2DPathTest, LoopsFinishOnceUntilAnotherObjectArrives)
{
   line(2);
   k2dSceneObject* o = mover();
   mPath->attachObject(o, 400, 1, false, 0, 1, k2dPath::WRAP, 2, true);
   for (U32 i = 0; i < 5; ++i)
      tick();
   // 0 -> 1 (lap 1), 0, 1 again (lap 2): finished there.
   EXPECT_EQ(log(), "r00 r11 r00 f1 ");
   EXPECT_TRUE(o->getParentPhysics().getGrossLinearVelocity() == k2dVector(0, 0));

   // Another object's ordinary arrival clears the path-wide flag.
   k2dSceneObject* other = mover();
   mPath->attachObject(other, 400, 1, false, 0, 1, k2dPath::WRAP, 0, true);
   Con::setVariable("$log", "");
   tick();
   tick();
   // On the first tick the finished object is handled first and stays silent, then the other's
   // arrival at node 0 clears the flag. On the second tick the finished object therefore reports
   // "f1" again, before the other reaches node 1.
   EXPECT_EQ(log(), "r00 f1 r11 ");
}

TEST_F(K2DPathTest, CustomPathsAskScriptEveryTick)
{
   // The far node also checks the printed form: six decimals in full, not a number shortened to a
   // few digits.
   line(2, 123456.5f);
   mPath->setPathType(k2dPath::CUSTOM);
   k2dSceneObject* o = mover();
   o->setPosition(k2dVector(50, 50));
   mPath->attachObject(o, 1, 1, false, 0, 1, k2dPath::WRAP, 0, false);
   step();
   step();
   // Until the object has reached its start node, source and destination are both node 0, so the
   // callback gets the same point twice.
   EXPECT_EQ(log(), "[0.000000 0.000000|0.000000 0.000000] [0.000000 0.000000|0.000000 0.000000] ");
   o->setPosition(k2dVector(0, 0));
   Con::setVariable("$log", "");
   step();
   // Standing on node 0 counts as an arrival. It is reported first, and the update in the same
   // step already gets the new segment from node 0 to node 1.
   EXPECT_EQ(log(), "r00 [0.000000 0.000000|123456.500000 0.000000] ");
}

//------------------------------------------------------------------ movement

TEST_F(K2DPathTest, LinearSetsVelocityAndRotation)
{
   mPath->addNode(k2dVector(0, 0), 0, 10, -1);
   mPath->addNode(k2dVector(30, 40), 0, 10, -1);
   k2dSceneObject* o = mover();
   mPath->attachObject(o, 5, 1, true, 0, 1, k2dPath::WRAP, 0, true);
   mPath->setRotationOffset(o, 10, false);
   step();   // arrives at node 0, heads for node 1
   // The segment is 50 long (30, 40), so a speed of 5 splits into 3 and 4.
   EXPECT_NEAR(o->getParentPhysics().getGrossLinearVelocity().x, 3.0f, 1e-5);
   EXPECT_NEAR(o->getParentPhysics().getGrossLinearVelocity().y, 4.0f, 1e-5);
   // The heading is about 143.13 degrees, and the rotation offset of 10 is subtracted from it,
   // giving about 133.13.
   const F32 want = (F32)(-std::atan2(0.0 - 30.0, 0.0 - 40.0) * 180.0 / M_PI) - 10.0f;
   EXPECT_NEAR(o->getParentPhysics().getRotation(), want, 1e-3);
}

TEST_F(K2DPathTest, CurvesPlaceObjectsByTravelledDistance)
{
   mPath->addNode(k2dVector(0, 0), 30, 8, -1);
   mPath->addNode(k2dVector(40, 10), -20, 12, -1);
   mPath->addNode(k2dVector(10, 50), 80, 6, -1);
   for (k2dPath::ePathType type : {k2dPath::BEZIER, k2dPath::CATMULL})
   {
      mPath->setPathType(type);
      k2dSceneObject* o = mover();
      mPath->attachObject(o, 100, 1, true, 0, 2, k2dPath::WRAP, 0, true);
      // At speed 100 this step covers 1 unit and the next 5, so the object should stand at t = 6 /
      // length on segment 0. The distance of the arrival step counts too.
      step(0.01f);   // arrives at node 0: source 0, destination 1, one step travelled
      step(0.05f);
      const k2dPath::PathNode a = mPath->getNode(0), b = mPath->getNode(1);
      k2dVector want;
      F32 length;
      if (type == k2dPath::BEZIER)
      {
         length = a.mBezierLength;
         want = bezier(a, b, 1, 1, (0.01f * 100 + 0.05f * 100) / length);
      }
      else
      {
         length = a.mCatmullLength;
         // Node 2 serves as both outer points, since in a closed path of three it comes before
         // node 0 and after node 1.
         want = catmull(mPath->getNode(2).mPosition, a.mPosition, b.mPosition, mPath->getNode(2).mPosition,
                        (0.01f * 100 + 0.05f * 100) / length);
      }
      const k2dVector got = o->getParentPhysics().getPosition();
      EXPECT_NEAR(got.x, want.x, 1e-3) << type;
      EXPECT_NEAR(got.y, want.y, 1e-3) << type;
      mPath->detachObject(o);
   }

   // Coincident nodes: the segment is over at once.
   mPath->clear();
   // Both segments have length 0, so travelled distance over length gives no usable parameter. The
   // exact comparison below would also fail on a position that is not a number.
   mPath->addNode(k2dVector(5, 5), 0, 10, -1);
   mPath->addNode(k2dVector(5, 5), 0, 10, -1);
   mPath->setPathType(k2dPath::CATMULL);
   k2dSceneObject* o = mover();
   mPath->attachObject(o, 1, 1, true, 0, 1, k2dPath::WRAP, 0, true);
   step();
   step();
   EXPECT_TRUE(o->getParentPhysics().getPosition() == k2dVector(5, 5));
}

//------------------------------------------------------------------ attaching

TEST_F(K2DPathTest, AttachingAndDetaching)
{
   line(3);
   k2dSceneObject* o = mover();
   const std::string id = o->getIdString();
   Con::evaluate((mId + ".attachObject(" + id + ", 10, -5, 2, 2, REVERSE, 0, true);").c_str());
   // The last argument, true, places the object on its start node at once: node 2 of the line, at
   // x = 20.
   EXPECT_TRUE(o->getParentPhysics().getPosition() == k2dVector(20, 0));
   // Start equals end with REVERSE: the direction sign turns (-1 -> +1).
   EXPECT_EQ(call("getMoveForward(" + id + ")"), "1");
   EXPECT_EQ(Con::evaluate(("return " + id + ".getAttachedToPath();").c_str()), mId);

   // Attached already: left alone, but sent to the start node first.
   k2dPath* second = addObject<k2dPath>();
   second->addNode(k2dVector(-50, -50), 0, 10, -1);
   second->attachObject(o, 10, 1, true, 0, 0, k2dPath::WRAP, 0, true);
   EXPECT_EQ(second->getAttachedObjectCount(), 0u);
   EXPECT_TRUE(o->getParentPhysics().getPosition() == k2dVector(-50, -50));

   {
      ConsoleCapture capture;
      mPath->attachObject(mPath, 10, 1, true, 0, 0, k2dPath::WRAP, 0, false);
      EXPECT_TRUE(hasLine(capture, "k2dPath::attachObject - Can't attach to self!"));
      Con::evaluate((mId + ".attachObject(NoSuchThing, 10);").c_str());
      EXPECT_TRUE(hasLine(capture, "Invalid k2dSceneObject passed to Path::attachObject."));
      Con::evaluate((mId + ".detachObject(NoSuchThing);").c_str());
      EXPECT_TRUE(hasLine(capture, "Invalid object passed to k2dPath::detachObject."));
   }

   // The configured direction applies at the next reset.
   Con::evaluate((mId + ".setMoveForward(" + id + ", false);").c_str());
   EXPECT_EQ(call("getMoveForward(" + id + ")"), "1");
   // The true at the end asks for the reset, which is when the direction stored above takes
   // effect.
   Con::evaluate((mId + ".setSpeed(" + id + ", 12, true);").c_str());
   EXPECT_EQ(call("getMoveForward(" + id + ")"), "0");
   EXPECT_EQ(call("getAttachedObject(0)"), id);
   EXPECT_EQ(call("getAttachedObject(1)"), "0");

   // Gives the object a velocity of its own, so the zero after detaching shows that detaching
   // stops it.
   o->setLinearVelocity(k2dVector(3, 3));
   Con::evaluate((mId + ".detachObject(" + id + ");").c_str());
   EXPECT_EQ(call("getAttachedObjectCount()"), "0");
   EXPECT_TRUE(o->getParentPhysics().getGrossLinearVelocity() == k2dVector(0, 0));
   EXPECT_EQ(std::string(Con::evaluate(("return " + id + ".getAttachedToPath();").c_str())), "0");

   // Removing the only node detaches everything.
   k2dPath* single = addObject<k2dPath>();
   single->addNode(k2dVector(1, 1), 0, 10, -1);
   // This works only because the object was detached from mPath above. An object that still has a
   // path would be left alone.
   single->attachObject(o, 10, 1, true, 0, 0, k2dPath::WRAP, 0, false);
   ConsoleCapture capture;
   EXPECT_EQ(single->removeNode(0), 0);
   EXPECT_TRUE(hasLine(capture, "k2dPath has no nodes. Detaching all objects."));
   EXPECT_EQ(single->getAttachedObjectCount(), 0u);
   EXPECT_EQ(o->mAttachedPath, nullptr);
}

TEST_F(K2DPathTest, RobustAgainstEmptyPathsBadNodesAndCallbacks)
{
   // No nodes: nothing moves, nothing is called.
   k2dSceneObject* a = mover();
   mPath->attachObject(a, 10, 1, true, 5, 9, k2dPath::WRAP, 0, true);
   step();
   EXPECT_EQ(log(), "");
   // Nodes added later: the indices are kept inside the list.
   line(3);
   step();
   step();
   EXPECT_NE(log(), "");
   const k2dPath::PathedObject* record = mPath->findObject(a);
   ASSERT_NE(record, nullptr);
   // The requested 5 and 9 were cut to the limits of the list when the object was attached. It was
   // empty then, so the last index was 0 - 1 = -1, and adding nodes later does not rewrite the
   // record.
   EXPECT_EQ(record->mStartNode, 0);
   EXPECT_EQ(record->mEndNode, -1);

   // A callback that detaches one object and deletes another of the path.
   k2dSceneObject* b = mover();
   k2dSceneObject* c = mover();
   mPath->attachObject(b, 10, 1, true, 0, 1, k2dPath::WRAP, 0, true);
   mPath->attachObject(c, 10, 1, true, 0, 1, k2dPath::WRAP, 0, true);
   Con::setIntVariable("$b", (S32)b->getId());
   Con::setIntVariable("$c", (S32)c->getId());
   // Whichever object arrives first removes both b and c while the path is still working through
   // its records, so the pass must not go on using a record or object that a callback took away.
   // The isObject checks let later calls run without b.
   Con::evaluate("function ThePath::onReachNode(%this, %obj, %node, %lap) {"
                 " $log = $log @ %obj @ \" \"; if (isObject($b)) { %this.detachObject($b); $b.delete(); }"
                 " if (isObject($c)) %this.detachObject($c); }");
   Con::setVariable("$log", "");
   // The object is attached already, so this only sends it back to node 0, where the next step
   // makes it arrive.
   mPath->attachObject(a, 10, 1, true, 0, 1, k2dPath::WRAP, 0, true);
   step();
   EXPECT_EQ(mPath->getAttachedObjectCount(), 1u);
   EXPECT_EQ(mPath->getAttachedObject(0), a);
}

//------------------------------------------------------------------ persistence

TEST_F(K2DPathTest, PathsComeBackFromSceneText)
{
   mScene->assignName("PathScene");
   mPath->addNode(k2dVector(0, 0), 0, 10, -1);
   mPath->addNode(k2dVector(40, 0), 15, 7, -1);
   mPath->addNode(k2dVector(40, 30), 0, 10, -1);
   k2dSceneObject* o = addBox(k2dVector(3, 3), k2dVector(1, 1), "Rider");
   mPath->attachObject(o, 25, 1, true, 1, 2, k2dPath::REVERSE, 3, false);
   mPath->setRotationOffset(o, 12.5f, false);

   static char buffer[65536];
   MemStream stream(sizeof(buffer) - 1, buffer);
   mScene->write(stream, 0);
   // The length comes from the stream position, so the text needs no terminator in the buffer.
   const std::string text(buffer, stream.getPosition());
   EXPECT_NE(text.find("nodeCount"), std::string::npos);
   // Writing passes the records through dynamic fields. The node fields are gone again afterwards,
   // while the object fields remain until a load reads them.
   EXPECT_STREQ(mPath->getDataField(StringTable->insert("nodeCount"), nullptr), "");
   EXPECT_STREQ(mPath->getDataField(StringTable->insert("node"), "0"), "");
   EXPECT_STRNE(mPath->getDataField(StringTable->insert("objectCount"), nullptr), "");
   EXPECT_STRNE(mPath->getDataField(StringTable->insert("object"), "0"), "");

   mScene->deleteObject();
   Con::evaluate(text.c_str());
   k2dSceneGraph* loaded = dynamic_cast<k2dSceneGraph*>(Sim::findObject("PathScene"));
   ASSERT_NE(loaded, nullptr);
   // The fixture must go on with the loaded scene, as the old one is deleted. From here objects
   // are found by name, not through mPath or o.
   mScene = loaded;
   k2dPath* path = dynamic_cast<k2dPath*>(Sim::findObject("ThePath"));
   k2dSceneObject* rider = dynamic_cast<k2dSceneObject*>(Sim::findObject("Rider"));
   ASSERT_TRUE(path && rider);
   // A duplicate node entry collapses into one.
   path->setDataField(StringTable->insert("nodeCount"), nullptr, "4");
   path->setDataField(StringTable->insert("node"), "3", "40.000000 30.000000 0.000000 10.000000");
   // An entry of eight words (no rotation offset) is read too.
   k2dSceneObject* second = addBox(k2dVector(0, 0), k2dVector(1, 1), "Second");
   // The first word of an object entry is matched with this field, so 77 ties the entry below to
   // this object.
   second->setDataField(StringTable->insert("mountID"), nullptr, "77");
   path->setDataField(StringTable->insert("objectCount"), nullptr, "2");
   path->setDataField(StringTable->insert("object"), "1", "77 0 1 5.000000 1 0 0 RESTART");
   // Turns the fields into nodes and attachments, so the edits above have to come before it.
   loaded->performPostInit();

   ASSERT_EQ(path->getNodeCount(), 3u);
   EXPECT_EQ(std::string(Con::evaluate("return ThePath.getNode(1);")), "40.000000 0.000000 15.000000 7.000000");
   expectLengths(path);
   ASSERT_EQ(path->getAttachedObjectCount(), 2u);
   const k2dPath::PathedObject* record = path->findObject(rider);
   ASSERT_NE(record, nullptr);
   EXPECT_EQ(record->mStartNode, 1);
   EXPECT_EQ(record->mEndNode, 2);
   EXPECT_EQ(record->mSpeed, 25.0f);
   EXPECT_EQ(record->mFollowMode, k2dPath::REVERSE);
   EXPECT_EQ(record->mLoops, 3);
   EXPECT_EQ(record->mRotationOffset, 12.5f);
   // The rider was saved at (3, 3) without being sent to its start. Loading puts it on start node
   // 1, at (40, 0).
   EXPECT_TRUE(rider->getParentPhysics().getPosition() == k2dVector(40, 0));
   const k2dPath::PathedObject* other = path->findObject(second);
   ASSERT_NE(other, nullptr);
   EXPECT_EQ(other->mFollowMode, k2dPath::RESTART);
   EXPECT_FALSE(other->mOrient);
   EXPECT_STREQ(path->getDataField(StringTable->insert("objectCount"), nullptr), "");
}

TEST_F(K2DPathTest, WildCountsInSceneTextCostNothing)
{
   // The count has no "node" entries behind it. Reading must depend on the entries that exist, not
   // loop or reserve memory for two billion, and so no node comes in.
   mPath->setDataField(StringTable->insert("nodeCount"), nullptr, "2000000000");
   mPath->setDataField(StringTable->insert("objectCount"), nullptr, "2000000000");
   // The mode word is far longer than a label such as RESTART, and reading the entry has to cope
   // with its length.
   mPath->setDataField(StringTable->insert("object"), "0", "1 0 0 1.0 1 1 0.0 0 AVERYLONGMODEWORDTHATGOESONANDON");
   mPath->readFieldsPostLoad();
   EXPECT_EQ(mPath->getNodeCount(), 0u);
}
}
