// Material lists: the binary and text forms, the per-material tables of
// shape files by version, texture kinds and reference counts, and the
// material property map.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memStream.h"
#include "dgl/materialList.h"
#include "dgl/materialPropertyMap.h"
#include "dgl/textureTestSupport.h"
#include "ts/shapeWriter.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

using namespace TextureTests;

namespace
{
// Works for both list classes. The bytes are taken by value because the stream wants a writable
// pointer, and they outlive it here; an empty string is passed as null.
template <class List> bool readList(List& list, std::string bytes)
{
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : &bytes[0], true, false);
   return list.read(stream);
}

std::string binaryList(const std::vector<std::string>& names)
{
   std::vector<ShapeWriter::Material> materials;
   for (const std::string& n : names)
   {
      ShapeWriter::Material m;
      m.name = n;
      materials.push_back(m);
   }
   // Version 1 stores names only.
   return ShapeWriter::writeMaterialList(materials, 1);
}

// Sets the global shape version for one scope. The member initialiser of saved runs before the
// constructor body, so it holds the old value, and the destructor puts that back even when an
// ASSERT leaves the test early.
struct VersionScope
{
   S32 saved = TSShape::smReadVersion;
   explicit VersionScope(S32 v) { TSShape::smReadVersion = v; }
   ~VersionScope() { TSShape::smReadVersion = saved; }
};
}

TEST(MaterialList, ReadsBinaryNamesWithoutDirectories)
{
   MaterialList list;
   ASSERT_TRUE(readList(list, binaryList({"textures\\wood.png", "art/stone", "plain"})));
   ASSERT_EQ(3u, list.size());
   // Both kinds of slash end a directory, while the extension stays part of the name.
   EXPECT_STREQ("wood.png", list.getMaterialName(0));
   EXPECT_STREQ("stone", list.getMaterialName(1));
   EXPECT_STREQ("plain", list.getMaterialName(2));
   // Index 3 is one past the end and answers null.
   EXPECT_EQ(nullptr, list.getMaterialName(3));

   EXPECT_FALSE(readList(list, binaryList({"a", "", "c"}))) << "an empty name";
   std::string huge = binaryList({"a"});
   // After one leading byte come the four bytes of the count, lowest first, so 1 turns into
   // 0x7F0000FF, which is still positive as a signed number.
   huge[1] = (char)0xFF;   // a count far beyond the stream
   huge[4] = 0x7F;
   EXPECT_FALSE(readList(list, huge));
}

TEST(MaterialList, ReadsTextUpToTheFirstEmptyLine)
{
   MaterialList list;
   // The carriage return after b is dropped, and c is never reached because the empty line before
   // it ends the list.
   ASSERT_TRUE(readList(list, "a\nb\r\n\nc\n"));
   ASSERT_EQ(2u, list.size());
   EXPECT_STREQ("a", list.getMaterialName(0));
   EXPECT_STREQ("b", list.getMaterialName(1));
   // Reading again replaces the old entries, and the last line needs no newline.
   ASSERT_TRUE(readList(list, "dir/last"));
   ASSERT_EQ(1u, list.size());
   EXPECT_STREQ("last", list.getMaterialName(0));
}

