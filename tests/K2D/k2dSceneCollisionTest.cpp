// Collision driving: the checked setters, a sender meeting a receiver, the
// script callback and its arguments, senders without physics, equal times,
// the stepping loop's iterations, the debug counters, and scripts deleting
// objects from inside the tick.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "K2D/physics/k2dCollisionMaterialDatablock.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
/// Records every collision it is told of.
class k2dHookObject : public k2dSceneObject
{
public:
   // Borrowed from the test, which can give several objects the same list to see the order of
   // their hooks. While it is null nothing is recorded.
   std::vector<std::string>* mHooks = nullptr;
   void onCollision(const k2dPhysics::cCollisionStatus& status) override
   {
      // Writes the hearer's own id and then the source of the status, so a record made by the
      // receiver still shows who was the sender.
      if (mHooks)
         mHooks->push_back("hook " + std::to_string(getId()) + " src " +
                           std::to_string(static_cast<k2dSceneObject*>(status.mSrcObject)->getId()));
   }
};

/// Casts again from inside every collision it hears of (the cast refills
/// its own status list).
class k2dCastingObject : public k2dSceneObject
{
public:
   // Counts only the collisions in which this object is the source.
   U32 mHeard = 0;
   void onCollision(const k2dPhysics::cCollisionStatus& status) override
   {
      if (status.mSrcObject != this)
         return;
      ++mHeard;
      // Fills this object's own status list in the middle of the report and then empties it. A
      // report that walked that same list would lose the entries it had not yet reached.
      castCollisionList(0.032f);
      mCollisionStatusList.clear();
   }
};

/// A check that always finds a handled collision, counting its calls.
class k2dEndlessCollider : public k2dSceneObject
{
public:
   // With every check answering true, this count shows where the stepping loop's own limit ended
   // it.
   U32 mChecks = 0;
   // Copied into each status, because the loop grants a different number of rounds to an overlap.
   bool mOverlap = false;
   bool checkCollisionSend(F32, k2dPhysics::cCollisionStatus& status, CDebugStats&) override
   {
      ++mChecks;
      status.mHandled = true;
      status.mOverlapped = mOverlap;
      status.mCollisionTimeReal = 0.001f;
      return true;
   }
};

/// Detects a touch at time 0 (not overlapping) for its first few tests.
class k2dToucher : public k2dSceneObject
{
public:
   // The number of tests, counted from the first, that report a touch; the default of 0 reports
   // none.
   U32 mTouches = 0;
   U32 mTests = 0;
   bool onCustomCollisionDetection(F32, k2dPhysics::cCollisionStatus* status) override
   {
      // The counter goes up on every test, also on those that find nothing. With mTouches = 1 the
      // first test compares 0 with 1 and touches, the second compares 1 with 1 and misses, and
      // mTests ends at 2.
      if (mTests++ >= mTouches)
         return false;
      status->mCollided = true;
      status->mOverlapped = false;
      status->mCollisionTimeReal = 0.0f;
      // Points back at a sender that moves towards +x, so a response along it takes away the x
      // part of the velocity and leaves y alone.
      status->mCollisionNormal = k2dVector(-1.0f, 0.0f);
      return true;
   }
};

// Adds to the scene fixture a box with a fixed role in collisions and a script class that logs
// them. Tests then set a velocity, run ticks and compare the log.
class K2DSceneCollisionTest : public K2DSceneGraphFixture
{
protected:
   void TearDown() override
   {
      // Script functions stay defined in the console after the test that made them, so these
      // handlers are given empty bodies before the base class tears the scene down.
      Con::evaluate("function CollisionLog::onCollision(%this, %a, %b, %c, %d, %e, %f, %g) {}"
                    "function Deleter::onCollision(%this, %a, %b, %c, %d, %e, %f, %g) {}");
      K2DSceneGraphFixture::TearDown();
   }

