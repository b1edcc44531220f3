// The scene object's "2DSO" block: the written layout against bytes built
// here from the stream table, round trips, the serialise-id rule, the older
// versions and refused or cut streams that must leave the object untouched.

#include <gtest/gtest.h>

#include <string>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamFrame.h"
#include "core/memStream.h"
#include "k2dSceneGraphTestSupport.h"
#include "k2dStreamTestSupport.h"

namespace
{
std::string saveBytes(k2dSceneObject* object, U32 id, U32 key, bool* result = nullptr)
{
   k2dMemoryStream stream;
   const bool ok = object->saveStream(stream, id, key);
   if (result)
      *result = ok;
   return std::string(stream.getBytes().begin(), stream.getBytes().end());
}

bool loadBytes(k2dSceneObject* object, const std::string& bytes, k2dSceneObject::tSerialiseList list = {},
               bool keepDrawOrder = false)
{
   std::string copy = bytes;
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   return object->loadStream(stream, nullptr, list, keepDrawOrder);
}

/// The body's own block, written under a fresh id.
std::string bodyBytes(k2dSceneObject* object)
{
   k2dMemoryStream stream;
   object->getParentPhysics().saveStream(stream, 0xFFFF0000u, 0);
   return std::string(stream.getBytes().begin(), stream.getBytes().end());
}

/// Every streamed item of the object away from its default.
void makeBusy(k2dSceneObject* o)
{
   o->mIntegrated = true;
   o->setEnabled(false);
   o->setPaused(true);
   o->setVisible(false);
   o->setMountRotation(30.0f);
   o->setFlip(true, true);
   o->mSortPoint = k2dVector(0.25f, -0.5f);
   o->setLayer(7);
   o->setGraphGroup(9);
   o->setLifetime(12.5f);
   o->setWorldLimit(k2dSceneObject::WORLD_LIMIT_CLAMP, k2dVector(-50.0f, -40.0f), k2dVector(50.0f, 40.0f), true);
   o->setAutoMountRotation(45.0f);
   o->setCollisionActive(true, true);
   o->mCollisionPhysicsSend = false;
   o->mCollisionPhysicsReceive = false;
   o->mCollisionLayers = 0xF0F0u;
   o->mCollisionGroups = 0x0303u;
   o->mCollisionCallback = true;
   o->mCollisionSuppress = true;
   o->mBlending = false;
   o->mSrcBlendFactor = 0x0300;
   o->mDstBlendFactor = 0x0301;
   o->setBlendColour(ColorF(0.5f, 0.5f, 0.5f, 1.0f));
   o->mDrawOrder = 77;
   o->mUseMouseEvents = true;
}

/// The mount block's values.
struct MountBlock
{
   U32 parentKey;
   k2dVector offset;
   F32 force;
   bool track;
   F32 preRotation;
   bool owned, inherit;
};

/// A busy object's block of a version, laid out from the stream table.
std::string busyBlock(U32 key, S32 version, const std::string& body, const MountBlock* mount = nullptr)
{
   k2dBytes e;
   e.u32(key).u32(k2dMakeStreamTag("2DSO")).s32(version);
   e.b(true).b(false);
   if (version >= 10)
      e.b(true);
   e.b(false).f32(30.0f).b(true).b(true);
   if (version >= 11)
      e.f32(0.25f).f32(-0.5f);
   e.u32(7).u32(9).f32(12.5f).s32(4).f32(-50.0f).f32(-40.0f).f32(50.0f).f32(40.0f).b(true);
   e.f32(45.0f).b(true).b(true).b(false).b(false).u32(0xF0F0u).u32(0x0303u).b(true).b(true);
   e.b(false).s32(0x0300).s32(0x0301);
   e.data += std::string("\x80\x80\x80\xff", 4);
   e.s32(77);
   if (version >= 9)
      e.b(true);
   e.data += body;
   e.b(mount != nullptr);
   if (mount)
   {
      e.u32(mount->parentKey).f32(mount->offset.x).f32(mount->offset.y).f32(mount->force).b(mount->track);
      if (version >= 9)
         e.f32(mount->preRotation);
      e.b(mount->owned).b(mount->inherit);
   }
   return e.data;
}

class K2DSceneObjectStream : public K2DSceneGraphFixture
{
protected:
   k2dSceneObject* fresh() { return makeRegistered<k2dSceneObject>(); }
};

TEST_F(K2DSceneObjectStream, UnmountedBlockMatchesTheTable)
{
   k2dSceneObject* object = fresh();
   makeBusy(object);
   const std::string body = bodyBytes(object);
   // The body of a fresh object is the default body of its own golden file.
   EXPECT_EQ(readFile(std::string(KORVANE_TEST_DATA) + "/K2D/defaultBody.2dpm"), body);

   const std::string bytes = saveBytes(object, 3, 1);
   EXPECT_EQ(busyBlock(1, 11, body), bytes);
   EXPECT_EQ(1u, object->mSerialiseKey);

   // Loading the bytes and saving again gives the same bytes.
   k2dSceneObject* copy = fresh();
   ASSERT_TRUE(loadBytes(copy, bytes));
   EXPECT_EQ(bytes, saveBytes(copy, 3, 1));
   EXPECT_FALSE(copy->isEnabled());
   EXPECT_TRUE(copy->mPaused);
   EXPECT_EQ(7u, copy->getLayer());
   EXPECT_EQ(1u << 7, copy->getLayerMask());
   EXPECT_EQ(77, copy->mDrawOrder);
   // A blend colour goes through bytes.
   EXPECT_FLOAT_EQ(128.0f / 255.0f, copy->mBlendColour.red);
   EXPECT_FLOAT_EQ(128.0f / 255.0f, copy->mBlendColour.blue);
   EXPECT_FLOAT_EQ(1.0f, copy->mBlendColour.alpha);
   EXPECT_FALSE(copy->mUsesPhysics);
}

TEST_F(K2DSceneObjectStream, MountedBlockMatchesTheTableAndMountsByKey)
{
   k2dSceneObject* parent = addObject();
   k2dSceneObject* child = addObject();
   makeBusy(child);
   child->setRotation(20.0f);
   ASSERT_GE(child->mount(parent, k2dVector(1.0f, 2.0f), 5.0f, false, false, false, false), 0);
   ASSERT_FLOAT_EQ(20.0f, child->mMountPreRotation);

   const std::string parentBytes = saveBytes(parent, 3, 5);
   const std::string bytes = saveBytes(child, 3, 6);
   const MountBlock mount = {5, k2dVector(1.0f, 2.0f), 5.0f, false, 20.0f, false, false};
   EXPECT_EQ(busyBlock(6, 11, bodyBytes(child), &mount), bytes);

   // Read back in a scene with the parent read first: mounted again, and the
   // same bytes come out.
   k2dSceneObject* newParent = addObject();
   k2dSceneObject* newChild = addObject();
   k2dSceneObject::tSerialiseList list;
   ASSERT_TRUE(loadBytes(newParent, parentBytes, list));
   list.push_back(newParent);
   ASSERT_TRUE(loadBytes(newChild, bytes, list));
   EXPECT_EQ(newParent, newChild->getMountedParent());
   EXPECT_EQ(bytes, saveBytes(newChild, 4, 6));

   // Without the parent among the objects read the object stays unmounted
   // and its clip boxes are at its loaded place.
   k2dSceneObject* plainChild = addObject();
   ASSERT_GE(plainChild->mount(parent, k2dVector(0.5f, 0.5f), 0.0f, true, false, true, true), 0);
   k2dSceneObject* loose = addObject();
   loose->setPosition(k2dVector(900.0f, 900.0f));
   loose->updateSpatialConfig(true);
   ASSERT_TRUE(loadBytes(loose, saveBytes(plainChild, 5, 7)));
   EXPECT_EQ(nullptr, loose->getMountedParent());
   const k2dVector at = loose->getParentPhysics().getPosition();
   EXPECT_NEAR(at.x, loose->getWorldClipRectangle().point.x + loose->getWorldClipRectangle().extent.x / 2, 0.01f);
   EXPECT_NEAR(at.y, loose->getWorldClipRectangle().point.y + loose->getWorldClipRectangle().extent.y / 2, 0.01f);
}

TEST_F(K2DSceneObjectStream, TheSameSerialiseIdWritesOnce)
{
   k2dSceneObject* object = fresh();
   EXPECT_FALSE(saveBytes(object, 3, 1).empty());
   bool ok = false;
   EXPECT_EQ("", saveBytes(object, 3, 1, &ok));
   EXPECT_TRUE(ok);
   EXPECT_FALSE(saveBytes(object, 4, 1).empty());
   // A new object remembers no save's id.
   EXPECT_FALSE(saveBytes(fresh(), 3, 1).empty());
}

TEST_F(K2DSceneObjectStream, OlderVersionsLoadWithTheirOmissions)
{
   k2dSceneObject* parent = addObject();
   parent->mSerialiseKey = 5;
   k2dSceneObject* source = addObject();
   makeBusy(source);
   source->setRotation(10.0f);
   const std::string body = bodyBytes(source);
   const MountBlock mount = {5, k2dVector(1.0f, 2.0f), 0.0f, false, 33.0f, true, false};

   for (S32 version : {8, 9, 10})
   {
      SCOPED_TRACE(version);
      k2dSceneObject* object = addObject();
      object->mSortPoint = k2dVector(3.0f, 4.0f);
      Con::setVariable("$pref::K2D::warnFileDeprecated", "1");
      ConsoleCapture capture;
      ASSERT_TRUE(loadBytes(object, busyBlock(2, version, body, &mount), {parent}));
      EXPECT_EQ(version == 8, hasLine(capture, "k2dSceneObject::loadStream() - Loading Deprecated Version 8! (Save "
                                               "as higher version!)"));
      EXPECT_EQ(version >= 10, object->mPaused);
      EXPECT_EQ(version >= 9, object->mUseMouseEvents);
      EXPECT_EQ(3.0f, object->mSortPoint.x);
      EXPECT_EQ(parent, object->getMountedParent());
      // The pre-rotation is restored before mounting from version 9 on.
      EXPECT_FLOAT_EQ(version >= 9 ? 33.0f : 10.0f, object->mMountPreRotation);
      EXPECT_EQ(7u, object->getLayer());
   }

   // Without the preference the deprecated version loads silently.
   Con::setVariable("$pref::K2D::warnFileDeprecated", "0");
   ConsoleCapture quiet;
   ASSERT_TRUE(loadBytes(addObject(), busyBlock(2, 8, body)));
   EXPECT_TRUE(quiet.texts().empty());
}

TEST_F(K2DSceneObjectStream, RefusedAndCutStreamsApplyNothing)
{
   k2dSceneObject* source = fresh();
   makeBusy(source);
   const std::string good = saveBytes(source, 3, 9);

   k2dSceneObject* object = fresh();
   const std::string before = saveBytes(object, 100, 1);

   struct Case
   {
      const char* name;
      std::string bytes;
      const char* warning;
   };
   std::string wrongTag = good;
   wrongTag[4] = 'X';
   std::string version12 = good;
   version12[8] = 12;
   const Case cases[] = {
      {"tag", wrongTag, "k2dSceneObject::loadStream() - Invalid Stream Header ID!"},
      {"version", version12, "k2dSceneObject::loadStream() - Could not find handler for Version 12!"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_FALSE(loadBytes(object, c.bytes)) << c.name;
      EXPECT_TRUE(hasLine(capture, c.warning)) << c.name;
   }
   // Every cut before the mount block (the last byte is the mounted flag).
   for (size_t length = 0; length + 1 < good.size(); ++length)
      EXPECT_FALSE(loadBytes(object, good.substr(0, length))) << length;
   EXPECT_EQ(before, saveBytes(object, 101, 1));
   EXPECT_EQ(1u, object->mSerialiseKey);

   // Any non-zero byte reads as true.
   std::string loud = good;
   loud[12] = 7;   // the integrated flag
   ASSERT_TRUE(loadBytes(object, loud));
   EXPECT_TRUE(object->mIntegrated);
}

TEST_F(K2DSceneObjectStream, KeepDrawOrderReadsButDoesNotApply)
{
   k2dSceneObject* source = fresh();
   makeBusy(source);
   k2dSceneObject* object = fresh();
   object->mDrawOrder = 3;
   ASSERT_TRUE(loadBytes(object, saveBytes(source, 3, 1), {}, true));
   EXPECT_EQ(3, object->mDrawOrder);
   EXPECT_EQ(7u, object->getLayer());
}
}

namespace
{
TEST_F(K2DSceneObjectStream, KeysAreFoundOnlyAmongLiveObjects)
{
   k2dSceneObject* first = fresh();
   k2dSceneObject* second = fresh();
   first->mSerialiseKey = 4;
   second->mSerialiseKey = 4;
   k2dSceneObject::tSerialiseList list = {first, second};
   EXPECT_EQ(first, k2dSceneObject::findSerialiseKey(4, list));
   // A script deleted the first meanwhile: the list lets go of it.
   first->deleteObject();
   EXPECT_EQ(second, k2dSceneObject::findSerialiseKey(4, list));
   EXPECT_EQ(nullptr, k2dSceneObject::findSerialiseKey(5, list));
}
}