TEST(TSMaterialList, ReadsTheTablesOfEachVersion)
{
   struct Case
   {
      S32 version;
      U32 flags;       ///< of the translucent material
      U32 bump;        ///< bump map of material 0
      F32 detailScale;
      F32 reflection;
      bool iflNamed;   ///< "water.IFL" keeps its name
   };
   // Each row gives what should come back for the same two materials. Versions 4 and 5, 11 and 12,
   // and 20 and 21 stand on either side of a change: maps are read from 5, the detail scale from
   // 12 and the reflection amount from 21. A value the version does not store shows its default,
   // such as a scale of 1 instead of the written 2.
   const Case cases[] = {
      {1, 3, 0xFFFFFFFFu, 1.0f, 1.0f, false},
      {4, 4 | 0x40, 0xFFFFFFFFu, 1.0f, 1.0f, false},
      {5, 4 | 0x40, 1, 1.0f, 1.0f, false},
      {11, 4 | 0x40, 1, 1.0f, 1.0f, true},
      {12, 4 | 0x40, 1, 2.0f, 1.0f, true},
      {15, 4 | 0x40, 1, 2.0f, 1.0f, true},
      {20, 4, 1, 2.0f, 1.0f, true},
      {21, 4, 1, 2.0f, 0.5f, true},
   };
   for (const Case& c : cases)
   {
      ShapeWriter::Material glass, water;
      glass.name = "glass";
      // Version 1 holds names only, so this flag is lost there and the default of 3 is expected;
      // versions 4 to 15 come back with 0x40 added.
      glass.flags = 4;
      glass.reflectanceMap = 1;
      glass.bumpMap = 1;
      glass.detailScale = 2.0f;
      glass.reflectionAmount = 0.5f;
      water.name = "water.IFL";
      water.flags = 3;
      // The stream is written for c.version, so the global version must be set to the same number
      // before the list is read.
      VersionScope scope(c.version);
      TSMaterialList list;
      ASSERT_TRUE(readList(list, ShapeWriter::writeMaterialList({glass, water}, c.version))) << c.version;
      EXPECT_EQ(c.flags, list.getFlags(0)) << c.version;
      // Before version 5 no reflection map is stored, and the list answers with the material's own
      // index, 0.
      EXPECT_EQ(c.version >= 5 ? 1u : 0u, list.getReflectionMap(0)) << c.version;
      EXPECT_EQ(c.bump, list.getBumpMap(0)) << c.version;
      EXPECT_EQ(TSMaterialList::NoMap, list.getDetailMap(1)) << c.version;
      EXPECT_FLOAT_EQ(c.detailScale, list.getDetailScale(0)) << c.version;
      EXPECT_FLOAT_EQ(c.reflection, list.getReflectionAmount(0)) << c.version;
      // Before version 11 the ".IFL" material comes back with a null name.
      EXPECT_EQ(c.iflNamed, list.getMaterialName(1) != nullptr) << c.version;
   }
}

TEST(TSMaterialList, AnswersForIndicesOutsideTheList)
{
   TSMaterialList list;
   // The arguments after the flags are the reflection, bump and detail maps, then the detail scale
   // and reflection amount; the result is the new index.
   EXPECT_EQ(0u, list.push_back("a", 4, TSMaterialList::NoMap, 2, 3, 0.5f, 0.25f));
   EXPECT_EQ(0u, list.getReflectionMap(0)) << "no map: its own index";
   EXPECT_EQ(2u, list.getBumpMap(0));
   EXPECT_EQ(0u, list.getFlags(9));
   EXPECT_EQ(TSMaterialList::NoMap, list.getDetailMap(9));
   EXPECT_EQ(nullptr, list.findMaterial(9));
   // Index 9 does not exist, so these three calls must change nothing, as the name and flags of
   // material 0 show afterwards.
   list.setFlags(9, 1);
   list.remap(0, 9);
   list.remap(9, 0);
   EXPECT_STREQ("a", list.getMaterialName(0));
   EXPECT_EQ(4u, list.getFlags(0));
}

TEST(TSMaterialList, AnEmptyMaterialNameFailsTheShape)
{
   // The shape is valid but for the one name, so the null result can be put down to the material
   // list.
   ShapeWriter::Shape s = ShapeWriter::minimal(24);
   s.materials[0].name = "";
   std::string bytes = ShapeWriter::write(s);
   MemStream stream((U32)bytes.size(), &bytes[0], true, false);
   EXPECT_EQ(nullptr, constructTSShape(stream));
}

