// Uploading bitmaps into GL textures: power-of-two padding, the GL format of
// each bitmap format, paletted images expanded to RGBA, 16-bit conversion,
// PVRTC data (decoded in software when the GL cannot take it), levels,
// filtering and wrapping.

#include "dgl/gTexManager.h"

#include <memory>

#include "console/console.h"
#include "core/bitOps.h"
#include "dgl/gBitmap.h"
#include "dgl/pvrtcDecoder.h"
#include "platform/platformGL.h"

namespace
{
struct GLFormats
{
   GLenum format;   ///< also the internal format
   GLenum type;
   GLenum compressed;   ///< PVRTC format, 0 for others
};

/// False for formats with no GL mapping (paletted, intensity, unknown).
bool getSourceDestByteFormat(const GBitmap* bmp, GLFormats& f)
{
   f.type = GL_UNSIGNED_BYTE;
   f.compressed = 0;
   switch (bmp->internalFormat)
   {
      case GBitmap::RGB:
         f.format = GL_RGB;
         return true;
      case GBitmap::RGBA:
         f.format = GL_RGBA;
         return true;
      case GBitmap::Alpha:
         f.format = GL_ALPHA;
         return true;
      case GBitmap::Luminance:
         f.format = GL_LUMINANCE;
         return true;
      case GBitmap::RGB565:
         f.format = GL_RGB;
         f.type = GL_UNSIGNED_SHORT_5_6_5;
         return true;
      case GBitmap::RGB5551:
         f.format = GL_RGBA;
         f.type = GL_UNSIGNED_SHORT_5_5_5_1;
         return true;
      case GBitmap::PVR2:
         f.format = GL_RGB;
         f.compressed = GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
         return true;
      case GBitmap::PVR2A:
         f.format = GL_RGBA;
         f.compressed = GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
         return true;
      case GBitmap::PVR4:
         f.format = GL_RGB;
         f.compressed = GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
         return true;
      case GBitmap::PVR4A:
         f.format = GL_RGBA;
         f.compressed = GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
         return true;
      default:
         return false;
   }
}

U32 sideOf(U32 side)
{
   return side ? side : 1;
}

/// The bitmap itself when both sides are powers of two (and for PVRTC
/// data); otherwise a new one-level bitmap of the next powers of two whose
/// extra columns repeat each row's last pixel and extra rows the last row.
GBitmap* createPaddedBitmap(GBitmap* bmp)
{
   const U32 w = sideOf(bmp->width), h = sideOf(bmp->height);
   if ((isPow2(w) && isPow2(h)) || GBitmap::isPVRTCFormat(bmp->internalFormat))
      return bmp;
   const U32 pw = getNextPow2(w), ph = getNextPow2(h);
   const U32 bpp = bmp->bytesPerPixel;
   GBitmap* padded = new GBitmap(pw, ph, false, bmp->internalFormat);
   if (!padded->pBits || !bmp->pBits)
      return padded;
   padded->mForce16Bit = bmp->mForce16Bit;
   const U8* src = bmp->getBits();
   U8* dst = padded->getWritableBits();
   const U32 rowBytes = w * bpp, paddedRowBytes = pw * bpp;
   for (U32 y = 0; y < h; y++)
   {
      U8* row = dst + (size_t)y * paddedRowBytes;
      dMemcpy(row, src + (size_t)y * rowBytes, rowBytes);
      const U8* last = row + rowBytes - bpp;
      for (U8* p = row + rowBytes; p < row + paddedRowBytes; p += bpp)
         dMemcpy(p, last, bpp);
   }
   const U8* lastRow = dst + (size_t)(h - 1) * paddedRowBytes;
   for (U32 y = h; y < ph; y++)
      dMemcpy(dst + (size_t)y * paddedRowBytes, lastRow, paddedRowBytes);
   return padded;
}

/// A paletted bitmap as RGBA: each index byte becomes its palette colour's
/// four bytes, level by level; null without a palette or pixels.
GBitmap* expandPalette(const GBitmap* bmp)
{
   const GPalette* palette = bmp->getPalette();
   if (!palette || !bmp->pBits)
      return nullptr;
   const U32 levels = getMax(bmp->numMipLevels, U32(1));
   GBitmap* rgba = new GBitmap(sideOf(bmp->width), sideOf(bmp->height), levels > 1, GBitmap::RGBA);
   if (!rgba->pBits)
   {
      delete rgba;
      return nullptr;
   }
   rgba->numMipLevels = getMin(levels, getMax(rgba->numMipLevels, U32(1)));
   rgba->mForce16Bit = bmp->mForce16Bit;
   const ColorI* colors = palette->getColors();
   for (U32 level = 0; level < rgba->numMipLevels; level++)
   {
      const U64 count = (U64)bmp->getWidth(level) * bmp->getHeight(level);
      // Levels a damaged bitmap does not hold stay as allocated.
      if ((U64)bmp->mipLevelOffsets[level] + count > bmp->byteSize)
         break;
      const U8* index = bmp->getBits(level);
      U8* out = rgba->getWritableBits(level);
      for (U64 i = 0; i < count; i++, out += 4)
      {
         const ColorI& c = colors[index[i]];
         out[0] = c.red;
         out[1] = c.green;
         out[2] = c.blue;
         out[3] = c.alpha;
      }
   }
   return rgba;
}

/// The bitmap to upload: a paletted one expanded to RGBA (held by
/// `expanded`), any other as it is.
GBitmap* uploadableBitmap(GBitmap* bmp, std::unique_ptr<GBitmap>& expanded)
{
   if (bmp->internalFormat != GBitmap::Palettized)
      return bmp;
   expanded.reset(expandPalette(bmp));
   return expanded ? expanded.get() : bmp;
}

/// Level i of a bitmap with the force-16 flag as 4444 (RGBA) or 565 (RGB)
/// texels; false for other formats.
bool uploadForce16(GLenum target, GLint glLevel, const GBitmap* padded, U32 level, bool subImage)
{
   const U32 w = padded->getWidth(level), h = padded->getHeight(level);
   const U8* src = padded->getBits(level);
   const size_t count = (size_t)w * h;
   std::unique_ptr<U16[]> texels(new U16[count]);
   GLenum format, type;
   if (padded->internalFormat == GBitmap::RGBA)
   {
      format = GL_RGBA;
      type = GL_UNSIGNED_SHORT_4_4_4_4;
      for (size_t i = 0; i < count; i++, src += 4)
         texels[i] = (U16)(((src[0] >> 4) << 12) | ((src[1] >> 4) << 8) | ((src[2] >> 4) << 4) | (src[3] >> 4));
   }
   else if (padded->internalFormat == GBitmap::RGB)
   {
      format = GL_RGB;
      type = GL_UNSIGNED_SHORT_5_6_5;
      for (size_t i = 0; i < count; i++, src += 3)
         texels[i] = (U16)(((src[0] >> 3) << 11) | ((src[1] >> 2) << 5) | (src[2] >> 3));
   }
   else
      return false;
   if (subImage)
      glTexSubImage2D(target, glLevel, 0, 0, (GLsizei)w, (GLsizei)h, format, type, texels.get());
   else
      glTexImage2D(target, glLevel, (GLint)format, (GLsizei)w, (GLsizei)h, 0, format, type, texels.get());
   return true;
}

/// PVRTC data as it is when the GL takes it, else decoded to RGB or RGBA
/// bytes of the same size.
void uploadPVRTC(const GBitmap* bmp, const GLFormats& f)
{
   const U32 w = sideOf(bmp->width), h = sideOf(bmp->height);
   if (gGLState.suppPVRTC)
   {
      const bool twoBits = bmp->internalFormat == GBitmap::PVR2 || bmp->internalFormat == GBitmap::PVR2A;
      const U32 minWidth = twoBits ? 16 : 8, bits = twoBits ? 2 : 4;
      const GLsizei size = (GLsizei)((getMax(h, U32(8)) * getMax(w, minWidth) * bits + 7) / 8);
      glCompressedTexImage2D(GL_TEXTURE_2D, 0, f.compressed, (GLsizei)w, (GLsizei)h, 0, size, bmp->getBits());
      return;
   }
   std::unique_ptr<GBitmap> decoded(PVRTC::decodeBitmap(*bmp));
   if (!decoded)
      return;
   const GLenum format = decoded->internalFormat == GBitmap::RGBA ? GL_RGBA : GL_RGB;
   glTexImage2D(GL_TEXTURE_2D, 0, (GLint)format, (GLsizei)w, (GLsizei)h, 0, format, GL_UNSIGNED_BYTE,
                decoded->getBits());
}

/// Uploads levels first..last of the padded bitmap as GL levels 0, 1, ...
/// into the bound texture.
void uploadLevels(const GBitmap* padded, const GLFormats& f, U32 first, U32 last, bool subImage, const char* name,
                  bool reportErrors)
{
   for (U32 i = first; i <= last; i++)
   {
      if (reportErrors && glGetError() != GL_NO_ERROR)
         Con::printf("GLError before creating texImage\n");
      const GLint glLevel = (GLint)(i - first);
      const U32 w = padded->getWidth(i), h = padded->getHeight(i);
      if (f.compressed)
         uploadPVRTC(padded, f);
      else if (!(padded->mForce16Bit && uploadForce16(GL_TEXTURE_2D, glLevel, padded, i, subImage)))
      {
         if (subImage)
            glTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, (GLsizei)w, (GLsizei)h, f.format, f.type,
                            padded->getBits(i));
         else
            glTexImage2D(GL_TEXTURE_2D, glLevel, (GLint)f.format, (GLsizei)w, (GLsizei)h, 0, f.format, f.type,
                         padded->getBits(i));
      }
      if (reportErrors && glGetError() != GL_NO_ERROR)
         Con::printf("Failed to create %s, w/h = %d/%d!\n", name ? name : "(anonymous)", (S32)w, (S32)h);
      if (f.compressed)
         break;
   }
}

