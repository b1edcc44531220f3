// The scene object's collision methods from script: flags read as they take
// effect, the physics-flag rewrite, group and layer lists, masks, modes by
// name, the three forms of a custom polygon with their refusals, the polygon
// text within its buffer, the casts and collision materials.

#include <gtest/gtest.h>

#include <cmath>

#include "k2dMethodsTestSupport.h"

namespace
{
// Calls the collision methods by their script names and compares the text they return and the
// lines they print. call hands back a method's result, linesOf the console lines, and both work on
// an object that keeps its settings for the whole test. Many rows and steps therefore depend on
// what came before: a refused call is shown to change nothing by reading the value an earlier one
// left. The cast and iteration tests place boxes in the fixture's scene, and the latter also ticks
// it.
class K2DSceneObjectCollisionMethodsTest : public K2DSceneObjectMethodsFixture
{
};

TEST_F(K2DSceneObjectCollisionMethodsTest, SuppressedFlagsReadOffAndThePhysicsRewrite)
{
   k2dSceneObject* o = addObject();
   call(o, {"setCollisionActive", "1", "1"});
   EXPECT_EQ("1 1", call(o, {"getCollisionActive"}));
   // Suppression hides the flags from the getters but leaves the stored ones alone, so lifting it
   // brings back 1 1.
   call(o, {"setCollisionSuppress", "1"});
   EXPECT_EQ("0 0", call(o, {"getCollisionActive"}));
   EXPECT_EQ("0", call(o, {"getCollisionActiveSend"}));
   EXPECT_EQ("0", call(o, {"getCollisionActiveReceive"}));
   call(o, {"setCollisionSuppress", "0"});
   EXPECT_EQ("1 1", call(o, {"getCollisionActive"}));

   // A receive flag set while physics is suppressed is lost by the next
   // send-flag write; the send flag by a receive write the same way.
   call(o, {"setCollisionPhysics", "1", "1"});
   call(o, {"setPhysicsSuppress", "1"});
   EXPECT_EQ("0 0", call(o, {"getCollisionPhysics"}));
   // The write stores both flags, taking receive as it reads at this moment, which is 0 under
   // suppression. Once suppression is lifted the pair is 1 0, although receive was 1 before.
   call(o, {"setCollisionPhysicsSend", "1"});
   call(o, {"setPhysicsSuppress", "0"});
   EXPECT_EQ("1 0", call(o, {"getCollisionPhysics"}));
   EXPECT_EQ("0", call(o, {"getCollisionPhysicsReceive"}));
   call(o, {"setPhysicsSuppress", "1"});
   // The same in reverse: send was 1 but reads 0 here, so the pair becomes 0 1.
   call(o, {"setCollisionPhysicsReceive", "1"});
   call(o, {"setPhysicsSuppress", "0"});
   EXPECT_EQ("0 1", call(o, {"getCollisionPhysics"}));
}

TEST_F(K2DSceneObjectCollisionMethodsTest, GroupAndLayerListsAndMasks)
{
   k2dSceneObject* o = addObject();
   // All 32 bits set print as -1, because the masks are read as signed numbers.
   EXPECT_EQ("-1 -1", call(o, {"getCollisionMasks"}));
   std::string all;
   for (int i = 0; i < 32; ++i)
      all += (i ? " " : "") + std::to_string(i);
   // A new object collides with all groups, listed upward from 0 with no space at the end.
   EXPECT_EQ(all, call(o, {"getCollisionGroups"}));

   struct Row
   {
      const char* method;
      const char* getter;
      std::vector<const char*> args;
      const char* reads;
      // The lines the call must print, in order; an empty list means it must print nothing.
      std::vector<std::string> warnings;
   };
   // Each call replaces the whole set, so 31 from the first row is gone in the second. Numbers may
   // come in one string or as separate arguments and read back in ascending order. One outside 0
   // to 31 is skipped with a warning while the rest still apply, and an empty string clears the
   // set.
   const Row rows[] = {
      {"setCollisionGroups", "getCollisionGroups", {"0 3 31"}, "0 3 31", {}},
      {"setCollisionGroups", "getCollisionGroups", {"0", "3", "40"}, "0 3",
       {"k2dSceneObject::setCollisionGroups() - Invalid group specified (40); skipped!"}},
      {"setCollisionGroups", "getCollisionGroups", {"31 -1 2"}, "2 31",
       {"k2dSceneObject::setCollisionGroups() - Invalid group specified (-1); skipped!"}},
      {"setCollisionGroups", "getCollisionGroups", {""}, "", {}},
      {"setCollisionLayers", "getCollisionLayers", {"5", "1"}, "1 5", {}},
      {"setCollisionLayers", "getCollisionLayers", {"32"}, "",
       {"k2dSceneObject::setCollisionLayers() - Invalid layer specified (32); skipped!"}},
   };
   for (const Row& row : rows)
   {
      std::vector<const char*> args = row.args;
      // The method name goes first, as in the calls written out by hand.
      args.insert(args.begin(), row.method);
      EXPECT_EQ(row.warnings, linesOf(o, args)) << row.method << " " << row.reads;
      EXPECT_EQ(row.reads, call(o, {row.getter})) << row.method;
   }

   call(o, {"setCollisionMasks", "5"});
   // The last table row left the layer mask empty, so the -1 shows that the one-argument form sets
   // it to all layers and does not keep it.
   EXPECT_EQ("5 -1", call(o, {"getCollisionMasks"}));
   call(o, {"setCollisionMasks", "6", "9"});
   EXPECT_EQ("6 9", call(o, {"getCollisionMasks"}));

   // Against another object: its group and layer bits added, or alone.
   k2dSceneObject* other = addObject("CollisionOther");
   other->setGraphGroup(4);
   other->setLayer(7);
   call(o, {"setCollisionAgainst", "CollisionOther"});
   // Group 4 is bit 16 and layer 7 is bit 128. Added to the masks 6 and 9 they give 6 + 16 = 22
   // and 9 + 128 = 137.
   EXPECT_EQ("22 137", call(o, {"getCollisionMasks"}));
   // With the last argument set, the other object's bits replace the masks.
   call(o, {"setCollisionAgainst", "CollisionOther", "1"});
   EXPECT_EQ("16 128", call(o, {"getCollisionMasks"}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setCollisionAgainst() - Couldn't find/Invalid object 'Nobody'."},
             linesOf(o, {"setCollisionAgainst", "Nobody"}));
   // An unknown object leaves both masks as they were.
   EXPECT_EQ("16 128", call(o, {"getCollisionMasks"}));
}

TEST_F(K2DSceneObjectCollisionMethodsTest, ModesByNameIterationsAndScales)
{
   k2dSceneObject* o = addObject();
   EXPECT_EQ("POLYGON", call(o, {"getCollisionDetection"}));
   EXPECT_EQ("CLAMP", call(o, {"getCollisionResponse"}));
   EXPECT_EQ("3", call(o, {"getCollisionMaxIterations"}));
   // Mode names match in any case and read back in capitals.
   call(o, {"setCollisionDetection", "circle"});
   EXPECT_EQ("CIRCLE", call(o, {"getCollisionDetection"}));
   EXPECT_EQ(std::vector<std::string>{"k2dPhysics::setCollisionDetection() - Invalid collision-detection mode!"},
             linesOf(o, {"setCollisionDetection", "sphere"}));
   // An unknown name keeps the current mode and does not fall back to the default, which is
   // POLYGON.
   EXPECT_EQ("CIRCLE", call(o, {"getCollisionDetection"}));
   call(o, {"setCollisionResponse", "Bounce"});
   EXPECT_EQ("BOUNCE", call(o, {"getCollisionResponse"}));
   EXPECT_EQ(std::vector<std::string>{"k2dPhysics::setCollisionResponse() - Invalid collision-response mode!"},
             linesOf(o, {"setCollisionResponse", "wobble"}));
   EXPECT_EQ("BOUNCE", call(o, {"getCollisionResponse"}));

   // Stored as given, whatever the stepping loop makes of it.
   call(o, {"setCollisionMaxIterations", "-1"});
   EXPECT_EQ("-1", call(o, {"getCollisionMaxIterations"}));

   // Polygon scales: "w h", w alone (square) and w, h; bad forms and ranges refused.
   const struct
   {
      std::vector<const char*> args;
      // The scale after the call. For a refused row it repeats the value left by the row before,
      // so the order of the rows matters.
      const char* reads;
      // Null when the call must print nothing.
      const char* warning;
   } scales[] = {
      {{"0.5 0.25"}, "0.500000 0.250000", nullptr},
      {{"0.75"}, "0.750000 0.750000", nullptr},
      {{"0.5", "1"}, "0.500000 1.000000", nullptr},
      {{"0.5 0.5", "1"}, "0.500000 1.000000", "k2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!"},
      {{"1 2 3"}, "0.500000 1.000000", "k2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!"},
      {{"0", "1"}, "0.500000 1.000000",
       "k2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '0.000000,1.000000'."},
      {{"2"}, "0.500000 1.000000",
       "k2dSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '2.000000,2.000000'."},
   };
   for (const auto& row : scales)
   {
      // A single number stands for both sides, which is why the refused "2" is reported as
      // 2.000000,2.000000. The upper bound of one is itself allowed, as "0.5", "1" shows.
      std::vector<const char*> args = row.args;
      args.insert(args.begin(), "setCollisionPolyScale");
      const std::vector<std::string> lines = linesOf(o, args);
      EXPECT_EQ(row.warning ? std::vector<std::string>{row.warning} : std::vector<std::string>{}, lines)
         << row.reads;
      EXPECT_EQ(row.reads, call(o, {"getCollisionPolyScale"}));
   }

   call(o, {"setCollisionCircleScale", "0.5"});
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setCollisionCircleScale() - Collision scale must be greater "
                                      "than zero! '-1.000000'."},
             linesOf(o, {"setCollisionCircleScale", "-1"}));
   // The refused -1 leaves the earlier 0.5 in place.
   EXPECT_EQ("0.5", call(o, {"getCollisionCircleScale"}));
}