class TSMaterialTextures : public ::testing::Test
{
protected:
   TextureEnvironment env;
   void SetUp() override
   {
      // Rendering is off before the environment is set up and comes back on only after it is torn
      // down, so no texture work in between sees it on.
      gDGLRender = false;
      env.setUp();
      for (const char* name : {"shapes/plain.png", "shapes/clamp.png", "shapes/zero.png"})
         env.addFile(name, flatPng(4, 4, ColorI(9, 8, 7)));
   }
   void TearDown() override
   {
      env.tearDown();
      gDGLRender = true;
   }
};

TEST_F(TSMaterialTextures, ChoosesTheKindFromTheFlagsAndCountsReferences)
{
   // The list is local to the test body, so its handles are released before TearDown takes the
   // environment apart.
   auto list = std::make_unique<TSMaterialList>();
   list->push_back("plain", 0);
   // 0x180 is 0x80 and 0x100 together: 0x100 alone gives a zero border, as the next material
   // shows, but with 0x80 beside it the plain bitmap kind wins.
   list->push_back("clamp", 0x180);
   list->push_back("zero", 0x100);
   list->push_back("anim.ifl", TSMaterialList::IflMaterial);
   list->push_back(nullptr, 0);
   // load answers false when any material lacks a texture, yet the others are still loaded, as the
   // checks below need.
   EXPECT_FALSE(list->load("shapes")) << "the IFL list has no texture";
   EXPECT_EQ(MeshTexture, list->getMaterial(0).getKind());
   EXPECT_EQ(BitmapTexture, list->getMaterial(1).getKind());
   EXPECT_EQ(ZeroBorderTexture, list->getMaterial(2).getKind());
   ASSERT_TRUE(list->getMaterial(0).isValid());
   TextureObject* plain = list->getMaterial(0).getObject();
   TextureObject* zero = list->getMaterial(2).getObject();
   // Counts are compared with these starting values, so the test does not depend on how many
   // handles loading itself takes.
   const S32 plainLocks = plain->lockCount;
   const S32 zeroLocks = zero->lockCount;

   {
      TSMaterialList copy(*list);
      EXPECT_EQ(plainLocks + 1, plain->lockCount) << "copies share the handles";
      EXPECT_STREQ("clamp", copy.getMaterialName(1));
      // Entry 0 of the copy now shares the texture of entry 2. It lets go of plain, and the copy
      // holds zero twice, hence the + 2.
      copy.remap(0, 2);
      EXPECT_EQ(plainLocks, plain->lockCount);
      EXPECT_EQ(zeroLocks + 2, zero->lockCount);
      EXPECT_STREQ("zero", copy.getMaterialName(0));
   }
   // Destroying the copy gives back each reference it held and leaves those of the original list
   // alone.
   EXPECT_EQ(plainLocks, plain->lockCount);
   EXPECT_EQ(zeroLocks, zero->lockCount);

   // A path too long for any file name simply fails to load.
   TSMaterialList longPath;
   longPath.push_back("plain", 0);
   EXPECT_FALSE(longPath.load(std::string(600, 'x').c_str()));
}

