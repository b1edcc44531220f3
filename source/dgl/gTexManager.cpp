// The texture cache: objects, handles, the dictionary, loading and
// registering bitmaps, context loss and texture events. The GL uploads are
// in gTexUpload.cpp.

#include "dgl/gTexManager.h"

#include <cstdint>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/bitOps.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gChunkedTexManager.h"
#include "platform/platformAssert.h"
#include "platform/platformGL.h"
#include "platform/platformMissingFile.h"

// While false, canUseGL refuses GL work unless sgResurrect is set.
bool gDGLRender = true;
// Set for the length of resurrect, so that canUseGL lets textures be rebuilt even while gDGLRender
// is false.
bool sgResurrect = false;

// The three detail levels count mip levels dropped from the top; mipReduction limits them to what
// the bitmap has.
S32 sgTextureDetailLevel = 0;
S32 sgSkyTextureDetailLevel = 0;
S32 sgInteriorTextureDetailLevel = 0;
bool sgTextureTrilinear = false;
F32 sgTextureAnisotropy = 0.0f;
bool sgDisableSubImage = false;
// Has an effect on the file search only when the driver also reports paletted textures.
bool sgForcePalettedTexture = false;
U32 sgCompressionHint = GL_FASTEST;

// True from create to destroy. Handles test it before touching their object, because destroy frees
// the objects whether or not they are locked.
bool TextureManager::smTextureManagerActive = false;
// True between makeZombie and resurrect, which makes a second call of either one do nothing.
bool TextureManager::smIsZombie = false;
bool TextureManager::smUseSmallTextures = false;

// Doubly linked list of all objects, the anonymous ones included.
TextureObject* TextureDictionary::smTOList = nullptr;
// Hash buckets for named objects only, chained through bucketNext.
TextureObject** TextureDictionary::smTable = nullptr;