TEST_F(K2DSceneObjectCollisionMethodsTest, CustomPolygonFormsAndRefusals)
{
   k2dSceneObject* o = addObject();
   // A size of 2 has a half size of 1, so corners given in the range -1 to 1 read back with the
   // same numbers.
   o->setSize(k2dVector(2.0f, 2.0f));
   // Each number has five decimals and a space after it, including the last one.
   const std::string square = "-1.00000 -1.00000 1.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ";
   const std::string triangle = "0.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ";
   EXPECT_EQ(square, call(o, {"getCollisionPoly"}));
   EXPECT_EQ("4", call(o, {"getCollisionPolyCount"}));

   // The same triangle as one string, as a string for each vertex and as single numbers. In each
   // form the edge count comes first.
   const std::vector<std::vector<const char*>> forms = {
      {"3", "0 -1 1 1 -1 1"},
      {"3", "0 -1", "1 1", "-1 1"},
      {"3", "0", "-1", "1", "1", "-1", "1"},
   };
   for (const auto& form : forms)
   {
      // Back to the square first, so the triangle read below must come from this form and not from
      // the one before.
      call(o, {"setCollisionPolyPrimitive", "4"});
      std::vector<const char*> args = form;
      args.insert(args.begin(), "setCollisionPolyCustom");
      EXPECT_TRUE(linesOf(o, args).empty()) << form.size();
      EXPECT_EQ(triangle, call(o, {"getCollisionPoly"})) << form.size();
   }

   call(o, {"setCollisionPolyPrimitive", "4"});
   const struct
   {
      // The number of arguments after the count decides how they are read. With a count of 3, four
      // single numbers are measured against 6 values, while two pairs are measured against 3
      // vertices. A vertex string with one number is reported by its index, counted from 0.
      std::vector<const char*> args;
      const char* warning;
   } refusals[] = {
      {{"65", "0 -1 1 1 -1 1"},
       "k2dSceneObject::setCollisionPolyCustom() - Cannot generate a 65 edged collision polygon.  Maximum is 64!"},
      {{"-1", "0 -1 1 1 -1 1"},
       "k2dSceneObject::setCollisionPolyCustom() - Cannot generate a -1 edged collision polygon.  Maximum is 64!"},
      {{"0", "0 -1 1 1 -1 1"}, "k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '0' (>0)."},
      {{"3", ""}, "k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '0' (>0)."},
      {{"3", "0 -1 1 1"}, "k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '4'; expected '6'!"},
      {{"3", "0", "-1", "1", "1"},
       "k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '4'; expected '6'!"},
      {{"3", "0 -1", "1 1"}, "k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '2'; expected '3'!"},
      {{"3", "0 -1", "1", "-1 1"}, "k2dSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '1'"},
   };
   for (const auto& row : refusals)
   {
      std::vector<const char*> args = row.args;
      args.insert(args.begin(), "setCollisionPolyCustom");
      EXPECT_EQ(std::vector<std::string>{row.warning}, linesOf(o, args)) << row.warning;
      // The square is never restored inside the loop, so one refusal that changed the polygon
      // would also fail the rows after it.
      EXPECT_EQ(square, call(o, {"getCollisionPoly"})) << row.warning;
   }

   // Both ends of the range are refused: 0 edges here and 65, one over the maximum, below.
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '0' "
                                      "(>1)."},
             linesOf(o, {"setCollisionPolyPrimitive", "0"}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setCollisionPolyPrimitive() - Cannot generate a 65 edged "
                                      "collision polygon.  Maximum is 64!"},
             linesOf(o, {"setCollisionPolyPrimitive", "65"}));
}

