// The 3D shape object without drawing: the script methods and fields, the
// shape's detail levels, animation and triggers, spin, skins, texture
// lists, copies, and the "2DS3" block.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dShape3DTestSupport.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dStreamTestSupport.h"
#include "core/memStream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsThread.h"

namespace
{
// Holds one registered object named Shape in a windowed scene and works it both through console
// calls, as scripts would, and through its C++ methods and members. SetUp puts the shape files in
// place but loads none; tests that need a shape call load() first, and the refusal tests depend on
// its absence. The stream tests build on two helpers: one returns the object's full saved bytes,
// the other just the scene object's part, to which a handmade "2DS3" block is appended for
// comparison or loading.
class K2DShape3DTest : public K2DWindowFixture
{
protected:
   // Not an owning pointer. The trigger test deletes the object through script, after which this
   // must not be used.
   k2dShape3D* mShape = nullptr;

   void SetUp() override
   {
      // The base SetUp prepares the file environment and the scene, so it has to come before the
      // shape files and the object.
      K2DWindowFixture::SetUp();
      Shape3DTests::addShapeFiles(mEnv);
      mShape = addObject<k2dShape3D>("Shape");
      mShape->setSize(k2dVector(40, 20));
   }

   // The count covers the method name and the arguments that are not null. Arguments must
   // therefore be given without gaps: a null before a real one would shorten the count and cut off
   // the last argument.
   const char* call(const char* method, const char* a = nullptr, const char* b = nullptr, const char* c = nullptr)
   {
      const S32 argc = 1 + (a ? 1 : 0) + (b ? 1 : 0) + (c ? 1 : 0);
      return Con::executef(mShape, argc, method, a, b, c);
   }

   // A failed assertion here leaves only this function, not the calling test, which would then go
   // on without a shape.
   void load() { ASSERT_TRUE(mShape->setShape("shapes/box.dts")); }

   // Uses EXPECT because ASSERT cannot be used in a function that returns a value. An id the
   // object was already saved under gives an empty string.
   std::string saveBytes(k2dSceneObject* object, U32 id)
   {
      k2dMemoryStream stream;
      EXPECT_TRUE(object->saveStream(stream, id, 1));
      return std::string(stream.getBytes().begin(), stream.getBytes().end());
   }
   // The qualified call bypasses virtual dispatch, so the bytes stop where the shape's own block
   // would begin. Callers pass an id not yet used for the object, since a repeated one may write
   // nothing.
   std::string sceneObjectPart(k2dSceneObject* object, U32 id)
   {
      k2dMemoryStream stream;
      EXPECT_TRUE(object->k2dSceneObject::saveStream(stream, id, 1));
      return std::string(stream.getBytes().begin(), stream.getBytes().end());
   }
};
}

