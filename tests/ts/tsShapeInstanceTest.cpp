// Building shape instances from shape resources, their material lists,
// the collision-name check, IFL frames and the cross-fade between details.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dgl/textureTestSupport.h"
#include "platformLinux/consoleCapture.h"
#include "ts/instanceTestSupport.h"
#include "ts/tsMaterialList.h"

using namespace InstanceTests;
using namespace TextureTests;
using ShapeWriter::Shape;

namespace
{
// Each test gets its own resource environment and captured console. Shapes go through the resource
// manager instead of being built in memory, so instances take real locks and error messages carry
// the real file name.
class ShapeInstanceFiles : public ::testing::Test
{
protected:
   TextureEnvironment env;
   FileTests::ConsoleCapture console;

   void SetUp() override
   {
      // The flag is global, so it stays off for the whole test and TearDown has to turn it back on
      // for the tests that follow.
      gDGLRender = false;
      env.setUp();
      // load() depends on this registration, because it tells the manager which function builds an
      // object from a .dts file.
      ResourceManager->registerExtension(".dts", constructTSShape);
   }
   void TearDown() override
   {
      // The environment is taken down while rendering is still off, the reverse of the order in
      // SetUp.
      env.tearDown();
      gDGLRender = true;
   }

   // Writes the description to bytes, adds them under the given name and reads them back through
   // the manager. The returned handle holds a lock of its own, and callers test it before use
   // because a refused file gives an empty one.
   Resource<TSShape> load(const std::string& file, const Shape& s)
   {
      env.addFile(file, ShapeWriter::write(s));
      return Resource<TSShape>(ResourceManager->load(file.c_str()));
   }
};

/// Two detail levels: every object has a mesh for each.
Shape twoLevels(const std::vector<std::string>& objectNames, const std::vector<U32>& materialsPerMesh)
{
   // materialsPerMesh needs two entries per object, the first for detail 0 and the second for
   // detail 1. With objects a and b and {0, 1, 1, 0}, meshes 0 and 1 belong to a with materials 0
   // and 1, and meshes 2 and 3 to b with materials 1 and 0.
   Shape s;
   s.nodes.push_back({nameIndex(s, "root"), -1, -1, -1, -1});
   for (size_t i = 0; i < objectNames.size(); i++)
   {
      s.objects.push_back({nameIndex(s, objectNames[i]), 2, (S32)(2 * i), 0, -1, -1});
      s.objectStates.push_back({1.0f, 0, 0});
      for (U32 od = 0; od < 2; od++)
         s.meshes.push_back(ShapeWriter::stripMesh(3, materialsPerMesh[2 * i + od]));
   }
   s.subShapes.push_back({0, 0, 0, 1, (S32)objectNames.size(), 0});
   // Both levels name subshape 0 and differ in the object detail, 0 or 1, which picks the first or
   // second mesh of each object.
   s.details.push_back({nameIndex(s, "detail64"), 0, 0, 64.0f, -1, -1, 0});
   s.details.push_back({nameIndex(s, "detail16"), 0, 1, 16.0f, -1, -1, 0});
   return s;
}
}

