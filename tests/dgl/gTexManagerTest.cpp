// The texture cache without a GL context: sharing, holds, lookups, events,
// console functions. Rendering is off, so no GL call is made and GL names
// stay 0.

#include <gtest/gtest.h>

#include <memory>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "dgl/gChunkedTexManager.h"
#include "dgl/gDynamicTexture.h"
#include "dgl/gTexManager.h"
#include "dgl/textureTestSupport.h"
#include "game/demoGame.h"
#include "platform/platformApp.h"
#include "platformLinux/consoleCapture.h"

using namespace TextureTests;

namespace
{
// Runs the texture cache with rendering switched off and captures the console. The tests watch
// lock counts, the list of live objects and printed lines, since there are no GL names to look at.
class TextureCacheTest : public ::testing::Test
{
protected:
   TextureEnvironment env;
   FileTests::ConsoleCapture console;

   void SetUp() override
   {
      // Switched off before the environment starts and back on only after it is gone, so neither
      // making nor freeing textures reaches GL. The flag is global, hence the reset for other
      // tests.
      gDGLRender = false;
      env.setUp();
   }
   void TearDown() override
   {
      env.tearDown();
      gDGLRender = true;
   }

   // The bitmap is given to the handle made from it; none of the tests deletes it.
   static GBitmap* small() { return makeBitmap(4, 4, GBitmap::RGB, gradient); }
   bool printed(const std::string& line) const { return console.contains(line); }

   // Counts by walking the dictionary's own list, which also shows objects that no handle refers
   // to any more, such as held or leaked ones.
   static U32 objectCount()
   {
      U32 count = 0;
      for (TextureObject* walk = TextureDictionary::smTOList; walk; walk = walk->listNext)
         count++;
      return count;
   }
};

// The log is shared by all tests in the file, so each one that reads it clears it first.
std::vector<U32> gEvents;
void recordEvent(const U32 code, void* data)
{
   // Packs event and receiver into one number: event 1 delivered to the callback with data 2
   // becomes 21. The data pointer carries a small integer and is never followed.
   gEvents.push_back(code + 10 * (U32)(uintptr_t)data);
}
}

TEST_F(TextureCacheTest, HandlesShareOneObjectPerNameKindAndClamp)
{
   env.addFile("art/tile.png", flatPng(8, 8, ColorI(1, 2, 3)));
   // The name has no extension; the cache finds art/tile.png by trying the image types.
   TextureHandle a("art/tile", BitmapTexture, false);
   TextureHandle b("art/tile", BitmapTexture, false);
   ASSERT_TRUE(a.isValid());
   EXPECT_EQ(a.getObject(), b.getObject());
   // Two handles and one object, so the lock count is the number of handles.
   EXPECT_EQ(2, a.getObject()->lockCount);
   EXPECT_EQ(0u, a.getObject()->glName);
   // Names are interned, so comparing the pointers is enough.
   EXPECT_EQ(StringTable->insert("art/tile"), a.getName());

   TextureHandle kind(StringTable->insert("ART/TILE"), BitmapKeepTexture, false);
   TextureHandle clamp("art/tile", BitmapTexture, true);
   EXPECT_NE(a.getObject(), kind.getObject());
   EXPECT_NE(a.getObject(), clamp.getObject());
   EXPECT_NE(kind.getObject(), clamp.getObject());
   EXPECT_NE(nullptr, kind.getBitmap()) << "kind 1 keeps its bitmap";
   EXPECT_EQ(nullptr, a.getBitmap());
   // Kind and clamping belong to the key: a and b share one object, and the other two have their
   // own.
   EXPECT_EQ(3u, objectCount());

   // Copies and assignment count; the last release frees kind 0.
   TextureHandle copy(a);
   EXPECT_EQ(3, a.getObject()->lockCount);
   // Assignment has to release the old object and lock the new one: the tile drops from 3 to 2 and
   // the clamped one rises from 1 to 2.
   copy = clamp;
   EXPECT_EQ(2, a.getObject()->lockCount);
   EXPECT_EQ(2, clamp.getObject()->lockCount);
   b.unlock();
   // The count reaches 0 here and the object is freed at once, which leaves the two with the other
   // keys.
   a.unlock();
   EXPECT_FALSE(a.isValid());
   EXPECT_EQ(2u, objectCount());
   EXPECT_EQ(nullptr, TextureDictionary::find(StringTable->insert("art/tile"), BitmapTexture, false));
}