   /// A 2 x 2 physics box that sends (or receives) collisions.
   template <class T = k2dSceneObject>
   T* box(const k2dVector& position, bool send, const char* scriptClass = nullptr)
   {
      // The size is fixed at 2 x 2, so each side lies 1 unit from the centre. The gaps worked out
      // in the tests rest on this.
      T* object = addBox<T>(position, k2dVector(2.0f, 2.0f));
      object->mUsesPhysics = true;
      // One flag sets both roles as opposites: a box either sends or receives, never both.
      object->setCollisionActive(send, !send);
      object->setCollisionResponse(k2dPhysics::CLAMP);
      if (scriptClass)
      {
         // The class name has to be set before the namespaces are linked. Without a script class
         // the callback switch is not touched here.
         object->setClassNamespace(scriptClass);
         object->linkNamespaces();
         object->mCollisionCallback = true;
      }
      return object;
   }

   // Each call appends "this:other;" to $log and the normal to $normals. Only $normals is emptied
   // here, so a test that compares the log more than once resets $log itself.
   static void logCollisions()
   {
      Con::evaluate("function CollisionLog::onCollision(%this, %a, %b, %c, %d, %e, %f, %g)"
                    "{ $log = $log @ %this.getId() @ \":\" @ %a @ \";\"; $normals = $normals @ %e @ \";\"; }");
      Con::setVariable("$normals", "");
   }
};

//------------------------------------------------------------------ setters

TEST_F(K2DSceneCollisionTest, CheckedSettersWarnAndKeepTheirValues)
{
   k2dSceneObject* o = addObject();
   // The values before any bad call, which each row is compared with. The vertices are held in a
   // vector of their own, so a setter that wrote before checking would show up as a difference.
   const Vector<k2dVector> square = o->getParentPhysics().getCollisionPolyBasis();
   const k2dVector scale = o->getParentPhysics().getCollisionPolyScale();
   const F32 circle = o->getParentPhysics().getCollisionCircleScale();
   // Only the first point is out of range, with y = 1.2. The rows put it first, in the middle and
   // last, so a check that skipped one position would be caught.
   const k2dVector bad[3] = {k2dVector(0.5f, 1.2f), k2dVector(-0.5f, -0.5f), k2dVector(0.5f, -0.5f)};
   const struct
   {
      std::function<void()> call;
      const char* warning;
   } rows[] = {
      {[&] { o->setCollisionPolyPrimitive(0); },
       "k2dSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '0' (>1)."},
      {[&] { o->setCollisionPolyPrimitive(65); },
       "k2dSceneObject::setCollisionPolyPrimitive() - Cannot generate a 65 edged collision polygon.  Maximum is 64!"},
      {[&] { o->setCollisionPolyCustom(3, bad); },
       "k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
       "'(0.500000,1.200000)'"},
      {[&] {
          const k2dVector middle[3] = {bad[1], bad[0], bad[2]};
          o->setCollisionPolyCustom(3, middle);
       },
       "k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
       "'(0.500000,1.200000)'"},
      {[&] {
          const k2dVector last[3] = {bad[1], bad[2], bad[0]};
          o->setCollisionPolyCustom(3, last);
       },
       "k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
       "'(0.500000,1.200000)'"},
      {[&] { o->setCollisionPolyScale(k2dVector(0.0f, 0.5f)); },
       "k2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '0.000000,0.500000'."},
      {[&] { o->setCollisionPolyScale(k2dVector(0.5f, -1.0f)); },
       "k2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '0.500000,-1.000000'."},
      {[&] { o->setCollisionPolyScale(k2dVector(1.5f, 0.5f)); },
       "k2dSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '1.500000,0.500000'."},
      {[&] { o->setCollisionCircleScale(0.0f); },
       "k2dSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '0.000000'."},
      {[&] { o->setCollisionCircleScale(-1.0f); },
       "k2dSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '-1.000000'."},
      {[&] { o->setCollisionMaterial("NotAMaterial"); },
       "k2dSceneObject::setCollisionMaterial() - Invalid k2dCollisionMaterialDatablock datablock (NotAMaterial)"},
   };
   // The name belongs to an existing object of another type. The lookup by name alone would
   // succeed, so the setter has to check the type as well.
   SimObject* notMaterial = makeRegistered<k2dSceneObject>("NotAMaterial");
   for (const auto& row : rows)
   {
      // A new capture for each row keeps a warning of an earlier row from satisfying this one.
      ConsoleCapture capture;
      row.call();
      EXPECT_TRUE(hasLine(capture, row.warning)) << row.warning;
      // All three properties are checked after every row, so a refused call may not disturb a
      // neighbouring value either.
      EXPECT_EQ(o->getParentPhysics().getCollisionPolyBasis().size(), square.size());
      for (U32 i = 0; i < square.size(); ++i)
         EXPECT_TRUE(o->getParentPhysics().getCollisionPolyBasis()[i] == square[i]);
      EXPECT_TRUE(o->getParentPhysics().getCollisionPolyScale() == scale);
      EXPECT_EQ(o->getParentPhysics().getCollisionCircleScale(), circle);
   }
   notMaterial->deleteObject();

   // The polygon as text (in the object's units) and an accepted shape.
   std::string expected;
   // Every vertex, the last included, is followed by a space, and the text under test has to match
   // to the character.
   for (const k2dVector& v : o->getParentPhysics().getCollisionPolyLocal())
   {
      char text[64];
      dSprintf(text, sizeof(text), "%0.5f %0.5f ", v.x, v.y);
      expected += text;
   }
   EXPECT_EQ(std::string(o->getCollisionPoly()), expected);
   // A good call after all the refused ones still takes effect: three edges give three vertices.
   o->setCollisionPolyPrimitive(3);
   EXPECT_EQ(o->getParentPhysics().getCollisionPolyBasis().size(), 3u);

   // A material applies its values.
   Con::evaluate("new k2dCollisionMaterialDatablock(Rubber) { friction = 0.7; restitution = 0.25; };");
   o->setCollisionMaterial("Rubber");
   EXPECT_FLOAT_EQ(o->getParentPhysics().getDynamicFriction(), 0.7f);
   EXPECT_FLOAT_EQ(o->getParentPhysics().getRestitution(), 0.25f);
   o->setCollisionMaterial("");
}

