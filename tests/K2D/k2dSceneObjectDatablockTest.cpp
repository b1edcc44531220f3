// 2D datablocks: the global set, the pointer type, and configuring scene
// objects from a datablock and the default configuration.

#include <gtest/gtest.h>

#include <string>

#include "../console/simTestSupport.h"
#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dUtility.h"
#include "console/consoleBaseType.h"

namespace
{
// Follows 2D datablocks from their script declaration to their effect on scene objects. The first
// tests cover the global set that registers itself with its first member, and the console type
// that turns names into datablock pointers. The others apply a configuration to an object and
// watch which values reach it, with the shared default configuration deciding what is held back.
// That default is a static of the scene object class, so it is cleared around each test.
class K2DDatablockTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      k2dResetSceneGraphGlobals();
      // The default outlives a single test, and a leftover one would hold back values that the
      // next test expects to be applied.
      k2dSceneObject::mDefaultConfig = nullptr;
   }
   void TearDown() override
   {
      k2dSceneObject::mDefaultConfig = nullptr;
      SimTest::TearDown();
   }

   // Declares the datablock in script and looks it up by name. The result is null when the lookup
   // finds nothing or an object of another class, so callers check it before use.
   static k2dSceneObjectDatablock* makeConfig(const char* name, const char* script = "Visible = 1;")
   {
      Con::evaluatef("datablock k2dSceneObjectDatablock(%s) { %s };", name, script);
      return dynamic_cast<k2dSceneObjectDatablock*>(Sim::findObject(name));
   }

   static const char* field(SimObject* o, const char* name) { return o->getDataField(StringTable->insert(name), nullptr); }
};

TEST_F(K2DDatablockTest, GlobalSetIsRegisteredWhileItHoldsDatablocksAndKeepsItsId)
{
   // The set is shared by the whole run. An earlier test may have registered it already, so the
   // zero id is checked only if it still applies.
   SimSet* set = k2dBaseDatablock::get2DDatablockSet();
   // 0 until the first 2D datablock of the run registers the set.
   if (!set->getId())
   {
      EXPECT_EQ(dAtoi(Con::evaluate("return getK2DDatablockSet();")), 0);
   }
   k2dSceneObjectDatablock* a = makeConfig("first");
   k2dSceneObjectDatablock* b = makeConfig("second");
   ASSERT_TRUE(a && b);
   const S32 id = dAtoi(Con::evaluate("return getK2DDatablockSet();"));
   EXPECT_NE(id, 0);
   EXPECT_EQ(Sim::findObject((SimObjectId)id), set);
   EXPECT_EQ(set->size(), 2u);
   EXPECT_TRUE(a->getIsValid());
   EXPECT_STREQ(Con::evaluate("return first.getIsValid();"), "1");
   EXPECT_STREQ(Con::evaluate("return first.getDatablockClassName();"), "k2dSceneObjectDatablock");

   // One member is left, so the set stays registered; it is the last deletion that takes it out.
   a->deleteObject();
   EXPECT_TRUE(set->isProperlyAdded());
   b->deleteObject();
   EXPECT_FALSE(set->isProperlyAdded());
   EXPECT_EQ(Sim::findObject((SimObjectId)id), nullptr);
   // The script call still gives the remembered id, although looking that id up finds nothing for
   // now.
   EXPECT_EQ(dAtoi(Con::evaluate("return getK2DDatablockSet();")), id);

   makeConfig("third");
   EXPECT_TRUE(set->isProperlyAdded());
   // The set comes back under its old id, so an id a script has stored works again.
   EXPECT_EQ(Sim::findObject((SimObjectId)id), set);
}

TEST_F(K2DDatablockTest, DefaultConfigNameIsStored)
{
   makeConfig("cfg");
   Con::evaluate("cfg.setDefaultConfigDatablock(\"other\");");
   // No datablock called "other" is made in this test: the name is kept as text and does not have
   // to exist.
   EXPECT_STREQ(Con::evaluate("return cfg.getDefaultConfigDatablock();"), "other");
   EXPECT_STREQ(Con::evaluate("return cfg.defaultConfig;"), "other");
}