/// The last level uploaded: level 0 only for kinds 0-2.
U32 lastLevelOf(const GBitmap* padded, U32 firstLevel, TextureHandleType type)
{
   if (type >= BitmapTexture && type <= BitmapNoUploadTexture)
      return firstLevel;
   return getMax(padded->numMipLevels, U32(1)) - 1;
}

bool hasSmallTexture(const GBitmap* padded, U32 firstLevel, TextureHandleType type)
{
   return (type == MeshTexture || type == InteriorTexture) && padded->numMipLevels > firstLevel + 4;
}

void setWrap(bool clampToEdge)
{
   const GLint wrap = clampToEdge ? (gGLState.suppEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP) : GL_REPEAT;
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void setAnisotropy()
{
   if (gGLState.suppTexAnisotropic)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f + gGLState.maxAnisotropy * sgTextureAnisotropy);
}
}

bool TextureManager::createGLName(GBitmap* bmp, bool clampToEdge, U32 firstLevel, TextureHandleType type,
                                  TextureObject* to)
{
   if (!gDGLRender && !sgResurrect)
      return false;
   // A paletted image goes up as RGBA; the object keeps the paletted one.
   std::unique_ptr<GBitmap> expanded;
   bmp = uploadableBitmap(bmp, expanded);
   GLFormats f;
   if (!getSourceDestByteFormat(bmp, f) || !bmp->pBits)
   {
      Con::errorf("TextureManager: %s has a bitmap format (%u) that cannot be uploaded",
                  to->fileName ? to->fileName : "an anonymous texture", (U32)bmp->internalFormat);
      return false;
   }

   glGenTextures(1, &to->glName);
   glBindTexture(GL_TEXTURE_2D, to->glName);
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   GBitmap* padded = createPaddedBitmap(bmp);
   // A padded copy has only level 0: it is uploaded alone.
   if (firstLevel >= padded->numMipLevels)
      firstLevel = 0;
   const U32 lastLevel = lastLevelOf(padded, firstLevel, type);
   uploadLevels(padded, f, firstLevel, lastLevel, false, to->fileName, true);

   const bool oneLevel = padded->numMipLevels <= 1 || (type >= BitmapTexture && type <= BitmapNoUploadTexture);
   const GLint mipFilter =
      (sgTextureTrilinear || type == BumpTexture || type == InvertedBumpTexture) ? GL_LINEAR_MIPMAP_LINEAR
                                                                                 : GL_LINEAR_MIPMAP_NEAREST;
   if (to->nearestFilter)
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   }
   else
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, oneLevel ? GL_LINEAR : mipFilter);
      if (!oneLevel)
         setAnisotropy();
   }
   setWrap(clampToEdge);

   if (hasSmallTexture(padded, firstLevel, type))
   {
      glGenTextures(1, &to->smallGlName);
      glBindTexture(GL_TEXTURE_2D, to->smallGlName);
      uploadLevels(padded, f, firstLevel + 4, padded->numMipLevels - 1, false, to->fileName, true);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      sgTextureTrilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
      setAnisotropy();
      setWrap(clampToEdge);
   }

   if (padded != bmp)
      delete padded;
   return to->glName != 0;
}

