// The image list from script on PNG files written by the engine: ids issued
// from 1 and never reused until clear, look-up by path without case, failed
// loads, duplicate paths, and textures released with their entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "gui/controls/guiControlsTestKit.h"
#include "gui/editor/guiImageList.h"

using namespace ControlTests;

namespace
{
class ImageListTest : public SimpleControlTest
{
protected:
   GuiImageList* list = nullptr;

   // The base set-up runs first because the files go into its environment. broken.png exists but
   // holds plain text, so loading it fails in decoding and not in finding the file.
   void SetUp() override
   {
      SimpleControlTest::SetUp();
      writePng("img/a.png", ColorI(255, 0, 0, 255));
      writePng("img/b.png", ColorI(0, 0, 255, 255));
      env.addFile("img/broken.png", "not an image");
      list = make<GuiImageList>("Images");
   }
   // The list is looked up by name because a test may have deleted it already, which leaves the
   // member pointing at nothing. This has to happen before the base class takes the object system
   // down.
   void TearDown() override
   {
      // Objects outside a group are not deleted with the object system.
      if (SimObject* images = Sim::findObject("Images"))
         images->deleteObject();
      SimpleControlTest::TearDown();
   }

   // Encodes a 4 by 4 image of one colour into memory. Only the bytes up to the stream's position
   // become the file; the rest of the 64 KB buffer is unused.
   void writePng(const char* name, const ColorI& c)
   {
      GBitmap bmp(4, 4, false, GBitmap::RGBA);
      for (S32 y = 0; y < 4; y++)
         for (S32 x = 0; x < 4; x++)
         {
            U8* p = bmp.getAddress(x, y);
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
            p[3] = c.alpha;
         }
      std::vector<U8> buffer(64 * 1024);
      MemStream stream((U32)buffer.size(), buffer.data());
      ASSERT_TRUE(bmp.writePNG(stream));
      env.addFile(name, std::string((const char*)buffer.data(), stream.getPosition()));
   }

   // Counts by walking the dictionary's linked list. Textures of other parts are in it too, so
   // tests compare with a count taken beforehand.
   static S32 textureCount()
   {
      S32 n = 0;
      for (TextureObject* t = TextureDictionary::smTOList; t; t = t->listNext)
         n++;
      return n;
   }

   /// Each statement's result, joined by spaces.
   static std::string run(const std::vector<std::string>& statements)
   {
      std::string out;
      for (const std::string& s : statements)
         out += (out.empty() ? "" : " ") + std::string(eval("return " + s + ";"));
      return out;
   }
};
}

TEST_F(ImageListTest, IdsCountAndLookUps)
{
   // The statements run in order on one list. Removing id 1 and inserting its image again gives 3,
   // not 1, and leaves two entries.
   EXPECT_EQ("1 2 1 3 2", run({"Images.insert(\"img/a.png\")", "Images.insert(\"img/b.png\")", "Images.remove(1)",
                               "Images.insert(\"img/a.png\")", "Images.count()"}));
   EXPECT_EQ("2 3 -1 0 2", run({"Images.getIndex(\"img/B.PNG\")", "Images.getIndex(\"img/A.png\")",
                                "Images.getIndex(\"img/zzz.png\")", "Images.remove(9)", "Images.count()"}));
   // A missing file, an undecodable file and an empty path all return -1 and add no entry.
   EXPECT_EQ("-1 -1 -1 2", run({"Images.insert(\"img/nosuch.png\")", "Images.insert(\"img/broken.png\")",
                                "Images.insert(\"\")", "Images.count()"}));
   // An unknown id gives empty text, seen as nothing between the two bars.
   EXPECT_EQ("img/b.png||img/a.png", std::string(eval("return Images.getImage(2) @ \"|\" @ Images.getImage(99) @ \"|\" @ "
                                              "Images.getImage(3);")));
   // clear starts the ids again at 1. Inserting the same path a second time makes a new entry with
   // id 2.
   EXPECT_EQ("1 0 1 1 2", run({"Images.clear()", "Images.count()", "Images.insert(\"img/b.png\")",
                               "Images.getIndex(\"img/b.png\")", "Images.insert(\"img/b.png\")"}));
   EXPECT_EQ("1 2 1", run({"Images.getIndex(\"img/b.png\")", "Images.count()", "Images.remove(1)"}))
      << "the same path twice: two entries, the first found first";
   EXPECT_EQ("2 1", run({"Images.getIndex(\"img/b.png\")", "Images.count()"}));
}

TEST_F(ImageListTest, EntriesHoldTheirTextures)
{
   const S32 before = textureCount();
   const S32 a = list->Insert("img/a.png");
   const S32 b = list->Insert("img/b.png");
   const S32 a2 = list->Insert("img/a.png");
   ASSERT_EQ(3, a2);
   EXPECT_EQ(before + 2, textureCount()) << "the same image shares one texture";
   ASSERT_NE(nullptr, list->GetTextureObject((U32)a));
   EXPECT_EQ(list->GetTextureObject((U32)a), list->GetTextureObject((U32)a2));
   // The lock count is the number of entries holding the texture, here ids 1 and 3.
   EXPECT_EQ(2, list->GetTextureObject((U32)a)->lockCount);
   // Ids start at 1 but positions at 0, so id 2 is at position 1.
   EXPECT_EQ(1, list->IndexFromId((U32)b));
   EXPECT_EQ(-1, list->IndexFromId(77));

   // The texture of a.png has to outlive this entry because a2 still holds it, now as its only
   // lock.
   EXPECT_TRUE(list->FreeTextureEntry((U32)a));
   EXPECT_EQ(1, list->GetTextureObject((U32)a2)->lockCount);
   EXPECT_TRUE(list->FreeTextureEntry((U32)b));
   EXPECT_EQ(before + 1, textureCount()) << "b's texture went with its entry";
   EXPECT_FALSE(list->FreeTextureEntry((U32)b));
   // The remaining entry goes with the list. TearDown then finds no object named "Images" and has
   // nothing to delete.
   list->deleteObject();
   EXPECT_EQ(before, textureCount()) << "deleting the list releases the rest";
}
