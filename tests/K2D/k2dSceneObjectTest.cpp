// Scene objects: registration, life cycle on a scene, the timer, destroy
// notifications, the script-text save filter and the clip boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../console/simTestSupport.h"
#include "K2D/physics/k2dCollisionMaterialDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dUtility.h"
#include "core/memStream.h"
#include "k2dTestScene.h"

namespace
{
// Checks a scene object from registration through ticking, saving and clip geometry to deletion,
// along with its datablocks and lookup tables. Each test starts with no default scene, no default
// configuration and an empty $log; makeScene() then supplies a scene that objects registered
// afterwards join by themselves. Script callbacks report by appending words to $log, so one string
// comparison proves both which callbacks ran and in what order. Call order matters throughout: an
// object registered before makeScene() stays outside the scene, and several expectations depend on
// that. Tests that only need geometry or list links use unregistered objects on the stack.
class K2DSceneObjectTest : public SimTest
{
protected:
   // Null until makeScene() runs. TearDown() deletes whatever it points to, so a test must not
   // delete the scene itself.
   k2dTestScene* mScene = nullptr;

   // The base set-up comes first and its tear-down last, so the scene and the script variables are
   // handled only while the base environment is up. The globals are reset here as well as in
   // TearDown(), so a test does not depend on what ran before it.
   void SetUp() override
   {
      SimTest::SetUp();
      k2dResetSceneGraphGlobals();
      k2dSceneObject::mDefaultConfig = nullptr;
      Con::setVariable("$log", "");
   }

   // The scene goes first, while the globals still hold what the test gave them. Clearing
   // mDefaultConfig matters because some tests point it at a datablock of their own, which must
   // not carry over into the next test.
   void TearDown() override
   {
      if (mScene)
         mScene->deleteObject();
      k2dResetSceneGraphGlobals();
      k2dSceneObject::mDefaultConfig = nullptr;
      SimTest::TearDown();
   }

   // With asDefault the scene becomes gDefaultSceneGraph, which is what makes later registrations
   // join it. Call it once per test: a second call would overwrite mScene, and TearDown() would
   // then delete only the newer scene.
   k2dTestScene* makeScene(bool asDefault)
   {
      mScene = makeRegistered<k2dTestScene>();
      if (asDefault)
         gDefaultSceneGraph = mScene;
      return mScene;
   }

   static std::string log() { return Con::getVariable("$log"); }