TEST_F(K2DSceneObjectCollisionMethodsTest, PolygonTextStaysInItsBuffer)
{
   k2dSceneObject* o = addObject();
   o->setSize(k2dVector(10.0f, 10.0f));
   EXPECT_EQ("-5.00000 -5.00000 5.00000 -5.00000 5.00000 5.00000 -5.00000 5.00000 ", call(o, {"getCollisionPoly"}));

   // 64 vertices whose text needs far more than 18 characters each.
   call(o, {"setCollisionPolyPrimitive", "64"});
   // The half size becomes 5000000, which prints as 5000000.00000, already 13 characters with no
   // sign or space. A vertex can take 28 or more, against the 18 the buffer allows for it.
   call(o, {"setSize", "1e7"});
   ConsoleCapture capture;
   const std::string text = call(o, {"getCollisionPoly"});
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::getCollisionPoly() - Error writing to buffer!"));
   // 64 vertices at 18 characters allow 1152 in all.
   EXPECT_LE(text.size(), 18u * 64u);
   // Whole vertices only: an even number of numbers, each ending in a space.
   U32 numbers = 0;
   // A space follows each number, so counting spaces counts numbers; an odd count would mean a
   // vertex cut in half.
   for (char c : text)
      numbers += c == ' ';
   EXPECT_EQ(0u, numbers % 2);
   EXPECT_TRUE(text.empty() || text.back() == ' ');
}