TEST_F(K2DSceneCollisionTest, SwitchesAndMasks)
{
   k2dSceneObject* o = addObject();
   // The scene's own tile map refuses both roles. One call asks for both and has to give two
   // separate warnings.
   k2dTileMap* map = mScene->getGlobalTileMap();
   {
      ConsoleCapture capture;
      map->setCollisionActive(true, true);
      EXPECT_TRUE(hasLine(capture, std::string("k2dSceneObject::setCollisionActive() - Send collision not allowed for "
                                               "this object! (") + map->getIdString() + ")."));
      EXPECT_TRUE(hasLine(capture, std::string("k2dSceneObject::setCollisionActive() - Receive collision not allowed "
                                               "for this object! (") + map->getIdString() + ")."));
      EXPECT_FALSE(map->mCollisionActiveSend);
      EXPECT_FALSE(map->mCollisionActiveReceive);
   }
   // Writes the field by its name instead of calling the setter; the refusal has to hold on this
   // path too.
   map->setDataField(StringTable->insert("CollisionActiveReceive"), nullptr, "1");
   EXPECT_FALSE(map->mCollisionActiveReceive);

   k2dSceneObject* one = addObject();
   k2dSceneObject* two = addObject();
   one->setLayer(1);
   two->setLayer(2);
   one->setGraphGroup(3);
   // True replaces the old masks with the bits of the target: layer 1 gives 1 << 1 = 0x2 and group
   // 3 gives 1 << 3 = 0x8.
   o->setCollisionAgainst(one, true);
   EXPECT_EQ(o->mCollisionLayers, 0x2u);
   EXPECT_EQ(o->mCollisionGroups, 0x8u);
   // False adds to the masks: 0x2 | 0x4 = 0x6 for layer 2. The second object was given no group
   // and counts as group 0, so 0x8 | 0x1 = 0x9.
   o->setCollisionAgainst(two, false);
   EXPECT_EQ(o->mCollisionLayers, 0x6u);
   EXPECT_EQ(o->mCollisionGroups, 0x9u);
}

//------------------------------------------------------------------ a sender meets a receiver

