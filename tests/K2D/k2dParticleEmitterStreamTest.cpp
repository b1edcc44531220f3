// The emitter's "2DPE" block: its golden start, byte-exact round trips with
// live particles in their order, the older versions, refused and cut
// streams, and the copy an effect makes.

#include "k2dParticleTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dStreamTestSupport.h"
#include "core/memStream.h"
#include "platform/platformFileIO.h"

namespace
{
using Node = k2dParticleEmitter::tParticleNode;

// Saves emitters to byte vectors, which the tests compare, cut or alter before loading them into
// fresh emitters. The edits rely on the block's layout, so a change to the format needs the
// offsets here changed too.
class K2DParticleStreamTest : public K2DParticleFixture
{
protected:
   // The caller picks the serialise id, and it must differ from the emitter's last one, or the
   // result is empty.
   std::vector<U8> save(k2dParticleEmitter* emitter, U32 id)
   {
      k2dMemoryStream stream;
      EXPECT_TRUE(emitter->saveStream(stream, id, 1));
      return stream.getBytes();
   }

   bool load(k2dParticleEmitter* emitter, const std::vector<U8>& bytes)
   {
      // The copy gives the stream a writable buffer and leaves the caller's bytes as they were, so
      // the same vector can be compared or loaded again.
      std::vector<U8> copy = bytes;
      MemStream stream((U32)copy.size(), copy.empty() ? nullptr : copy.data(), true, false);
      return emitter->loadStream(stream, mScene, nullptr, true);
   }

   // Makes an emitter with its graphs set up, and notes it in mMade for deletion. A test must not
   // delete it itself, as TearDown() would then use a dead pointer.
   k2dParticleEmitter* freshEmitter()
   {
      k2dParticleEmitter* other = makeRegistered<k2dParticleEmitter>();
      other->initialise(mParent);
      mMade.push_back(other);
      return other;
   }

   // The emitters were initialised with the fixture's parent effect, so they go before the base
   // class takes its objects down.
   void TearDown() override
   {
      for (k2dParticleEmitter* e : mMade)
         e->deleteObject();
      K2DParticleFixture::TearDown();
   }

   /// The byte offset of the first block after the 32 graphs.
   static size_t afterGraphs(const std::vector<U8>& bytes)
   {
      // Skips the tag, the version and the graph count, four bytes each.
      size_t at = 12;
      for (int g = 0; g < 32; ++g)
      {
         at += 1 + bytes[at];                // name
         S32 keys = 0;
         // A graph's tag, version and six floats come before its key count, and each key takes 8
         // bytes. The first graph's name has 17 characters, so it starts at 12 + 1 + 17 = 30, and
         // with one key it ends at 30 + 32 + 4 + 8 = 74.
         const size_t countAt = at + 4 + 4 + 4 * 6;
         std::memcpy(&keys, &bytes[countAt], 4);
         at = countAt + 4 + 8 * (size_t)keys;
      }
      return at;
   }

   std::vector<k2dParticleEmitter*> mMade;
};
} // namespace

TEST_F(K2DParticleStreamTest, TheBlockStartsWithTheGraphsByName)
{
   const U8 golden[] = {0x32, 0x44, 0x50, 0x45, 0x03, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x11};
   const std::vector<U8> bytes = save(mEmitter, 5);
   // The checks below read up to byte 74, so a shorter block has to end the test here.
   ASSERT_GT(bytes.size(), 74u);
   EXPECT_EQ(std::vector<U8>(golden, golden + sizeof(golden)), std::vector<U8>(bytes.begin(), bytes.begin() + 13));
   EXPECT_EQ("particlelife_base", std::string(bytes.begin() + 13, bytes.begin() + 30));
   const U8 graph[] = {0x32, 0x44, 0x47, 0x46, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80,
                       0x3f, 0x00, 0x00, 0x7a, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7a, 0x44, 0x00, 0x00,
                       0x00, 0x40, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40};
   EXPECT_EQ(std::vector<U8>(graph, graph + sizeof(graph)), std::vector<U8>(bytes.begin() + 30, bytes.begin() + 74));
   // No particles: the block ends with a count of 0.
   EXPECT_EQ(std::vector<U8>(4, 0), std::vector<U8>(bytes.end() - 4, bytes.end()));

   // The same serialise id writes nothing.
   k2dMemoryStream again;
   // The emitter was last saved under id 5, so this save succeeds without writing a byte.
   EXPECT_TRUE(mEmitter->saveStream(again, 5, 1));
   EXPECT_TRUE(again.getBytes().empty());
}

