// Copies of scene objects: copy and clone through the stream, the field
// copy with behaviours, copyTo, and copy files.

#include <gtest/gtest.h>

#include <string>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dMemoryStream.h"
#include "component/behaviorTemplate.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "k2dSceneGraphTestSupport.h"

using ConsoleTest::TempDir;

namespace
{
// Checks the ways a scene object is duplicated: into an existing object or a new one through a
// stream, field by field with behaviours, member by member with copyTo, and through a file. Tests
// build a source whose state differs from the defaults, duplicate it and compare the twin. Stream
// copies come from a mounted source, to show that its state travels while the mount does not.
// Streams and files also need objects that are in a scene, so each refusal is matched to its
// console message.
class K2DSceneObjectCopy : public K2DSceneGraphFixture
{
protected:
   /// An object in the scene with state away from the defaults, mounted on
   /// a parent.
   k2dSceneObject* busyMounted()
   {
      k2dSceneObject* parent = addBox(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f));
      k2dSceneObject* object = addBox(k2dVector(10.0f, 5.0f), k2dVector(2.0f, 3.0f));
      object->setLayer(6);
      object->setGraphGroup(4);
      object->setBlendColour(ColorF(0.5f, 0.25f, 1.0f, 1.0f));
      object->setLifetime(8.0f);
      object->mCollisionLayers = 0x0F;
      // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
      // function that returns a pointer. A refused mount gives -1, so any id from 0 up passes.
      EXPECT_GE(object->mount(parent, k2dVector(0.5f, 0.5f), 0.0f, true, false, false, false), 0);
      return object;
   }

   /// True when the clip rectangle is centred on the body's position.
   static bool clipAtPlace(k2dSceneObject* object)
   {
      // The rectangle is stored as a corner and an extent, so half the extent is added to get its
      // centre: corner (9, 3.5) with extent (2, 3) gives (10, 5). It is derived from the position,
      // so a copy that restored only the position would fail here.
      const RectF& r = object->getWorldClipRectangle();
      const k2dVector& at = object->getParentPhysics().getPosition();
      return mFabs(r.point.x + r.extent.x / 2 - at.x) < 0.01f && mFabs(r.point.y + r.extent.y / 2 - at.y) < 0.01f;
   }
};

TEST_F(K2DSceneObjectCopy, CopyMakesAnUnmountedTwinAndKeepsItsDrawOrder)
{
   k2dSceneObject* source = busyMounted();
   k2dSceneObject* target = addObject();
   // Taken before the copy, because the target must keep its own place in the drawing order and
   // not take over the source's.
   const S32 drawOrder = target->mDrawOrder;
   ASSERT_TRUE(target->copy(source, false));
   // The source is mounted, but the twin must not hang on the same parent.
   EXPECT_EQ(nullptr, target->getMountedParent());
   EXPECT_EQ(6u, target->getLayer());
   EXPECT_EQ(source->getParentPhysics().getPosition(), target->getParentPhysics().getPosition());
   EXPECT_EQ(drawOrder, target->mDrawOrder);
   EXPECT_EQ(1u, target->mSerialiseKey);
   EXPECT_TRUE(clipAtPlace(target));
   // The colour passes through the stream as bytes: 0.25 * 255 = 63.75 is rounded to 64, so it
   // returns as 64 / 255, about 0.251, and not as exactly 0.25.
   EXPECT_FLOAT_EQ(64.0f / 255.0f, target->mBlendColour.green);
}

TEST_F(K2DSceneObjectCopy, CopyRefusesOtherClassesAndSourcesOutsideScenes)
{
   k2dSceneObject* target = addObject();
   // Registered but in no scene, which is what the second refusal needs.
   k2dSceneObject* loose = makeRegistered<k2dSceneObject>();
   mScene->removeFromScene(loose);
   // A tile map is a scene object too, so the refusal shows that the classes must match exactly
   // and that being derived is not enough.
   k2dTileMap* other = addObject<k2dTileMap>();
   ConsoleCapture capture;
   EXPECT_FALSE(target->copy(other, false));
   // The message names the source's class first and the target's second.
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::copy() - Cannot Copy; Objects are not the same type! "
                                "(k2dTileMap)->(k2dSceneObject)"));
   EXPECT_FALSE(target->copy(loose, false));
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::copy() - Cannot Copy Source Object (" +
                                   std::string(loose->getIdString()) + "); not in a scene!"));
}