TEST_F(K2DSceneCollisionTest, ClampedSenderStopsAndBothHear)
{
   logCollisions();
   std::vector<std::string> hooks;
   k2dHookObject* sender = box<k2dHookObject>(k2dVector(0.0f, 0.0f), true, "CollisionLog");
   k2dHookObject* receiver = box<k2dHookObject>(k2dVector(4.0f, 0.0f), false, "CollisionLog");
   sender->mHooks = receiver->mHooks = &hooks;
   // The facing sides are 2 units apart. At 20 units per second a tick of 0.032 s covers 0.64, so
   // three ticks reach 1.92 and the fourth makes contact.
   sender->getParentPhysics().setGrossLinearVelocity(k2dVector(20.0f, 0.0f));
   tick(4);
   // Stopped just short of the receiver with its speed along the normal gone.
   EXPECT_NEAR(sender->getParentPhysics().getPosition().x, 2.0f - 0.001f, 0.0005f);
   EXPECT_NEAR(sender->getParentPhysics().getGrossLinearVelocity().x, 0.0f, 0.0001f);
   EXPECT_TRUE(receiver->getParentPhysics().getPosition().isEqual(k2dVector(4.0f, 0.0f)));

   const std::string s = sender->getIdString(), r = receiver->getIdString();
   // The sender's script is called first and the receiver's second, each with the other party as
   // its argument.
   EXPECT_EQ(log(), s + ":" + r + ";" + r + ":" + s + ";");
   // The reversed record keeps the normal.
   EXPECT_EQ(Con::getVariable("$normals"), std::string("-1.000000 -0.000000;-1.000000 -0.000000;"));
   ASSERT_EQ(hooks.size(), 2u);
   EXPECT_EQ(hooks[0], "hook " + s + " src " + s);
   // The receiver's hook gets the sender as the source, so unlike the script call, the status it
   // sees is not turned round.
   EXPECT_EQ(hooks[1], "hook " + r + " src " + s);

   // With dual callbacks off the receiver's script hears nothing.
   Con::setVariable("$log", "");
   Con::setVariable("$pref::K2D::dualCollisionCallbacks", "0");
   // Set 40 units away in y, so that the first pair cannot take part in this second run.
   k2dSceneObject* second = box(k2dVector(0.0f, 40.0f), true, "CollisionLog");
   k2dSceneObject* target = box(k2dVector(4.0f, 40.0f), false, "CollisionLog");
   second->getParentPhysics().setGrossLinearVelocity(k2dVector(20.0f, 0.0f));
   tick(4);
   EXPECT_EQ(log(), std::to_string(second->getId()) + ":" + std::to_string(target->getId()) + ";");
}

TEST_F(K2DSceneCollisionTest, ScriptCallbackArgumentFormats)
{
   Con::evaluate("function ArgLog::onCollision(%this, %a, %b, %c, %d, %e, %f, %g)"
                 "{ $log = %a @ \"|\" @ %b @ \"|\" @ %c @ \"|\" @ %d @ \"|\" @ %e @ \"|\" @ %f @ \"|\" @ %g; }");
   k2dSceneObject* o = addObject();
   k2dSceneObject* other = addObject();
   o->setClassNamespace("ArgLog");
   o->linkNamespaces();
   // The status is filled in by hand and passed straight to onScriptCollision, which gives exact
   // values for every argument with no tick involved.
   k2dPhysics::cCollisionStatus status;
   status.mSrcObject = o;
   status.mSrcPhysics = &o->getParentPhysics();
   status.mDstObject = other;
   status.mDstPhysics = &other->getParentPhysics();
   status.mCollisionTimeReal = 0.25f;
   status.mCollisionNormal = k2dVector(0.0f, -1.0f);
   // The part shared by all three cases: the other object's id, two empty arguments, the time and
   // the normal. The contact count and the contacts follow it.
   const std::string head = std::string(other->getIdString()) + "|||0.250000|0.000000 -1.000000|";
   o->onScriptCollision(status);
   EXPECT_EQ(log(), head + "0|");
   // Only the first mContactCount entries are written, as pairs of x and y in one space-separated
   // string. With a count of 0 that argument is empty.
   status.mContactCount = 1;
   status.mSrcContacts[0] = k2dVector(1.5f, 2.0f);
   o->onScriptCollision(status);
   EXPECT_EQ(log(), head + "1|1.500000 2.000000");
   status.mContactCount = 2;
   status.mSrcContacts[1] = k2dVector(-1.0f, 3.0f);
   o->onScriptCollision(status);
   EXPECT_EQ(log(), head + "2|1.500000 2.000000 -1.000000 3.000000");
   // TearDown does not cover this handler, so the test empties it itself.
   Con::evaluate("function ArgLog::onCollision(%this, %a, %b, %c, %d, %e, %f, %g) {}");
}