TEST_F(TextureCacheTest, HeldTexturesWaitForClearHolds)
{
   // Gathers assertion messages instead of letting them end the program, which the last part of
   // this test needs.
   AssertCollector asserts;
   TextureObject* held;
   {
      TextureHandle mesh("skin", small(), MeshTexture);
      // The plain pointer is still valid after the block only because a mesh texture is held and
      // survives its last handle.
      held = mesh.getObject();
      EXPECT_TRUE(held->held);
   }
   EXPECT_EQ(held, TextureDictionary::smTOList);
   EXPECT_EQ(0, held->lockCount);

   // Still in use at the clear: it only loses the hold.
   TextureHandle inUse("other", small(), MeshTexture);
   // The result counts the textures freed: the unused one goes, and the one in use merely becomes
   // an ordinary texture.
   EXPECT_EQ(1, TextureDictionary::clearHolds());
   EXPECT_EQ(1u, objectCount());
   EXPECT_FALSE(inUse.getObject()->held);
   // Without the hold, the last release frees it like any other.
   inUse.unlock();
   EXPECT_EQ(0u, objectCount());
   EXPECT_EQ(0, TextureDictionary::clearHolds());

   // A held count below zero is reported.
   TextureHandle broken("broken", small(), MeshTexture);
   // Sets the count wrong on purpose, so that the release takes it from 0 to -1. The message shows
   // the value in decimal and in hex.
   broken.getObject()->lockCount = 0;
   broken.unlock();
   ASSERT_EQ(1u, asserts.messages.size());
   EXPECT_EQ("Fatal: Texture holding out of balance: -1 (0xffffffff)", asserts.messages[0]);
}

TEST_F(TextureCacheTest, SetToTheSameObjectChangesNothing)
{
   // Both files have the same pixels. Textures are told apart by name, so they must still be two
   // objects.
   env.addFile("t/a.png", flatPng(2, 2, ColorI(9, 9, 9)));
   env.addFile("t/b.png", flatPng(2, 2, ColorI(9, 9, 9)));
   TextureHandle h;
   EXPECT_TRUE(h.set("t/a"));
   TextureObject* a = h.getObject();
   // Setting the same texture again must neither add a lock nor free the object in between; the
   // count stays at 1.
   EXPECT_TRUE(h.set("t/a"));
   EXPECT_EQ(a, h.getObject());
   EXPECT_EQ(1, a->lockCount);
   EXPECT_TRUE(h.set("t/b"));
   EXPECT_EQ(1u, objectCount()) << "a went with its last reference";
   // A failed set doesn't keep the old texture: the handle ends up empty.
   EXPECT_FALSE(h.set("missing/none"));
   EXPECT_FALSE(h.isValid());
}

TEST_F(TextureCacheTest, LookupOrderRetryAndMissingFiles)
{
   env.addFile("img/pic.png", flatPng(2, 2, ColorI(0, 0, 200)));
   env.addFile("img/pic.jpg", ImageTest::makeJpeg(2, 2, 3, std::vector<U8>(12, 200)));
   std::unique_ptr<GBitmap> pic(TextureManager::loadBitmapInstance("img/pic", false, false));
   ASSERT_NE(nullptr, pic);
   // The PNG has 0 in the red channel and the JPEG 200, so this one value tells which file was
   // read. The margin of 3 allows for JPEG losses.
   EXPECT_NEAR(200, pic->getAddress(0, 0)[0], 3) << "the JPEG is tried before the PNG";

   env.addFile("gui/button.png", flatPng(3, 3, ColorI(10, 20, 30)));
   // Nothing exists under gui/images, so the lookup tries again without that directory. The handle
   // then carries the name that was found, not the one asked for.
   TextureHandle button("gui/images/button");
   ASSERT_TRUE(button.isValid());
   EXPECT_EQ(StringTable->insert("gui/button"), button.getName());
   EXPECT_EQ(3u, button.getWidth());

   TextureHandle missing("a/b");
   EXPECT_FALSE(missing.isValid());
   // The warning names the texture as it was asked for, even after the retry.
   EXPECT_TRUE(printed("warning: Could not locate texture: a/b"));
}