TEST_F(K2DSceneObjectCopy, StreamCloneIsARegisteredUnmountedObjectInTheScene)
{
   k2dSceneObject* source = busyMounted();
   k2dSceneObject* clone = nullptr;
   // This form hands the new object back through its first argument and reports success as the
   // result.
   ASSERT_TRUE(source->clone(clone, false));
   ASSERT_NE(nullptr, clone);
   EXPECT_TRUE(clone->isRegistered());
   // The new object is made with the source's own class.
   EXPECT_STREQ(source->getClassName(), clone->getClassName());
   EXPECT_EQ(mScene.getObject(), clone->getSceneGraph()->getSceneObject());
   EXPECT_EQ(nullptr, clone->getMountedParent());
   EXPECT_EQ(6u, clone->getLayer());
   EXPECT_TRUE(clipAtPlace(clone));

   // The variable still points at the first clone. The refused call must set it to null, or a
   // caller that skips the result would take the old object for a new one.
   mScene->removeFromScene(source);
   ConsoleCapture capture;
   EXPECT_FALSE(source->clone(clone, false));
   EXPECT_EQ(nullptr, clone);
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::clone() - Cannot Clone Object (" +
                                   std::string(source->getIdString()) + "); not in a scene!"));
}

TEST_F(K2DSceneObjectCopy, FieldCloneBringsLinkPointsFieldsBehavioursAndCallbacks)
{
   // The template has one field with a default of 10. The two callbacks append a word each to a
   // shared trace, which records the order of the calls.
   Con::evaluate("new BehaviorTemplate(KvCopyMover);\n"
                 "KvCopyMover.addBehaviorField(speed, \"How fast\", float, 10);\n"
                 "function k2dSceneObject::onAdd(%this) { $copyTrace = $copyTrace @ \"add \"; }\n"
                 "function k2dSceneObject::onAddToScene(%this, %scene) { $copyTrace = $copyTrace @ \"scene \"; }\n",
                 false, nullptr);
   BehaviorTemplate* mover = dynamic_cast<BehaviorTemplate*>(Sim::findObject("KvCopyMover"));
   ASSERT_NE(nullptr, mover);

   k2dSceneObject* source = addBox(k2dVector(3.0f, 4.0f), k2dVector(2.0f, 2.0f));
   source->setLayer(5);
   source->addLinkPoint(k2dVector(0.5f, 0.0f));
   source->addLinkPoint(k2dVector(-0.5f, 0.25f));
   source->setDataField(StringTable->insert("health"), nullptr, "42");
   BehaviorInstance* behavior = mover->createInstance();
   // Differs from the template's default of 10, so reading 25 from the clone proves that the value
   // was copied.
   behavior->setDataField(StringTable->insert("speed"), nullptr, "25");
   ASSERT_TRUE(source->addBehavior(behavior));

   // Cleared after the source is built, since registering the source and adding it to the scene
   // had already written to the trace.
   Con::setVariable("$copyTrace", "");
   // The form without arguments copies by fields and returns the new object directly.
   k2dSceneObject* clone = source->clone();
   ASSERT_NE(nullptr, clone);
   EXPECT_TRUE(clone->isRegistered());
   EXPECT_EQ(mScene.getObject(), clone->getSceneGraph()->getSceneObject());
   EXPECT_EQ(source->getParentPhysics().getPosition(), clone->getParentPhysics().getPosition());
   EXPECT_EQ(2u, clone->getLinkPointCount());
   EXPECT_STREQ("42", clone->getDataField(StringTable->insert("health"), nullptr));
   ASSERT_EQ(1, clone->getBehaviorCount());
   // The clone needs an instance of its own; one shared between two owners would let a change on
   // one object show on the other.
   EXPECT_NE(behavior, clone->getBehavior(0));
   EXPECT_STREQ("25", clone->getBehavior(0)->getDataField(StringTable->insert("speed"), nullptr));
   // The copy hears onAdd and onAddToScene once more after copyTo.
   const std::string trace = Con::getVariable("$copyTrace");
   // This looks for an add directly followed by a scene anywhere in the trace. It proves the order
   // of the calls, not how many there were.
   EXPECT_NE(std::string::npos, trace.rfind("add scene"));
}