TEST_F(ShapeInstanceFiles, OneRecordPerObjectDecalAndIflMaterial)
{
   // The frame list is added before the shape so that it can be found whenever the frames are
   // read.
   env.addFile("shapes/anim.ifl", "one\ntwo\n");
   Resource<TSShape> shape = load("shapes/ship.dts", ShapeWriter::assorted(24));
   ASSERT_TRUE(bool(shape));
   // Taken while the local handle already holds the shape, so a difference of one is the
   // instance's own lock.
   const S32 locks = shape.getEntry()->mLockCount;
   {
      // The inner scope destroys the instance before the last check, which then sees whether its
      // lock was given back.
      TSShapeInstance instance(shape, true);
      EXPECT_EQ(locks + 1, shape.getEntry()->mLockCount) << "the instance holds the shape";
      EXPECT_EQ((size_t)shape->objects.size(), instance.mMeshObjects.size());
      ASSERT_EQ(1u, instance.mDecalObjects.size());
      // The decal refers to its target by address inside mMeshObjects, so that vector must not
      // reallocate once the decals are set up.
      EXPECT_EQ(&instance.mMeshObjects[0], instance.mDecalObjects[0].targetObject);
      EXPECT_EQ(instance.mMeshObjects[0].nodeIndex, instance.mDecalObjects[0].nodeIndex);
      ASSERT_EQ(1u, instance.getIflMaterialInstances().size());
      EXPECT_EQ(&shape->iflMaterials[0], instance.getIflMaterialInstances()[0].iflMaterial);
      EXPECT_EQ(shape->materialList, instance.getMaterialList());
      EXPECT_EQ(MeshTexture, instance.getMaterialList()->getTextureType());
      EXPECT_TRUE(instance.getMaterialList()->getClamp());
      EXPECT_EQ(3, instance.getNumDetails());
      EXPECT_EQ(0, instance.getCurrentDetail());
      // The billboard level of size 0 is refused by name.
      bool refused = false;
      // A match at position 0 means the line has to begin with the error prefix; the rest of the
      // wording is left open apart from the file name.
      for (const std::string& line : console.lines())
         refused = refused || (line.find("error: ") == 0 && line.find("ship.dts") != std::string::npos);
      EXPECT_TRUE(refused);
   }
   EXPECT_EQ(locks, shape.getEntry()->mLockCount);
}

TEST_F(ShapeInstanceFiles, TheDetailMapLevelAndFlagsFollowTheMaterials)
{
   // Material 0 has detail map 2; material 1 has none.
   Shape s = twoLevels({"a", "b"}, {0, 1, 1, 0});
   ShapeWriter::Material withDetail, plain, grain;
   withDetail.name = "rock";
   withDetail.detailMap = 2;
   plain.name = "wood";
   grain.name = "grain";
   // The order fixes the indices: rock is 0, wood 1 and grain 2, so rock's detailMap of 2 points
   // at grain.
   s.materials = {withDetail, plain, grain};
   Resource<TSShape> shape = load("shapes/rock.dts", s);
   ASSERT_TRUE(bool(shape));
   TSShapeInstance instance(shape, true);
   // Meshes 0 to 3 use materials 0, 1, 1 and 0, so only meshes 0 and 3 have a detail map. Mesh 3
   // is b's mesh for detail 1, which makes 1 the highest level that needs detail maps.
   EXPECT_EQ(1, instance.mMaxDetailMapDL);
   EXPECT_TRUE(shape->meshes[0]->getFlags(TSMesh::HasDetailTexture));
   EXPECT_FALSE(shape->meshes[1]->getFlags(TSMesh::HasDetailTexture));
   EXPECT_FALSE(shape->meshes[2]->getFlags(TSMesh::HasDetailTexture));
   EXPECT_TRUE(shape->meshes[3]->getFlags(TSMesh::HasDetailTexture));

   TSShapeInstance bare(shape, false);
   EXPECT_EQ(-1, bare.mMaxDetailMapDL) << "no materials, no detail maps";
   EXPECT_EQ(nullptr, bare.getMaterialList());
}

TEST_F(ShapeInstanceFiles, CollisionMeshNamesAreChecked)
{
   // Four objects with two levels need eight material entries. Only KeelPlate is to be reported:
   // LOSx passes without the full LOSCol, and colLower passes in spite of its lower-case c.
   Shape s = twoLevels({"ColBox", "KeelPlate", "LOSx", "colLower"}, {0, 0, 0, 0, 0, 0, 0, 0});
   // Renaming the second level makes it a collision level, so the names are checked against index
   // 1 and not the first level.
   s.details[1].nameIndex = nameIndex(s, "Collision-1");
   ShapeWriter::Material m;
   m.name = "base";
   s.materials = {m};
   Resource<TSShape> shape = load("shapes/crate.dts", s);
   ASSERT_TRUE(bool(shape));
   // Messages from loading must not count towards the single line expected below.
   console.clear();
   TSShapeInstance instance(shape, false);
   // The resource's path comes without its extension, so the expected text adds .dts itself.
   const std::string expected = std::string("error: ") + shape.getFilePath() +
                                ".dts - Collision mesh names should start with Col or LOSCol, encountered 'KeelPlate' in "
                                "detail level 1";
   ASSERT_EQ(1u, console.lines().size());
   EXPECT_EQ(expected, console.lines()[0]);
}