TEST_F(K2DSceneCollisionTest, SenderWithoutPhysicsReportsEveryHitInOrder)
{
   logCollisions();
   // Two ways to keep a sender from being solved, by switching off its physics sending or by
   // making it a trigger, have to give the same report.
   for (const bool trigger : {false, true})
   {
      Con::setVariable("$log", "");
      k2dSceneObject* sender = box(k2dVector(0.0f, 0.0f), true, "CollisionLog");
      // The far box is created before the near one, so a report in order of creation would fail;
      // the expected order is that of the collision times.
      k2dSceneObject* far = box(k2dVector(7.0f, 0.0f), false);
      k2dSceneObject* near = box(k2dVector(3.5f, 0.0f), false);
      // Receivers that take no physics: nothing is solved.
      far->mCollisionPhysicsReceive = near->mCollisionPhysicsReceive = false;
      if (trigger)
         sender->mIsTrigger = true;
      else
         sender->mCollisionPhysicsSend = false;
      // One tick covers 200 * 0.032 = 6.4 units. The gaps are 1.5 to the near box and 5 to the far
      // one, so both are met in the same tick, after 0.0075 s and 0.025 s.
      sender->getParentPhysics().setGrossLinearVelocity(k2dVector(200.0f, 0.0f));
      tick();
      const std::string s = std::to_string(sender->getId());
      EXPECT_EQ(log(), s + ":" + std::to_string(near->getId()) + ";" + s + ":" + std::to_string(far->getId()) + ";")
         << trigger;
      // It moved on through both.
      EXPECT_NEAR(sender->getParentPhysics().getPosition().x, 6.4f, 0.001f);
      // All three are removed so that the second round does not find the boxes of the first still
      // in the path.
      sender->deleteObject();
      far->deleteObject();
      near->deleteObject();
   }
}

TEST_F(K2DSceneCollisionTest, CastingFromACallbackLeavesTheReportWhole)
{
   k2dCastingObject* sender = box<k2dCastingObject>(k2dVector(0.0f, 0.0f), true);
   sender->mCollisionPhysicsSend = false;
   for (F32 x : {3.5f, 7.0f, 10.5f})
      box(k2dVector(x, 0.0f), false)->mCollisionPhysicsReceive = false;
   // One tick covers 300 * 0.032 = 9.6 units and the gaps are 1.5, 5 and 8.5, so all three
   // receivers fall into one report. The count would stop short of 3 if a cast made inside a
   // callback disturbed that report.
   sender->getParentPhysics().setGrossLinearVelocity(k2dVector(300.0f, 0.0f));
   tick();
   EXPECT_EQ(sender->mHeard, 3u);
}

TEST_F(K2DSceneCollisionTest, EqualTimesFirstForTheCheckLastForTheCast)
{
   k2dSceneObject* sender = box(k2dVector(0.0f, 0.0f), true);
   // Both receivers have their left side at x = 2, one unit from the sender, and overlap its
   // height by the same amount. At 100 units per second both are met after 0.01 s.
   box(k2dVector(3.0f, -0.5f), false);
   box(k2dVector(3.0f, 0.5f), false);
   sender->getParentPhysics().setGrossLinearVelocity(k2dVector(100.0f, 0.0f));
   // No tick runs in this test, so the area used by the direct queries below has to be brought up
   // to date by hand.
   sender->updateSpatialConfig(true);

   // The order of candidates is asked of the container instead of being assumed, since first and
   // last among equal times mean first and last in this order.
   Vector<k2dSceneObject*> found;
   RectF area;
   mScene->mContainer.findPotentialCollisions(
      sender, 0.032f, [](k2dSceneObject* o, void* d) { static_cast<Vector<k2dSceneObject*>*>(d)->push_back(o); },
      &found, area);
   // Only receivers are candidates of the test (not the tile map).
   for (U32 i = 0; i < found.size();)
      if (!found[i]->mCollisionActiveReceive)
         found.erase(i);
      else
         ++i;
   ASSERT_EQ(found.size(), 2u);

   k2dPhysics::cCollisionStatus cast;
   ASSERT_TRUE(sender->castCollision(0.032f, cast));
   EXPECT_EQ(cast.mDstObject, static_cast<k2dPhysicsOwner*>(found[1]));
   // A single cast leaves the status list alone; the list form below fills it with both hits.
   EXPECT_TRUE(sender->mCollisionStatusList.empty());
   EXPECT_TRUE(sender->castCollisionList(0.032f));
   EXPECT_EQ(sender->mCollisionStatusList.size(), 2u);

   k2dPhysics::cCollisionStatus checked;
   ASSERT_TRUE(sender->checkCollisionSend(0.032f, checked, mScene->getDebugStats()));
   EXPECT_EQ(checked.mDstObject, static_cast<k2dPhysicsOwner*>(found[0]));
   // The list still held two entries from the cast before, and the check has to leave it empty.
   EXPECT_TRUE(sender->mCollisionStatusList.empty());
}