// A clone by fields of an object whose fields hold values of every kind
// (fractions that round in their texts, negative and whole numbers, flags,
// enumerations, a custom polygon, a colour) reads back, field by field, as
// its source does.
TEST_F(K2DSceneObjectCopy, FieldCloneReadsBackEveryFieldAsTheSource)
{
   k2dSceneObject* source = addBox(k2dVector(3.25f, -4.0f), k2dVector(2.5f, 1.75f));
   const char* const values[][2] = {
      {"Rotation", "33.3333"},           {"AutoRotation", "-12.5"},
      {"FlipX", "1"},                    {"SortPoint", "0.125 -0.3"},
      {"Layer", "7"},                    {"GraphGroup", "12"},
      {"MountRotation", "0.1"},          {"Lifetime", "2.75"},
      {"WorldLimitMode", "BOUNCE"},      {"WorldLimitMin", "-100.5 -50.0005"},
      {"WorldLimitMax", "100.25 50"},    {"CollisionPolyList", "-0.5 -1 0.75 -0.5 0.5 0.625 -0.25 0.5"},
      {"CollisionPolyScale", "0.9 0.33"}, {"CollisionCircleScale", "0.7"},
      {"CollisionDetectionMode", "CIRCLE"}, {"SrcBlendFactor", "ONE"},
      {"DstBlendFactor", "ONE_MINUS_SRC_COLOR"}, {"BlendColor", "0.5 0.25 1 0.333"},
      {"ConstantForce", "0 -9.81"},      {"Density", "0.37"},
      {"Friction", "0.123456789"},       {"Restitution", "1e-05"},
      {"Damping", "0.05"},               {"LinearVelocity", "1.0005 -2.0015"},
      {"AngularVelocity", "45.5"},       {"MaxLinearVelocity", "250"},
      {"CollisionGroups", "-1"},         {"Visible", "0"}};
   // The values go in as texts through the field path, as a script would set them, so parsing and
   // any setters take part.
   for (const auto& value : values)
      source->setDataField(StringTable->insert(value[0]), nullptr, value[1]);

   k2dSceneObject* clone = source->clone();
   ASSERT_NE(nullptr, clone);
   U32 compared = 0;
   // The walk follows the source's registered fields and not the table above, so a field later
   // added to the class is compared without a change here.
   for (const AbstractClassRep::Field& field : source->getFieldList())
   {
      if (field.type < 0)
         continue;
      // Copied as a text each (strings kept before the next read).
      const std::string expected = source->getDataField(field.pFieldname, nullptr);
      const std::string got = clone->getDataField(field.pFieldname, nullptr);
      EXPECT_EQ(expected, got) << field.pFieldname;
      compared++;
   }
   // A floor on the count keeps the loop from passing after comparing little or nothing.
   EXPECT_GT(compared, 60u);
   // The values set are the ones compared, not defaults.
   EXPECT_STREQ("33.3333", clone->getDataField(StringTable->insert("Rotation"), nullptr));
   // Vectors read back with three decimals, so -50.0005 shows as -50.000. The loop still matches
   // because the source's text is shortened in the same way.
   EXPECT_STREQ("-100.500 -50.000", clone->getDataField(StringTable->insert("WorldLimitMin"), nullptr));
   // 1.0005 and -2.0015 as floats lie just below their decimal texts.
   EXPECT_STREQ("1.000 -2.001", clone->getDataField(StringTable->insert("LinearVelocity"), nullptr));
}