TEST_F(TextureCacheTest, AlphaCompanionOfTheSameSizeIsMerged)
{
   // Flat colour and flat grey make the merged pixel predictable: 180 in the colour channels and
   // 60 in alpha.
   std::vector<U8> color(4 * 4 * 3, 180), grey(4 * 4, 60);
   env.addFile("img/x.jpg", ImageTest::makeJpeg(4, 4, 3, color));
   env.addFile("img/x.alpha.jpg", ImageTest::makeJpeg(4, 4, 1, grey));
   env.addFile("img/y.jpg", ImageTest::makeJpeg(4, 4, 3, color));
   env.addFile("img/y.alpha.jpg", ImageTest::makeJpeg(8, 4, 1, std::vector<U8>(8 * 4, 60)));

   std::unique_ptr<GBitmap> x(TextureManager::loadBitmapInstance("img/x", false, false));
   ASSERT_NE(nullptr, x);
   // Merging turns the three-channel image into RGBA, with alpha taken from the grey companion.
   EXPECT_EQ(GBitmap::RGBA, x->internalFormat);
   EXPECT_EQ(1u, x->numMipLevels);
   EXPECT_NEAR(180, x->getAddress(2, 2)[0], 3);
   EXPECT_NEAR(60, x->getAddress(2, 2)[3], 3);

   std::unique_ptr<GBitmap> y(TextureManager::loadBitmapInstance("img/y", false, false));
   ASSERT_NE(nullptr, y);
   // The companion is 8 x 4 and the image 4 x 4, so it is ignored and the image is loaded without
   // alpha.
   EXPECT_EQ(GBitmap::RGB, y->internalFormat);
}

TEST_F(TextureCacheTest, NamesTooLongForTheBuffersAreRefused)
{
   // The limit lies between 501 and 502 characters. Neither file exists, so both loads return
   // nothing and only the warning tells a refused name from a missing one.
   const std::string fits(512 - 11, 'n'), tooLong(512 - 10, 'n');
   EXPECT_EQ(nullptr, TextureManager::loadBitmapInstance(fits.c_str(), true, false));
   EXPECT_FALSE(printed("warning: TextureManager: the texture name \"" + fits.substr(0, 64) + "...\" is too long"));
   EXPECT_EQ(nullptr, TextureManager::loadBitmapInstance(tooLong.c_str(), true, false));
   // The message quotes just the first 64 characters, so an overlong name can't fill the console
   // as well.
   EXPECT_TRUE(printed("warning: TextureManager: the texture name \"" + tooLong.substr(0, 64) + "...\" is too long"));
   // The same refusal reached through a handle, which simply stays empty.
   TextureHandle h(std::string(2000, 'q').c_str());
   EXPECT_FALSE(h.isValid());
}

TEST_F(TextureCacheTest, SizesAndReductionWithoutGL)
{
   Con::evaluate("setOpenGLSkyMipReduction(2);");
   TextureHandle sky("sky", makeBitmap(256, 256, GBitmap::RGB, gradient), SkyTexture);
   // Two reduction steps halve the size twice: 256, 128, 64. The padded size still tells the full
   // 256.
   EXPECT_EQ(64u, sky.getUploadWidth());
   EXPECT_EQ(256u, sky.getPaddedWidth());
   EXPECT_EQ(0u, sky.getGLName());

   TextureHandle odd("odd", makeBitmap(100, 60, GBitmap::RGB, gradient), BitmapTexture);
   // Padding goes to the next power of two, 100 to 128 and 60 to 64, while the image and upload
   // sizes stay at 100.
   EXPECT_EQ(128u, odd.getPaddedWidth());
   EXPECT_EQ(64u, odd.getPaddedHeight());
   EXPECT_EQ(100u, odd.getWidth());
   EXPECT_EQ(100u, odd.getUploadWidth());

   // Padding would lose the mips of a non-power-of-two bitmap: no reduction.
   Con::evaluate("setOpenGLMipReduction(3);");
   TextureHandle detail("npot", makeBitmap(100, 60, GBitmap::RGB, gradient), RegularTexture);
   EXPECT_EQ(100u, detail.getUploadWidth());
   EXPECT_EQ(60u, detail.getUploadHeight());
   TextureHandle pot("pot", makeBitmap(128, 64, GBitmap::RGB, gradient), RegularTexture);
   // With power-of-two sizes the three steps apply: 128, 64, 32, 16.
   EXPECT_EQ(16u, pot.getUploadWidth());
   // The levels are globals that would carry over into later tests.
   Con::evaluate("setOpenGLSkyMipReduction(0); setOpenGLMipReduction(0);");

   // The kept-bitmap form uploads the padded size and keeps the bitmap.
   GBitmap* font = makeBitmap(100, 30, GBitmap::RGBA, gradient);
   // The cast picks the overload for const bitmaps, which uploads the padded 128 x 32 and keeps
   // the very bitmap it was given.
   TextureHandle sheet("sheet", (const GBitmap*)font);
   EXPECT_EQ(font, sheet.getBitmap());
   EXPECT_EQ(128u, sheet.getUploadWidth());
   EXPECT_EQ(32u, sheet.getUploadHeight());
   EXPECT_EQ(RegularTexture, sheet.getKind());
}