TEST_F(K2DShape3DTest, VectorSettersExchangeYAndZAndTakeDegrees)
{
   ConsoleCapture capture;
   // The second script value lands in the third stored place, and 90 degrees become 1.570796
   // radians. The getter reports the stored form, so what it returns cannot be passed back to the
   // setter unchanged.
   EXPECT_STREQ("1", call("setShapeRotation", "0 90 0"));
   EXPECT_STREQ("0.000000 0.000000 1.570796", call("getShapeRotation"));
   // One number stands for all three components. Of the vector setters tested here, offset and
   // angular velocity are not so lenient: the offset refuses two numbers and the velocity one.
   EXPECT_STREQ("1", call("setShapeScale", "2"));
   EXPECT_STREQ("2.000000 2.000000 2.000000", call("getShapeScale"));
   EXPECT_STREQ("1", call("setShapeScale", "1 2 3"));
   EXPECT_STREQ("1.000000 3.000000 2.000000", call("getShapeScale"));
   // Moves the scale away from the previous result, so that the three-argument form has to set it
   // and cannot pass on the old value.
   call("setShapeScale", "5");
   EXPECT_STREQ("1", call("setShapeScale", "1", "2", "3"));
   EXPECT_STREQ("1.000000 3.000000 2.000000", call("getShapeScale"));
   // Zero is refused as well as a negative component; the scale must stay above zero on each axis.
   EXPECT_STREQ("0", call("setShapeScale", "0 1 1"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::setShapeScale() - Scale components cannot be negative!"));
   EXPECT_STREQ("0", call("setShapeScale", "1 -1 1"));
   EXPECT_STREQ("1.000000 3.000000 2.000000", call("getShapeScale")) << "refused scales change nothing";
   EXPECT_STREQ("0", call("setShapeOffset", "1 2"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::setShapeOffset() - Invalid number of parameters!"));
   // Three numbers in one string or three arguments are accepted, but not a mixture.
   EXPECT_STREQ("0", call("setShapeRotation", "1 2", "3", "4"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::setShapeRotation() - Invalid number of parameters!"));
   EXPECT_STREQ("0", call("setShapeAngularVelocity", "1"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::setShapeAngularVelocity() - Invalid number of parameters!"));
   EXPECT_STREQ("1", call("setShapeOffset", "4", "5", "6"));
   EXPECT_STREQ("4.000000 6.000000 5.000000", call("getShapeOffset"));
   // 180 degrees a second is stored as 3.141593 radians a second. The x component keeps its place
   // in the exchange.
   EXPECT_STREQ("1", call("setShapeAngularVelocity", "180 0 0"));
   EXPECT_STREQ("3.141593 0.000000 0.000000", call("getShapeAngularVelocity"));

   // The fields store what they are given.
   mShape->setDataField(StringTable->insert("shapeRotation"), nullptr, "0 0 1.5");
   EXPECT_STREQ("0 0 1.5", mShape->getDataField(StringTable->insert("shapeRotation"), nullptr));
   EXPECT_STREQ("0.000000 0.000000 1.500000", call("getShapeRotation"));
}

TEST_F(K2DShape3DTest, WithoutAShapeTheShapeOperationsAreRefused)
{
   ConsoleCapture capture;
   EXPECT_STREQ("0", call("getDetailLevelCount"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without "
                                "valid shape!"));
   EXPECT_STREQ("0", call("playAnimation", "run"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::playAnimation() - Cannot play animation without valid shape!"));
   // A failed load leaves the object without a shape, so the calls after it are still refused for
   // that reason.
   EXPECT_STREQ("0", call("setShape", "nosuch.dts"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::setShape() - Could not load shape 'nosuch.dts'."));
   EXPECT_STREQ("0", call("setDetailLevel", "0"));
   EXPECT_STREQ("0", call("setTimeScale", "2"));
   EXPECT_STREQ("0", call("setTriggerActive", "1"));
   EXPECT_STREQ("0", call("setSkin", "red", "blue"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::setSkin() - Cannot set skin without a shape! SkinSet:red/SkinName:blue"));
   // This query answers with an empty string, unlike the calls around it, which answer "0".
   EXPECT_STREQ("", call("getTextureFileList"));
   EXPECT_STREQ("0", call("playAnimationSequence", "0"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::playAnimationSequence() - Cannot play animation sequence without valid "
                                "shape!"));
}

TEST_F(K2DShape3DTest, DetailLevelsAndSequencesAreCheckedAgainstTheShape)
{
   load();
   ConsoleCapture capture;
   EXPECT_STREQ("2", call("getDetailLevelCount"));
   // The test shape has two levels, so 2 is the first index past the end.
   EXPECT_STREQ("0", call("setDetailLevel", "2"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::setDetailLevel() - Cannot set detail (2); valid detail levels are 0 to 1!"));
   // -1 is a legal level, as shown further down, which makes -2 the first refused value below the
   // range.
   EXPECT_STREQ("0", call("setDetailLevel", "-2"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::setDetailLevel() - Cannot set detail (-2); valid detail levels are 0 to 1!"));
   // The level itself is valid here, so the refusal comes from the intra-detail value alone.
   EXPECT_STREQ("0", call("setDetailLevel", "1", "1.5"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::setDetailLevel() - Cannot set intra-detail (1.500000); must be in the "
                                "range 0.0 to 1.0!"));
   EXPECT_STREQ("1", call("setDetailLevel", "1"));
   EXPECT_EQ(1, mShape->mDetailLevel);
   EXPECT_EQ(0.0f, mShape->mIntraDetailLevel) << "the script form defaults the intra level to 0";
   EXPECT_STREQ("1", call("setDetailLevel", "-1")) << "-1 draws nothing";

   EXPECT_STREQ("0", call("playAnimation", "fly"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::playAnimationName() - Attempt to play invalid sequence name 'fly'."));
   EXPECT_STREQ("0", call("playAnimationSequence", "5"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::playAnimationSequence() - Attempt to play animation sequence 5; object "
                                "only has 2 animation sequences!"));
   // An out-of-range start time is corrected with a warning and the call still succeeds: 1.5
   // becomes 0.9999, just short of the end of the cycle, and -1 becomes 0.
   EXPECT_STREQ("1", call("playAnimation", "run", "1.5"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!"));
   EXPECT_NEAR(0.9999f, mShape->mAnimationThread->getPos(), 1e-6f);
   EXPECT_STREQ("1", call("playAnimation", "run", "-1"));
   EXPECT_TRUE(hasLine(capture, "k2dShape3D::playAnimation() - Cannot set start-time to <0!"));
   EXPECT_EQ(0.0f, mShape->mAnimationThread->getPos());
   EXPECT_STREQ("run", mShape->mAnimationName);
   // Changes the running sequence but not mAnimationName, so the name can differ from what the
   // thread is playing.
   EXPECT_STREQ("1", call("playAnimationSequence", "1", "0.5"));
   EXPECT_EQ(1, mShape->mAnimationThread->getSeqIndex());
   EXPECT_STREQ("run", mShape->mAnimationName) << "an index does not rename the animation";
}

TEST_F(K2DShape3DTest, TriggersAreReportedInOrderOnlyWhileActiveAndTimeScaleSpeedsThemUp)
{
   load();
   Con::setVariable("$triggers", "");
   // Each call appends its trigger number and a space, so the variable records both order and
   // repetition.
   Con::evaluate("function Shape::onAnimationTrigger(%this, %n) { $triggers = $triggers @ %n @ \" \"; }");
   ASSERT_TRUE(mShape->playAnimation("run", 0.0f, 0.0f));
   // Ten steps of 0.1 seconds make one second, which the next loop shows to be enough for both
   // triggers. Passing them while inactive reports nothing.
   for (int i = 0; i < 10; ++i)
      mShape->integrateObject(0.0f, 0.1f);
   EXPECT_STREQ("", Con::getVariable("$triggers")) << "triggers start inactive";

   ASSERT_TRUE(mShape->setTriggerActive(true));
   // The result holds one pass only: the triggers passed before activation were dropped, not saved
   // up for later.
   for (int i = 0; i < 10; ++i)
      mShape->integrateObject(0.0f, 0.1f);
   EXPECT_STREQ("1 3 ", Con::getVariable("$triggers"));

   Con::setVariable("$triggers", "");
   // At double speed the same second covers two passes, so each number appears twice.
   ASSERT_TRUE(mShape->setTimeScale(2.0f));
   for (int i = 0; i < 10; ++i)
      mShape->integrateObject(0.0f, 0.1f);
   EXPECT_STREQ("1 3 1 3 ", Con::getVariable("$triggers")) << "twice the rate";

   // A callback that deletes the object ends the report.
   Con::setVariable("$triggers", "");
   // Evaluating the function again replaces the earlier callback. No space is appended this time,
   // so the length of the variable equals the number of calls.
   Con::evaluate("function Shape::onAnimationTrigger(%this, %n) { $triggers = $triggers @ %n; %this.delete(); }");
   // Becomes null when the object is destroyed, which is how the end of the test detects it; the
   // raw pointer would dangle.
   SimObjectPtr<k2dShape3D> alive(mShape);
   // The hold keeps the object's memory in place after the script's delete, so integrateObject can
   // return through it and the loop can still ask isDeleted(). The matching release below lets the
   // deletion finish.
   mShape->holdSceneDeletion();
   for (int i = 0; i < 10 && !mShape->isDeleted(); ++i)
      mShape->integrateObject(0.0f, 0.1f);
   // Length 1 means a single callback: the remaining trigger is not reported on a deleted object.
   EXPECT_EQ(1u, std::strlen(Con::getVariable("$triggers")));
   mShape->releaseSceneDeletion();
   EXPECT_FALSE(alive);
}

TEST_F(K2DShape3DTest, TheObjectNeverTurnsIn2DAndTheShapeSpins)
{
   // The 2D rotation is forced back to 0 by the integration step, even though it was set to 45
   // before.
   mShape->setRotation(45.0f);
   mShape->integrateObject(0.0f, 0.032f);
   EXPECT_EQ(0.0f, mShape->getParentPhysics().getRotation());

   // The second script value turns about the stored z axis. Seven ticks of 0.032 seconds at 90
   // degrees a second give 20.16 degrees.
   ASSERT_STREQ("1", call("setShapeAngularVelocity", "0 90 0"));
   const int ticks = 7;
   for (int i = 0; i < ticks; ++i)
      mShape->integrateObject(0.0f, 0.032f);
   AngAxisF turned;
   turned.set(mShape->mShapeOrientation);
   EXPECT_NEAR(ticks * 0.032f * 90.0f, mRadToDeg(turned.angle), 1e-2f);
   // The sign of the axis is ignored, since the test fixes which axis it is and not the sense of
   // the turn.
   EXPECT_NEAR(1.0f, std::fabs(turned.axis.z), 1e-4f) << "about the stored z axis";

   // The Euler angles stay as last set.
   EXPECT_STREQ("0.000000 0.000000 0.000000", call("getShapeRotation"));
}

TEST_F(K2DShape3DTest, TextureListsAndSkins)
{
   const auto blue = [](U32, U32) { return ColorI(0, 0, 255, 255); };
   mEnv.addFile("shapes/skin.png", TextureTests::pngOf(2, 2, blue));
   load();
   const std::string dir = mEnv.root + "/shapes";
   // skin.png exists but is not listed: an extension is added to each material name, so the search
   // is for names such as skin.png.gif. The first material has no extension in its name and is
   // found as base.png.
   EXPECT_EQ(dir + "/base.png", std::string(call("getTextureFileList")));
   // The list tries extensions after each texture's own name.
   mEnv.addFile("shapes/skin.png.gif", "not read");
   EXPECT_EQ(dir + "/base.png\t" + dir + "/skin.png.gif", std::string(call("getTextureFileList")));

   mEnv.addFile("shapes/red/red.blue.png", TextureTests::pngOf(2, 2, blue));
   mEnv.addFile("shapes/red.png", TextureTests::pngOf(2, 2, blue));
   // A material name with an extension becomes set folder, set name, skin name and the extension:
   // skin.png turns into red/red.blue.png.
   EXPECT_STREQ("1", call("setSkin", "red", "blue"));
   TSMaterialList* materials = mShape->getShapeInstance()->getMaterialList();
   // After the skin is set, the instance must hold a material list of its own rather than the one
   // that came with the shape.
   ASSERT_TRUE(mShape->getShapeInstance()->mOwnMaterialList);
   EXPECT_STREQ((dir + "/red/red.blue.png").c_str(), materials->getMaterial(1).getName());
   EXPECT_TRUE(materials->getMaterial(1).isValid());
   EXPECT_STREQ((dir + "/red").c_str(), materials->getMaterial(0).getName())
      << "a material without an extension asks for the set's own name";
}

TEST_F(K2DShape3DTest, ClonesTakeTheShapeSettingsAndRestartTheAnimation)
{
   load();
   // The settings are moved off their defaults, so a setting the clone fails to take over shows up
   // as a difference.
   call("setDetailLevel", "1", "0.25");
   call("setShapeAngularVelocity", "0 0 90");
   call("setShapeOffset", "1 2 3");
   call("setShapeRotation", "0 90 0");
   call("setShapeScale", "1 2 3");
   // Starting at 0.5 makes the clone's position of 0 proof of a restart. The trigger flag and the
   // time scale are changed for the same reason: the clone must not inherit them.
   mShape->playAnimation("run", 0.5f, 0.0f);
   mShape->setTriggerActive(true);
   mShape->setTimeScale(2.0f);
   k2dShape3D* copy = dynamic_cast<k2dShape3D*>(mShape->clone());
   ASSERT_NE(nullptr, copy);
   ASSERT_TRUE(copy->hasShape());
   EXPECT_EQ(mShape->mShapeFile, copy->mShapeFile);
   EXPECT_EQ(1, copy->mDetailLevel);
   EXPECT_FLOAT_EQ(0.25f, copy->mIntraDetailLevel);
   EXPECT_EQ(mShape->mShapeAngularVelocity, copy->mShapeAngularVelocity);
   EXPECT_EQ(mShape->mShapeOffset, copy->mShapeOffset);
   EXPECT_EQ(mShape->mShapeRotation, copy->mShapeRotation);
   EXPECT_EQ(mShape->mShapeScale, copy->mShapeScale);
   EXPECT_STREQ("run", copy->mAnimationName);
   EXPECT_EQ(0.0f, copy->mAnimationThread->getPos()) << "the animation starts again";
   EXPECT_FALSE(copy->mTriggersActive);
   EXPECT_FLOAT_EQ(1.0f, copy->mAnimationThread->getTimeScale());
   // The test made the clone, so it also deletes it.
   copy->deleteObject();
}

TEST_F(K2DShape3DTest, TheBlockFollowsTheSceneObjectsBlock)
{
   load();
   mShape->setTriggerActive(true);
   mShape->setDetailLevel(1, 0.5f);
   call("setShapeAngularVelocity", "0 0 90");
   call("setShapeOffset", "1 2 3");
   call("setShapeScale", "1 2 3");
   const std::string bytes = saveBytes(mShape, 40);
   // A second id is needed because the object has already been saved under 40. The comparison
   // below also shows that the id itself leaves no trace in the bytes.
   const std::string head = sceneObjectPart(mShape, 41);
   const std::string name = mShape->mShapeFile;
   // The version is a four-byte number, low byte first. The explicit length is required, because a
   // plain string literal would end at its first zero byte.
   std::string block = std::string("2DS3") + std::string("\x01\x00\x00\x00", 4);
   // The name is preceded by its length in a single byte.
   block += (char)name.size();
   block += name;
   const unsigned char rest[] = {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe1, 0x2e, 0x65, 0x42,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb4, 0x42,
                                 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,
                                 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40};
   // Appended by size, since the array contains zero bytes that would end a C string early.
   block.append(reinterpret_cast<const char*>(rest), sizeof(rest));
   EXPECT_EQ(head + block, bytes);
   // Saving under 40 is still recognised as a repeat, although the scene object's part was written
   // under 41 in between.
   EXPECT_EQ("", saveBytes(mShape, 40)) << "the same id writes nothing";
}

TEST_F(K2DShape3DTest, ASavedSceneBringsTheShapeBack)
{
   load();
   mShape->setTriggerActive(true);
   mShape->setDetailLevel(1, 0.5f);
   // Sets both the orientation and the Euler angles, of which only the orientation is expected to
   // survive the stream.
   call("setShapeRotation", "30 60 10");
   call("setShapeAngularVelocity", "0 45 0");
   call("setShapeOffset", "1 2 3");
   call("setShapeScale", "1 2 3");
   k2dMemoryStream stream;
   ASSERT_TRUE(mScene->saveStream(stream, mScene->getNextSerialiseID(), 1));
   std::string bytes(stream.getBytes().begin(), stream.getBytes().end());

   k2dSceneGraph* other = makeRegistered<k2dSceneGraph>();
   // The stream reads from the string's buffer, so the string has to outlive it and stay
   // unmodified.
   MemStream in((U32)bytes.size(), bytes.data(), true, false);
   k2dSceneObject::tSerialiseList objects;
   ASSERT_TRUE(other->loadStream(in, objects));
   Vector<k2dSceneObject*> list;
   other->getSceneObjectList(list);
   k2dShape3D* loaded = nullptr;
   // The scene was saved with a single shape object, so the search by type is enough to find it.
   for (k2dSceneObject* object : list)
      if (k2dShape3D* found = dynamic_cast<k2dShape3D*>(object))
         loaded = found;
   ASSERT_NE(nullptr, loaded);
   ASSERT_TRUE(loaded->hasShape());
   // The orientation and angular velocity are compared with a small tolerance, whereas the offset
   // and scale must come back exactly.
   EXPECT_NEAR(mShape->mShapeOrientation.x, loaded->mShapeOrientation.x, 1e-6f);
   EXPECT_NEAR(mShape->mShapeOrientation.y, loaded->mShapeOrientation.y, 1e-6f);
   EXPECT_NEAR(mShape->mShapeOrientation.z, loaded->mShapeOrientation.z, 1e-6f);
   EXPECT_NEAR(mShape->mShapeOrientation.w, loaded->mShapeOrientation.w, 1e-6f);
   EXPECT_NEAR(mShape->mShapeAngularVelocity.z, loaded->mShapeAngularVelocity.z, 1e-6f);
   EXPECT_EQ(mShape->mShapeOffset, loaded->mShapeOffset);
   EXPECT_EQ(mShape->mShapeScale, loaded->mShapeScale);
   EXPECT_EQ(1, loaded->mDetailLevel);
   EXPECT_FLOAT_EQ(0.5f, loaded->mIntraDetailLevel);
   EXPECT_TRUE(loaded->mTriggersActive);
   EXPECT_STREQ("0.000000 0.000000 0.000000", Con::executef(loaded, 1, "getShapeRotation"))
      << "the Euler angles are not streamed";
   // The second scene was made by this test and is removed here, along with the need for the
   // loaded pointer.
   other->deleteObject();
}

TEST_F(K2DShape3DTest, RefusedAndCutBlocksChangeNothing)
{
   // A genuine scene object part goes in front of each handmade block, so the base class loads
   // normally and any refusal comes from the shape's own reader.
   const std::string head = sceneObjectPart(mShape, 50);
   // Writes tag, version, file name, trigger flag, detail level, intra-detail level, then four and
   // nine floats. Tag and version are parameters so that each can be spoiled alone.
   auto block = [](U32 tag, U32 version) {
      k2dBytes b;
      b.u32(tag).u32(version).text("shapes/box.dts").b(true).u32(1).f32(0.5f);
      for (int i = 0; i < 4; ++i)
         b.f32(i == 3 ? 57.29578f : 0.0f);
      // The scale is among these nine values. 2 differs from the default of 1, so a scale applied
      // too early is visible.
      for (int i = 0; i < 9; ++i)
         b.f32(2.0f);
      return b.data;
   };
   const U32 tag = k2dMakeStreamTag("2DS3");
   // The cut case keeps 40 bytes: 8 for tag and version, 15 for the name and its length, 1 for the
   // flag, 8 for the levels, and 8 more that end halfway through the four floats.
   struct Case
   {
      const char* what;
      std::string bytes;
      const char* warning;
   } cases[] = {
      {"wrong tag", block(k2dMakeStreamTag("2DSX"), 1), "k2dShape3D::loadStream() - Invalid Stream Header ID!"},
      {"version 2", block(tag, 2), "k2dShape3D::loadStream() - Could not find handler for Version 2!"},
      {"cut", block(tag, 1).substr(0, 40), nullptr},
   };
   for (const Case& c : cases)
   {
      // A new object for each case, so one case cannot hide what another left behind.
      k2dShape3D* target = addObject<k2dShape3D>();
      std::string copy = head + c.bytes;
      MemStream stream((U32)copy.size(), copy.data(), true, false);
      k2dSceneObject::tSerialiseList none;
      ConsoleCapture capture;
      EXPECT_FALSE(target->loadStream(stream, nullptr, none, true)) << c.what;
      // Cutting the block short requires no particular warning, just a false result.
      if (c.warning)
      {
         EXPECT_TRUE(hasLine(capture, c.warning)) << c.what;
      }
      // The cut block names an existing file and breaks off after it, yet no shape is loaded: the
      // fields are applied only once the block has been read to its end.
      EXPECT_FALSE(target->hasShape()) << c.what;
      EXPECT_EQ(Point3F(1, 1, 1), target->mShapeScale) << c.what;
   }

   // A missing shape file: the other fields still arrive.
   k2dShape3D* target = addObject<k2dShape3D>();
   k2dBytes b;
   b.u32(tag).u32(1).text("nowhere.dts").b(false).u32(0).f32(0.0f);
   for (int i = 0; i < 4; ++i)
      b.f32(i == 3 ? 57.29578f : 0.0f);
   for (int i = 0; i < 9; ++i)
      b.f32(2.0f);
   std::string copy = head + b.data;
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   k2dSceneObject::tSerialiseList none;
   // A file that cannot be found does not fail the load, so a scene with a missing shape can still
   // be read; the object just has no shape.
   EXPECT_TRUE(target->loadStream(stream, nullptr, none, true));
   EXPECT_FALSE(target->hasShape());
   EXPECT_EQ(Point3F(2, 2, 2), target->mShapeScale);
}
