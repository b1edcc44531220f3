// Triggers on a real scene: what enters, stays in and leaves them, with the
// callback switches, deleted colliders, the script methods and the stream.

#include <gtest/gtest.h>

#include <string>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dTrigger.h"
#include "core/memStream.h"
#include "k2dSceneGraphTestSupport.h"
#include "k2dStreamTestSupport.h"

namespace
{
// Runs a trigger in a live scene and checks what it reports to script. Script functions append
// each enter, stay and leave to the variable $log, and tickLog clears that variable, runs one tick
// and returns what was added, so a test can compare the reports of single ticks. Most of the
// behaviour is tested by placing a box inside the trigger, switching callbacks, and moving or
// deleting the box between ticks. Other tests use the trigger directly for its script methods,
// copying, stream format and default configuration.
class K2DTrigger : public K2DSceneGraphFixture
{
protected:
   k2dTrigger* mTrigger = nullptr;

   void SetUp() override
   {
      K2DSceneGraphFixture::SetUp();
      // Each report ends in a semicolon, as in "enter 12;", so a search for id 12 cannot match the
      // start of id 123.
      Con::evaluate("function TriggerLog::onEnter(%this, %id) { $log = $log @ \"enter \" @ %id @ \";\"; }\n"
                    "function TriggerLog::onStay(%this, %id) { $log = $log @ \"stay \" @ %id @ \";\"; }\n"
                    "function TriggerLog::onLeave(%this, %id) { $log = $log @ \"leave \" @ %id @ \";\"; }\n",
                    false, nullptr);
      mTrigger = addBox<k2dTrigger>(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f));
      mTrigger->setClassNamespace("TriggerLog");
      // The trigger is already in the scene when it gets its class name, so its namespaces are
      // linked again here to let callbacks find the TriggerLog functions.
      mTrigger->linkNamespaces();
   }

   /// A physics box that sends collisions, at rest inside the trigger.
   k2dSceneObject* inside(const k2dVector& at = k2dVector(1.0f, 1.0f))
   {
      k2dSceneObject* object = addBox(at, k2dVector(2.0f, 2.0f));
      object->mUsesPhysics = true;
      object->setCollisionActive(true, true);
      // A bouncing response makes the test for unchanged velocity meaningful, since an ordinary
      // hit would turn such a box back.
      object->setCollisionResponse(k2dPhysics::BOUNCE);
      return object;
   }

   /// One tick's reports, then a fresh log.
   std::string tickLog()
   {
      // Cleared before the tick, or the text would still hold the reports of earlier ticks.
      Con::setVariable("$log", "");
      tick();
      return log();
   }

   static std::string idOf(SimObject* object) { return std::to_string(object->getId()); }
};

TEST_F(K2DTrigger, EnterStayAndLeaveFollowTheOverlap)
{
   EXPECT_TRUE(mTrigger->mIsTrigger);
   EXPECT_TRUE(mTrigger->mCollisionActiveSend);
   k2dSceneObject* object = inside();
   const std::string id = idOf(object);
   EXPECT_EQ("enter " + id + ";", tickLog());
   // The box is still inside, but stay reports are off by default, so a quiet tick is expected.
   EXPECT_EQ("", tickLog());
   mTrigger->setStayCallback(true);
   EXPECT_EQ("stay " + id + ";", tickLog());
   object->setPosition(k2dVector(100.0f, 100.0f));
   // Brings the object's spatial data up to date with the new position, so that the next tick no
   // longer finds it in the trigger.
   object->updateSpatialConfig(true);
   EXPECT_EQ("leave " + id + ";", tickLog());
   // Leaving is reported once; the tick after it has nothing left to say.
   EXPECT_EQ("", tickLog());
}

TEST_F(K2DTrigger, CollidersAreNeitherPushedNorSlowed)
{
   k2dSceneObject* object = inside();
   object->setLinearVelocity(k2dVector(3.0f, 0.0f));
   // A copy, so that it keeps the position from before the ticks.
   const k2dVector start = object->getParentPhysics().getPosition();
   tick(3);
   EXPECT_FLOAT_EQ(3.0f, object->getParentPhysics().getGrossLinearVelocity().x);
   EXPECT_GT(object->getParentPhysics().getPosition().x, start.x);
   EXPECT_EQ(k2dVector(0.0f, 0.0f), mTrigger->getParentPhysics().getPosition());
}