   // Lists a class's field names in registration order. With a null after it collects from the
   // first field; otherwise it starts behind the field of that name, compared without case, and
   // gives an empty list if no field matches. The class must be registered, since the lookup
   // result is used directly.
   static std::vector<std::string> fieldNames(const char* className, const char* after)
   {
      std::vector<std::string> names;
      bool on = after == nullptr;
      for (const AbstractClassRep::Field& f : AbstractClassRep::findClassRep(className)->getFieldList())
      {
         // Entries with a negative type are dropped before the name comparison, so they are
         // neither listed nor able to act as the starting point.
         if (f.type < 0)
            continue;
         // Testing the flag before comparing the name keeps the after field itself out of the
         // result.
         if (on)
            names.push_back(f.pFieldname);
         else if (dStricmp(f.pFieldname, after) == 0)
            on = true;
      }
      return names;
   }
};

//------------------------------------------------------------------ registration

TEST_F(K2DSceneObjectTest, ClassesDeriveAsRegistered)
{
   // Each row pairs a class with its direct parent, so putting a class in between fails here even
   // if the old parent is still an ancestor.
   const char* rows[][2] = {{"k2dSceneObject", "BehaviorComponent"},
                            {"k2dBaseDatablock", "SimDataBlock"},
                            {"k2dSceneObjectDatablock", "k2dBaseDatablock"},
                            {"k2dCollisionMaterialDatablock", "k2dBaseDatablock"}};
   for (auto& row : rows)
   {
      AbstractClassRep* rep = AbstractClassRep::findClassRep(row[0]);
      ASSERT_NE(rep, nullptr) << row[0];
      ASSERT_NE(rep->getParentClass(), nullptr) << row[0];
      EXPECT_STREQ(rep->getParentClass()->getClassName(), row[1]);
   }
}

// The 64 scene-object fields in registration order. Two tests index this table: one against the
// scene object's own list and one, shifted by one place, against the datablock's. A field added,
// removed or moved therefore needs a change here and in the counts 64 and 65.
const char* const gSceneObjectFields[] = {
   "scenegraph", "config", "UseMouseEvents", "Paused", "Visible", "Lifetime", "Position", "Size", "Rotation",
   "AutoRotation", "FlipX", "FlipY", "SortPoint", "Layer", "GraphGroup", "MountRotation", "AutoMountRotation",
   "WorldLimitMode", "WorldLimitMin", "WorldLimitMax", "WorldLimitCallback", "CollisionActiveSend",
   "CollisionActiveReceive", "CollisionPhysicsSend", "CollisionPhysicsReceive", "CollisionGroups",
   "CollisionLayers", "CollisionCallback", "CollisionPolyScale", "CollisionCircleScale", "CollisionMaxIterations",
   "CollisionDetectionMode", "CollisionResponseMode", "CollisionCircleSuperscribed", "CollisionPolyList",
   "BlendingEnabled", "SrcBlendFactor", "DstBlendFactor", "BlendColor", "UsesPhysics", "ConstantForce",
   "ConstantForceGravitic", "ForceScale", "Immovable", "ForwardOnly", "AutoMassInertia", "Mass", "Inertia",
   "Density", "Friction", "Restitution", "Damping", "LinearVelocity", "AngularVelocity", "MinLinearVelocity",
   "MaxLinearVelocity", "MinAngularVelocity", "MaxAngularVelocity", "LinkPoints", "MountOffset", "MountForce",
   "MountTrackRotation", "MountOwned", "MountInheritAttributes"};

TEST_F(K2DSceneObjectTest, SceneObjectFieldsFollowTheInheritedOnesInOrder)
{
   std::vector<std::string> all = fieldNames("k2dSceneObject", nullptr);
   std::vector<std::string> inherited = fieldNames("BehaviorComponent", nullptr);
   // This has to be an ASSERT: the std::equal call and the loop below both index into the longer
   // list without checking its end.
   ASSERT_EQ(all.size(), inherited.size() + 64);
   EXPECT_TRUE(std::equal(inherited.begin(), inherited.end(), all.begin()));
   for (size_t i = 0; i < 64; ++i)
      EXPECT_STRCASEEQ(all[inherited.size() + i].c_str(), gSceneObjectFields[i]) << i;
}

TEST_F(K2DSceneObjectTest, DatablockFieldsAndDefaults)
{
   k2dSceneObjectDatablock* db = new k2dSceneObjectDatablock;
   ASSERT_TRUE(db->registerObject("cfg"));
   std::vector<std::string> names = fieldNames("k2dSceneObjectDatablock", "defaultConfig");
   // 65 is the four names checked one by one below plus the 61 table entries left after
   // "scenegraph", "config" and "UseMouseEvents". In the loop, names[4] meets entry 3, "Paused",
   // and names[64] meets entry 63, the last.
   ASSERT_EQ(names.size(), 65u);
   // Field names are interned without case.
   EXPECT_STRCASEEQ(names[0].c_str(), "SuperClass");
   EXPECT_STRCASEEQ(names[1].c_str(), "Class");
   EXPECT_STRCASEEQ(names[2].c_str(), "UseMouseEvents");
   EXPECT_STRCASEEQ(names[3].c_str(), "Enabled");
   // Then one field per scene-object field from "Paused" on.
   for (size_t i = 4; i < 65; ++i)
      EXPECT_STRCASEEQ(names[i].c_str(), gSceneObjectFields[i - 1]) << i;

   // Values are compared as text, so the number format counts too: a size prints three decimals
   // while the inertia is plainly "16.6".
   const char* defaults[][2] = {
      {"Size", "10.000 10.000"},   {"CollisionGroups", "-1"},          {"CollisionMaxIterations", "1"},
      {"WorldLimitMode", "OFF"},   {"CollisionDetectionMode", "POLYGON"}, {"CollisionResponseMode", "CLAMP"},
      {"SrcBlendFactor", "SRC_ALPHA"}, {"DstBlendFactor", "ONE_MINUS_SRC_ALPHA"}, {"BlendColor", "1 1 1 1"},
      {"Inertia", "16.6"},         {"Density", "0.01"},                {"MaxAngularVelocity", "10000"},
      {"CollisionPolyList", "-1.000 -1.000 1.000 -1.000 1.000 1.000 -1.000 1.000"},
      {"LinkPoints", ""},          {"MountOwned", "1"},                {"Enabled", "1"}};
   for (auto& row : defaults)
      EXPECT_STREQ(db->getDataField(StringTable->insert(row[0]), nullptr), row[1]) << row[0];
}

TEST_F(K2DSceneObjectTest, CollisionMaterialFieldsAndDefaults)
{
   k2dCollisionMaterialDatablock* db = new k2dCollisionMaterialDatablock;
   ASSERT_TRUE(db->registerObject("mat"));
   // The rows serve twice, giving the expected field order as well as the default texts, so they
   // cannot be sorted freely.
   const char* rows[][2] = {{"friction", "0.3"},        {"restitution", "1"}, {"density", "0.01"},
                            {"mass", "1"},              {"inertialmoment", "16.6"}, {"forceScale", "1"},
                            {"damping", "0"},           {"automassinertia", "1"}, {"immovable", "0"}};
   std::vector<std::string> names = fieldNames("k2dCollisionMaterialDatablock", "defaultConfig");
   ASSERT_EQ(names.size(), 9u);
   for (size_t i = 0; i < 9; ++i)
   {
      EXPECT_STRCASEEQ(names[i].c_str(), rows[i][0]);
      EXPECT_STREQ(db->getDataField(StringTable->insert(rows[i][0]), nullptr), rows[i][1]) << rows[i][0];
   }
}

TEST_F(K2DSceneObjectTest, EnumerationTables)
{
   const char* limits[] = {"OFF", "NULL", "RIGID", "BOUNCE", "CLAMP", "STICKY", "KILL"};
   // The size is asserted before the loop indexes the table. The loop then requires each row's
   // index to equal its position, so the labels must stay in enumeration order.
   ASSERT_EQ(worldLimitTable.size, 7);
   for (S32 i = 0; i < 7; ++i)
   {
      EXPECT_EQ(worldLimitTable.table[i].index, i);
      EXPECT_STREQ(worldLimitTable.table[i].label, limits[i]);
   }
   EXPECT_EQ(k2dSceneObject::getWorldLimitEnum("sticky"), k2dSceneObject::WORLD_LIMIT_STICKY);
   EXPECT_EQ(k2dSceneObject::getWorldLimitEnum("x"), k2dSceneObject::WORLD_LIMIT_INVALID);
   // An invalid mode is described by an empty string rather than a null pointer, so callers can
   // print the result directly.
   EXPECT_STREQ(k2dSceneObject::getWorldLimitDescription(k2dSceneObject::WORLD_LIMIT_INVALID), "");

   EXPECT_EQ(srcBlendFactorTable.size, 9);
   EXPECT_EQ(dstBlendFactorTable.size, 8);
   EXPECT_EQ(k2dSceneObject::getSrcBlendFactorEnum("src_alpha_saturate"), 0x0308);
   // The two tables differ on purpose: SRC_COLOR is a destination factor only and
   // SRC_ALPHA_SATURATE a source factor only. A label from the other table gives -1, and a value
   // from the other table gives an empty description.
   EXPECT_EQ(k2dSceneObject::getSrcBlendFactorEnum("SRC_COLOR"), -1);
   EXPECT_EQ(k2dSceneObject::getDstBlendFactorEnum("SRC_COLOR"), 0x0300);
   EXPECT_EQ(k2dSceneObject::getDstBlendFactorEnum("SRC_ALPHA_SATURATE"), -1);
   EXPECT_STREQ(k2dSceneObject::getSrcBlendFactorDescription(0x0307), "ONE_MINUS_DST_COLOR");
   EXPECT_STREQ(k2dSceneObject::getDstBlendFactorDescription(0x0308), "");
   // Every label, in either case or mixed, names its row; texts that are no
   // label, or a label's start, name none.
   for (const EnumTable* table : {&srcBlendFactorTable, &dstBlendFactorTable})
   {
      const auto lookup = [table](const char* text) {
         return table == &srcBlendFactorTable ? k2dSceneObject::getSrcBlendFactorEnum(text)
                                              : k2dSceneObject::getDstBlendFactorEnum(text);
      };
      for (S32 i = 0; i < table->size; ++i)
      {
         std::string lower = table->table[i].label, mixed = lower;
         for (size_t c = 0; c < lower.size(); ++c)
         {
            // The lower-case letter must be stored first, because the next line copies it into the
            // odd positions of the mixed text. "ONE_MINUS_DST_COLOR", for example, starts as
            // "OnE_MiNuS".
            lower[c] = dTolower(lower[c]);
            mixed[c] = c % 2 ? lower[c] : mixed[c];
         }
         EXPECT_EQ(lookup(table->table[i].label), table->table[i].index);
         EXPECT_EQ(lookup(lower.c_str()), table->table[i].index) << lower;
         EXPECT_EQ(lookup(mixed.c_str()), table->table[i].index) << mixed;
         // A label short of its last letter must not match, which rules out prefix matching. The
         // check holds only while no label equals another label less its last letter.
         EXPECT_EQ(lookup(lower.substr(0, lower.size() - 1).c_str()), -1) << lower;
      }
      // Blanks are not trimmed, a digit is not taken as a factor value, and "ONE_", the start of
      // longer labels, is not completed to one of them.
      for (const char* text : {"", " ONE", "@NE", "0", "ONE ", "ONE_"})
         EXPECT_EQ(lookup(text), -1) << text;
   }
}

TEST_F(K2DSceneObjectTest, UsageTextsAndLimits)
{
   // The two numbers are the least and greatest argument counts. Script counts include the
   // function name, and for methods the object too, so 2, 2 on a method means no arguments while
   // 2, 2 on a global function means one.
   const RegistrationRow methods[] = {
      {"setDefaultConfigDatablock", 3, 3,
       "(block) Sets the datablock to be applied to objects using this image map.@param block The block you wish "
       "to set.@return No return value."},
      {"getDefaultConfigDatablock", 2, 2,
       "() Gets the datablock being applied to objects using this image map.@return Returns the block as a "
       "string."},
      {"getDatablockClassName", 2, 2, "() Gets datablocks unique classname.\n@return The class name as a string."},
      {"getIsValid", 2, 2, "() \n @return Returns a boolean value for whether or not the datablock is valid"}};
   expectRegistrations(Namespace::find(StringTable->insert("k2dBaseDatablock")), methods);
   const RegistrationRow functions[] = {
      {"getK2DDatablockSet", 1, 1,
       "() Retrieves the datablock-set for K2D.@return Returns the datablockset ID as an integer"},
      {"setDefaultSceneObjectDatablock", 2, 2, "(obj) Set the default configuration@return No return value."}};
   expectRegistrations(Namespace::global(), functions);

   // Outside the limits the call is refused with the usage text.
   ConsoleCapture capture;
   // The name and the 2 make two arguments where the row above allows one, so the call is refused.
   // The capture must already be in place to see the usage text, and $r ends up empty.
   Con::evaluate("$r = getK2DDatablockSet(2);");
   bool refused = false;
   for (const ConsoleCapture::Line& l : capture.lines)
      refused |= l.text.find("Retrieves the datablock-set for K2D") != std::string::npos;
   EXPECT_TRUE(refused);
   EXPECT_STREQ(Con::getVariable("$r"), "");
}

//------------------------------------------------------------------ life cycle

/// A scene object of another size.
class BiggerSceneObject : public k2dSceneObject
{
public:
   // Only there to make this class at least 600 bytes larger than its base, so the two kinds of
   // object need memory blocks of different sizes.
   U8 mPadding[600] = {};
};

TEST_F(K2DSceneObjectTest, ObjectsMadeWhereOthersWereDeletedStartFromTheirDefaults)
{
   // Objects of two sizes made, changed and deleted in turn: every new one
   // (in a block of the right size) has its defaults, walls included.
   for (U32 round = 0; round < 4; ++round)
   {
      std::vector<k2dSceneObject*> objects;
      for (U32 i = 0; i < 40; ++i)
      {
         // Adding the round to the index swaps the two classes at each position from one round to
         // the next, so a block left by one size is followed by a request for the other.
         k2dSceneObject* o = (i + round) % 2 ? makeRegistered<k2dSceneObject>() : makeRegistered<BiggerSceneObject>();
         ASSERT_NE(o, nullptr);
         EXPECT_EQ(o->getLayer(), 0u);
         EXPECT_STREQ(o->getWorldLimit(), "OFF 0.000000 0.000000 0.000000 0.000000 false");
         // A new object holds no wall storage, yet getWorldLimitWall(1) below still has to give
         // the default shape with its corner at 5000, 5000. The pointer is therefore checked
         // before that call.
         EXPECT_EQ(o->mWorldLimitWalls, nullptr);
         EXPECT_EQ(o->mBlendColour.alpha, 1.0f);
         EXPECT_EQ(o->getParentPhysics().getCollisionPolyBasis().size(), 4u);
         // 100/6 is about 16.667, the value of m(w*w + h*h)/12 for a 10 by 10 box of mass 1, which
         // is 200/12. The datablock's text default is the shorter "16.6".
         EXPECT_FLOAT_EQ(o->getParentPhysics().getInertialMoment(), 100.0f / 6.0f);
         EXPECT_EQ(o->getWorldLimitWall(1).getCollisionPolyLocal()[2], k2dVector(5000.0f, 5000.0f));
         // The settings from here on move the object away from the defaults tested above, so a
         // later object that inherited old memory contents would fail those checks.
         o->setLayer(7);
         o->setWorldLimit(k2dSceneObject::WORLD_LIMIT_BOUNCE, k2dVector(0, 0), k2dVector(100, 50), true);
         o->setBlendColour(ColorF(0.5f, 0.5f, 0.5f, 0.5f));
         o->setCollisionPolyPrimitive(8);
         objects.push_back(o);
      }
      for (k2dSceneObject* o : objects)
         o->deleteObject();
   }
}

TEST_F(K2DSceneObjectTest, JoiningTheDefaultSceneCallsBackAroundOnAdd)
{
   makeScene(true);
   Con::evaluate("function Rec::onAddToScene(%this, %s) { $log = $log @ \"onAddToScene \"; }"
                 "function Rec::onAdd(%this) { $log = $log @ \"onAdd \"; }"
                 "$o = new k2dSceneObject() { class = \"Rec\"; };");
   // The scene callback is heard twice, once on either side of "onAdd", although the object is in
   // the scene only once, as the count of 1 below shows. Script handlers must cope with the
   // repeat.
   EXPECT_EQ(log(), "onAddToScene onAdd onAddToScene ");
   k2dSceneObject* o = dynamic_cast<k2dSceneObject*>(Sim::findObject(Con::getVariable("$o")));
   ASSERT_NE(o, nullptr);
   EXPECT_EQ(o->getSceneGraph(), static_cast<k2dSceneGraphBase*>(mScene));
   EXPECT_EQ(mScene->mObjects.size(), 1u);
}

TEST_F(K2DSceneObjectTest, LifeCycleCallbacksReachBehavioursBeforeTheObject)
{
   // A saved behaviour is rebuilt before "onAdd", so it hears it (and
   // "onRemove") ahead of the object; an object without behaviours hears its
   // own callbacks alone.
   Con::evaluate("new BehaviorTemplate(RecBehavior);"
                 "function RecBehavior::onAdd(%this) { $log = $log @ \"b:onAdd \"; }"
                 "function RecBehavior::onRemove(%this) { $log = $log @ \"b:onRemove \"; }"
                 "function Rec::onAdd(%this) { $log = $log @ \"onAdd \"; }"
                 "function Rec::onRemove(%this) { $log = $log @ \"onRemove \"; }"
                 "$with = new k2dSceneObject() { class = \"Rec\"; _behavior0 = \"RecBehavior\"; };"
                 "$with.delete();"
                 "$log = $log @ \"| \";"
                 "$without = new k2dSceneObject() { class = \"Rec\"; };"
                 "$without.delete();");
   EXPECT_EQ(log(), "b:onAdd onAdd b:onRemove onRemove | onAdd onRemove ");
}

TEST_F(K2DSceneObjectTest, WithoutADefaultSceneAnObjectStaysOutside)
{
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   ASSERT_NE(o, nullptr);
   EXPECT_EQ(o->getSceneGraph(), nullptr);
   // Outside a scene safeDelete deletes at once.
   SimObjectPtr<SimObject> ref(o);
   // The object is gone after this call, so only the SimObjectPtr, which turns null on deletion,
   // may be looked at.
   o->safeDelete();
   EXPECT_TRUE(ref.isNull());
}

TEST_F(K2DSceneObjectTest, ChildNeverJoinsAndSurvivesSafeDelete)
{
   makeScene(true);
   k2dSceneObject* o = new k2dSceneObject;
   // The child flag must be set before registerObject(), because joining the default scene happens
   // during registration.
   o->setIsChild(true);
   ASSERT_TRUE(o->registerObject());
   EXPECT_EQ(o->getSceneGraph(), nullptr);
   SimObjectPtr<SimObject> ref(o);
   o->safeDelete();
   EXPECT_FALSE(ref.isNull());
   // safeDelete() left the child alone and no scene holds it, so the test has to delete it itself.
   o->deleteObject();
}

TEST_F(K2DSceneObjectTest, SafeDeleteInASceneOnlyQueues)
{
   makeScene(true);
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   SimObjectPtr<SimObject> ref(o);
   o->safeDelete();
   EXPECT_FALSE(ref.isNull());
   EXPECT_TRUE(o->mDeleteRequested);
   // safeDelete() only marked and queued the object. This call does the deletion and also takes
   // the object out of the scene's list.
   mScene->processDeleteRequests();
   EXPECT_TRUE(ref.isNull());
   EXPECT_TRUE(mScene->mObjects.empty());
}

TEST_F(K2DSceneObjectTest, LifetimeRequestsDeletionOnTheSecondTick)
{
   makeScene(true);
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   // The first step leaves 0.05 - 0.032 = 0.018 seconds, so nothing happens. The second takes the
   // rest below zero, which requests deletion and switches the lifetime off.
   o->setLifetime(0.05f);
   EXPECT_TRUE(o->getLifetimeActive());
   o->updateLifetime(0.032f);
   EXPECT_FALSE(o->mDeleteRequested);
   o->updateLifetime(0.032f);
   EXPECT_TRUE(o->mDeleteRequested);
   EXPECT_FALSE(o->getLifetimeActive());

   // Zero and negative values both switch a running lifetime off, and -1 reads back as 0 rather
   // than being stored.
   for (F32 off : {0.0f, -1.0f})
   {
      o->setLifetime(3.0f);
      o->setLifetime(off);
      EXPECT_FALSE(o->getLifetimeActive());
      EXPECT_EQ(o->getLifetime(), 0.0f);
   }
}

TEST_F(K2DSceneObjectTest, LayerAndGroupChecks)
{
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   ConsoleCapture capture;
   o->setLayer(32);
   o->setGraphGroup(32);
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::setLayer() - Invalid Layer '32' (0-31)."));
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::setGroup() - Invalid Group '32' (0-31)."));
   // A refused value leaves both the layer and its mask as they were. The mask is 1 shifted by the
   // layer: layer 0 gives 1, layer 31 gives 0x80000000, and group 5 gives 0x20.
   EXPECT_EQ(o->getLayer(), 0u);
   EXPECT_EQ(o->getLayerMask(), 1u);
   o->setLayer(31);
   o->setGraphGroup(5);
   EXPECT_EQ(o->getLayerMask(), 0x80000000u);
   EXPECT_EQ(o->getGraphGroupMask(), 0x20u);
   o->deleteObject();
}

TEST_F(K2DSceneObjectTest, MouseLockNeedsAScene)
{
   // Registered before makeScene(), so this object stays outside even once a default scene exists.
   k2dSceneObject* outside = makeRegistered<k2dSceneObject>();
   {
      ConsoleCapture capture;
      outside->setMouseLocked(true);
      EXPECT_TRUE(hasLine(capture, "k2dSceneObject::setMouseLocked - Object is not in a scenegraph!"));
      EXPECT_FALSE(outside->mMouseLocked);
   }
   makeScene(true);
   k2dSceneObject* inside = makeRegistered<k2dSceneObject>();
   inside->setMouseLocked(true);
   // Locking twice adds one entry, and the single unlock below removes it: locks are not counted.
   inside->setMouseLocked(true);
   EXPECT_EQ(mScene->mMouseLocked.size(), 1u);
   inside->setMouseLocked(false);
   EXPECT_TRUE(mScene->mMouseLocked.empty());
   outside->deleteObject();
}

//------------------------------------------------------------------ timer

TEST_F(K2DSceneObjectTest, TimerFiresOncePerPeriodFromTheLastFiring)
{
   Con::evaluate("function Tick::onTimer(%this) { $log = $log @ getSimTime() @ \" \"; }"
                 "$o = new k2dSceneObject() { class = \"Tick\"; };");
   k2dSceneObject* o = dynamic_cast<k2dSceneObject*>(Sim::findObject(Con::getVariable("$o")));
   ASSERT_NE(o, nullptr);
   const U32 start = Sim::getCurrentTime();
   o->setTimerOn(100);
   const U32 first = o->getPeriodicTimerID();
   // Starting the timer again cancels the pending event and schedules a new one. Otherwise two
   // events would run side by side and the log would show each time twice.
   o->setTimerOn(100);
   EXPECT_FALSE(Sim::isEventPending(first));
   EXPECT_TRUE(Sim::isEventPending(o->getPeriodicTimerID()));
   // One jump of 350 ms must still fire at 100, 200 and 300. The handler logs the simulation time,
   // so the expected text shows that each event runs at its own due time and not at the end of the
   // jump.
   Sim::advanceToTime(start + 350);
   char expected[64];
   dSprintf(expected, sizeof(expected), "%u %u %u ", start + 100, start + 200, start + 300);
   EXPECT_EQ(log(), expected);

   o->setTimerOff();
   EXPECT_EQ(o->getPeriodicTimerID(), 0u);
   Sim::advanceToTime(start + 1000);
   EXPECT_EQ(log(), expected);

   o->setTimerOn(100);
   const U32 pending = o->getPeriodicTimerID();
   // Deleting the object must cancel its timer too, or the event would later reach an object that
   // no longer exists.
   o->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(pending));
}