TEST_F(K2DSceneObjectCollisionMethodsTest, CastsReportWhatWouldBeHit)
{
   // The three boxes are 2 wide: the sender spans -1 to 1, the receiver 4 to 6 and the further one
   // 7 to 9.
   k2dSceneObject* sender = addBox(k2dVector(0.0f, 0.0f), k2dVector(2.0f, 2.0f));
   k2dSceneObject* receiver = addBox(k2dVector(5.0f, 0.0f), k2dVector(2.0f, 2.0f));
   k2dSceneObject* further = addBox(k2dVector(8.0f, 0.0f), k2dVector(2.0f, 2.0f));
   for (k2dSceneObject* r : {receiver, further})
      call(r, {"setCollisionActive", "0", "1"});
   // The sender only sends and the other two only receive, so each pair can collide in one
   // direction alone.
   call(sender, {"setCollisionActive", "1", "0"});
   call(sender, {"setLinearVelocity", "10 0"});

   const std::string hit = call(sender, {"castCollision", "1"});
   S32 id = 0;
   F32 time, x, y, nx, ny;
   // The fields are id, time, position and normal. Without all six the values below would be
   // unset, so the test stops here.
   ASSERT_EQ(6, sscanf(hit.c_str(), "%d %f %f %f %f %f", &id, &time, &x, &y, &nx, &ny)) << hit;
   EXPECT_EQ((S32)receiver->getId(), id);
   // The gap from 1 to 4 is 3 units, covered at speed 10 in 0.3. The reported x of 3 is the
   // sender's centre at that moment, not the touching edge at 4, and the normal points back toward
   // the sender.
   EXPECT_NEAR(0.3f, time, 1e-4f);
   EXPECT_NEAR(3.0f, x, 1e-3f);
   EXPECT_NEAR(0.0f, y, 1e-4f);
   EXPECT_NEAR(-1.0f, nx, 1e-4f);
   EXPECT_NEAR(0.0f, ny, 1e-4f);
   // In 0.1 the sender moves only 1 unit of the 3.
   EXPECT_EQ("", call(sender, {"castCollision", "0.1"}));

   // In a time of 1 the sender could travel 10 units, enough to reach both boxes, and the nearer
   // one is listed first.
   EXPECT_EQ(idOf(receiver) + " " + idOf(further) + " ", call(sender, {"castCollisionList", "1"}));
   // The cast must not leave its findings in the object's own status list.
   EXPECT_TRUE(sender->mCollisionStatusList.empty());
   EXPECT_EQ("", call(sender, {"castCollisionList", "0.1"}));

   // Outside a scene nothing is cast.
   mScene->removeFromScene(sender);
   EXPECT_EQ("", call(sender, {"castCollision", "1"}));
   EXPECT_EQ("", call(sender, {"castCollisionList", "1"}));
   // No longer in the scene, so it is deleted here by hand.
   sender->deleteObject();
}