TEST_F(K2DTrigger, WithoutEnterTheObjectStillStaysAndLeaves)
{
   mTrigger->setEnterCallback(false);
   mTrigger->setStayCallback(true);
   k2dSceneObject* object = inside();
   const std::string id = idOf(object);
   // The first contact goes unreported but is still remembered, which is why the next tick reports
   // a stay and not an enter.
   EXPECT_EQ("", tickLog());
   EXPECT_EQ("stay " + id + ";", tickLog());
   object->setPosition(k2dVector(100.0f, 100.0f));
   object->updateSpatialConfig(true);
   EXPECT_EQ("leave " + id + ";", tickLog());
}

TEST_F(K2DTrigger, AllOffThenEnterOnReportsTheNextTicksCollidersAsEntering)
{
   k2dSceneObject* object = inside();
   EXPECT_EQ("enter " + idOf(object) + ";", tickLog());
   mTrigger->setEnterCallback(false);
   mTrigger->setLeaveCallback(false);
   // Stay is off by default, so now all three callbacks are off. The box is not remembered through
   // such a tick, and the next one reports it as entering although it never moved.
   EXPECT_EQ("", tickLog());
   mTrigger->setEnterCallback(true);
   EXPECT_EQ("enter " + idOf(object) + ";", tickLog());
}

TEST_F(K2DTrigger, TwoCollisionsWithOneObjectReportItOnce)
{
   k2dSceneObject* object = inside();
   // The same pair described from both sides: once with the box as source, once with the trigger
   // as source. Both must lead to the box as the other object.
   k2dPhysics::cCollisionStatus asSource;
   asSource.mSrcObject = object;
   asSource.mDstObject = mTrigger;
   k2dPhysics::cCollisionStatus asDestination;
   asDestination.mSrcObject = mTrigger;
   asDestination.mDstObject = object;
   tickLog();
   // Called by hand, together with onCollision, to begin a new round without a full tick, so the
   // current set holds just what the two calls below add.
   mTrigger->preIntegrate(0.0f, 0.0f);
   mTrigger->onCollision(asSource);
   mTrigger->onCollision(asDestination);
   EXPECT_EQ(1u, mTrigger->mCollisionSets[mTrigger->mCurrentSet].size());
}

TEST_F(K2DTrigger, DeletedCollidersLeaveByTheirIds)
{
   k2dSceneObject* deleted = inside();
   k2dSceneObject* requested = inside(k2dVector(-1.0f, -1.0f));
   // Taken before the deletions, because the pointers must not be used afterwards.
   const std::string deletedId = idOf(deleted), requestedId = idOf(requested);
   const std::string entered = tickLog();
   // The order of two reports within one tick is not fixed by the test, so each is searched for
   // separately.
   EXPECT_NE(std::string::npos, entered.find("enter " + deletedId + ";"));
   EXPECT_NE(std::string::npos, entered.find("enter " + requestedId + ";"));
   deleted->deleteObject();
   // Asks for deletion instead of deleting at once, so both ways of losing a collider are covered
   // in the same tick.
   requested->safeDelete();
   const std::string left = tickLog();
   EXPECT_NE(std::string::npos, left.find("leave " + deletedId + ";"));
   EXPECT_NE(std::string::npos, left.find("leave " + requestedId + ";"));
}

TEST_F(K2DTrigger, MethodsFieldsAndDefaults)
{
   ConsoleCapture capture;
   const std::string id = idOf(mTrigger);
   auto eval = [](const std::string& text) { return std::string(Con::evaluate(text.c_str(), false, nullptr)); };
   // The defaults are enter on, stay off and leave on. SPC joins the three results with spaces.
   EXPECT_EQ("1 0 1", eval("return " + id + ".getEnterCallback() SPC " + id + ".getStayCallback() SPC " + id +
                           ".getLeaveCallback();"));
   // A setter called without a value switches its callback on; stay was off before, so the change
   // is visible.
   eval(id + ".setStayCallback(); " + id + ".setEnterCallback(0);");
   EXPECT_TRUE(mTrigger->getStayCallback());
   EXPECT_FALSE(mTrigger->getEnterCallback());
   eval(id + ".LeaveCallback = \"false\";");
   EXPECT_FALSE(mTrigger->getLeaveCallback());
   EXPECT_STREQ("0", mTrigger->getDataField(StringTable->insert("LeaveCallback"), nullptr));

   // The console refuses a setter with two arguments and a getter with one.
   mTrigger->setEnterCallback(true);
   // This makes four arguments with the method name and the object, one above the limit of 3.
   // Enter was just switched on, so a call that got through would show.
   eval(id + ".setEnterCallback(0, 1);");
   EXPECT_TRUE(mTrigger->getEnterCallback());
   EXPECT_EQ("", eval("return " + id + ".getEnterCallback(1);"));

   Namespace* ns = Namespace::find(StringTable->insert("k2dTrigger"));
   for (const char* name : {"setEnterCallback", "setStayCallback", "setLeaveCallback"})
   {
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(name));
      ASSERT_NE(nullptr, entry) << name;
      EXPECT_EQ(2, entry->mMinArgs);
      EXPECT_EQ(3, entry->mMaxArgs);
      // Position 0 means the usage begins with this text; the rest differs from setter to setter.
      EXPECT_EQ(0, std::string(entry->mUsage).find("([setting]) Set whether trigger checks on"));
   }
   Namespace::Entry* getter = ns->lookupLocal(StringTable->insert("getStayCallback"));
   ASSERT_NE(nullptr, getter);
   EXPECT_EQ(2, getter->mMaxArgs);
   EXPECT_STREQ("Returns whether trigger checks onStay events", getter->mUsage);
}

