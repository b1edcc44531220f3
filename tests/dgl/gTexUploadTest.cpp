// Texture uploads on a real headless GL context, read back by drawing.

#include <gtest/gtest.h>

#include <memory>

#include "dgl/gChunkedTexManager.h"
#include "dgl/gDynamicTexture.h"
#include "dgl/gTexManager.h"
#include "dgl/textureTestSupport.h"
#include "platformLinux/glTestFixture.h"

using namespace TextureTests;
using namespace GLTests;

namespace
{
// Fixture for tests that upload through texture handles and then compare pixels read from the
// frame. The detail, trilinear, anisotropy and render settings are globals that outlive a test, so
// TearDown puts them back and the next test starts from the same state.
class TextureUploadTest : public GLTestFixture
{
protected:
   TextureEnvironment env;

   // The GL context comes up before the texture environment, and TearDown takes the two down in
   // the opposite order.
   void SetUp() override
   {
      GLTestFixture::SetUp();
      env.setUp();
   }
   void TearDown() override
   {
      // A test may have left rendering off, and a texture released in that state keeps its GL
      // name. Turning it back on has to come before env.tearDown().
      gDGLRender = true;
      env.tearDown();
      sgTextureDetailLevel = sgSkyTextureDetailLevel = sgInteriorTextureDetailLevel = 0;
      sgTextureTrilinear = false;
      sgTextureAnisotropy = 0.0f;
      GLTestFixture::TearDown();
   }

   // Asks the handle for its GL name at the time of the call, so a texture that was uploaded again
   // or switched to its small version is drawn under its current name. s and tc are the texture
   // coordinates of the far edges: 1 covers the whole padded texture, smaller values leave padding
   // out.
   void draw(const TextureHandle& t, F32 x, F32 y, F32 w, F32 h, F32 s = 1.0f, F32 tc = 1.0f)
   {
      drawTexture(t.getGLName(), width(), height(), x, y, w, h, s, tc);
   }

   // Leaves the texture bound to GL_TEXTURE_2D. The small-texture test depends on this when it
   // sets filters straight after a call.
   static GLint param(U32 name, GLenum which)
   {
      GLint value = 0;
      glBindTexture(GL_TEXTURE_2D, name);
      glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
      return value;
   }

   /// Black and white squares of side square pixels.
   static PixelFn checker(U32 square)
   {
      // Captures square by value because the returned function outlives this call. With square 8,
      // (7, 0) gives 0 + 0 and is black, (8, 0) gives 1 and is white, and (8, 8) gives 2 and is
      // black again.
      return [square](U32 x, U32 y) {
         const U8 v = ((x / square + y / square) & 1) ? 255 : 0;
         return ColorI(v, v, v, 255);
      };
   }

   // Tells whether a console line begins with start. A line shorter than start does not match.
   // Tests use this instead of demanding an empty console when other output is acceptable.
   bool printedStarting(const std::string& start) const
   {
      for (const std::string& line : consoleLines())
         if (line.compare(0, start.size(), start) == 0)
            return true;
      return false;
   }
};
}