// Changes many settings, so that a field lost or read in the wrong order shows up when the loaded
// emitter is saved again and compared.
TEST_F(K2DParticleStreamTest, RoundTripsKeepSettingsGraphsAndParticlesInOrder)
{
   mEmitter->setEmitterName("sparks");
   mEmitter->setEmitterType(k2dParticleEmitter::AREA);
   mEmitter->setParticleOrientation(k2dParticleEmitter::RANDOM);
   mEmitter->setFixedForceAngle(33.0f);
   mEmitter->setIntenseParticles(true);
   mEmitter->setBlending(true, 1, 1);
   mEmitter->setEmitterCollisionStatus(false);
   mEmitter->mSpin.mBase.addDataKey(500.0f, 90.0f);
   mEmitter->mColourRed.mBase.addDataKey(0.5f, 0.25f);
   mEmitter->selectGraph("spin_base");
   flat(mEmitter->mQuantity.mBase, 300.0f);
   // Six steps of 0.016 seconds at 300 particles a second make about 28, comfortably over the 20
   // asked for below.
   integrate(0.016f, 6);
   ASSERT_GT(mEmitter->getActiveParticleCount(), 20u);
   const std::vector<U8> first = save(mEmitter, 5);

   k2dParticleEmitter* other = freshEmitter();
   ASSERT_TRUE(load(other, first));
   // The two saves use the ids 5 and 6 and must still be equal, so the id is not part of the
   // block.
   EXPECT_EQ(first, save(other, 6));
   EXPECT_STREQ("sparks", other->getEmitterName());
   EXPECT_EQ(&other->mSpin.mBase, other->getSelectedGraph());
   EXPECT_FALSE(other->getEmitterCollisionStatus());
   ASSERT_EQ(mEmitter->getActiveParticleCount(), other->getActiveParticleCount());
   // Same order, and resting where they were (no flash at the effect).
   Node* a = mEmitter->getFirstParticle();
   Node* b = other->getFirstParticle();
   // Watching the end of one list is enough, because the counts were asserted equal just before.
   for (; a != mEmitter->getParticleListEnd(); a = a->mNextNode, b = b->mNextNode)
   {
      EXPECT_EQ(a->mPosition, b->mPosition);
      EXPECT_EQ(b->mPosition, b->mPreTickPosition);
      EXPECT_EQ(b->mPosition, b->mRenderTickPosition);
      EXPECT_EQ(a->mAge, b->mAge);
   }
}

TEST_F(K2DParticleStreamTest, OlderVersionsLeaveTheMissingFieldsAlone)
{
   // The stored values differ from those the loading emitters hold, so it can be told whether a
   // field was read or left alone.
   mEmitter->setBlending(false, 1, 0x0303);
   mEmitter->setEmitterCollisionStatus(false);
   std::vector<U8> v3 = save(mEmitter, 5);
   const size_t tail = afterGraphs(v3);
   // After the graphs: selected flag, name, corners, ... the second paused flag.
   const size_t name = tail + 1;
   // Adds up the widths of the stored fields: the name with its length byte, 32 bytes for four
   // corners of two floats, then 58 bytes of fixed fields. A field added or widened before this
   // point moves the offset.
   const size_t secondPaused = name + 1 + v3[name] + 32 + 4 + 1 + 1 + 8 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 8 + 7;
   const size_t blending = secondPaused + 1;

   std::vector<U8> v2 = v3;
   v2[4] = 2;
   // Nine bytes of blending, a flag and two four-byte factors, come before the collision status.
   // Version 1 is cut from version 2, so it lacks both.
   v2.erase(v2.begin() + (long)(blending + 9));   // the collision status
   std::vector<U8> v1 = v2;
   v1[4] = 1;
   v1.erase(v1.begin() + (long)blending, v1.begin() + (long)(blending + 9));

   k2dParticleEmitter* other = freshEmitter();
   other->setEmitterCollisionStatus(true);
   ASSERT_TRUE(load(other, v2));
   EXPECT_TRUE(other->getEmitterCollisionStatus());
   EXPECT_FALSE(other->getBlending());
   EXPECT_EQ(0x0303, other->getDstBlendFactor());

   k2dParticleEmitter* older = freshEmitter();
   older->setBlending(true, 0x0302, 1);
   Con::setBoolVariable("$pref::K2D::warnFileDeprecated", true);
   {
      ConsoleCapture capture;
      ASSERT_TRUE(load(older, v1));
      EXPECT_TRUE(hasLine(capture,
                          "k2dParticleEmitter::loadStream() - Loading Deprecated Version 1! (Save as higher version!)"));
   }
   // Turned off again because a console variable outlives the test.
   Con::setBoolVariable("$pref::K2D::warnFileDeprecated", false);
   EXPECT_TRUE(older->getBlending());
   EXPECT_EQ(0x0302, older->getSrcBlendFactor());
   EXPECT_EQ(1, older->getDstBlendFactor());
   EXPECT_TRUE(older->getEmitterCollisionStatus());
}