TEST_F(K2DSceneCollisionTest, RigidTouchAtTimeZeroIsClampedAndBackedAway)
{
   for (U32 touches : {1u, 2u})
   {
      k2dToucher* sender = box<k2dToucher>(k2dVector(0.0f, 0.0f), true);
      sender->setCollisionResponse(k2dPhysics::RIGID);
      // Sends each test to onCustomCollisionDetection, so the number of touches is set by the test
      // and not by the geometry.
      sender->setCollisionDetection(k2dPhysics::CUSTOM_DETECTION);
      // Placed so that the boxes overlap by 0.01, which makes the wall a candidate of the check.
      // The status still comes from the sender's own detection.
      k2dSceneObject* wall = box(k2dVector(1.99f, 0.0f), false);
      sender->mTouches = touches;
      sender->getParentPhysics().setGrossLinearVelocity(k2dVector(10.0f, 3.0f));
      k2dPhysics::cCollisionStatus status;
      // One touch: clamped, backed away, checked once more and nothing found.
      // A second touch ends the check with true.
      EXPECT_EQ(sender->checkCollisionSend(0.032f, status, mScene->getDebugStats()), touches == 2);
      // Two tests in both rounds: a touch and then a miss, or two touches.
      EXPECT_EQ(sender->mTests, 2u);
      EXPECT_NEAR(sender->getParentPhysics().getGrossLinearVelocity().x, 0.0f, 0.0001f);
      EXPECT_NEAR(sender->getParentPhysics().getGrossLinearVelocity().y, 3.0f, 0.0001f);
      // Each touch moves the sender back by 0.001 along the normal, so x ends at -0.001 after one
      // touch and -0.002 after two.
      EXPECT_NEAR(sender->getParentPhysics().getPosition().x, -0.001f * (F32)touches, 0.00001f);
      sender->deleteObject();
      wall->deleteObject();
   }
}

TEST_F(K2DSceneCollisionTest, IterationsOfTheSteppingLoop)
{
   // The collider never stops reporting hits, so the number of checks equals the limit the loop
   // allows. The rows show at least 3 rounds for RIGID, 1 for CLAMP and 2 for CLAMP with an
   // overlap; a larger stored count raises this, up to the cap.
   const struct
   {
      k2dPhysics::eCollisionResponse response;
      U32 maxIterations;
      bool overlap;
      U32 checks;
   } rows[] = {
      {k2dPhysics::RIGID, 1, false, 3}, {k2dPhysics::RIGID, 2, false, 3}, {k2dPhysics::RIGID, 4, false, 4},
      {k2dPhysics::CLAMP, 1, false, 1}, {k2dPhysics::CLAMP, 1, true, 2},  {k2dPhysics::CLAMP, 3, true, 3},
      // Stored counts the loop cannot use: at least one round, at most 1000.
      {k2dPhysics::CLAMP, 0, false, 1}, {k2dPhysics::CLAMP, 0, true, 2},
      {k2dPhysics::CLAMP, 0xFFFFFFFFu, true, 1000}, {k2dPhysics::CLAMP, 5000, true, 1000},
   };
   for (const auto& row : rows)
   {
      k2dEndlessCollider* o = addObject<k2dEndlessCollider>();
      o->mUsesPhysics = true;
      o->setCollisionActive(true, false);
      o->setCollisionResponse(row.response);
      // Goes to the physics part directly, which lets the rows store 0 and 0xFFFFFFFF.
      o->getParentPhysics().setCollisionMaxIterations(row.maxIterations);
      o->mOverlap = row.overlap;
      o->updateLocalPhysics(0.032f);
      EXPECT_EQ(o->mChecks, row.checks) << (S32)row.response << " " << row.maxIterations << " " << row.overlap;
      o->deleteObject();
   }
}