namespace
{
struct EventCallbackEntry
{
   TextureEventCallback callback;
   void* userData;
   // Identifies the entry for removal; an index would not do, as it shifts when an earlier entry
   // is erased.
   U32 key;
};

Vector<EventCallbackEntry> sgEventCallbacks;
U32 sgCurrCallbackKey = 0;

/// Bytes of the name buffers; a name must leave room for ".alpha.jpg".
const U32 NameBufferSize = 512;
// The longest ending put on a name, so a name that leaves room for it has room for every extension
// below.
const char* const AlphaSuffix = ".alpha.jpg";

// The order is the priority: the search stops at the first file that loads, so a .jpg wins over a
// .png of the same base name.
const char* const extArray[] = {"", ".pvr", ".jpg", ".png", ".gif", ".bmp", ""};
// Used instead when paletted textures are forced and supported; .bm8 and .bmp then come before
// .jpg.
const char* const extArray_8[] = {"", ".pvr", ".bm8", ".bmp", ".jpg", ".png", ".gif"};
// Must match the length of both arrays, as one loop serves either of them.
const U32 ExtensionCount = 7;

/// Kinds above the table behave as kind 3.
TextureHandleType behaviourOf(TextureHandleType type)
{
   return (type < BitmapTexture || type > ZeroBorderTexture) ? RegularTexture : type;
}

// The strict comparison leaves a byte for the terminator: the suffix has 10 characters, so 501 is
// the longest name accepted.
bool nameFits(const char* name)
{
   if (dStrlen(name) + dStrlen(AlphaSuffix) < NameBufferSize)
      return true;
   Con::warnf("TextureManager: the texture name \"%.64s...\" is too long", name);
   return false;
}

/// a/b/c/f becomes a/b/f; false with fewer than two '/'.
bool dropFileDirectory(char* name)
{
   // The name is cut at its last slash for a moment so that the second search finds the slash
   // before it.
   char* fileSlash = dStrrchr(name, '/');
   if (!fileSlash)
      return false;
   *fileSlash = '\0';
   char* dirSlash = dStrrchr(name, '/');
   if (!dirSlash)
   {
      *fileSlash = '/';
      // The slash is put back first, so a name that cannot be shortened returns unchanged.
      return false;
   }
   // Source and target overlap, hence the move rather than a copy; the extra byte carries the
   // terminator.
   dMemmove(dirSlash + 1, fileSlash + 1, dStrlen(fileSlash + 1) + 1);
   return true;
}

// Gives null when the resource is not a bitmap. The caller owns the result.
GBitmap* loadBitmapFile(const char* name)
{
   if (!ResourceManager)
      return nullptr;
   return dynamic_cast<GBitmap*>(ResourceManager->loadInstance(name));
}

// Counts a zero side as 1, so that pixel counts, shifts and power-of-two rounding never start from
// zero.
U32 sideOf(U32 side)
{
   return side ? side : 1;
}

/// A JPEG and its grey ".alpha.jpg" companion as one RGBA bitmap; the
/// colour bitmap unchanged when the companion is missing or does not fit.
GBitmap* mergeAlpha(GBitmap* color, const char* alphaName)
{
   // Takes over the colour bitmap: it is either handed back or deleted once merged.
   GBitmap* alpha = loadBitmapFile(alphaName);
   if (!alpha)
      return color;
   const U32 w = sideOf(color->width), h = sideOf(color->height);
   // The loop below uses one index for both pictures, which needs equal sizes and exactly one
   // alpha byte per pixel.
   if (sideOf(alpha->width) != w || sideOf(alpha->height) != h || alpha->bytesPerPixel != 1)
   {
      delete alpha;
      return color;
   }
   GBitmap* merged = new GBitmap(w, h, false, GBitmap::RGBA);
   // Steps three bytes per colour pixel, which holds because the caller passes only bitmaps in RGB
   // format.
   const U8* rgb = color->getBits();
   const U8* a = alpha->getBits();
   U8* out = merged->getWritableBits();
   for (U32 i = 0, count = w * h; i < count; i++)
   {
      out[0] = rgb[0];
      out[1] = rgb[1];
      out[2] = rgb[2];
      out[3] = a[i];
      out += 4;
      rgb += 3;
   }
   delete color;
   delete alpha;
   return merged;
}

/// Kinds 8 and 9: every byte of level 0 (inverted first for 9) halved.
void prepareBumpPixels(GBitmap* bmp, TextureHandleType type)
{
   if (type != BumpTexture && type != InvertedBumpTexture)
      return;
   if (!bmp->pBits)
      return;
   // Computed in 64 bits and checked against the buffer; when the sizes do not agree, the pixels
   // are left as they are.
   const U64 count = (U64)sideOf(bmp->width) * sideOf(bmp->height) * sideOf(bmp->bytesPerPixel);
   if (count > bmp->byteSize)
      return;
   U8* bits = bmp->getWritableBits();
   for (U64 i = 0; i < count; i++)
   {
      // A byte of 200 becomes 100 for the plain kind and 27 for the inverted one (255 - 200 = 55,
      // halved).
      U8 v = bits[i];
      if (type == InvertedBumpTexture)
         v = (U8)~v;
      bits[i] = (U8)(v >> 1);
   }
}

bool buildsMips(TextureHandleType type)
{
   switch (behaviourOf(type))
   {
      case BitmapTexture:
      case BitmapKeepTexture:
      case BitmapNoUploadTexture:
      case OwnerBitmapTexture:
         return false;
      default:
         return true;
   }
}

/// A bitmap with mips whose padded copy would have only level 0.
bool mipsLostByPadding(const GBitmap* bmp)
{
   // A 100 x 64 bitmap with mips counts as such, because 100 is not a power of two.
   return bmp->numMipLevels > 1 && !(isPow2(sideOf(bmp->width)) && isPow2(sideOf(bmp->height)));
}

// Number of top mip levels to skip at upload. It is 0 where no lower level could stand in, and for
// kinds that must keep full size.
U32 mipReduction(const GBitmap* bmp, TextureHandleType type)
{
   if (bmp->numMipLevels <= 1 || mipsLostByPadding(bmp))
      return 0;
   S32 level;
   switch (behaviourOf(type))
   {
      case BitmapTexture:
      case BitmapKeepTexture:
      case BitmapNoUploadTexture:
      case OwnerBitmapTexture:
      case BumpTexture:
      case InvertedBumpTexture:
      case DetailTexture:
         return 0;
      case SkyTexture:
         level = sgSkyTextureDetailLevel;
         break;
      case InteriorTexture:
         level = sgInteriorTextureDetailLevel;
         break;
      default:
         level = sgTextureDetailLevel;
         break;
   }
   // At least one level is left: a bitmap with 4 levels and a setting of 5 gives 3.
   return (U32)getMin((S32)bmp->numMipLevels - 1, getMax(level, 0));
}

/// Steps of registering a bitmap on an object already in the dictionary:
/// pixels, sizes, mips, upload, and what becomes of the bitmap.
void setupObject(TextureObject* to, GBitmap* bmp, TextureHandleType type, bool clampToEdge)
{
   to->sourceBitmap = bmp;
   to->imageWidth = sideOf(bmp->width);
   to->imageHeight = sideOf(bmp->height);
   to->paddedWidth = getNextPow2(to->imageWidth);
   to->paddedHeight = getNextPow2(to->imageHeight);
   // Mesh textures stay cached after their last handle is gone, until clearHolds frees them.
   to->held = type == MeshTexture;
   // Part of the key that find compares; a new object has it unset until this point.
   to->clampToEdge = clampToEdge;

   // Has to come before mipReduction, which reads the number of levels. Paletted and PVRTC bitmaps
   // keep the levels they came with.
   if (buildsMips(type) && bmp->internalFormat != GBitmap::Palettized && !GBitmap::isPVRTCFormat(bmp->internalFormat))
      bmp->extrudeMipLevels(behaviourOf(type) == ZeroBorderTexture);

   const U32 reduction = mipReduction(bmp, type);
   // A 256 x 64 image with a reduction of 3 is uploaded as 32 x 8; neither side falls below 1.
   to->uploadWidth = getMax(U32(1), to->imageWidth >> reduction);
   to->uploadHeight = getMax(U32(1), to->imageHeight >> reduction);

   // This kind gets no GL texture and keeps its bitmap in sourceBitmap.
   if (type == BitmapNoUploadTexture)
      return;
   TextureManager::createGLName(bmp, clampToEdge, reduction, type, to);

   if (type == BitmapKeepTexture)
      return;
   // An OwnerBitmapTexture leaves the bitmap to the caller, the remaining kinds are done with it.
   // The pointer is cleared either way, so freeTexture cannot delete it again.
   if (type != OwnerBitmapTexture)
      delete bmp;
   to->sourceBitmap = nullptr;
}

/// The object of (name, kind, clamp), reused with its GL names and old
/// bitmap dropped, or a new one in the dictionary.
TextureObject* findOrMakeObject(const char* textureName, const GBitmap* bmp, TextureHandleType type, bool clamp)
{
   // Without a name there is nothing to look up, so every anonymous registration makes a new
   // object.
   StringTableEntry name = textureName ? StringTable->insert(textureName) : nullptr;
   TextureObject* to = name ? TextureDictionary::find(name, type, clamp) : nullptr;
   if (to)
   {
      // The same bitmap may be registered again; deleting it here would destroy the pixels about
      // to be used.
      if (to->sourceBitmap != bmp)
         delete to->sourceBitmap;
      to->sourceBitmap = nullptr;
      if (TextureManager::canUseGL())
      {
         if (to->glName)
            glDeleteTextures(1, &to->glName);
         if (to->smallGlName)
            glDeleteTextures(1, &to->smallGlName);
      }
      // Cleared even when GL could not be called, so that no stale name is used or deleted later.
      // The object itself stays, and handles to it see the new picture.
      to->glName = 0;
      to->smallGlName = 0;
      return to;
   }
   to = new TextureObject;
   // Starts with zero locks, empty links and no GL names.
   dMemset(to, 0, sizeof(TextureObject));
   to->fileName = name;
   to->kind = type;
   // Insertion picks the bucket by fileName, which therefore has to be set beforehand.
   TextureDictionary::insert(to);
   return to;
}
}