TEST_F(K2DSceneObjectTest, TimerPeriodsSaturateAndNeverFallBelowOneMillisecond)
{
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   // Zero, negative, not-a-number and fractional periods below one all become 1 ms. A period of
   // zero would otherwise fire again without time moving on.
   for (F32 period : {0.0f, -5.0f, NAN, 0.25f})
   {
      o->setTimerOn(period);
      EXPECT_EQ(Sim::getEventTimeLeft(o->getPeriodicTimerID()), 1) << period;
   }
   // 1e20 is far beyond what a 32-bit millisecond time can hold, so the period has to be limited
   // before conversion. Only the pending event is checked, not the exact time.
   o->setTimerOn(1e20f);
   EXPECT_TRUE(Sim::isEventPending(o->getPeriodicTimerID()));
   o->deleteObject();
}

//------------------------------------------------------------------ destroy notifications

class k2dNotified : public k2dSceneObject
{
public:
   // Shared by the listeners of a test, so it records the order across them. It must be set before
   // any notification, as onDestroyNotify() uses it unchecked.
   std::vector<k2dSceneObject*>* mTold = nullptr;
   // The listener to withdraw from the dying object's list while that list is being worked
   // through; null withdraws nobody.
   k2dSceneObject* mRemoveOnNotify = nullptr;
   void onDestroyNotify(k2dSceneObject* object) override
   {
      mTold->push_back(this);
      if (mRemoveOnNotify)
         object->removeDestroyNotification(mRemoveOnNotify);
   }
};