TEST_F(K2DSceneObjectCopy, CopyToGivesTheLayerAndMaskAndKeepsDerivedFlags)
{
   k2dSceneObject* source = addObject();
   source->setLayer(9);
   source->setGraphGroup(3);
   source->setConstantForce(k2dVector(0.0f, 10.0f));
   // The destination is registered but not put in a scene by this test; copyTo is used on it all
   // the same.
   k2dSceneObject* destination = makeRegistered<k2dSceneObject>();
   // Read before the copy, so that a change made by copyTo would show.
   const bool forceActive = destination->getParentPhysics().getConstantForceActive();
   source->copyTo(destination);
   EXPECT_EQ(9u, destination->getLayer());
   // The masks must follow the copied numbers: layer 9 gives 1 << 9 = 512 and group 3 gives 1 << 3
   // = 8.
   EXPECT_EQ(1u << 9, destination->getLayerMask());
   EXPECT_EQ(1u << 3, destination->getGraphGroupMask());
   EXPECT_EQ(10.0f, destination->getParentPhysics().getConstantForce().y);
   // The copied force is a member copy: its active flag is the destination's.
   EXPECT_EQ(forceActive, destination->getParentPhysics().getConstantForceActive());
   // Pins the flag to false. The comparison above would also hold if both readings were true, and
   // then it would not show that the source's force was kept from switching it on.
   EXPECT_FALSE(forceActive);
}

// Adds a temporary directory and a resource manager that may write there, which saving and loading
// copies by file name needs.
class K2DCopyFiles : public K2DSceneObjectCopy
{
protected:
   TempDir mDir;
   // Set only when this fixture created the manager, so that TearDown leaves one made elsewhere
   // alone.
   bool mOwnsResources = false;

   void SetUp() override
   {
      K2DSceneObjectCopy::SetUp();
      // The manager is global and may already exist, in which case it is used as it is and only
      // its writable path is changed.
      if (!ResourceManager)
      {
         ResManager::create();
         mOwnsResources = true;
      }
      ResourceManager->setWriteablePath(mDir.path.c_str());
   }
   void TearDown() override
   {
      // The scene goes first, so its objects are gone before the manager is destroyed.
      K2DSceneObjectCopy::TearDown();
      if (mOwnsResources)
         ResManager::destroy();
   }
};

TEST_F(K2DCopyFiles, ACopyFileHoldsOneStreamAndLoadsUnmounted)
{
   k2dSceneObject* source = busyMounted();
   const std::string name = mDir.file("copy.bin");
   ASSERT_TRUE(source->saveCopy(name.c_str()));
   // The bytes are kept for two later checks: the length of the stream and the file's state after
   // a refused save.
   const std::string file = ConsoleTest::readFile(name);
   // Exactly one object stream: reading it consumes the whole file.
   k2dSceneObject* target = addObject();
   ASSERT_TRUE(target->loadCopy(name.c_str()));
   EXPECT_EQ(nullptr, target->getMountedParent());
   EXPECT_EQ(6u, target->getLayer());
   EXPECT_TRUE(clipAtPlace(target));
   // The stream takes a pointer to writable memory, so it reads from a copy and leaves the kept
   // bytes untouched.
   std::string bytes = file;
   MemStream whole((U32)bytes.size(), &bytes[0], true, false);
   k2dSceneObject::tSerialiseList none;
   ASSERT_TRUE(addObject()->loadStream(whole, mScene, none, true));
   // The position after loading equals the file's size, so nothing precedes or trails the object's
   // own data.
   EXPECT_EQ(file.size(), whole.getPosition());

   ConsoleCapture capture;
   // A file that is not there gives false and a message naming the full path.
   EXPECT_FALSE(target->loadCopy(mDir.file("missing.bin").c_str()));
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::loadCopy() - Could not Open File '" + mDir.file("missing.bin") +
                                   "' for Copy."));
   // No ordinary file can be created at this path, so the open fails although the object itself
   // could be saved.
   EXPECT_FALSE(source->saveCopy("/proc/outside/copy.bin"));
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::saveCopy() - Could not open File '/proc/outside/copy.bin' for Copy."));

   // Out of the scene, the object can neither save nor load, even with a name that worked before.
   // The scene check has to come before the file is opened for writing, because opening it would
   // already have emptied the good copy.
   mScene->removeFromScene(target);
   EXPECT_FALSE(target->saveCopy(name.c_str()));
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!"));
   EXPECT_FALSE(target->loadCopy(name.c_str()));
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::loadCopy() - Cannot Load a copy; not in a scene!"));
   // The refused save left the good file as it was.
   EXPECT_EQ(file, ConsoleTest::readFile(name));
}
}