//------------------------------------------------------------------ dictionary

static U32 bucketOf(StringTableEntry name)
{
   // Hashes the address, not the text. This works only for names from StringTable, where equal
   // strings share one pointer.
   return (U32)(((std::uintptr_t)name >> 2) % TextureDictionary::smHashTableSize);
}

void TextureDictionary::create()
{
   smTOList = nullptr;
   smTable = new TextureObject*[smHashTableSize];
   for (U32 i = 0; i < smHashTableSize; i++)
      smTable[i] = nullptr;
}

// Frees the buckets, not the objects, which have to be removed while the table still exists.
void TextureDictionary::destroy()
{
   delete[] smTable;
   smTable = nullptr;
}

TextureObject* TextureDictionary::find(StringTableEntry name, TextureHandleType type, bool clamp)
{
   // Anonymous objects cannot be found, since they have no name to match.
   if (!name || !smTable)
      return nullptr;
   for (TextureObject* walk = smTable[bucketOf(name)]; walk; walk = walk->bucketNext)
      if (walk->fileName == name && walk->kind == type && walk->clampToEdge == clamp)
         return walk;
   return nullptr;
}

// Puts the object at the front of the list, and of its bucket if it has a name. Ownership and lock
// count are not touched.
void TextureDictionary::insert(TextureObject* object)
{
   object->listPrev = nullptr;
   object->listNext = smTOList;
   if (smTOList)
      smTOList->listPrev = object;
   smTOList = object;
   object->bucketNext = nullptr;
   if (object->fileName && smTable)
   {
      TextureObject*& head = smTable[bucketOf(object->fileName)];
      object->bucketNext = head;
      head = object;
   }
}