TEST_F(K2DSceneObjectTest, DestroyNotificationsCountAndTellEachObjectOnce)
{
   k2dSceneObject owner;
   k2dNotified a, b, c;
   std::vector<k2dSceneObject*> told;
   a.mTold = b.mTold = c.mTold = &told;

   owner.addDestroyNotification(&a);
   owner.addDestroyNotification(&a);
   ASSERT_EQ(owner.getDestroyNotifyList().size(), 1u);
   // Adding the same listener again raises its count instead of making a second entry, so it takes
   // as many removals as additions before the entry disappears.
   EXPECT_EQ(owner.getDestroyNotifyList()[0].mRefCount, 2u);
   owner.removeDestroyNotification(&a);
   EXPECT_EQ(owner.getDestroyNotifyList()[0].mRefCount, 1u);
   owner.removeDestroyNotification(&a);
   EXPECT_TRUE(owner.getDestroyNotifyList().empty());

   // a removes its own entry while told, b removes c's: each is told once,
   // and nobody is dropped untold.
   a.mRemoveOnNotify = &a;
   // Both a and b withdraw their own entries during the call while c withdraws nothing. Changing
   // the list in this way must neither skip the next listener nor repeat one, and the order stays
   // that of adding.
   b.mRemoveOnNotify = &b;
   owner.addDestroyNotification(&a);
   owner.addDestroyNotification(&b);
   owner.addDestroyNotification(&c);
   owner.processDestroyNotifications();
   EXPECT_EQ(told, (std::vector<k2dSceneObject*>{&a, &b, &c}));
   EXPECT_TRUE(owner.getDestroyNotifyList().empty());
}

