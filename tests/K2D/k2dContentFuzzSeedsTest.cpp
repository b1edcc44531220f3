// Writes the seed corpus of the 2D content stream fuzz target when
// KORVANE_WRITE_FUZZ_SEEDS names the corpus directory; skipped otherwise.
// Each seed is the class byte the target reads first, then an object's
// stream: static, animated (playing and finished) and chunked sprites and
// a scroller, with and without their images.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dChunkedSprite.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dScroller.h"
#include "K2D/k2dStaticSprite.h"
#include "k2dImageMapTestSupport.h"

namespace
{
using ContentFuzzSeeds = K2DDrawTest;

TEST_F(ContentFuzzSeeds, WritesTheFuzzSeeds)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   // An empty value skips as well as an unset one; otherwise the path would become
   // /k2dContentStreams/ at the file system root.
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";
   const std::string dir = std::string(root) + "/k2dContentStreams/";
   // The x puts a file name after the last slash, so the seed directory itself belongs to the path
   // before it.
   ASSERT_TRUE(Platform::createPath((dir + "x").c_str()));

   ImageMapTests::resetPreferences();
   mEnv.addFile("img/cells.png", TextureTests::pngOf(64, 32, ImageMapTests::cellColor));
   // Cells of 16 x 16 in the 64 x 32 image make 4 columns by 2 rows, 8 cells, so frame 3 and the
   // animation frames 1 2 3 used below exist.
   ImageMapTests::declare("cellMap", "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 16; "
                                     "cellHeight = 16;");
   ImageMapTests::declare("fullMap", "imageName = \"img/cells.png\"; imageMode = FULL;");
   Con::evaluate("datablock k2dAnimationDatablock(cells) { imageMap = cellMap; animationFrames = \"1 2 3\"; };"
                 "datablock k2dAnimationDatablock(once) { imageMap = cellMap; animationCycle = 0; };"
                 "datablock k2dChunkedImageDatablock(chunks) { imageName = \"img/cells.png\"; };");

   // Returns the base pointer, which callers cast back to the class they created. EXPECT is used
   // because a fatal ASSERT cannot return from a lambda that has a result.
   auto add = [&](k2dSceneObject* object) {
      EXPECT_TRUE(object->registerObject());
      mScene->addToScene(object, false);
      return object;
   };
   k2dStaticSprite* bareSprite = static_cast<k2dStaticSprite*>(add(new k2dStaticSprite));
   k2dStaticSprite* sprite = static_cast<k2dStaticSprite*>(add(new k2dStaticSprite));
   ASSERT_TRUE(sprite->setImageMap("cellMap", 3));
   k2dAnimatedSprite* playing = static_cast<k2dAnimatedSprite*>(add(new k2dAnimatedSprite));
   ASSERT_TRUE(playing->playAnimation("cells", false, -1, false));
   ASSERT_TRUE(playing->playAnimation("once", true, -1, false));
   // No animation is ever started on this one, so its stream holds the state it has after
   // registration.
   k2dAnimatedSprite* finished = static_cast<k2dAnimatedSprite*>(add(new k2dAnimatedSprite));
   k2dScroller* scroller = static_cast<k2dScroller*>(add(new k2dScroller));
   ASSERT_TRUE(scroller->setImageMap("fullMap"));
   scroller->setRepeat(2.0f, 3.0f);
   scroller->setScroll(10.0f, -4.0f);
   k2dChunkedSprite* chunked = static_cast<k2dChunkedSprite*>(add(new k2dChunkedSprite));
   ASSERT_TRUE(chunked->setChunkedImage("chunks"));
   chunked->setRepeat(2, 3);

   // The kind is a raw byte, 0 to 3, not a digit character; seeds of the same class share it.
   const struct
   {
      const char* file;
      char kind;
      k2dSceneObject* object;
   } seeds[] = {{"bareSprite", 0, bareSprite}, {"sprite", 0, sprite},     {"playing", 1, playing},
                {"finished", 1, finished},     {"scroller", 2, scroller}, {"chunked", 3, chunked}};
   // Counts up with each seed, so the six streams are saved with 70 to 75.
   U32 id = 70;
   for (const auto& seed : seeds)
   {
      k2dMemoryStream stream;
      ASSERT_TRUE(seed.object->saveStream(stream, id++, 1));
      // Binary mode keeps newline bytes in the stream unchanged; a seed already there under this
      // name is overwritten.
      std::ofstream file(dir + seed.file, std::ios::binary);
      file.put(seed.kind);
      file.write(reinterpret_cast<const char*>(stream.getBytes().data()), (std::streamsize)stream.getBytes().size());
   }
}
} // namespace