void TextureDictionary::remove(TextureObject* object)
{
   if (object->listNext)
      object->listNext->listPrev = object->listPrev;
   // Without a predecessor the object is either the head or not in the list at all; the head is
   // moved only in the first case.
   if (object->listPrev)
      object->listPrev->listNext = object->listNext;
   else if (smTOList == object)
      smTOList = object->listNext;
   object->listNext = object->listPrev = nullptr;

   // Walks the links rather than the objects, so the first entry of a bucket is unhooked in the
   // same way as a later one.
   if (object->fileName && smTable)
      for (TextureObject** link = &smTable[bucketOf(object->fileName)]; *link; link = &(*link)->bucketNext)
         if (*link == object)
         {
            *link = object->bucketNext;
            break;
         }
   object->bucketNext = nullptr;
}

S32 TextureDictionary::clearHolds()
{
   S32 freed = 0;
   TextureObject* walk = smTOList;
   while (walk)
   {
      // Fetched first, because freeTexture deletes the object.
      TextureObject* next = walk->listNext;
      if (walk->held)
      {
         // An object still in use only loses its hold, so that its last unlock frees it like an
         // ordinary texture.
         if (walk->lockCount == 0)
         {
            TextureManager::freeTexture(walk);
            freed++;
         }
         else
            walk->held = false;
      }
      walk = next;
   }
   return freed;
}

//------------------------------------------------------------------ handles

TextureHandle::TextureHandle(TextureObject* to) : object(to)
{
   lock();
}

TextureHandle::TextureHandle(const TextureHandle& th) : object(th.object)
{
   lock();
}

// The cache returns objects without adding a lock, so the handle takes its own here as in the
// other constructors.
TextureHandle::TextureHandle(const char* textureName, TextureHandleType type, bool clampToEdge)
   : object(TextureManager::loadTexture(textureName, type, clampToEdge))
{
   lock();
}