TEST(MaterialPropertyMap, FillsEntriesFromItsArguments)
{
   MaterialPropertyMap map;
   // The first argument names the material and the rest are "key: value" pairs. Of the five colour
   // numbers the first three are shared by both puff colours, the fourth is the alpha of the first
   // and the fifth that of the second.
   const char* sand[] = {"sand", "detail: sandDetail", "color: 0.5 0.4 0.3 1 0"};
   ASSERT_TRUE(map.addMapping(3, sand));
   const MaterialPropertyMap::MapEntry* e = map.getMapEntry("SAND");
   ASSERT_NE(nullptr, e);
   EXPECT_STREQ("sandDetail", e->detailMapName);
   EXPECT_EQ(-1, e->sound);
   const F32 first[] = {0.5f, 0.4f, 0.3f, 1.0f}, second[] = {0.5f, 0.4f, 0.3f, 0.0f};
   for (int i = 0; i < 4; i++)
   {
      EXPECT_FLOAT_EQ(first[i], e->puffColor[0][i]);
      EXPECT_FLOAT_EQ(second[i], e->puffColor[1][i]);
   }

   // The name differs only in case and must find the same entry instead of adding a second one.
   const char* again[] = {"SAND", "sound: 3"};
   ASSERT_TRUE(map.addMapping(2, again));
   e = map.getMapEntry("sand");
   EXPECT_EQ(nullptr, e->detailMapName) << "cleared on every call";
   EXPECT_EQ(3, e->sound);
   EXPECT_FLOAT_EQ(0.4f, e->puffColor[0][1]) << "kept";

   // Keys are matched without regard to case too. The number after the map name is the environment
   // factor, and colour numbers that are not given become 0.
   const char* env[] = {"rock", "ENVIRONMENT: rockEnvMap 0.5", "color: 1 2"};
   ASSERT_TRUE(map.addMapping(3, env));
   const MaterialPropertyMap::MapEntry* rock = map.getNCMapEntry("rock");
   ASSERT_NE(nullptr, rock);
   EXPECT_STREQ("rockEnvMap", rock->environMapName);
   EXPECT_FLOAT_EQ(0.5f, rock->environmentFactor);
   EXPECT_FLOAT_EQ(1.0f, rock->puffColor[0][0]);
   EXPECT_FLOAT_EQ(2.0f, rock->puffColor[0][1]);
   EXPECT_FLOAT_EQ(0.0f, rock->puffColor[0][2]);
   EXPECT_FLOAT_EQ(0.0f, rock->puffColor[0][3]);
   EXPECT_EQ(nullptr, map.getMapEntry("bare"));

   // A tab separates key and value as well as a space does, and without a second word the factor
   // is 0.
   const char* noSpace[] = {"ice", "environment:\tglare"};
   ASSERT_TRUE(map.addMapping(2, noSpace));
   EXPECT_STREQ("glare", map.getMapEntry("ice")->environMapName);
   EXPECT_FLOAT_EQ(0.0f, map.getMapEntry("ice")->environmentFactor);
   EXPECT_FLOAT_EQ(1.0f, map.getMapEntry("ice")->puffColor[1][3]) << "a new entry's colours";
}

// The five colour numbers stand between runs of spaces, however long; a
// missing number reads as 0.
TEST(MaterialPropertyMap, ColourNumbersStandBetweenRunsOfSpaces)
{
   struct Row
   {
      const char* argument;
      F32 numbers[5];
   };
   const Row rows[] = {
      {"color: 0.5 0.4 0.3 1 0", {0.5f, 0.4f, 0.3f, 1.0f, 0.0f}},
      {"color: 0.5  0.4 0.3 1 0", {0.5f, 0.4f, 0.3f, 1.0f, 0.0f}},
      {"color:  \t 0.5   0.4  0.3 1    0.25", {0.5f, 0.4f, 0.3f, 1.0f, 0.25f}},
      {"color: 0.5 0.4  ", {0.5f, 0.4f, 0.0f, 0.0f, 0.0f}},
      {"color: 1  2", {1.0f, 2.0f, 0.0f, 0.0f, 0.0f}},
   };
   for (const Row& row : rows)
   {
      // Each row gets a fresh map because an entry keeps its colours from one call to the next,
      // which could hide a number that was not read.
      MaterialPropertyMap map;
      const char* arguments[] = {"sand", row.argument};
      ASSERT_TRUE(map.addMapping(2, arguments)) << row.argument;
      const MaterialPropertyMap::MapEntry* e = map.getMapEntry("sand");
      ASSERT_NE(nullptr, e);
      for (int c = 0; c < 4; c++)
         EXPECT_FLOAT_EQ(c < 3 ? row.numbers[c] : row.numbers[3], e->puffColor[0][c]) << row.argument << " " << c;
      for (int c = 0; c < 4; c++)
         EXPECT_FLOAT_EQ(c < 3 ? row.numbers[c] : row.numbers[4], e->puffColor[1][c]) << row.argument << " " << c;
   }
}