TEST_F(ShapeInstanceFiles, MaterialListsKeepTextureCountsBalanced)
{
   env.addFile("shapes/base.png", flatPng(4, 4, ColorI(200, 0, 0)));
   Shape s = chain(2);
   Resource<TSShape> shape = load("shapes/box.dts", s);
   ASSERT_TRUE(bool(shape));
   TSShapeInstance instance(shape, true);
   TextureObject* texture = shape->materialList->getMaterial(0).getObject();
   ASSERT_NE(nullptr, texture);
   // The baseline includes the lock held through the shape's own list, so later differences come
   // from the clone.
   const S32 locks = texture->lockCount;

   // Cloning makes a list the instance owns, and the copy takes one more lock on the texture it
   // shares with the original.
   instance.cloneMaterialList();
   ASSERT_NE(shape->materialList, instance.getMaterialList());
   EXPECT_TRUE(instance.mOwnMaterialList);
   EXPECT_EQ(locks + 1, texture->lockCount);
   TSMaterialList* clone = instance.getMaterialList();
   instance.cloneMaterialList();
   EXPECT_EQ(clone, instance.getMaterialList()) << "an owned list is not cloned again";

   // From here the pointer in clone is dead. The shape's list is only borrowed, so the owner flag
   // has to go off or the instance would delete a list that belongs to the shape.
   instance.setMaterialList(shape->materialList);   // the clone is deleted
   EXPECT_FALSE(instance.mOwnMaterialList);
   EXPECT_EQ(locks, texture->lockCount);

   instance.cloneMaterialList();
   EXPECT_EQ(locks + 1, texture->lockCount);
   // Setting null has to free an owned list too, or its texture lock would stay behind.
   instance.setMaterialList(nullptr);
   EXPECT_EQ(locks, texture->lockCount);
}

TEST_F(ShapeInstanceFiles, IflFramesFollowTheOffTimes)
{
   env.addFile("shapes/anim.ifl", "a\nb\nc\n");
   Shape s = chain(1);
   ShapeWriter::Material anim;
   anim.name = "anim.ifl";
   anim.flags = TSMaterialList::IflMaterial;
   s.materials.push_back(anim);
   // The record names material slot 1, so the material appended above has to land there. Its frame
   // count of 0 is filled in from the frame list, as the check for 3 shows.
   s.iflMaterials.push_back({nameIndex(s, "anim.ifl"), 1, 0, 0, 0});
   SequenceSpec spec;
   spec.name = "flicker";
   // The sequence's start time is added to the thread's own time when the IFL frame is chosen.
   spec.toolBegin = 0.2f;
   spec.ifls = {0};
   const S32 flicker = addSequence(s, spec);
   Resource<TSShape> shape = load("shapes/lamp.dts", s);
   ASSERT_TRUE(bool(shape));
   TSShapeInstance instance(shape, true);
   const TSShape::IflMaterial& ifl = shape->iflMaterials[0];
   ASSERT_EQ(3, ifl.numFrames);
   // Off times are running end times, not lengths: frame 0 ends at 0.1, frame 1 at 0.3 and frame 2
   // at 0.6, where the cycle starts again. They replace the loaded values so that the frames have
   // uneven lengths.
   const F32 offTimes[3] = {0.1f, 0.3f, 0.6f};
   for (S32 k = 0; k < 3; k++)
      shape->iflFrameOffTimes[ifl.firstFrameOffTimeIndex + k] = offTimes[k];

   TSThread* th = instance.addThread();
   struct Case
   {
      // The time is 0.2 plus the position, as the sequence lasts one second. Position 0.65 gives
      // 0.85, less the cycle of 0.6 is 0.25, which lies between 0.1 and 0.3 and so in frame 1.
      F32 pos;
      S32 frame;
   } cases[] = {
      {0.0f, 1},    // t 0.2
      {0.3f, 2},    // t 0.5: the last frame
      {0.5f, 0},    // t 0.7 wraps to 0.1
      {0.65f, 1},   // t 0.85 wraps to 0.25
   };
   for (const Case& c : cases)
   {
      // setSequence only places the thread; the frame is read after animate() has worked it out.
      instance.setSequence(th, flicker, c.pos);
      instance.animate();
      EXPECT_EQ(c.frame, instance.getIflMaterialInstances()[0].frame) << "pos " << c.pos;
   }
}