TEST_F(K2DDatablockTest, PointerTypeMessagesAndText)
{
   k2dSceneObjectDatablock* db = makeConfig("cfg");
   ASSERT_NE(db, nullptr);
   ConsoleBaseType* type = ConsoleBaseType::getType(Typek2dBaseDatablockPtr);
   ASSERT_NE(type, nullptr);
   EXPECT_STREQ(type->getTypeClassName(), "k2dBaseDatablock");
   EXPECT_TRUE(type->isDatablock());

   // Declared as the base class because the console type reads and writes the variable as a
   // pointer to that class.
   k2dBaseDatablock* ptr = db;
   ConsoleCapture capture;
   const char* two[] = {"cfg", "cfg"};
   type->setData(&ptr, 2, two, nullptr, 0);
   EXPECT_TRUE(hasLine(capture, "Cannot set multiple args to a single pointer."));
   // Too many arguments leave the pointer as it was, unlike a name of the wrong class below, which
   // sets it to null.
   EXPECT_EQ(ptr, db);
   // The pointer reads back as the object's id, not as the name it was set with.
   EXPECT_STREQ(type->getData(&ptr, nullptr, 0), db->getIdString());

   SimObject* plain = makeRegistered<SimObject>("plain");
   const char* name[] = {"plain"};
   type->setData(&ptr, 1, name, nullptr, 0);
   EXPECT_TRUE(hasLine(capture, "Object 'plain' is not a member of the 'k2dBaseDatablock' data block class"));
   EXPECT_EQ(ptr, nullptr);
   EXPECT_STREQ(type->getData(&ptr, nullptr, 0), "");
   plain->deleteObject();
}

TEST_F(K2DDatablockTest, ConfigurationAppliesThroughTheSetters)
{
   k2dSceneObjectDatablock* db = makeConfig("cfg", "Layer = 3; imageMap = \"someMap\";");
   ASSERT_NE(db, nullptr);
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   // Noted beforehand to show that taking a configuration does not change the object's group.
   SimGroup* group = o->getGroup();
   o->setConfigDatablock("cfg");
   EXPECT_EQ(o->getLayer(), 3u);
   // The mask changes along with the layer, 1 << 3 = 8, which a bare write to the layer member
   // would not bring about.
   EXPECT_EQ(o->getLayerMask(), 1u << 3);
   EXPECT_STREQ(field(o, "imageMap"), "someMap");
   EXPECT_EQ(o->getConfigDatablock(), db);
   EXPECT_TRUE(db->getSceneObjects().isMember(o));
   // Never moved into the datablock group.
   EXPECT_EQ(o->getGroup(), group);
   EXPECT_STREQ(field(o, "config"), "cfg");

   // A name that is no configuration leaves the reference.
   SimObject* plain = makeRegistered<SimObject>("plain");
   o->setConfigDatablock("plain");
   EXPECT_EQ(o->getConfigDatablock(), db);
   o->setConfigDatablock("");
   EXPECT_EQ(o->getConfigDatablock(), nullptr);

   // Deleting the datablock clears the reference.
   o->setConfigDatablock("cfg");
   db->deleteObject();
   // The object must not keep a pointer to the deleted datablock. Clearing the configuration once
   // more afterwards has to work as well.
   EXPECT_EQ(o->getConfigDatablock(), nullptr);
   o->setConfigDatablock("");
   plain->deleteObject();
   o->deleteObject();
}

TEST_F(K2DDatablockTest, DefaultConfigurationValuesAreNotPushed)
{
   // Both datablocks say layer 3. A value equal to the default's counts as not set, so the layer 7
   // chosen by hand survives; without a default, the same 3 would be applied.
   makeConfig("cfg", "Layer = 3;");
   makeConfig("defaults", "Layer = 3;");
   Con::evaluate("setDefaultSceneObjectDatablock(defaults);");
   ASSERT_NE((k2dSceneObjectDatablock*)k2dSceneObject::mDefaultConfig, nullptr);
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   o->setLayer(7);
   o->setConfigDatablock("cfg");
   EXPECT_EQ(o->getLayer(), 7u);
   // Anything but a configuration leaves the default alone.
   SimObject* plain = makeRegistered<SimObject>("plain");
   Con::evaluate("setDefaultSceneObjectDatablock(plain);");
   EXPECT_STREQ(k2dSceneObject::mDefaultConfig->getName(), "defaults");
   // A deleted default configuration reads as none.
   k2dSceneObject::mDefaultConfig->deleteObject();
   // The reference follows the object's deletion, so later configurations are not compared with a
   // dead datablock.
   EXPECT_EQ((k2dSceneObjectDatablock*)k2dSceneObject::mDefaultConfig, nullptr);
   plain->deleteObject();
   o->deleteObject();
}

TEST_F(K2DDatablockTest, FieldsApplyInRegistrationOrder)
{
   makeConfig("cfg", "AutoMassInertia = 0; Mass = 5;");
   k2dSceneObject* o = makeRegistered<k2dSceneObject>();
   o->setConfigDatablock("cfg");
   EXPECT_FALSE(o->getParentPhysics().getAutoMassInertia());
   // With automatic mass switched off, the explicit 5 stands as given and is not replaced by a
   // computed mass.
   EXPECT_FLOAT_EQ(o->getParentPhysics().getMass(), 5.0f);
   o->deleteObject();
}
} // namespace