TEST_F(K2DTrigger, CopyToCopiesTheFlagsOntoATrigger)
{
   mTrigger->setEnterCallback(false);
   mTrigger->setStayCallback(true);
   k2dTrigger* target = makeRegistered<k2dTrigger>();
   mTrigger->copyTo(target);
   EXPECT_FALSE(target->getEnterCallback());
   EXPECT_TRUE(target->getStayCallback());
   // Leave is on in both triggers from the start, so this shows that it was not disturbed; the two
   // checks above show real copying.
   EXPECT_TRUE(target->getLeaveCallback());
}

TEST_F(K2DTrigger, StreamRoundTripAndRefusedVersion)
{
   mTrigger->setEnterCallback(false);
   mTrigger->setStayCallback(true);
   k2dMemoryStream stream;
   ASSERT_TRUE(mTrigger->saveStream(stream, 5, 1));
   const std::vector<U8> bytes = stream.getBytes();
   k2dBytes tail;
   // The trigger's own part closes the stream: a tag of 4 bytes, the version in 4, then enter,
   // stay and leave in 1 byte each, 11 bytes in all.
   tail.u32(k2dMakeStreamTag("2DTR")).s32(3).b(false).b(true).b(true);
   // Guards the next line, which steps back from the end by the length of the tail.
   ASSERT_GT(bytes.size(), tail.data.size());
   EXPECT_EQ(tail.data, std::string(bytes.end() - tail.data.size(), bytes.end()));

   // Saved twice with one id, nothing at all the second time.
   k2dMemoryStream again;
   ASSERT_TRUE(mTrigger->saveStream(again, 5, 1));
   EXPECT_EQ(0u, again.getStreamSize());

   k2dTrigger* loaded = addObject<k2dTrigger>();
   // Saving left the position at the end, so reading has to start over.
   stream.rewind();
   k2dSceneObject::tSerialiseList none;
   ASSERT_TRUE(loaded->loadStream(stream, mScene, none, false));
   EXPECT_FALSE(loaded->getEnterCallback());
   EXPECT_TRUE(loaded->getStayCallback());

   std::string old(bytes.begin(), bytes.end());
   // The last 7 bytes are the 4 of the version and the 3 flags, lowest version byte first, so this
   // turns 3 into 2.
   old[old.size() - 7] = 2;   // the version
   // Reads straight from the string's memory, so old must outlive the stream.
   MemStream oldStream((U32)old.size(), &old[0], true, false);
   ConsoleCapture capture;
   EXPECT_FALSE(loaded->loadStream(oldStream, mScene, none, false));
   EXPECT_TRUE(hasLine(capture, "k2dTrigger::loadStream() - Could not find handler for Version 2!"));
}

TEST_F(K2DTrigger, ConstructionWritesTheFlagsOntoTheDefaultConfiguration)
{
   k2dSceneObjectDatablock* config = makeRegistered<k2dSceneObjectDatablock>("KvTriggerDefaults");
   ASSERT_NE(nullptr, config);
   k2dSceneObject::mDefaultConfig = config;
   k2dTrigger fresh;
   // The default configuration is shared by all scene objects, so it is set for this one
   // construction and cleared right after it.
   k2dSceneObject::mDefaultConfig = nullptr;
   EXPECT_STREQ("1", config->getDataField(StringTable->insert("EnterCallback"), nullptr));
   EXPECT_STREQ("0", config->getDataField(StringTable->insert("StayCallback"), nullptr));
   EXPECT_STREQ("1", config->getDataField(StringTable->insert("LeaveCallback"), nullptr));
}
}