TextureHandle::TextureHandle(const char* textureName, GBitmap* bmp, TextureHandleType type, bool clampToEdge)
   : object(TextureManager::registerTexture(textureName, bmp, type, clampToEdge))
{
   lock();
}

TextureHandle::TextureHandle(const char* textureName, const GBitmap* bmp, bool clampToEdge)
   : object(TextureManager::registerTexture(textureName, bmp, clampToEdge))
{
   lock();
}

TextureHandle& TextureHandle::operator=(const TextureHandle& t)
{
   // Assigning a handle of the same object must not unlock first: the count could fall to zero and
   // free the texture being assigned.
   if (t.object != object)
   {
      TextureObject* to = t.object;
      unlock();
      object = to;
      lock();
   }
   return *this;
}

void TextureHandle::lock()
{
   if (object)
      object->lockCount++;
}

void TextureHandle::unlock()
{
   // Once the manager is gone its objects are deleted, so a late handle merely clears its pointer.
   if (TextureManager::smTextureManagerActive && object)
   {
      object->lockCount--;
      // A held object may stay at zero locks; others are freed on reaching zero.
      if (object->held)
         AssertFatal(object->lockCount >= 0, avar("Texture holding out of balance: %d (0x%x)", object->lockCount,
                                                   (U32)object->lockCount));
      else if (object->lockCount == 0)
         TextureManager::freeTexture(object);
   }
   object = nullptr;
}

bool TextureHandle::set(const char* textureName, TextureHandleType type, bool clampToEdge)
{
   // The new texture is looked up before the old one is released, so setting the same texture
   // again does not free and reload it. If loading fails, the handle ends up empty.
   TextureObject* to = TextureManager::loadTexture(textureName, type, clampToEdge);
   if (to != object)
   {
      unlock();
      object = to;
      lock();
   }
   return object != nullptr;
}

bool TextureHandle::set(const char* textureName, GBitmap* bmp, TextureHandleType type, bool clampToEdge)
{
   TextureObject* to = TextureManager::registerTexture(textureName, bmp, type, clampToEdge);
   // Registering under the same name, kind and clamp reuses the object, and the lock this handle
   // already has then stays as it is.
   if (to != object)
   {
      unlock();
      object = to;
      lock();
   }
   return object != nullptr;
}

void TextureHandle::setFilterNearest()
{
   if (!object)
      return;
   // Recorded even when there is no GL texture to change yet. When there is one, it is left bound
   // to GL_TEXTURE_2D.
   object->nearestFilter = true;
   if (object->glName && TextureManager::canUseGL())
   {
      glBindTexture(GL_TEXTURE_2D, object->glName);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   }
}

U32 TextureHandle::getGLName() const
{
   if (!object)
      return 0;
   // Falls back to the full texture when the object has no small version.
   return (TextureManager::smUseSmallTextures && object->smallGlName) ? object->smallGlName : object->glName;
}

//------------------------------------------------------------------ manager

bool TextureManager::canUseGL()
{
   // Asked before GL textures are deleted here, so objects can be released without a usable
   // context.
   return gDGLRender || sgResurrect;
}

void TextureManager::create()
{
   AssertFatal(!smTextureManagerActive, "TextureManager::create - already created!");
   if (smTextureManagerActive)
      return;
   TextureDictionary::create();
   Con::addVariable("$pref::OpenGL::forcePalettedTexture", TypeBool, &sgForcePalettedTexture);
   Con::addVariable("$pref::OpenGL::disableSubImage", TypeBool, &sgDisableSubImage);
   Con::addVariable("$pref::OpenGL::textureTrilinear", TypeBool, &sgTextureTrilinear);
   Con::addVariable("$pref::OpenGL::textureAnisotropy", TypeF32, &sgTextureAnisotropy);
   smIsZombie = false;
   smTextureManagerActive = true;
}