TEST_F(K2DParticleStreamTest, CornersComeBackAsStoredAndBadStreamsFail)
{
   mEmitter->setPivotPoint(k2dVector(0.0f, 0.0f));
   std::vector<U8> bytes = save(mEmitter, 5);
   const size_t name = afterGraphs(bytes) + 1;
   const size_t corners = name + 1 + bytes[name];
   const F32 odd = 7.5f;
   // Overwrites the x of the first corner. A pivot of (0, 0) puts that corner at (0, 0), so 7.5
   // can survive only if the load keeps the stored corners and does not work them out from the
   // pivot.
   std::memcpy(&bytes[corners], &odd, 4);
   k2dParticleEmitter* other = freshEmitter();
   ASSERT_TRUE(load(other, bytes));
   EXPECT_EQ(k2dVector(7.5f, 0.0f), other->getQuadCorners()[0]);
   EXPECT_EQ(k2dVector(0.0f, 0.0f), other->getPivotPoint());

   // A graph the emitter does not have.
   std::vector<U8> unknown = save(freshEmitter(), 5);
   // Byte 13 is the first letter of the first graph's name, after the 12 byte header and the
   // length byte.
   unknown[13] = 'X';
   {
      ConsoleCapture capture;
      EXPECT_FALSE(load(freshEmitter(), unknown));
   }

   // A wrong tag, and a particle count the stream cannot fill.
   std::vector<U8> tag = bytes;
   tag[0] = 'X';
   {
      ConsoleCapture capture;
      EXPECT_FALSE(load(freshEmitter(), tag));
      EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::loadStream() - Invalid Stream Header ID!"));
   }
   std::vector<U8> count = bytes;
   // With no particles, the count is the last four bytes of the block, so the stream ends right
   // after the altered number.
   std::memset(&count[count.size() - 4], 0xFF, 4);
   {
      ConsoleCapture capture;
      k2dParticleEmitter* cut = freshEmitter();
      EXPECT_FALSE(load(cut, count));
      EXPECT_EQ(0u, cut->getActiveParticleCount());
   }
}

TEST_F(K2DParticleStreamTest, ACopyTakesSettingsAndGraphsButNotNameOrParticles)
{
   mEmitter->setEmitterName("source");
   mEmitter->setEmitterType(k2dParticleEmitter::LINEY);
   mEmitter->setPivotPoint(k2dVector(0.25f, 1.0f));
   mEmitter->setFirstInFrontOrder(true);
   // The source is hidden and the copy is expected to stay visible, so visibility is left out of
   // the copy as the name is.
   mEmitter->setVisible(false);
   mEmitter->mSizeX.mLife.addDataKey(0.5f, 3.0f);
   k2dParticleEmitter* destination = freshEmitter();
   destination->setEmitterName("mine");
   mEmitter->copyTo(destination);
   EXPECT_STREQ("mine", destination->getEmitterName());
   EXPECT_TRUE(destination->getVisible());
   EXPECT_EQ(0u, destination->getActiveParticleCount());
   EXPECT_EQ(k2dParticleEmitter::LINEY, destination->getEmitterTypeValue());
   // The first corner is the pivot negated, so a pivot of (0.25, 1) gives (-0.25, -1). This shows
   // that the corners follow the copied pivot.
   EXPECT_EQ(k2dVector(-0.25f, -1.0f), destination->getQuadCorners()[0]);
   EXPECT_TRUE(destination->getFirstInFrontOrder());
   EXPECT_EQ(2u, destination->mSizeX.mLife.getDataKeyCount());
   EXPECT_FLOAT_EQ(3.0f, destination->mSizeX.mLife.getDataKeyValue(1));
}

TEST_F(K2DParticleStreamTest, WritesTheFuzzSeeds)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";
   const std::string emitters = std::string(root) + "/particleEmitterRead/";
   const std::string graphs = std::string(root) + "/graphFieldRead/";
   ASSERT_TRUE(Platform::createPath((emitters + "x").c_str()));
   ASSERT_TRUE(Platform::createPath((graphs + "x").c_str()));
   auto write = [](const std::string& path, const std::vector<U8>& bytes) {
      FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(nullptr, file);
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
   };
   mEmitter->setEmitterName("sparks");
   write(emitters + "default.2dpe", save(mEmitter, 5));
   // The lambda is called on the spot, so that a lone graph can be built and saved within the
   // argument.
   write(graphs + "ramp.2dgf", [] {
      k2dGraphField graph;
      graph.setValueBounds(10.0f, 0.0f, 100.0f, 0.0f);
      graph.addDataKey(10.0f, 100.0f);
      k2dMemoryStream stream;
      graph.saveStream(stream, 1, 0);
      return stream.getBytes();
   }());
   flat(mEmitter->mQuantity.mBase, 100.0f);
   mEmitter->setEmitterType(k2dParticleEmitter::AREA);
   mEmitter->selectGraph("quantity_base");
   integrate(0.016f, 3);
   // Needs an id other than the 5 used for the first file, or this emitter would write nothing and
   // the seed would be empty.
   write(emitters + "particles.2dpe", save(mEmitter, 6));
}
