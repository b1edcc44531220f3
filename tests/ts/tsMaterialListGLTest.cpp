// A shape's material list loading its textures on the headless GL view.

#include <gtest/gtest.h>

#include <memory>

#include "core/memStream.h"
#include "dgl/textureTestSupport.h"
#include "platformLinux/glTestFixture.h"
#include "ts/shapeWriter.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

using namespace TextureTests;
using namespace GLTests;

namespace
{
// The GL fixture comes up first and goes down last, so the textures made through env are created
// and released while the GL view exists.
class ShapeTexturesGL : public GLTestFixture
{
protected:
   TextureEnvironment env;

   void SetUp() override
   {
      GLTestFixture::SetUp();
      env.setUp();
   }
   void TearDown() override
   {
      env.tearDown();
      GLTestFixture::TearDown();
   }
};
}

TEST_F(ShapeTexturesGL, TheShapesMaterialsUploadAsMeshTextures)
{
   env.addFile("shapes/hull.png", flatPng(8, 8, ColorI(200, 10, 10)));
   env.addFile("shapes/glass.png", flatPng(8, 8, ColorI(10, 200, 10)));
   // The shape is written in memory and read back through its stream constructor, so the material
   // list under test is one filled by the reader.
   std::string bytes = ShapeWriter::write(ShapeWriter::assorted(24));
   MemStream stream((U32)bytes.size(), &bytes[0], true, false);
   std::unique_ptr<TSShape> shape((TSShape*)constructTSShape(stream));
   ASSERT_NE(nullptr, shape);
   TSMaterialList* list = shape->materialList;
   ASSERT_EQ(3u, list->size());
   EXPECT_EQ(nullptr, list->getMaterialName(2)) << "the IFL material has no texture";
   // The third entry has no name, yet the load succeeds: an entry without a texture is not a
   // failure, while a named one with no file is.
   EXPECT_TRUE(list->load("shapes"));
   for (U32 i = 0; i < 2; i++)
   {
      ASSERT_TRUE(list->getMaterial(i).isValid()) << i;
      EXPECT_EQ(MeshTexture, list->getMaterial(i).getKind()) << i;
      EXPECT_NE(0u, list->getMaterial(i).getGLName()) << i;
   }
   EXPECT_FALSE(list->getMaterial(2).isValid());

   // A missing texture makes the list report failure; the others still load.
   TSMaterialList partial;
   partial.push_back("hull", 0);
   // "absent" comes after "hull", and only its own failure may show in the result.
   partial.push_back("absent", 0);
   EXPECT_FALSE(partial.load("shapes"));
   EXPECT_TRUE(partial.getMaterial(0).isValid());
   // Both lists name the same file, so they must hold the same texture object and not two uploads
   // of it.
   EXPECT_EQ(list->getMaterial(0).getObject(), partial.getMaterial(0).getObject());
}