void TextureManager::preDestroy()
{
   AssertFatal(smTextureManagerActive, "TextureManager::preDestroy - nothing to destroy!");
   if (!smTextureManagerActive)
      return;
   // Gives up the GL textures but keeps the objects. With the names zeroed, the later freeTexture
   // calls in destroy have nothing left to delete in GL.
   for (TextureObject* walk = TextureDictionary::smTOList; walk; walk = walk->listNext)
   {
      if (canUseGL())
      {
         if (walk->glName)
            glDeleteTextures(1, &walk->glName);
         if (walk->smallGlName)
            glDeleteTextures(1, &walk->smallGlName);
      }
      walk->glName = 0;
      walk->smallGlName = 0;
   }
}

void TextureManager::destroy()
{
   AssertFatal(smTextureManagerActive, "TextureManager::destroy - nothing to destroy!");
   if (!smTextureManagerActive)
      return;
   // Each call removes the head, so the loop ends with an empty list. The table must outlive it,
   // because removal unhooks objects from their buckets.
   while (TextureDictionary::smTOList)
      freeTexture(TextureDictionary::smTOList);
   TextureDictionary::destroy();
   smIsZombie = false;
   smTextureManagerActive = false;
}

TextureObject* TextureManager::loadTexture(const char* textureName, TextureHandleType type, bool clampToEdge,
                                           bool checkOnly)
{
   if (!textureName || !*textureName || !smTextureManagerActive)
      return nullptr;
   StringTableEntry name = StringTable->insert(textureName);
   // A cached object is returned without touching any file.
   if (TextureObject* found = TextureDictionary::find(name, type, clampToEdge))
      return found;
   if (!nameFits(name))
      return nullptr;

   // Looks in the given directory only, so that a picture found further up is cached under its own
   // shorter name and shared.
   GBitmap* bmp = loadBitmapInstance(name, false, false);
   if (!bmp)
   {
      // If "shapes/tank/hull" has no file, "shapes/hull" is tried, and the nested call climbs on
      // from there. Its checkOnly flag keeps the steps on the way from warning.
      char parent[NameBufferSize];
      dStrcpy(parent, name);
      if (dropFileDirectory(parent))
         if (TextureObject* found = loadTexture(parent, type, clampToEdge, true))
            return found;
      if (checkOnly)
         return nullptr;
      // Reached by the outermost call alone, once the climb has failed. The recursive search is
      // also the one that reports a missing file.
      bmp = loadBitmapInstance(name, true, false);
      if (!bmp)
      {
         Con::warnf("Could not locate texture: %s", name);
         return nullptr;
      }
   }
   TextureObject* to = registerTexture(name, bmp, type, clampToEdge);
   // Kind 5 leaves its bitmap to its owner; loaded here, it has none.
   if (type == OwnerBitmapTexture)
      delete bmp;
   return to;
}

namespace
{
/// The search of loadBitmapInstance; fileFound tells whether a file was
/// found under any of the names tried, readable or not.
GBitmap* loadBitmapWithParents(const char* textureName, bool recurse, bool nopvr, bool& fileFound)
{
   char buffer[NameBufferSize];
   dStrcpy(buffer, textureName);
   const U32 baseLength = dStrlen(buffer);

   const bool paletted = sgForcePalettedTexture && gGLState.suppPalettedTexture;
   const char* const* extensions = paletted ? extArray_8 : extArray;
   GBitmap* bmp = nullptr;
   for (U32 i = 0; i < ExtensionCount && !bmp; i++)
   {
      if (nopvr && !dStricmp(extensions[i], ".pvr"))
         continue;
      // Cuts off the extension of the previous attempt.
      buffer[baseLength] = '\0';
      dStrcat(buffer, extensions[i]);
      bmp = loadBitmapFile(buffer);
      // Separates a file that exists but cannot be read from one that is not there; only the
      // latter is reported by loadBitmapInstance.
      fileFound = fileFound || bmp || (ResourceManager && ResourceManager->find(buffer));
      // Only a colour JPEG is given an alpha companion; a grey one is returned as it is.
      if (bmp && !paletted && !dStricmp(extensions[i], ".jpg") && bmp->internalFormat == GBitmap::RGB)
      {
         buffer[baseLength] = '\0';
         dStrcat(buffer, AlphaSuffix);
         bmp = mergeAlpha(bmp, buffer);
      }
   }
   if (bmp || !recurse)
      return bmp;

   buffer[baseLength] = '\0';
   // Every round removes one directory, so the recursion ends when fewer than two slashes remain.
   if (!dropFileDirectory(buffer))
      return nullptr;
   return loadBitmapWithParents(buffer, true, false, fileFound);
}
}