TEST_F(K2DSceneObjectTest, ProcessListLinks)
{
   k2dSceneObject a, b, c;
   // The list is a ring without a null end, and a lone object links to itself. With b after a and
   // c before a the ring runs a, b, c, a; taking b out leaves a, c, a and b linked to itself
   // again.
   EXPECT_EQ(a.mProcessNext, &a);
   b.processLinkAfter(&a);
   c.processLinkBefore(&a);
   EXPECT_EQ(a.mProcessNext, &b);
   EXPECT_EQ(b.mProcessNext, &c);
   EXPECT_EQ(c.mProcessNext, &a);
   EXPECT_EQ(a.mProcessPrevious, &c);
   b.processUnLink();
   EXPECT_EQ(a.mProcessNext, &c);
   EXPECT_EQ(b.mProcessNext, &b);
   EXPECT_EQ(b.mProcessPrevious, &b);
}

//------------------------------------------------------------------ saving

TEST_F(K2DSceneObjectTest, ScriptTextSaveLeavesOutSceneMountAutomaticMassAndConfiguredValues)
{
   makeScene(true);
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   // Asks whether a field with this value would be written to the saved text. The lower-case names
   // below show that case does not matter.
   auto writes = [&](const char* name, const char* value) {
      return o->writeField(StringTable->insert(name), value);
   };
   EXPECT_FALSE(writes("scenegraph", "1"));
   EXPECT_FALSE(writes("MountOffset", "1 1"));
   EXPECT_FALSE(writes("mountowned", "0"));
   EXPECT_FALSE(writes("mass", "3"));
   EXPECT_FALSE(writes("Inertia", "3"));
   EXPECT_TRUE(writes("Layer", "3"));
   // Mass and inertia are left out while they are worked out automatically. Once that is off, the
   // same mass is written.
   o->getParentPhysics().setAutoMassInertia(false);
   EXPECT_TRUE(writes("mass", "3"));

   k2dSceneObjectDatablock* db = new k2dSceneObjectDatablock;
   ASSERT_TRUE(db->registerObject("defaults"));
   db->setDataField(StringTable->insert("Layer"), nullptr, "3");
   // Until this point there was no configuration to compare with, so layer 3 was written. Now it
   // equals the configured value and is dropped, while 4 still differs and is kept.
   k2dSceneObject::mDefaultConfig = db;
   EXPECT_FALSE(writes("Layer", "3"));
   EXPECT_TRUE(writes("Layer", "4"));
   o->deleteObject();
}