TEST_F(TextureUploadTest, PaddingRepeatsTheLastColumnAndRow)
{
   TextureHandle t("pad", makeBitmap(100, 60, GBitmap::RGB, gradient), BitmapTexture);
   ASSERT_NE(0u, t.getGLName());
   EXPECT_TRUE(glIsTexture(t.getGLName()));
   EXPECT_EQ(128u, t.getPaddedWidth());
   EXPECT_EQ(64u, t.getPaddedHeight());
   EXPECT_EQ(100u, t.getWidth());
   // With nearest filtering and a 128 x 64 rectangle, one pixel shows exactly one texel, so
   // neighbouring colours cannot blend into the samples.
   t.setFilterNearest();
   clear(ColorI(0, 0, 0, 255));
   draw(t, 0, 0, 128, 64);
   // Column 99 and row 59 are the last of the image, 100 and 60 the first of the padding, 127 and
   // 63 the last of it. Clamping gives the expected colour: (127, 63) must equal gradient(99, 59).
   for (U32 y : {0u, 30u, 59u, 60u, 63u})
      for (U32 x : {0u, 50u, 99u, 100u, 127u})
      {
         const ColorI expected = gradient(getMin(x, 99u), getMin(y, 59u));
         EXPECT_EQ(expected, pixel((S32)x, (S32)y)) << x << ", " << y;
      }
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(TextureUploadTest, LastReleaseDeletesTheGLName)
{
   // Declared outside the inner scope so that the name can still be queried once the handle, the
   // sole reference to the texture, has been destroyed.
   U32 name;
   {
      TextureHandle t("gone", makeBitmap(8, 8, GBitmap::RGB, gradient), BitmapTexture);
      name = t.getGLName();
      ASSERT_TRUE(glIsTexture(name));
   }
   EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureUploadTest, SkyReductionUploadsFromTheReducedLevel)
{
   // Two halvings take 256 to 128 to 64. Must be set before the handle is created, since the
   // upload size follows from it.
   sgSkyTextureDetailLevel = 2;
   TextureHandle sky("sky", makeBitmap(256, 256, GBitmap::RGB, checker(1)), SkyTexture);
   EXPECT_EQ(64u, sky.getUploadWidth());
   EXPECT_EQ(64u, sky.getUploadHeight());
   sky.setFilterNearest();
   clear(ColorI(255, 0, 0, 255));
   draw(sky, 0, 0, 64, 64);
   // In a one-pixel checker each 2 x 2 group averages two blacks and two whites, (0 + 255 + 255 +
   // 0) / 4, or 127 rounded down. Even grey therefore shows that the reduced level was averaged;
   // picking single texels would give black or white. The red clear colour cannot be mistaken for
   // it.
   EXPECT_TRUE(rectIs(RectI(0, 0, 64, 64), ColorI(127, 127, 127, 255), 2));
}

TEST_F(TextureUploadTest, ForcedSixteenBitKeepsTheTopBits)
{
   const ColorI source(0xAB, 0xCD, 0xEF, 0x9C);
   // Scales a value of the given bit count to 0-255, rounding to nearest by adding half the
   // divisor. For 0xA in 4 bits: (10 * 255 + 7) / 15 = 170, which is 0xAA.
   auto expand = [](U32 v, U32 bits) { return (U8)((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1)); };
   for (GBitmap::BitmapFormat format : {GBitmap::RGBA, GBitmap::RGB})
   {
      SCOPED_TRACE(format);
      GBitmap* bitmap = makeBitmap(4, 4, format, [&](U32, U32) { return source; });
      // Has to be set before the handle gets the bitmap, because the texel format is chosen for
      // the upload.
      bitmap->mForce16Bit = true;
      TextureHandle t(nullptr, bitmap, BitmapTexture);
      clear(ColorI(0, 0, 0, 255));
      draw(t, 0, 0, 4, 4);
      const ColorI got = pixel(1, 1);
      // With alpha, the channels keep 4 bits each; without it they keep 5, 6 and 5. The red 0xAB
      // thus becomes 10 of 15 (170) in the first case and 21 of 31 (173) in the second. The
      // tolerance of 1 allows for GL's own rounding.
      if (format == GBitmap::RGBA)
      {
         EXPECT_NEAR(expand(0xA, 4), got.red, 1);
         EXPECT_NEAR(expand(0xC, 4), got.green, 1);
         EXPECT_NEAR(expand(0xE, 4), got.blue, 1);
      }
      else
      {
         EXPECT_NEAR(expand(0xAB >> 3, 5), got.red, 1);
         EXPECT_NEAR(expand(0xCD >> 2, 6), got.green, 1);
         EXPECT_NEAR(expand(0xEF >> 3, 5), got.blue, 1);
      }
   }
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(TextureUploadTest, FiltersAndWrappingPerKind)
{
   // One row per combination: the kind, the clamp argument, the global trilinear setting, and the
   // minifying filter and wrap mode they must lead to.
   struct Case
   {
      TextureHandleType kind;
      bool clamp, trilinear;
      GLint minFilter, wrap;
   };
   // The trilinear setting changes RegularTexture but not BitmapKeepTexture, which stays at
   // GL_LINEAR. The two bump kinds get GL_LINEAR_MIPMAP_LINEAR even with the setting off. The kind
   // cast from 15 must behave like the plain mipmapped ones.
   const Case cases[] = {
      {BitmapTexture, false, false, GL_LINEAR, GL_REPEAT},
      {BitmapTexture, true, false, GL_LINEAR, GL_CLAMP_TO_EDGE},
      {BitmapKeepTexture, false, true, GL_LINEAR, GL_REPEAT},
      {RegularTexture, false, false, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
      {RegularTexture, true, true, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE},
      {OwnerBitmapTexture, false, false, GL_LINEAR, GL_REPEAT},
      {BumpTexture, false, false, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT},
      {InvertedBumpTexture, false, false, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT},
      {DetailTexture, false, false, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
      {ZeroBorderTexture, false, false, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
      {(TextureHandleType)15, false, false, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " clamp " << c.clamp << " trilinear " << c.trilinear);
      sgTextureTrilinear = c.trilinear;
      GBitmap* bitmap = makeBitmap(16, 16, GBitmap::RGB, gradient);
      TextureHandle t(nullptr, bitmap, c.kind, c.clamp);
      // With OwnerBitmapTexture the bitmap still belongs to the caller, so the test frees it. For
      // the other kinds the handle has taken it over, and deleting it here would free it twice.
      if (c.kind == OwnerBitmapTexture)
         delete bitmap;
      ASSERT_NE(0u, t.getGLName());
      EXPECT_EQ(GL_LINEAR, param(t.getGLName(), GL_TEXTURE_MAG_FILTER));
      EXPECT_EQ(c.minFilter, param(t.getGLName(), GL_TEXTURE_MIN_FILTER));
      EXPECT_EQ(c.wrap, param(t.getGLName(), GL_TEXTURE_WRAP_S));
      EXPECT_EQ(c.wrap, param(t.getGLName(), GL_TEXTURE_WRAP_T));
   }
   sgTextureTrilinear = false;

   TextureHandle nearest("near", makeBitmap(16, 16, GBitmap::RGB, gradient), RegularTexture);
   // Must replace the minifying filter too: RegularTexture starts with a mipmapped one, which
   // would still choose among levels.
   nearest.setFilterNearest();
   EXPECT_EQ(GL_NEAREST, param(nearest.getGLName(), GL_TEXTURE_MIN_FILTER));
   EXPECT_EQ(GL_NEAREST, param(nearest.getGLName(), GL_TEXTURE_MAG_FILTER));

   if (gGLState.suppTexAnisotropic)
   {
      // The setting is a fraction of the driver's maximum, added to 1 and capped at that maximum.
      // With a maximum of 16, 0.5 gives 1 + 8 = 9. It is set before the handle is created so that
      // the upload applies it.
      sgTextureAnisotropy = 0.5f;
      TextureHandle a("aniso", makeBitmap(16, 16, GBitmap::RGB, gradient), RegularTexture);
      GLfloat value = 0;
      glBindTexture(GL_TEXTURE_2D, a.getGLName());
      glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
      EXPECT_FLOAT_EQ(getMin(gGLState.maxAnisotropy, 1.0f + gGLState.maxAnisotropy * 0.5f), value);

      // The console function never sends GL less than 1.
      Con::evaluate("setOpenGLAnisotropy(0);");
      // The anisotropy extension answers a value below 1 with GL_INVALID_VALUE, so a 0 passed
      // straight on would show up here.
      EXPECT_EQ(GL_NO_ERROR, glGetError());
      // Queries whatever is bound now, without binding again, so it relies on the texture bound
      // for the first query still being current.
      glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
      EXPECT_FLOAT_EQ(1.0f, value);
   }
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(TextureUploadTest, MeshAndInteriorKindsGetASmallTexture)
{
   // 8-pixel squares: level 4 (64 x 64) averages them to grey, while any
   // level at or above 3 still shows black or white.
   for (TextureHandleType kind : {MeshTexture, InteriorTexture})
   {
      SCOPED_TRACE(kind);
      // Halving 1024 four times gives 64. At level 3 an 8-pixel square has shrunk to one texel;
      // level 4 then averages two black and two white texels to 127.
      TextureHandle t(nullptr, makeBitmap(1024, 1024, GBitmap::RGB, checker(8)), kind);
      ASSERT_NE(0u, t.getObject()->smallGlName);
      EXPECT_NE(t.getObject()->glName, t.getObject()->smallGlName);
      EXPECT_EQ(GL_LINEAR_MIPMAP_NEAREST, param(t.getObject()->smallGlName, GL_TEXTURE_MIN_FILTER));
      // These two calls reach the small texture because param() has just left it bound.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      // While this global is on, getGLName() returns the small texture's name, and draw() picks it
      // up from there. It is switched off again before the next texture is made.
      TextureManager::smUseSmallTextures = true;
      EXPECT_EQ(t.getObject()->smallGlName, t.getGLName());
      clear(ColorI(255, 0, 0, 255));
      draw(t, 0, 0, 64, 64);
      TextureManager::smUseSmallTextures = false;
      EXPECT_TRUE(rectIs(RectI(0, 0, 64, 64), ColorI(127, 127, 127, 255), 2));
      TextureDictionary::clearHolds();
   }
   // Fewer than five levels: none.
   TextureHandle few(nullptr, makeBitmap(8, 8, GBitmap::RGB, gradient), MeshTexture);
   // Sizes 8, 4, 2 and 1 make four levels, so there is no level 4 to upload and the name stays 0.
   EXPECT_EQ(0u, few.getObject()->smallGlName);
}

TEST_F(TextureUploadTest, NonPowerOfTwoMipmappedBitmapsUploadOneLevel)
{
   // Would halve a mesh texture that has a mip chain. The 100 x 60 image must keep its full size
   // despite it, while the power-of-two one below shows that the setting is in force.
   sgTextureDetailLevel = 1;
   for (TextureHandleType kind : {MeshTexture, DetailTexture})
   {
      SCOPED_TRACE(kind);
      TextureHandle t(nullptr, makeBitmap(100, 60, GBitmap::RGB, [](U32, U32) { return ColorI(0, 200, 0, 255); }),
                      kind);
      EXPECT_EQ(100u, t.getUploadWidth());
      EXPECT_EQ(60u, t.getUploadHeight());
      // A mipmapped filter on a texture with a single level would make it incomplete, and GL would
      // not sample it; hence plain GL_LINEAR.
      EXPECT_EQ(GL_LINEAR, param(t.getGLName(), GL_TEXTURE_MIN_FILTER));
      EXPECT_EQ(0u, t.getObject()->smallGlName);
      clear(ColorI(0, 0, 0, 255));
      // Magenta multiplied with the green texels would give black, so the check below also shows
      // that the current colour does not tint the texture.
      glColor4f(1, 0, 1, 1);
      draw(t, 10, 10, 50, 30, 100.0f / 128.0f, 60.0f / 64.0f);
      // Checks a rectangle 2 pixels inside the drawn one, 12 to 58 across instead of 10 to 60,
      // which keeps edge pixels out of the comparison.
      EXPECT_TRUE(rectIs(RectI(12, 12, 46, 26), ColorI(0, 200, 0, 255), 1));

      TextureHandle pot(nullptr, makeBitmap(128, 64, GBitmap::RGB, gradient), kind);
      // Detail level 1 halves MeshTexture from 128 to 64, but DetailTexture ignores the setting
      // and stays at 128.
      EXPECT_EQ(kind == MeshTexture ? 64u : 128u, pot.getUploadWidth());
      EXPECT_EQ(GL_LINEAR_MIPMAP_NEAREST, param(pot.getGLName(), GL_TEXTURE_MIN_FILTER));
      TextureDictionary::clearHolds();
   }
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(TextureUploadTest, PVRTCFilesDrawTheirDecodedColours)
{
   // Without PVRTC support in GL the blocks have to be decoded before upload, which is the path
   // tested here.
   ASSERT_FALSE(gGLState.suppPVRTC) << "this test expects a GL without PVRTC (Mesa)";
   // Uniform 4-bit blocks decoding to (82, 165, 140).
   const U32 color = 0x8000 | (10 << 10) | (20 << 5) | (8 << 1);
   // Both colours of a block must decode alike, so that the modulation bits make no difference.
   // The first colour has 4 bits of blue, and 8 widens to 17 by repeating its top bit, matching
   // the 17 here. Widening 10, 20 and 17 from 5 to 8 bits the same way gives 82, 165 and 140.
   const U32 colorB = (0x8000 | (10 << 10) | (20 << 5) | 17) << 16;
   ImageTest::Bytes file;
   // The two header lines write 13 words, 52 bytes, as the first word says. The 16 blocks after
   // them take 8 bytes each, which makes the 128 given in the header.
   file.u32(52).u32(16).u32(16).u32(0).u32(0).u32(128).u32(4);
   file.u32(0).u32(0).u32(0).u32(0).u32(0x21525650).u32(1);
   for (U32 block = 0; block < 16; block++)
      file.u32(0x6C93A51E).u32(color | colorB);
   env.addFile("img/stone.pvr", file.data);

   // The name has no extension, so the lookup has to find the .pvr file by itself.
   TextureHandle t("img/stone");
   ASSERT_TRUE(t.isValid());
   EXPECT_EQ(16u, t.getWidth());
   clear(ColorI(0, 0, 0, 255));
   draw(t, 0, 0, 32, 32);
   EXPECT_TRUE(rectIs(RectI(0, 0, 32, 32), ColorI(82, 165, 140, 255), 1));
   EXPECT_FALSE(printedStarting("Failed to create")) << consoleText();
   EXPECT_FALSE(printedStarting("GLError")) << consoleText();

   ChunkedTextureHandle chunked("img/stone");
   EXPECT_EQ(1u, chunked.getTextureCountWidth());
   clear(ColorI(0, 0, 0, 255));
   draw(chunked.getSubTexture(0, 0), 0, 0, 16, 16);
   EXPECT_TRUE(rectIs(RectI(0, 0, 16, 16), ColorI(82, 165, 140, 255), 1));
}

TEST_F(TextureUploadTest, PalettedImagesDrawTheirPaletteColours)
{
   // Four colours in 8 x 8 blocks, one of them translucent.
   const ColorI colors[] = {ColorI(200, 30, 30, 255), ColorI(30, 200, 30, 255), ColorI(30, 30, 200, 128),
                            ColorI(240, 220, 10, 255)};
   // The colour index grows by one per block to the right or down and wraps at four: (8, 0) gives
   // 1, (16, 8) gives 2 + 1 = 3, and (16, 16) is back at 0.
   const PixelFn blocks = [&colors](U32 x, U32 y) { return colors[(x / 8 + y / 8) % 4]; };
   // The frame keeps the texture's alpha: the palette's, which is 255 in a
   // BMP file.
   auto drawnLikeBlocks = [&](const TextureHandle& t, U32 w, U32 h, bool paletteAlpha = true) {
      clear(ColorI(0, 0, 0, 255));
      // Limits the coordinates to the image part of a padded texture, so one texel lands on one
      // pixel. A 20 x 12 image padded to 32 x 16 uses 20/32 and 12/16.
      draw(t, 0, 0, (F32)w, (F32)h, (F32)w / (F32)t.getPaddedWidth(), (F32)h / (F32)t.getPaddedHeight());
      // Counts mismatches so that a bad upload gives one failure with a number, not one per pixel.
      U32 wrong = 0;
      for (U32 y = 0; y < h; y++)
         for (U32 x = 0; x < w; x++)
         {
            ColorI want = blocks(x, y);
            if (!paletteAlpha)
               want.alpha = 255;
            if (!(pixel((S32)x, (S32)y) == want))
               wrong++;
         }
      return wrong;
   };

   // In memory, from an 8-bit BMP file and from a file of another size
   // (padded); uploaded as RGBA, the palette's alpha kept.
   TextureHandle memory("pal", makePalettedBitmap(32, 32, blocks), BitmapTexture);
   ASSERT_NE(0u, memory.getGLName()) << consoleText();
   memory.setFilterNearest();
   EXPECT_EQ(0u, drawnLikeBlocks(memory, 32, 32));
   env.addFile("img/blocks.bmp", bmp8Of(32, 32, blocks));
   env.addFile("img/odd.bmp", bmp8Of(20, 12, blocks));
   // BitmapKeepTexture is used for the first file because its bitmap is inspected after the
   // upload.
   TextureHandle fromFile("img/blocks", BitmapKeepTexture), odd("img/odd", BitmapTexture);
   ASSERT_TRUE(fromFile.isValid()) << consoleText();
   ASSERT_TRUE(odd.isValid()) << consoleText();
   ASSERT_NE(nullptr, fromFile.getBitmap());
   EXPECT_EQ(GBitmap::Palettized, fromFile.getBitmap()->internalFormat) << "the object keeps the paletted image";
   fromFile.setFilterNearest();
   odd.setFilterNearest();
   EXPECT_EQ(0u, drawnLikeBlocks(fromFile, 32, 32, false));
   EXPECT_EQ(0u, drawnLikeBlocks(odd, 20, 12, false));

   // The engine's own paletted files: a ".bm8" (palette entry i is
   // (i, i, 0, 255), pixels 100-103) and a paletted ".dbm" with two levels
   // (entry i is (i, 255 - i, i / 2, 200), pixels 0, 7, 14, 21).
   env.addFile("img/eight.bm8", ImageTest::makeBm8(ImageTest::Bm8Spec()));
   // Two levels at one byte per pixel: the 2 x 2 level fills bytes 0-3 and the 1 x 1 level is byte
   // 4, hence offsets 0 and 4 and a size of 5.
   ImageTest::DbmSpec dbm;
   dbm.format = GBitmap::Palettized;
   dbm.offsets = {0, 4};
   dbm.byteSize = 5;
   dbm.palette = true;
   env.addFile("img/levels.dbm", ImageTest::makeDbm(dbm));
   // Expected corners follow from the palette formulas. The last pixel of the .dbm is 21, giving
   // (21, 255 - 21, 21 / 2, 200) = (21, 234, 10, 200); the last of the .bm8 is 103, giving (103,
   // 103, 0, 255).
   struct File
   {
      const char* name;
      TextureHandleType kind;
      ColorI topLeft, bottomRight;
   } files[] = {{"img/eight.bm8", BitmapTexture, ColorI(100, 100, 0, 255), ColorI(103, 103, 0, 255)},
                {"img/levels.dbm", BitmapTexture, ColorI(0, 255, 0, 200), ColorI(21, 234, 10, 200)},
                {"img/levels.dbm", MeshTexture, ColorI(0, 255, 0, 200), ColorI(21, 234, 10, 200)}};
   for (const File& f : files)
   {
      TextureHandle t(f.name, f.kind);
      ASSERT_TRUE(t.isValid()) << f.name << consoleText();
      t.setFilterNearest();
      clear(ColorI(0, 0, 0, 255));
      draw(t, 0, 0, 2, 2);
      EXPECT_EQ(f.topLeft, pixel(0, 0)) << f.name << " " << f.kind;
      EXPECT_EQ(f.bottomRight, pixel(1, 1)) << f.name << " " << f.kind;
   }

   // With the force-16-bit flag: 4-4-4-4 texels.
   GBitmap* sixteen = makePalettedBitmap(4, 4, [](U32, U32) { return ColorI(0xAB, 0xCD, 0xEF, 0xFF); });
   sixteen->mForce16Bit = true;
   TextureHandle t16(nullptr, sixteen, BitmapTexture);
   clear(ColorI(0, 0, 0, 255));
   draw(t16, 0, 0, 4, 4);
   // Four bits widen to eight by repeating the digit, so 0xAB keeps its 0xA and comes back as
   // 0xAA.
   EXPECT_EQ(ColorI(0xAA, 0xCC, 0xEE, 255), pixel(1, 1));

   // Chunk tiles carry the palette; a refresh uploads the expansion again.
   ChunkedTextureHandle chunked(nullptr, makePalettedBitmap(32, 32, blocks));
   TextureHandle tile = chunked.getSubTexture(0, 0);
   ASSERT_TRUE(tile.isValid());
   tile.setFilterNearest();
   EXPECT_EQ(0u, drawnLikeBlocks(tile, 32, 32));
   TextureManager::refresh(memory.getObject());
   EXPECT_EQ(0u, drawnLikeBlocks(memory, 32, 32));
   EXPECT_FALSE(printedStarting("TextureManager:")) << consoleText();
}

TEST_F(TextureUploadTest, ChunkTilesDrawTheirPartOfTheImage)
{
   // Red repeats after 256 columns, so blue carries x >> 8 to tell tile columns apart. Tiles are
   // 256 pixels wide and high: tile (2, 1) starts at (512, 256) and has 600 - 512 = 88 by 300 -
   // 256 = 44 pixels left.
   ChunkedTextureHandle handle(nullptr, makeBitmap(600, 300, GBitmap::RGB, [](U32 x, U32 y) {
                                  return ColorI((U8)(x & 0xFF), (U8)(y & 0xFF), (U8)(x >> 8), 255);
                               }));
   TextureHandle corner = handle.getSubTexture(2, 1);
   ASSERT_TRUE(corner.isValid());
   EXPECT_EQ(88u, corner.getWidth());
   EXPECT_EQ(44u, corner.getHeight());
   corner.setFilterNearest();
   clear(ColorI(0, 0, 0, 255));
   // Drawn at its padded size, 128 x 64, so that pixels and texels match one to one.
   draw(corner, 0, 0, 128, 64);
   for (U32 y : {0u, 43u})
      for (U32 x : {0u, 87u})
         EXPECT_EQ(ColorI((U8)((512 + x) & 0xFF), (U8)(256 + y), 2, 255), pixel((S32)x, (S32)y)) << x << ", " << y;
}

TEST_F(TextureUploadTest, RefreshUploadsTheKeptBitmapAgain)
{
   for (bool disableSubImage : {false, true})
   {
      // The refresh must give the same picture with sub-image updates allowed and with them
      // disabled.
      sgDisableSubImage = disableSubImage;
      TextureHandle t("sheet", (const GBitmap*)makeBitmap(16, 16, GBitmap::RGB, gradient));
      GBitmap* kept = t.getBitmap();
      ASSERT_NE(nullptr, kept);
      for (U32 y = 0; y < 16; y++)
         for (U32 x = 0; x < 16; x++)
         {
            // Writes straight into the bitmap's memory, three bytes per RGB pixel. GL still holds
            // the gradient until refresh() uploads the changed bitmap.
            U8* p = kept->getAddress((S32)x, (S32)y);
            p[0] = 10;
            p[1] = 220;
            p[2] = 30;
         }
      TextureManager::refresh(t);
      clear(ColorI(0, 0, 0, 255));
      draw(t, 0, 0, 16, 16);
      EXPECT_TRUE(rectIs(RectI(0, 0, 16, 16), ColorI(10, 220, 30, 255)));
   }
   // TearDown does not restore this flag, so the test does it here.
   sgDisableSubImage = false;
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(TextureUploadTest, EverythingDrawsTheSameAfterAContextLoss)
{
   env.addFile("img/k0.png", pngOf(16, 16, gradient));
   env.addFile("img/k1.png", pngOf(16, 16, [](U32 x, U32 y) { return ColorI(200, (U8)(x * 9), (U8)(y * 9), 255); }));
   env.addFile("img/k4.png", flatPng(16, 16, ColorI(40, 50, 60)));
   env.addFile("img/k5.png", flatPng(16, 16, ColorI(90, 20, 160)));
   // At 300 pixels wide this splits into a tile of 256 and one of 44, the latter padded to 64, so
   // the loss is also tried on several tiles and on padding.
   env.addFile("img/big.png", pngOf(300, 20, [](U32 x, U32 y) { return ColorI((U8)x, (U8)(y * 10), 5, 255); }));
   // Saved so that the end of the test can put it back after a new 480 x 320 view has been laid
   // out.
   const Point2I windowWas = Platform::getWindowSize();

   TextureHandle k0("img/k0", BitmapTexture), k1("img/k1", BitmapKeepTexture);
   TextureHandle k3("sheet", (const GBitmap*)makeBitmap(16, 16, GBitmap::RGBA, gradient));
   TextureHandle k4("img/k4", MeshTexture), k5("img/k5", OwnerBitmapTexture);
   ChunkedTextureHandle chunks("img/big");
   DynamicTexture dynamic;
   dynamic.setUpdateRect(RectI(0, 0, 30, 30));

   // Draws everything at fixed places that do not overlap and returns the whole frame, so two
   // states can be compared byte for byte. The handles are captured by reference and asked for
   // their names again on each call, which picks up names made after a loss.
   auto drawAll = [&]() {
      clear(ColorI(0, 0, 0, 255));
      const TextureHandle* handles[] = {&k0, &k1, &k3, &k4, &k5};
      for (int i = 0; i < 5; i++)
         draw(*handles[i], 10.0f + 40.0f * i, 10, 32, 32);
      draw(chunks.getSubTexture(0, 0), 10, 60, 256, 32);
      draw(chunks.getSubTexture(1, 0), 270, 60, 64, 32);
      draw(*dynamic.getTextureHandle(), 10, 100, 30, 30, dynamic.getTextureCoordWidth(),
           dynamic.getTextureCoordHeight());
      return frame();
   };
   const std::vector<U8> before = drawAll();
   // Nothing here updates the dynamic texture, so white is its expected content, and it has to be
   // white again after both losses.
   EXPECT_TRUE(rectIs(RectI(10, 100, 30, 30), ColorI(255, 255, 255, 255)));

   TextureManager::flush();
   EXPECT_EQ(before, drawAll()) << "after a flush; " << saveFrame(frame());

   // A real loss: the context goes and a new one comes between the two.
   TextureManager::makeZombie();
   plat::releaseGLView();
   platState.glView = plat::iPhoneOGLVideo::initWithFrame(0, 0, 480, 320);
   ASSERT_NE(nullptr, platState.glView);
   platState.glView->layoutSubviews();
   // The viewport belongs to the context, so the new one needs it set for the drawn positions to
   // match the earlier frame.
   glViewport(0, 0, width(), height());
   // Capabilities describe the current context and are read again before resurrect() uploads
   // anything.
   getGLCapabilities();
   TextureManager::resurrect();
   EXPECT_EQ(before, drawAll()) << "after a new context; " << saveFrame(frame());
   EXPECT_FALSE(printedStarting("Failed to create")) << consoleText();
   Platform::setWindowSize(windowWas.x, windowWas.y);
}

TEST_F(TextureUploadTest, NoRenderingMeansNoGLCalls)
{
   // With rendering off, creating the handle uploads nothing, so its name stays 0.
   gDGLRender = false;
   TextureHandle t("quiet", (const GBitmap*)makeBitmap(16, 16, GBitmap::RGB, gradient));
   EXPECT_EQ(0u, t.getGLName());
   TextureManager::flush();
   EXPECT_NE(0u, t.getGLName()) << "resurrecting uploads even while rendering is off";
   // Copied before the handle lets go of the texture, since the name cannot be asked for
   // afterwards.
   const U32 name = t.getGLName();
   // Set again so that the release runs with rendering off, whatever state flush() left the flag
   // in.
   gDGLRender = false;
   t.unlock();
   gDGLRender = true;
   EXPECT_TRUE(glIsTexture(name)) << "the name was not deleted while rendering was off";
   // The handle has given up the texture without deleting its name, so the test deletes it itself.
   glDeleteTextures(1, &name);
}