TEST_F(K2DSceneCollisionTest, DebugCountersAndContactHistory)
{
   k2dSceneObject* sender = box(k2dVector(0.0f, 0.0f), true);
   // The gap to this box is 0.5 and the tick covers 40 * 0.032 = 1.28, so it is hit. The box at x
   // = -30 lies behind the sender and adds no actual collision.
   box(k2dVector(2.5f, 0.0f), false);
   box(k2dVector(-30.0f, 0.0f), false);
   sender->getParentPhysics().setGrossLinearVelocity(k2dVector(40.0f, 0.0f));
   tick();
   const k2dSceneGraph::CDebugStats& stats = mScene->mDebugStats;
   // Only a lower bound, since other objects in the scene may be candidates too. The percentage
   // below is therefore worked out from the counter itself, with one actual hit.
   EXPECT_GE(stats.objectsPotentialCollisions, 1u);
   EXPECT_EQ(stats.objectsActualCollisions, 1u);
   EXPECT_GE(stats.objectContacts, 1u);
   EXPECT_FLOAT_EQ(stats.objectsHitPercCollisions, 100.0f / (F32)stats.objectsPotentialCollisions);

   // Unsolved contacts reach the history only when asked for.
   for (const char* solvedOnly : {"1", "0"})
   {
      Con::setVariable("$pref::K2D::contactHistorySolvedOnly", solvedOnly);
      k2dSceneObject* probe = box(k2dVector(50.0f, 50.0f), true);
      box(k2dVector(53.0f, 50.0f), false)->mCollisionPhysicsReceive = false;
      // Neither side takes part in physics, so the contact is found but not solved, which is the
      // case the preference decides.
      probe->mCollisionPhysicsSend = false;
      probe->getParentPhysics().setCollisionHistoryActive(true);
      probe->getParentPhysics().setGrossLinearVelocity(k2dVector(100.0f, 0.0f));
      tick();
      EXPECT_EQ(probe->getParentPhysics().getCollisionHistory().size(), solvedOnly[0] == '0' ? 1u : 0u)
         << solvedOnly;
      probe->deleteObject();
   }
}

//------------------------------------------------------------------ scripts deleting objects in the tick

TEST_F(K2DSceneCollisionTest, CallbacksThatDeleteObjectsAreSafe)
{
   // Which object the sender's script deletes: itself, the receiver, a
   // third object, or both parties.
   const char* victims[] = {"%this.delete();", "%a.delete();", "$third.delete();", "%a.delete(); %this.delete();"};
   for (const char* victim : victims)
   {
      Con::setVariable("$log", "");
      // The handler is defined anew for each victim. It writes to the log before deleting, so a
      // hit is on record even when the script's own object goes.
      Con::evaluate((std::string("function Deleter::onCollision(%this, %a, %b, %c, %d, %e, %f, %g) {"
                                 "$log = $log @ \"hit \"; ") +
                     victim + " }")
                       .c_str());
      k2dSceneObject* sender = box(k2dVector(0.0f, 0.0f), true, "Deleter");
      k2dSceneObject* receiver = box(k2dVector(3.0f, 0.0f), false, "Deleter");
      // Only the sender's script may run. Otherwise the receiver would also call Deleter and the
      // log would hold more than one hit.
      receiver->mCollisionCallback = false;
      // Stands 6 units off the sender's path and meets nothing, but it belongs to the same scene
      // and so may vanish while the tick is under way.
      k2dSceneObject* third = box(k2dVector(3.0f, 6.0f), true);
      Con::setIntVariable("$third", (S32)third->getId());
      // These pointers become null when their object is deleted, so the clean-up below removes
      // just the survivors.
      SimObjectPtr<k2dSceneObject> s(sender), r(receiver), t(third);
      sender->getParentPhysics().setGrossLinearVelocity(k2dVector(100.0f, 0.0f));
      // The gap of 1 is crossed in the first tick, which covers 3.2 units. The other two show that
      // whatever is left goes on without a second report.
      tick(3);
      EXPECT_EQ(log(), "hit ") << victim;
      for (SimObjectPtr<k2dSceneObject>* p : {&s, &r, &t})
         if (*p)
            (*p)->deleteObject();
   }
}

