#ifndef _KORVANE_TESTS_TEXTURETESTSUPPORT_H_
#define _KORVANE_TESTS_TEXTURETESTSUPPORT_H_

// What the texture cache tests share: a temporary resource directory with
// the image loaders registered and the texture manager created, bitmaps
// made from a pixel function, asserts collected instead of shown, and a
// textured quad drawn through plain OpenGL ES arrays.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "dgl/imageTestUtil.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformFileIO.h"
#include "platform/platformGL.h"
#include "platformLinux/testTempDir.h"

namespace TextureTests
{
/// Collects assert messages (with their types) while it lives.
class AssertCollector
{
   class Handler : public PlatformAssert
   {
   public:
      std::vector<std::string>* out;
      bool process(Type type, const char*, U32, const char* message) override
      {
         out->push_back(std::string(typeName(type)) + ": " + message);
         return false;
      }
   };

public:
   std::vector<std::string> messages;
   AssertCollector()
   {
      Handler* handler = new Handler;
      handler->out = &messages;
      PlatformAssert::create(handler);
   }
   ~AssertCollector() { PlatformAssert::destroy(); }
   AssertCollector(const AssertCollector&) = delete;
   AssertCollector& operator=(const AssertCollector&) = delete;
};

/// A temporary resource root (the current directory) with the image
/// loaders, and an active texture manager.
class TextureEnvironment
{
public:
   FileTests::TestTempDir temp;
   std::string root;
   std::string savedCwd;

   void setUp()
   {
      char real[4096];
      ASSERT_NE(nullptr, ::realpath(temp.path(), real));
      root = real;
      savedCwd = Platform::getCurrentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory(root.c_str()));
      ResManager::create();
      ResourceManager->registerExtension(".jpg", constructBitmapJPEG);
      ResourceManager->registerExtension(".png", constructBitmapPNG);
      ResourceManager->registerExtension(".pvr", constructBitmapPVR);
      ResourceManager->registerExtension(".bmp", constructBitmapBMP);
      ResourceManager->registerExtension(".bm8", constructBitmapBM8);
      ResourceManager->registerExtension(".dbm", constructBitmapDBM);
      TextureManager::create();
   }

   void tearDown()
   {
      if (TextureManager::smTextureManagerActive)
         TextureManager::destroy();
      ResManager::destroy();
      Platform::setCurrentDirectory(savedCwd.c_str());
   }

   /// Writes a file under the root and files it with the resource manager.
   void addFile(const std::string& relative, const std::string& bytes)
   {
      const std::string full = root + "/" + relative;
      std::filesystem::create_directories(std::filesystem::path(full).parent_path());
      ImageTest::writeFile(full, bytes);
      const std::string dir = full.substr(0, full.rfind('/'));
      const std::string name = full.substr(full.rfind('/') + 1);
      ResourceObject* entry = ResourceManager->createResource(dir.c_str(), name.c_str());
      ASSERT_NE(nullptr, entry);
      entry->mFlags = ResourceObject::LooseFile;
      entry->setDiskSpelling(dir.c_str(), name.c_str());
      entry->mFileSize = entry->mCompressedFileSize = (S32)bytes.size();
   }

   void removeFile(const std::string& relative) { std::filesystem::remove(root + "/" + relative); }
};

typedef std::function<ColorI(U32 x, U32 y)> PixelFn;

/// A new bitmap of the format (RGB or RGBA) with pixels from fn.
inline GBitmap* makeBitmap(U32 w, U32 h, GBitmap::BitmapFormat format, const PixelFn& fn)
{
   GBitmap* bitmap = new GBitmap(w, h, false, format);
   for (U32 y = 0; y < h; y++)
      for (U32 x = 0; x < w; x++)
      {
         const ColorI c = fn(x, y);
         U8* p = bitmap->getAddress((S32)x, (S32)y);
         p[0] = c.red;
         p[1] = c.green;
         p[2] = c.blue;
         if (format == GBitmap::RGBA)
            p[3] = c.alpha;
      }
   return bitmap;
}

/// fn's pixels as palette indices into the distinct colours they use
/// (first seen first; at most 256).
struct IndexedPixels
{
   std::vector<ColorI> colors;
   std::vector<U8> indices;   // rows top-down