TEST_F(K2DSceneObjectTest, SavedScriptTextCarriesOnlyWhatDiffersFromTheConfiguration)
{
   makeScene(true);
   k2dSceneObjectDatablock* db = new k2dSceneObjectDatablock;
   ASSERT_TRUE(db->registerObject("defaults"));
   db->setDataField(StringTable->insert("Layer"), nullptr, "3");
   k2dSceneObject::mDefaultConfig = db;
   k2dSceneObject* o = makeRegistered<k2dSceneObject>("saved");
   o->setLayer(3);
   o->setGraphGroup(4);
   // The mass is changed on purpose: it must still be missing from the text, because automatic
   // mass and inertia is left on.
   o->getParentPhysics().setMass(7.0f);

   static char buffer[65536];
   MemStream stream(sizeof(buffer) - 1, buffer);
   o->write(stream, 0);
   const std::string text(buffer, stream.getPosition());
   // The text is lower-cased, so names must be passed in lower case. It is a plain substring
   // search: "AutoMassInertia = " would also count as "inertia", so that check relies on both
   // fields being left out.
   auto has = [&](const char* name) {
      const std::string lower = [&] {
         std::string t = text;
         for (char& c : t)
            c = (char)tolower(c);
         return t;
      }();
      return lower.find(std::string(name) + " = ") != std::string::npos;
   };
   EXPECT_NE(text.find("new k2dSceneObject(saved)"), std::string::npos) << text;
   EXPECT_FALSE(has("scenegraph")) << text;
   EXPECT_FALSE(has("mountoffset")) << text;
   EXPECT_FALSE(has("mountowned")) << text;
   EXPECT_FALSE(has("mass")) << text;
   EXPECT_FALSE(has("inertia")) << text;
   EXPECT_FALSE(has("layer")) << text;
   EXPECT_TRUE(has("graphgroup")) << text;
   o->deleteObject();
}