TEST_F(TextureCacheTest, EventsAndZombies)
{
   gEvents.clear();
   // The data values 1 and 2 tell the receivers apart in the log; the returned keys count up and
   // are needed to unregister.
   const U32 first = TextureManager::registerEventCallback(recordEvent, (void*)1);
   const U32 second = TextureManager::registerEventCallback(recordEvent, (void*)2);
   EXPECT_EQ(first + 1, second);

   TextureManager::resurrect();
   EXPECT_TRUE(gEvents.empty()) << "no zombie, nothing to do";
   // The second call finds the cache already a zombie and must not report again, so each receiver
   // gets event 0 once, in order of registration.
   TextureManager::makeZombie();
   TextureManager::makeZombie();
   EXPECT_EQ((std::vector<U32>{10, 20}), gEvents);
   TextureManager::resurrect();
   EXPECT_EQ((std::vector<U32>{10, 20, 11, 21}), gEvents);

   gEvents.clear();
   // A flush is a zombie step followed by a resurrection. Only the second receiver is left, and it
   // sees both events.
   TextureManager::unregisterEventCallback(first);
   Con::evaluate("flushTextureCache();");
   EXPECT_EQ((std::vector<U32>{20, 21}), gEvents);
   // Leaves no callback behind that would log into gEvents later.
   TextureManager::unregisterEventCallback(second);
}

TEST_F(TextureCacheTest, ResurrectSkipsWhatCannotBeRebuilt)
{
   AssertCollector asserts;
   env.addFile("img/gone.png", flatPng(4, 4, ColorI(1, 1, 1)));
   // Textures without a name have no file to be loaded from again.
   TextureHandle anonymous0(nullptr, small(), BitmapTexture);
   TextureHandle anonymous1(nullptr, small(), BitmapKeepTexture);
   TextureHandle gone("img/gone");
   ASSERT_TRUE(gone.isValid());
   // The handle stays valid while its file disappears, so the trouble appears only when the flush
   // tries to load it again.
   env.removeFile("img/gone.png");
   TextureManager::flush();
   // Two nameless textures give two warnings, and the one that kept its bitmap is no exception.
   // Only the start of the line is compared.
   EXPECT_EQ(2, std::count_if(console.lines().begin(), console.lines().end(), [](const std::string& l) {
                return l.find("warning: TextureManager::resurrect: an anonymous texture") == 0;
             }));
   // The missing file raises one assertion, and the resurrection still runs to its end.
   ASSERT_EQ(1u, asserts.messages.size());
   EXPECT_EQ("Warning: Error resurrecting the texture cache.\n"
             "Possible cause: a bitmap was deleted during the course of gameplay.",
             asserts.messages[0]);
   EXPECT_EQ(0u, anonymous0.getGLName());
   EXPECT_EQ(0u, gone.getGLName());
}