   IndexedPixels(U32 w, U32 h, const PixelFn& fn)
   {
      for (U32 y = 0; y < h; y++)
         for (U32 x = 0; x < w; x++)
         {
            const ColorI c = fn(x, y);
            size_t i = 0;
            while (i < colors.size() && !(colors[i] == c))
               i++;
            if (i == colors.size())
               colors.push_back(c);
            indices.push_back((U8)i);
         }
   }
};

/// A new paletted bitmap (format 0) of fn's pixels, alpha kept in the
/// palette.
inline GBitmap* makePalettedBitmap(U32 w, U32 h, const PixelFn& fn)
{
   const IndexedPixels indexed(w, h, fn);
   GBitmap* bitmap = new GBitmap(w, h, false, GBitmap::Palettized);
   std::copy(indexed.indices.begin(), indexed.indices.end(), bitmap->getWritableBits());
   GPalette* palette = new GPalette;
   std::copy(indexed.colors.begin(), indexed.colors.end(), palette->getColors());
   bitmap->setPalette(palette);
   return bitmap;
}

/// An 8-bit Windows BMP of fn's pixels (their alpha is not stored).
inline std::string bmp8Of(U32 w, U32 h, const PixelFn& fn)
{
   const IndexedPixels indexed(w, h, fn);
   const U32 rowBytes = (w + 3) & ~3u, table = 256 * 4;
   std::string out;
   auto put = [&out](U32 v, int bytes) {
      for (int i = 0; i < bytes; i++)
         out += (char)((v >> (8 * i)) & 0xFF);
   };
   out += "BM";
   put(14 + 40 + table + rowBytes * h, 4);
   put(0, 4);
   put(14 + 40 + table, 4);
   put(40, 4);
   put(w, 4);
   put(h, 4);
   put(1, 2);
   put(8, 2);
   put(0, 4);
   put(rowBytes * h, 4);
   put(0, 4);
   put(0, 4);
   put(256, 4);
   put(0, 4);
   for (U32 i = 0; i < 256; i++)
   {
      const ColorI c = i < indexed.colors.size() ? indexed.colors[i] : ColorI(0, 0, 0, 0);
      put(c.blue, 1);
      put(c.green, 1);
      put(c.red, 1);
      put(0, 1);
   }
   for (U32 row = h; row-- > 0;)
   {
      for (U32 x = 0; x < w; x++)
         put(indexed.indices[row * w + x], 1);
      put(0, rowBytes - w);
   }
   return out;
}

/// Pixels that differ in every column and row: red from x, green from y.
inline ColorI gradient(U32 x, U32 y)
{
   return ColorI((U8)(x * 2), (U8)(y * 3), 77, 255);
}

/// A PNG of the RGB pixels.
inline std::string pngOf(U32 w, U32 h, const PixelFn& fn)
{
   std::vector<U8> pixels;
   for (U32 y = 0; y < h; y++)
      for (U32 x = 0; x < w; x++)
      {
         const ColorI c = fn(x, y);
         pixels.push_back(c.red);
         pixels.push_back(c.green);
         pixels.push_back(c.blue);
      }
   return ImageTest::makePng(ImageTest::PngSpec(2 /* PNG_COLOR_TYPE_RGB */, 8, w, h, pixels));
}

inline std::string flatPng(U32 w, U32 h, const ColorI& c)
{
   return pngOf(w, h, [c](U32, U32) { return c; });
}

/// Draws GL name over the pixel rectangle (top-left origin) with texture
/// coordinates (0, 0)-(s, t), in a projection of the whole view.
inline void drawTexture(U32 glName, S32 viewW, S32 viewH, F32 x, F32 y, F32 w, F32 h, F32 s = 1.0f, F32 t = 1.0f)
{
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrthof(0, (GLfloat)viewW, (GLfloat)viewH, 0, -1, 1);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glDisable(GL_BLEND);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, glName);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
   const GLfloat verts[] = {x, y, x + w, y, x, y + h, x + w, y + h};
   const GLfloat coords[] = {0, 0, s, 0, 0, t, s, t};
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(2, GL_FLOAT, 0, verts);
   glTexCoordPointer(2, GL_FLOAT, 0, coords);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisable(GL_TEXTURE_2D);
}
}

#endif