//------------------------------------------------------------------ spatial

TEST_F(K2DSceneObjectTest, FlippedCornersAndClipExtent)
{
   makeScene(true);
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   o->setSize(k2dVector(2.0f, 1.0f));
   o->setFlipX(true);
   o->updateSpatialConfig(true);
   // The half size is 1 by 0.5, and the flip negates x, so the first corner moves from -1, -0.5 to
   // 1, -0.5.
   const k2dVector expected[4] = {{1.0f, -0.5f}, {-1.0f, -0.5f}, {-1.0f, 0.5f}, {1.0f, 0.5f}};
   for (U32 i = 0; i < 4; ++i)
   {
      EXPECT_FLOAT_EQ(o->getLocalClipCorners()[i].x, expected[i].x) << i;
      EXPECT_FLOAT_EQ(o->getLocalClipCorners()[i].y, expected[i].y) << i;
   }
   // The box runs from the first corner to the third, so a flipped object has a negative width, -1
   // - 1 = -2. Code using the local clip box cannot take its extent as positive.
   EXPECT_FLOAT_EQ(o->getLocalClipBox().extent.x, -2.0f);
   EXPECT_FLOAT_EQ(o->getLocalClipBox().extent.y, 1.0f);
   EXPECT_FALSE(o->getParentPhysics().getSpatialsDirty());
   o->deleteObject();
}