//---------------------------------------------------------------- cross-fade

namespace
{
// One recorded draw. The fade value is compared only where the override is expected to be on.
struct Drawn
{
   S32 dl;
   F32 intra;
   bool fadeOverride;
   F32 fadeValue;
};

/// Records the detail draws instead of drawing.
class RecordingInstance : public TSShapeInstance
{
public:
   using TSShapeInstance::render;
   // Kept in call order, so a test can see that the next level is drawn before the current one.
   std::vector<Drawn> drawn;

   // The shape is passed as a plain pointer without a resource handle, so the caller must keep it
   // alive longer than the instance.
   explicit RecordingInstance(TSShape* shape) : TSShapeInstance(shape, false) {}
   // The render() without arguments chooses the levels and fades and then calls this overload,
   // which notes the fade state at that moment. The using declaration keeps the other overloads
   // visible here.
   void render(S32 dl, F32 intra, const Point3F*) override
   {
      if (dl != -1)
         drawn.push_back({dl, intra, fadeOverride, fadeValue});
   }
};

Shape threeLevels()
{
   // The two added levels reuse the same subshape and object detail as the first; only their sizes
   // matter, since nothing is really drawn.
   Shape s = chain(1);
   s.details.push_back({nameIndex(s, "detail32"), 0, 0, 32.0f, -1, -1, 0});
   s.details.push_back({nameIndex(s, "detail8"), 0, 0, 8.0f, -1, -1, 0});
   return s;
}
}