TEST_F(K2DSceneObjectCollisionMethodsTest, IterationCountsTheLoopCannotUseStillLetTheSceneTick)
{
   k2dSceneObject* wall = addBox(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f));
   call(wall, {"setCollisionActive", "0", "1"});
   // The wall must not give way, or the overlap could resolve itself and the loop would end for
   // another reason.
   call(wall, {"setImmovable"});
   for (const char* count : {"0", "-1"})
   {
      // Overlapping the wall and pushing into it: every round finds a collision.
      k2dSceneObject* o = addBox(k2dVector(1.0f, 0.0f), k2dVector(2.0f, 2.0f));
      call(o, {"setCollisionActive", "1", "0"});
      call(o, {"setCollisionResponse", "RIGID"});
      call(o, {"setLinearVelocity", "-50 0"});
      call(o, {"setCollisionMaxIterations", count});
      // Coming back from these ticks at all is the main check; a stepping loop that never ended
      // would hang here.
      tick(4);
      EXPECT_EQ(count, call(o, {"getCollisionMaxIterations"}));
      // Removed before the next count, so that the next box meets only the wall.
      o->deleteObject();
   }
}

TEST_F(K2DSceneObjectCollisionMethodsTest, CollisionMaterials)
{
   k2dSceneObject* o = addObject();
   // Both readings joined into one string, to compare them together after the refused name.
   const std::string before = call(o, {"getFriction"}) + call(o, {"getRestitution"});
   // An empty name is accepted without a message, unlike a name that finds nothing.
   EXPECT_TRUE(linesOf(o, {"setCollisionMaterial", ""}).empty());
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setCollisionMaterial() - Invalid "
                                      "k2dCollisionMaterialDatablock datablock (Nope)"},
             linesOf(o, {"setCollisionMaterial", "Nope"}));
   EXPECT_EQ(before, call(o, {"getFriction"}) + call(o, {"getRestitution"}));

   // Automatic mass and inertia are off, so that mass 3 and moment 4 are expected back as given.
   // The values differ from one another, so two fields applied in the wrong place would show.
   Con::evaluate("datablock k2dCollisionMaterialDatablock(MethodsMaterial) { friction = 0.7; restitution = 0.25; "
                 "autoMassInertia = false; mass = 3; inertialMoment = 4; density = 2; forceScale = 0.5; damping = 0.125; "
                 "immovable = true; };");
   EXPECT_TRUE(linesOf(o, {"setCollisionMaterial", "MethodsMaterial"}).empty());
   const std::vector<std::pair<const char*, const char*>> reads = {
      {"getFriction", "0.7"}, {"getRestitution", "0.25"}, {"getAutoMassInertia", "0"},
      {"getMass", "3"},       {"getInertialMoment", "4"}, {"getDensity", "2"},
      {"getForceScale", "0.5"}, {"getDamping", "0.125"},  {"getImmovable", "1"},
   };
   for (const auto& read : reads)
      EXPECT_EQ(read.second, call(o, {read.first})) << read.first;
}
} // namespace