TEST_F(K2DSceneObjectTest, CircleCollisionAreaCoversTheCircle)
{
   makeScene(true);
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   o->getParentPhysics().setCollisionDetectionMode(k2dPhysics::CIRCLE);
   o->setSize(k2dVector(4.0f, 1.0f));
   o->updateSpatialConfig(true);
   const F32 d = o->getParentPhysics().getCollisionCircleRadius() * 2.0f;
   const RectF& area = o->getCollisionArea();
   // Each axis takes the larger of the circle's diameter and the object's size, so the area covers
   // both the circle and the box. It stays centred on the object, here at the origin.
   EXPECT_FLOAT_EQ(area.extent.x, getMax(d, 4.0f));
   EXPECT_FLOAT_EQ(area.extent.y, getMax(d, 1.0f));
   EXPECT_FLOAT_EQ(area.point.x + area.extent.x * 0.5f, 0.0f);
   EXPECT_FLOAT_EQ(area.point.y + area.extent.y * 0.5f, 0.0f);
   o->deleteObject();
}

TEST_F(K2DSceneObjectTest, OutsideASceneNothingIsRecomputed)
{
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   o->setSize(k2dVector(4.0f, 2.0f));
   o->updateSpatialConfig(true);
   // The dirty flag must survive the call, so the work is still pending and not lost when there is
   // no scene.
   EXPECT_TRUE(o->getParentPhysics().getSpatialsDirty());
   o->deleteObject();
}

TEST_F(K2DSceneObjectTest, AreaSetsAnUnrotatedBoxFromEitherCorners)
{
   k2dSceneObject o;
   o.setRotation(40.0f);
   // The corners come in mixed order: the centre is (6 + 2)/2 = 4 and (-2 + 4)/2 = 1, and the size
   // is the absolute difference, 4 by 6. The earlier 40 degree rotation is cleared.
   o.setArea(k2dVector(6, -2), k2dVector(2, 4));
   EXPECT_FLOAT_EQ(o.getParentPhysics().getRotation(), 0.0f);
   EXPECT_FLOAT_EQ(o.getParentPhysics().getPosition().x, 4.0f);
   EXPECT_FLOAT_EQ(o.getParentPhysics().getPosition().y, 1.0f);
   EXPECT_FLOAT_EQ(o.getParentPhysics().getSize().x, 4.0f);
   EXPECT_FLOAT_EQ(o.getParentPhysics().getSize().y, 6.0f);
}

TEST_F(K2DSceneObjectTest, WorldAndLocalPointsRoundTrip)
{
   k2dSceneObject o;
   o.setSize(k2dVector(4.0f, 2.0f));
   o.setPosition(k2dVector(3.0f, -1.0f));
   o.setRotation(30.0f);
   const k2dVector p(0.25f, -0.75f);
   const k2dVector back = o.getLocalPoint(o.getWorldPoint(p));
   EXPECT_NEAR(back.x, p.x, 1e-5f);
   EXPECT_NEAR(back.y, p.y, 1e-5f);
   EXPECT_TRUE(o.getIsPointInObject(o.getWorldPoint(k2dVector(0.9f, 0.9f))));
   // Local points are scaled by the half size, so the edge is at 1 whatever the object's size. As
   // a plain distance 1.2 would lie inside the half width of 2, but as a local point it is
   // outside.
   EXPECT_FALSE(o.getIsPointInObject(o.getWorldPoint(k2dVector(1.2f, 0.0f))));
}
} // namespace