TEST(ShapeInstanceCrossFade, LevelsFadeAsTheAlphaRangesSay)
{
   std::unique_ptr<TSShape> shape = ShapeTests::readShape(threeLevels());
   ASSERT_TRUE(shape);
   // With both ranges at 0.25, above 0.5 only the current level is drawn. From 0.5 down to 0.25
   // the next level fades in behind it, and below 0.25 the current level fades out over a full
   // next level.
   shape->alphaIn[0] = 0.25f;
   shape->alphaOut[0] = 0.25f;

   struct Case
   {
      F32 intra;
      F32 save;          // 1: no fade override
      F32 nextSize;      // the next level's size
      std::vector<Drawn> expected;
   };
   const F32 s8 = 0.8f;
   // At intra 0.4 the next level's fade is (0.5 - 0.4) / 0.25 = 0.4; at 0.1 the current level's is
   // 0.1 / 0.25 = 0.4. A fade already set by the caller multiplies both draws, so 0.8 turns these
   // into 0.32.
   const Case cases[] = {
      {0.6f, 1.0f, 32.0f, {{0, 0.6f, false, 1.0f}}},
      {0.4f, 1.0f, 32.0f, {{1, 0.0f, true, 0.4f}, {0, 0.4f, false, 1.0f}}},
      {0.1f, 1.0f, 32.0f, {{1, 0.0f, false, 1.0f}, {0, 0.1f, true, 0.4f}}},
      {0.4f, s8, 32.0f, {{1, 0.0f, true, 0.4f * s8}, {0, 0.4f, true, s8}}},
      {0.1f, s8, 32.0f, {{1, 0.0f, true, s8}, {0, 0.1f, true, 0.4f * s8}}},
      // No usable next level: nothing behind, the fade still applies.
      {0.1f, 1.0f, 0.0f, {{0, 0.1f, true, 0.4f}}},
      {0.4f, 1.0f, -1.0f, {{0, 0.4f, false, 1.0f}}},
   };
   for (const Case& c : cases)
   {
      // The shape is shared by all the cases, so each one sets the next level's size again.
      shape->details[1].size = c.nextSize;
      RecordingInstance instance(shape.get());
      instance.setCurrentDetail(0, c.intra);
      instance.fadeOverride = c.save < 0.99f;
      instance.fadeValue = c.save;
      instance.render();
      ASSERT_EQ(c.expected.size(), instance.drawn.size()) << "intra " << c.intra << " save " << c.save;
      for (size_t i = 0; i < c.expected.size(); i++)
      {
         const Drawn& e = c.expected[i];
         const Drawn& d = instance.drawn[i];
         EXPECT_EQ(e.dl, d.dl) << "intra " << c.intra << " draw " << i;
         EXPECT_FLOAT_EQ(e.intra, d.intra) << "intra " << c.intra << " draw " << i;
         EXPECT_EQ(e.fadeOverride, d.fadeOverride) << "intra " << c.intra << " draw " << i;
         if (e.fadeOverride)
         {
            EXPECT_NEAR(e.fadeValue, d.fadeValue, 1e-5f) << "intra " << c.intra << " draw " << i;
         }
      }
      // render() changes the override between draws and has to leave it as the caller set it.
      EXPECT_EQ(c.save < 0.99f, instance.fadeOverride);
   }
}

TEST(ShapeInstanceCrossFade, EdgesOfTheDetailChoice)
{
   std::unique_ptr<TSShape> shape = ShapeTests::readShape(threeLevels());
   ASSERT_TRUE(shape);
   {
      // Alpha-in and alpha-out 0 at intra 0: both levels, neither faded.
      shape->alphaIn[0] = shape->alphaOut[0] = 0.0f;
      // Dividing the intra value by a range of 0 would have no usable result, so this case has to
      // come out at full strength.
      RecordingInstance instance(shape.get());
      instance.setCurrentDetail(0, 0.0f);
      instance.render();
      ASSERT_EQ(2u, instance.drawn.size());
      EXPECT_EQ(1, instance.drawn[0].dl);
      EXPECT_FALSE(instance.drawn[0].fadeOverride);
      EXPECT_EQ(0, instance.drawn[1].dl);
      EXPECT_FALSE(instance.drawn[1].fadeOverride);
      EXPECT_FALSE(instance.fadeOverride);
   }
   {
      // An override at 0.995 comes back off: it is on only below 0.99.
      shape->alphaIn[0] = shape->alphaOut[0] = 0.25f;
      RecordingInstance instance(shape.get());
      // Intra 0.1 takes the fading path, so the override is changed and put back. The value 0.995
      // counts as full strength.
      instance.setCurrentDetail(0, 0.1f);
      instance.fadeOverride = true;
      instance.fadeValue = 0.995f;
      instance.render();
      EXPECT_FALSE(instance.fadeOverride);
   }
   {
      RecordingInstance instance(shape.get());
      instance.setCurrentDetail(-1);
      instance.render();
      EXPECT_TRUE(instance.drawn.empty());
      // The intra value is clamped to 0 to 1, so 1.7 is kept as 1 and -0.3 as 0, while the level
      // itself is unchanged.
      instance.setCurrentDetail(2, 1.7f);
      EXPECT_EQ(2, instance.getCurrentDetail());
      EXPECT_FLOAT_EQ(1.0f, instance.getCurrentIntraDetail());
      instance.setCurrentDetail(2, -0.3f);
      EXPECT_FLOAT_EQ(0.0f, instance.getCurrentIntraDetail());
   }
}