TEST_F(TextureCacheTest, ConsoleFunctions)
{
   // Limits and help text as scripts see them. The argument counts include the function's own
   // name, so 2 means one argument and 1 means none.
   struct Case
   {
      const char* name;
      S32 minArgs, maxArgs;
      const char* usageStart;
   };
   const Case cases[] = {
      {"setOpenGLMipReduction", 2, 2,
       "( reductionVal ) Use the setOpenGLMipReduction function to control shape texture detail\n@param reductionVal "
       "An integer value between 0 and 5, with 0 being the lowest quality and 5 being the highest quality.\n@return No "
       "return value.\n@sa setOpenGLInteriorMipReduction, setOpenGLSkyMipReduction"},
      {"setOpenGLSkyMipReduction", 2, 2,
       "( reductionVal ) Use the setOpenGLSkyMipReduction function to control texture detail for the skybox and "
       "clouds.\n@param reductionVal An integer value between 0 and 5, with 0 being the lowest quality and 5 being "
       "the highest quality.\n@return No return value.\n@sa setOpenGLInteriorMipReduction, setOpenGLMipReduction"},
      {"setOpenGLInteriorMipReduction", 2, 2,
       "( reductionVal ) Use the setOpenGLInteriorMipReduction function to set the texture quality for interiors.\n"
       "@param reductionVal An integer value between 0 and 5, with 0 being the lowest quality and 5 being the highest "
       "quality.\n@return No return value.\n@sa setOpenGLMipReduction ,setOpenGLSkyMipReduction"},
      {"setOpenGLTextureCompressionHint", 2, 2,
       "( hint ) Use the setOpenGLTextureCompressionHint function to select the OpenGL texture compression method."},
      {"setOpenGLAnisotropy", 2, 2,
       "( 0.0 .. max.f ) Use the setOpenGLAnisotropy function to enable or disable anisotropic filtering.\n"
       "Anisotropic filtering is somewhat 'expensive' filtering technique that uses more texels than your average "
       "filtering technique (bilinear or trilinear) for determining the color of a pixel for cases where more than "
       "one texel may be responsible for that pixels color\n@param 0.0 . max.f - A value between 0.0 and the maximum "
       "anisotropic level supported by the current machine. Selecting a value higher than max.f results in max.f.\n"
       "@return No return value."},
      {"clearTextureHolds", 1, 1,
       "() Use the clearTextureHolds function to free and release any held textures, returning the size of the held "
       "textures free.\nAs long as a texture is not currently in use, it will be released.\n@return Returns the "
       "space freed.\n@sa dumpTextureStats, flushTextureCache, purgeResources"},
      {"flushTextureCache", 1, 1,
       "() Use the flushTextureCache function to flush the texture cache.\n@return No return value.\n@sa "
       "clearTextureHolds, dumpTextureStats, purgeResources"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Namespace::Entry* entry = Namespace::global()->lookup(StringTable->insert(c.name));
      ASSERT_NE(nullptr, entry);
      EXPECT_EQ(c.minArgs, entry->mMinArgs);
      EXPECT_EQ(c.maxArgs, entry->mMaxArgs);
      ASSERT_NE(nullptr, entry->mUsage);
      // A find result of 0 means that the help begins with the expected text; more may follow.
      EXPECT_EQ(0u, std::string(entry->mUsage).find(c.usageStart));
      // The table has only the first sentence of this help, so the accepted words are looked for
      // separately.
      if (std::string(c.name) == "setOpenGLTextureCompressionHint")
      {
         for (const char* word : {"GL_DONT_CARE", "GL_FASTEST", "GL_NICEST"})
            EXPECT_NE(std::string::npos, std::string(entry->mUsage).find(word));
      }
   }

   // Each call is paired with the global it must change. Values are clamped to 0..5: 9 becomes 5
   // and -3 becomes 0.
   const struct
   {
      const char* call;
      S32* level;
      S32 expected;
   } reductions[] = {{"setOpenGLMipReduction(9);", &sgTextureDetailLevel, 5},
                     {"setOpenGLMipReduction(-3);", &sgTextureDetailLevel, 0},
                     {"setOpenGLSkyMipReduction(4);", &sgSkyTextureDetailLevel, 4},
                     {"setOpenGLSkyMipReduction(7);", &sgSkyTextureDetailLevel, 5},
                     {"setOpenGLInteriorMipReduction(-1);", &sgInteriorTextureDetailLevel, 0},
                     {"setOpenGLInteriorMipReduction(2);", &sgInteriorTextureDetailLevel, 2}};
   for (const auto& r : reductions)
   {
      Con::evaluate(r.call);
      EXPECT_EQ(r.expected, *r.level) << r.call;
   }
   Con::evaluate("setOpenGLMipReduction(0); setOpenGLSkyMipReduction(0); setOpenGLInteriorMipReduction(0);");

   // The hint words are matched without regard to case, and an unknown word gives the same value
   // as GL_DONT_CARE.
   const struct
   {
      const char* word;
      U32 hint;
   } hints[] = {{"GL_FASTEST", 0x1101}, {"gl_nicest", 0x1102}, {"Gl_Fastest", 0x1101}, {"GL_DONT_CARE", 0x1100},
                {"whatever", 0x1100}};
   for (const auto& h : hints)
   {
      Con::evaluate((std::string("setOpenGLTextureCompressionHint(\"") + h.word + "\");").c_str());
      EXPECT_EQ(h.hint, sgCompressionHint) << h.word;
   }

   // Without a GL context there is no real maximum, so 16 is set for the test and the old value
   // put back afterwards.
   const F32 maxWas = gGLState.maxAnisotropy;
   gGLState.maxAnisotropy = 16.0f;
   Con::evaluate("setOpenGLAnisotropy(40);");
   // 40 is cut to the maximum and -2 raised to 0, while a value inside the range, even below 1, is
   // kept as it is.
   EXPECT_EQ(16.0f, sgTextureAnisotropy);
   Con::evaluate("setOpenGLAnisotropy(-2);");
   EXPECT_EQ(0.0f, sgTextureAnisotropy);
   Con::evaluate("setOpenGLAnisotropy(0.5);");
   EXPECT_EQ(0.5f, sgTextureAnisotropy);
   Con::evaluate("setOpenGLAnisotropy(0);");
   gGLState.maxAnisotropy = maxWas;

   { TextureHandle("m1", small(), MeshTexture); }
   { TextureHandle("m2", small(), MeshTexture); }
   // Both handles ended at once, but mesh textures are held, so two objects were waiting. The
   // second call finds nothing left to free.
   EXPECT_STREQ("2", Con::evaluate("return clearTextureHolds();"));
   EXPECT_STREQ("0", Con::evaluate("return clearTextureHolds();"));
}

TEST_F(TextureCacheTest, PreferencesAreBoundConsoleVariables)
{
   // Scripts write strings; each must arrive in the C++ global as its own type, with "1" and
   // "true" both meaning true.
   Con::setVariable("$pref::OpenGL::textureTrilinear", "1");
   Con::setVariable("$pref::OpenGL::disableSubImage", "true");
   Con::setVariable("$pref::OpenGL::forcePalettedTexture", "0");
   Con::setVariable("$pref::OpenGL::textureAnisotropy", "0.25");
   EXPECT_TRUE(sgTextureTrilinear);
   EXPECT_TRUE(sgDisableSubImage);
   EXPECT_FALSE(sgForcePalettedTexture);
   EXPECT_EQ(0.25f, sgTextureAnisotropy);
   // Resets the globals and at the same time sets up the opposite direction: the console must read
   // the value C++ has just written.
   sgTextureTrilinear = false;
   sgDisableSubImage = false;
   sgTextureAnisotropy = 0.0f;
   EXPECT_STREQ("0", Con::getVariable("$pref::OpenGL::textureTrilinear"));
}

TEST_F(TextureCacheTest, CreateAndDestroyGuardTheirState)
{
   AssertCollector asserts;
   // The environment has already made the manager, so a second create has to report and leave the
   // first one alone.
   TextureManager::create();
   ASSERT_EQ(1u, asserts.messages.size());
   EXPECT_EQ("Fatal: TextureManager::create - already created!", asserts.messages[0]);
   // The first pair takes the manager down without complaint; the second pair finds nothing, and
   // each of its calls reports that.
   TextureManager::preDestroy();
   TextureManager::destroy();
   TextureManager::preDestroy();
   TextureManager::destroy();
   EXPECT_EQ((std::vector<std::string>{"Fatal: TextureManager::create - already created!",
                                       "Fatal: TextureManager::preDestroy - nothing to destroy!",
                                       "Fatal: TextureManager::destroy - nothing to destroy!"}),
             asserts.messages);
   // An inactive manager ignores releases.
   TextureHandle none;
   // Releasing a handle must be harmless here too, since handles can outlive the manager.
   none.unlock();
}

//------------------------------------------------------------------ chunked textures

TEST_F(TextureCacheTest, ChunkedTexturesCutTiles)
{
   // Tiles are at most 256 pixels on a side and the last one takes the rest: 600 gives 256 + 256 +
   // 88 and 300 gives 256 + 44. An exact 256 must not add an empty tile, while 257 adds one a
   // single pixel wide.
   const struct
   {
      U32 w, h, across, down;
      std::vector<U32> widths, heights;
   } cases[] = {{600, 300, 3, 2, {256, 256, 88}, {256, 44}},
                {256, 256, 1, 1, {256}, {256}},
                {257, 1, 2, 1, {256, 1}, {1}}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
      ChunkedTextureHandle handle(nullptr, makeBitmap(c.w, c.h, GBitmap::RGB, gradient));
      ASSERT_EQ(c.across, handle.getTextureCountWidth());
      ASSERT_EQ(c.down, handle.getTextureCountHeight());
      for (U32 r = 0; r < c.down; r++)
         for (U32 col = 0; col < c.across; col++)
         {
            TextureHandle tile = handle.getSubTexture(col, r);
            ASSERT_TRUE(tile.isValid());
            EXPECT_EQ(c.widths[col], tile.getWidth());
            EXPECT_EQ(c.heights[r], tile.getHeight());
            // Clamping keeps a tile's edge from blending with its opposite side, which would show
            // as seams between neighbours.
            EXPECT_TRUE(tile.getObject()->clampToEdge);
            EXPECT_EQ(BitmapTexture, tile.getKind());
            EXPECT_EQ(nullptr, tile.getName());
         }
      // One column past the end gives an empty handle.
      EXPECT_FALSE(handle.getSubTexture(c.across, 0).isValid());
   }
   // The chunked handles ended with each round of the loop, and neither records nor tiles may be
   // left over.
   EXPECT_EQ(nullptr, ChunkedTextureManager::getList());
   EXPECT_EQ(0u, objectCount());
}

TEST_F(TextureCacheTest, ChunkedRecordsAreSharedByNameAndFollowZombies)
{
   // 300 pixels make two tiles, 256 and 44 wide.
   env.addFile("img/back.png", flatPng(300, 20, ColorI(5, 6, 7)));
   ChunkedTextureHandle a("img/back");
   ChunkedTextureHandle b("img/back");
   ASSERT_TRUE(a.isValid());
   EXPECT_EQ(a.getObject(), b.getObject());
   EXPECT_EQ(2, a.getObject()->lockCount);
   // A named image keeps no bitmap, as it can be loaded from its file again.
   EXPECT_EQ(nullptr, a.getObject()->sourceBitmap);

   // The zombie step frees the tiles but not the record, so the handles stay usable and the tiles
   // can be cut again later.
   TextureManager::makeZombie();
   EXPECT_FALSE(a.getSubTexture(0, 0).isValid());
   EXPECT_EQ(0u, objectCount());
   TextureManager::resurrect();
   ASSERT_TRUE(a.getSubTexture(1, 0).isValid());
   // Width 44 shows that the image was loaded and cut the same way as before.
   EXPECT_EQ(44u, a.getSubTexture(1, 0).getWidth());

   b.unlock();
   // The record stays in the list until its last handle is released, and then takes its tiles with
   // it.
   EXPECT_EQ(a.getObject(), ChunkedTextureManager::getList());
   a.unlock();
   EXPECT_EQ(nullptr, ChunkedTextureManager::getList());
   EXPECT_EQ(0u, objectCount());
   EXPECT_EQ(nullptr, ChunkedTextureManager::loadTexture("missing"));
}

TEST_F(TextureCacheTest, PVRTCImageIsOneTile)
{
   GBitmap* pvr = new GBitmap;
   // 512 * 512 / 2 is 131072 bytes, four bits a pixel.
   ImageTest::ByteStream file(ImageTest::makePvr(512, 512, 0, 4, 512 * 512 / 2, 512 * 512 / 2));
   ASSERT_TRUE(pvr->readPvr(file.stream));
   ChunkedTextureHandle handle(nullptr, pvr);
   // 512 is above the tile size, yet the image stays whole: its data is compressed in blocks and
   // not stored as pixel rows to cut from.
   EXPECT_EQ(1u, handle.getTextureCountWidth());
   EXPECT_EQ(1u, handle.getTextureCountHeight());
   EXPECT_EQ(512u, handle.getSubTexture(0, 0).getWidth());
}

//------------------------------------------------------------------ dynamic textures

TEST_F(TextureCacheTest, DynamicTextureFollowsItsRectangle)
{
   // The window height enters the y conversion below, so a known size is set here and the old one
   // restored at the end.
   const Point2I windowWas = Platform::getWindowSize();
   Platform::setWindowSize(480, 320);
   {
      DynamicTexture dynamic;
      EXPECT_EQ(nullptr, dynamic.getTextureHandle());
      // Nothing was made yet: a resurrection makes nothing either.
      TextureManager::flush();
      EXPECT_EQ(nullptr, dynamic.getTextureHandle());

      // The texture is made only once a rectangle is known. Padding takes 480 x 320 to 512 x 512,
      // but the source bitmap keeps the real width.
      dynamic.setUpdateRect(RectI(0, 0, 480, 320));
      ASSERT_NE(nullptr, dynamic.getTextureHandle());
      TextureObject* first = dynamic.getTextureHandle()->getObject();
      ASSERT_NE(nullptr, first);
      EXPECT_EQ(512u, first->paddedWidth);
      EXPECT_EQ(512u, first->paddedHeight);
      EXPECT_EQ(480u, first->sourceBitmap->width);
      EXPECT_EQ(RectI(0, 0, 480, 320), dynamic.getUpdateRect());
      // The part of the padded texture that is in use: 480 / 512 = 0.9375 and 320 / 512 = 0.625.
      EXPECT_FLOAT_EQ(480.0f / 512.0f, dynamic.getTextureCoordWidth());
      EXPECT_FLOAT_EQ(320.0f / 512.0f, dynamic.getTextureCoordHeight());

      dynamic.setUpdateRect(RectI(0, 0, 300, 200));
      // A smaller rectangle fits into the existing texture, so the object stays and only its image
      // size changes.
      EXPECT_EQ(first, dynamic.getTextureHandle()->getObject());
      EXPECT_EQ(300u, first->imageWidth);
      EXPECT_EQ(200u, first->imageHeight);

      dynamic.setUpdateRect(RectI(0, 0, 600, 320));
      // 600 doesn't fit into 512, so a new texture padded to 1024 replaces the old one, which must
      // be gone from the list.
      TextureObject* bigger = dynamic.getTextureHandle()->getObject();
      EXPECT_EQ(600u, bigger->imageWidth);
      EXPECT_EQ(1024u, bigger->paddedWidth);
      EXPECT_EQ(1u, objectCount());

      // Only the position moves: GL y counts from the bottom.
      dynamic.setUpdateRect(RectI(0, 20, 600, 50));
      dynamic.setUpdateRect(RectI(0, 20, 600, 50));
      // 320 - 20 - 50 = 250. The second identical call must give the same answer and not flip the
      // position back.
      EXPECT_EQ(250, dynamic.getUpdateRect().point.y);

      TextureManager::flush();
      ASSERT_NE(nullptr, dynamic.getTextureHandle());
      TextureObject* again = dynamic.getTextureHandle()->getObject();
      ASSERT_NE(nullptr, again);
      // The rebuilt image has the 600 x 320 the texture was made with, not the 50 rows of the last
      // rectangle.
      EXPECT_EQ(600u, again->imageWidth);
      EXPECT_EQ(320u, again->imageHeight);
      const GBitmap* blank = again->sourceBitmap;
      ASSERT_NE(nullptr, blank);
      EXPECT_EQ(GBitmap::RGBA, blank->internalFormat);
      // The old contents can't be recovered, so the new bitmap is opaque white in every byte.
      for (U32 i = 0; i < 600 * 320 * 4; i++)
         ASSERT_EQ(0xFF, blank->pBits[i]);

      // A texture queued for the end of the frame is updated once, and the queue is emptied, so it
      // must be queued again for the next frame.
      DynamicTexture::smUpdateAtEndOfFrame.push_back(&dynamic);
      DynamicTexture::updateEndOfFrameTextures();
      EXPECT_EQ(0u, DynamicTexture::smUpdateAtEndOfFrame.size());
   }
   // Its callback went with it.
   gEvents.clear();
   // Were the callback still registered, this flush would call into the destroyed object, or leave
   // a new texture in the list.
   TextureManager::flush();
   EXPECT_EQ(0u, objectCount());
   Platform::setWindowSize(windowWas.x, windowWas.y);
}

//------------------------------------------------------------------ the application's seams

TEST_F(TextureCacheTest, TheApplicationKillsAndResurrectsTheCache)
{
   gEvents.clear();
   // With null data the log holds the bare event codes: 0 for the kill and 1 for the resurrection.
   const U32 key = TextureManager::registerEventCallback(recordEvent, nullptr);
   GameObject.textureKill();
   EXPECT_TRUE(TextureManager::smIsZombie);
   GameObject.textureResurrect();
   EXPECT_FALSE(TextureManager::smIsZombie);
   EXPECT_EQ((std::vector<U32>{0, 1}), gEvents);

   // Without a manager there is nothing to do.
   TextureManager::destroy();
   // With the manager gone both calls must return early: no event is added and the zombie flag
   // stays clear.
   GameObject.textureKill();
   GameObject.textureResurrect();
   EXPECT_EQ(2u, gEvents.size());
   EXPECT_FALSE(TextureManager::smIsZombie);
   TextureManager::unregisterEventCallback(key);
}