GBitmap* TextureManager::loadBitmapInstance(const char* textureName, bool recurse, bool nopvr)
{
   // The length is checked once for the whole search, as names only get shorter on the way up.
   if (!textureName || !nameFits(textureName))
      return nullptr;
   bool fileFound = false;
   GBitmap* bmp = loadBitmapWithParents(textureName, recurse, nopvr, fileFound);
   // The whole search done and no file under any of its names: the game
   // names a file that is not there.
   if (!bmp && recurse && !fileFound)
      Platform::reportMissingFile(textureName);
   return bmp;
}

TextureObject* TextureManager::registerTexture(const char* textureName, GBitmap* bmp, TextureHandleType type,
                                               bool clampToEdge)
{
   if (!bmp || !smTextureManagerActive)
      return nullptr;
   // Changes the caller's pixels in place, and must run before setupObject builds the mip levels
   // from them.
   prepareBumpPixels(bmp, type);
   TextureObject* to = findOrMakeObject(textureName, bmp, type, clampToEdge);
   setupObject(to, bmp, type, clampToEdge);
   return to;
}

// The object keeps the bitmap for rebuilding after a context loss, and freeTexture deletes it.
// Despite the const, the caller gives it away and must not delete it.
TextureObject* TextureManager::registerTexture(const char* textureName, const GBitmap* bmp, bool clampToEdge)
{
   if (!bmp || !smTextureManagerActive)
      return nullptr;
   TextureObject* to = findOrMakeObject(textureName, bmp, RegularTexture, clampToEdge);
   GBitmap* kept = const_cast<GBitmap*>(bmp);
   to->sourceBitmap = kept;
   to->held = false;
   to->clampToEdge = clampToEdge;
   to->imageWidth = sideOf(bmp->width);
   to->imageHeight = sideOf(bmp->height);
   to->paddedWidth = getNextPow2(to->imageWidth);
   to->paddedHeight = getNextPow2(to->imageHeight);
   // Full size with no mip reduction, matching the 0 passed to createGLName.
   to->uploadWidth = to->paddedWidth;
   to->uploadHeight = to->paddedHeight;
   createGLName(kept, clampToEdge, 0, RegularTexture, to);
   return to;
}

// Does not look at lockCount; callers must know that no live handle will use the object again, or
// that the manager is shutting down.
void TextureManager::freeTexture(TextureObject* to)
{
   if (!to)
      return;
   if (canUseGL())
   {
      if (to->glName)
         glDeleteTextures(1, &to->glName);
      if (to->smallGlName)
         glDeleteTextures(1, &to->smallGlName);
   }
   delete to->sourceBitmap;
   // Needs the object's name and links, so it comes before the delete.
   TextureDictionary::remove(to);
   delete to;
}

//------------------------------------------------------------------ context loss

void TextureManager::makeZombie()
{
   if (smIsZombie)
      return;
   smIsZombie = true;
   // Posted before any texture is dropped, so listeners still find their GL names valid.
   postTextureEvent(BeginZombification);
   ChunkedTextureManager::makeZombie();

   Vector<U32> names(4096);
   for (TextureObject* walk = TextureDictionary::smTOList; walk; walk = walk->listNext)
   {
      if (walk->kind == BitmapNoUploadTexture)
         continue;
      if (walk->glName)
         names.push_back(walk->glName);
      if (walk->smallGlName)
         names.push_back(walk->smallGlName);
      // The names were collected above and go to GL in a single call; objects show no texture from
      // here on.
      walk->glName = 0;
      walk->smallGlName = 0;
   }
   if (names.size() && canUseGL())
      glDeleteTextures((GLsizei)names.size(), names.address());
}