TEST_F(K2DSceneCollisionTest, UpdateWorldLimitAndSafeDeleteCallbacksThatDelete)
{
   // Each handler logs its name before it deletes, so the one string shows both which callbacks
   // ran and in what order.
   Con::evaluate("function SelfDeleter::onUpdate(%this) { $log = $log @ \"update \"; %this.delete(); }"
                 "function OtherDeleter::onUpdate(%this) { $log = $log @ \"other \"; if (isObject($next)) $next.delete(); }"
                 "function LimitDeleter::onWorldLimit(%this, %m, %s) { $log = $log @ %s @ \" \"; %this.delete(); }"
                 "function k2dSceneGraph::onSafeDelete(%this, %id) { $log = $log @ \"safe \"; %id.delete(); }");
   k2dSceneObject* self = addObject();
   self->setClassNamespace("SelfDeleter");
   self->linkNamespaces();
   self->mUpdateCallback = true;
   k2dSceneObject* killer = addObject();
   killer->setClassNamespace("OtherDeleter");
   killer->linkNamespaces();
   killer->mUpdateCallback = true;
   // Created after its killer and also marked for update callbacks, so it is deleted while the
   // same tick still has it to deal with.
   k2dSceneObject* next = addObject();
   next->mUpdateCallback = true;
   Con::setIntVariable("$next", (S32)next->getId());
   k2dSceneObject* limited = addBox(k2dVector(0.0f, 0.0f), k2dVector(2.0f, 2.0f));
   limited->setClassNamespace("LimitDeleter");
   limited->linkNamespaces();
   limited->mUsesPhysics = true;
   // The box starts 1 unit from the right limit and would move 3.2 in the tick, so it reports
   // "right".
   limited->setWorldLimit(k2dSceneObject::WORLD_LIMIT_CLAMP, k2dVector(-2.0f, -2.0f), k2dVector(2.0f, 2.0f), true);
   limited->getParentPhysics().setGrossLinearVelocity(k2dVector(100.0f, 0.0f));
   k2dSceneObject* requested = addObject();
   SimObjectPtr<k2dSceneObject> refs[] = {self, killer, next, limited, requested};
   requested->safeDelete();
   tick();
   // Within one tick the requested deletions come first, then the movement with its world limits,
   // then the update callbacks. Nothing is logged for the object that was deleted by another.
   EXPECT_EQ(log(), "safe right update other ");
   EXPECT_TRUE(refs[0].isNull());
   EXPECT_FALSE(refs[1].isNull());
   EXPECT_TRUE(refs[2].isNull());
   EXPECT_TRUE(refs[3].isNull());
   EXPECT_TRUE(refs[4].isNull());
   Con::setVariable("$log", "");
   // The killer is the only one left. Its target is gone by now, which is why its script asks
   // isObject before deleting.
   tick();
   EXPECT_EQ(log(), "other ");
   // This handler belongs to the scene class and not to a class of this test, so left in place it
   // would answer for scenes of later tests.
   Con::evaluate("function k2dSceneGraph::onSafeDelete(%this, %id) {}");
}

TEST_F(K2DSceneCollisionTest, ScriptDeletingTheSceneInItsTick)
{
   Con::evaluate("function Doom::onUpdate(%this) { $log = $log @ \"doom \"; $scene.delete(); }");
   Con::setIntVariable("$scene", (S32)mScene->getId());
   k2dSceneObject* a = addObject();
   // Both objects have the same handler, so whichever is updated first deletes the scene while the
   // other is still waiting for its turn.
   a->setClassNamespace("Doom");
   a->linkNamespaces();
   a->mUpdateCallback = true;
   k2dSceneObject* b = addObject();
   b->setClassNamespace("Doom");
   b->linkNamespaces();
   b->mUpdateCallback = true;
   SimObjectPtr<k2dSceneObject> ra(a), rb(b);
   Con::setVariable("$log", "");
   tick();
   // The scene takes its objects with it, so all three pointers become null.
   EXPECT_TRUE(mScene.isNull());
   EXPECT_TRUE(ra.isNull());
   EXPECT_TRUE(rb.isNull());
   // A single entry: once the scene is gone, the second object's callback must not run.
   EXPECT_EQ(log(), "doom ");
}
} // namespace