void TextureManager::refresh(TextureObject* to)
{
   if (!to || !to->sourceBitmap || !canUseGL())
      return;
   GBitmap* bmp = to->sourceBitmap;
   std::unique_ptr<GBitmap> expanded;
   bmp = uploadableBitmap(bmp, expanded);
   GLFormats f;
   if (!getSourceDestByteFormat(bmp, f) || !bmp->pBits)
      return;
   // A new GL name has no storage yet for a sub-image to go into.
   const bool hadName = to->glName != 0;
   if (!hadName)
      glGenTextures(1, &to->glName);
   glBindTexture(GL_TEXTURE_2D, to->glName);
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   GBitmap* padded = createPaddedBitmap(bmp);
   const TextureHandleType type = to->kind;
   uploadLevels(padded, f, 0, lastLevelOf(padded, 0, type), hadName && !sgDisableSubImage, to->fileName, false);

   if (hasSmallTexture(padded, 0, type))
   {
      const bool hadSmall = to->smallGlName != 0;
      if (!hadSmall)
         glGenTextures(1, &to->smallGlName);
      glBindTexture(GL_TEXTURE_2D, to->smallGlName);
      uploadLevels(padded, f, 4, padded->numMipLevels - 1, hadSmall && !sgDisableSubImage, to->fileName, false);
   }
   else if (to->smallGlName)
   {
      glDeleteTextures(1, &to->smallGlName);
      to->smallGlName = 0;
   }
   if (padded != bmp)
      delete padded;
}