void TextureManager::resurrect()
{
   if (!smIsZombie)
      return;
   smIsZombie = false;
   // Set before the first upload, as the uploads may depend on canUseGL.
   sgResurrect = true;
   ChunkedTextureManager::makeZombie();

   for (TextureObject* walk = TextureDictionary::smTOList; walk; walk = walk->listNext)
   {
      if (walk->kind == BitmapNoUploadTexture)
         continue;
      // These bitmaps came through the const overload of registerTexture and are uploaded again
      // directly, with the same zero reduction.
      if (walk->sourceBitmap && walk->kind == RegularTexture)
      {
         createGLName(walk->sourceBitmap, walk->clampToEdge, 0, RegularTexture, walk);
         continue;
      }
      if (!walk->fileName && (walk->kind == BitmapKeepTexture || !walk->sourceBitmap))
      {
         // Nothing to load it from: its owner makes it again when it hears
         // that the cache is back.
         Con::warnf("TextureManager::resurrect: an anonymous texture of kind %d cannot be rebuilt", walk->kind);
         continue;
      }
      // A named bitmap of this kind is read from its file again, so changes made to its pixels in
      // memory are not carried over.
      if (walk->kind == BitmapKeepTexture)
      {
         delete walk->sourceBitmap;
         walk->sourceBitmap = nullptr;
      }
      GBitmap* bmp = walk->sourceBitmap;
      if (!bmp)
      {
         bmp = loadBitmapInstance(walk->fileName, true, false);
         if (!bmp)
         {
            AssertWarn(false, "Error resurrecting the texture cache.\n"
                              "Possible cause: a bitmap was deleted during the course of gameplay.");
            continue;
         }
         // Fresh pixels from the file need the same halving they got when first registered.
         prepareBumpPixels(bmp, walk->kind);
      }
      // Noted before the pointer is cleared, as it decides below who deletes the bitmap.
      const bool loadedHere = walk->sourceBitmap == nullptr;
      walk->sourceBitmap = nullptr;
      setupObject(walk, bmp, walk->kind, walk->clampToEdge);
      // As in loadTexture, a bitmap of this kind loaded here has no owner to delete it.
      if (loadedHere && walk->kind == OwnerBitmapTexture)
         delete bmp;
   }

   ChunkedTextureManager::resurrect();
   // Posted once the cache is rebuilt but with sgResurrect still set, so listeners can remake
   // their own textures while canUseGL allows it.
   postTextureEvent(CacheResurrected);
   sgResurrect = false;
}

// If the cache is already down, the first call does nothing and the second brings it back.
void TextureManager::flush()
{
   makeZombie();
   resurrect();
}

//------------------------------------------------------------------ events

U32 TextureManager::registerEventCallback(TextureEventCallback callback, void* userData)
{
   // Keys count up from 0, so 0 is a valid key and cannot stand for "none".
   EventCallbackEntry entry = {callback, userData, sgCurrCallbackKey++};
   sgEventCallbacks.push_back(entry);
   return entry.key;
}

void TextureManager::unregisterEventCallback(const U32 callbackKey)
{
   for (U32 i = 0; i < sgEventCallbacks.size(); i++)
      if (sgEventCallbacks[i].key == callbackKey)
      {
         // The loop stops here, since erasing changes the positions it counts by. An unknown key
         // passes through without effect.
         sgEventCallbacks.erase(i);
         return;
      }
}

void TextureManager::postTextureEvent(const U32 eventCode)
{
   // The size is read again on every round, so a callback added during the event is called too.
   for (U32 i = 0; i < sgEventCallbacks.size(); i++)
      sgEventCallbacks[i].callback(eventCode, sgEventCallbacks[i].userData);
}
