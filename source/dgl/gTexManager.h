#ifndef _KORVANE_GTEXMANAGER_H_
#define _KORVANE_GTEXMANAGER_H_

// The texture cache. Every GL texture of the engine is a TextureObject found
// by (file name, kind, clamp flag) and shared through counted TextureHandles.
// Bitmaps are padded to powers of two, given mip levels and uploaded as
// their kind says; when the GL context goes away every GL name is dropped
// (makeZombie) and made again afterwards (resurrect), and listeners hear of
// both through texture events.

#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/types.h"

class GBitmap;

/// What a texture is for; decides pixel preparation, mips, uploaded levels,
/// whether the bitmap is kept, holding and rebuilding after a context loss.
enum TextureHandleType : S32
{
   BitmapTexture = 0,           ///< GUI control bitmaps: one level, bitmap deleted
   BitmapKeepTexture = 1,       ///< profile bitmaps: one level, bitmap kept
   BitmapNoUploadTexture = 2,   ///< bitmap kept, no GL texture made
   RegularTexture = 3,          ///< mipmapped, general reduction (font sheets)
   MeshTexture = 4,             ///< shape skins: held, with a small texture
   OwnerBitmapTexture = 5,      ///< uploaded as given; its owner keeps the bitmap
   SkyTexture = 6,              ///< mipmapped, sky reduction
   InteriorTexture = 7,         ///< mipmapped, interior reduction, small texture
   BumpTexture = 8,             ///< bytes halved
   InvertedBumpTexture = 9,     ///< bytes inverted, then halved
   DetailTexture = 10,          ///< mipmapped, never reduced
   ZeroBorderTexture = 11,      ///< mipmapped with cleared borders
};

struct TextureObject
{
   TextureObject* listNext;
   TextureObject* listPrev;
   TextureObject* bucketNext;
   U32 glName;
   /// Levels from the fifth uploaded one down (kinds 4 and 7), or 0.
   U32 smallGlName;
   /// Null for anonymous textures.
   StringTableEntry fileName;
   /// Owned while the kind keeps it.
   GBitmap* sourceBitmap;
   /// Padded size of level 0; texture coordinates are fractions of it.
   U32 paddedWidth;
   U32 paddedHeight;
   U32 imageWidth;
   U32 imageHeight;
   /// Image size shifted right by the mip reduction.
   U32 uploadWidth;
   U32 uploadHeight;
   TextureHandleType kind;
   bool nearestFilter;
   bool clampToEdge;
   /// Stays after its last release until the holds are cleared.
   bool held;
   S32 lockCount;
};

class TextureHandle
{
public:
   TextureHandle() : object(nullptr) {}
   TextureHandle(TextureObject* to);
   TextureHandle(const TextureHandle& th);
   /// Loads the named file through the cache.
   TextureHandle(const char* textureName, TextureHandleType type = BitmapTexture, bool clampToEdge = false);
   /// Registers a bitmap (the cache takes it over as the kind says); the
   /// name may be null for an anonymous texture.
   TextureHandle(const char* textureName, GBitmap* bmp, TextureHandleType type, bool clampToEdge = false);
   /// Registers a bitmap kept by the texture and uploaded again from it.
   TextureHandle(const char* textureName, const GBitmap* bmp, bool clampToEdge = false);
   ~TextureHandle() { unlock(); }

   TextureHandle& operator=(const TextureHandle& t);

   /// True when the handle now holds a texture.
   bool set(const char* textureName, TextureHandleType type = BitmapTexture, bool clampToEdge = false);
   bool set(const char* textureName, GBitmap* bmp, TextureHandleType type, bool clampToEdge = false);
   void unlock();
   /// Nearest-neighbour filtering from now on.
   void setFilterNearest();

   operator TextureObject*() const { return object; }
   TextureObject* getObject() const { return object; }
   bool isValid() const { return object != nullptr; }
   StringTableEntry getName() const { return object ? object->fileName : nullptr; }
   U32 getWidth() const { return object ? object->imageWidth : 0; }
   U32 getHeight() const { return object ? object->imageHeight : 0; }
   U32 getPaddedWidth() const { return object ? object->paddedWidth : 0; }
   U32 getPaddedHeight() const { return object ? object->paddedHeight : 0; }
   U32 getUploadWidth() const { return object ? object->uploadWidth : 0; }
   U32 getUploadHeight() const { return object ? object->uploadHeight : 0; }
   TextureHandleType getKind() const { return object ? object->kind : BitmapTexture; }
   GBitmap* getBitmap() const { return object ? object->sourceBitmap : nullptr; }
   /// The GL name to bind: the small texture when small textures are in use
   /// and the object has one.
   U32 getGLName() const;

private:
   void lock();

   TextureObject* object;
};

/// Every texture object: one list (newest first) and a table of the named
/// ones by interned name.
class TextureDictionary
{
public:
   enum : U32
   {
      smHashTableSize = 1023
   };

   static TextureObject* smTOList;
   static TextureObject** smTable;

   static void create();
   static void destroy();
   static TextureObject* find(StringTableEntry name, TextureHandleType type, bool clamp);
   /// At the head of the list and, when named, of its bucket.
   static void insert(TextureObject* object);
   static void remove(TextureObject* object);
   /// Frees the held objects nobody uses and unholds the others; the
   /// number freed.
   static S32 clearHolds();
};

typedef void (*TextureEventCallback)(const U32 eventCode, void* userData);

class TextureManager
{
public:
   enum Events
   {
      BeginZombification = 0,   ///< GL textures are about to be dropped
      CacheResurrected = 1,     ///< GL textures have been made again
   };

   static bool smTextureManagerActive;
   static bool smIsZombie;
   /// Texture users bind an object's small GL name when it has one.
   static bool smUseSmallTextures;

   static void create();
   /// Drops the GL names (first stage of shutdown).
   static void preDestroy();
   static void destroy();

   /// The object of (name, kind, clamp), loaded and registered when not in
   /// the cache; null, after "Could not locate texture: %s", when no file
   /// is found. A missing file is looked for one directory up
   /// (a/b/c/f as a/b/f), where it is registered under the shorter name.
   static TextureObject* loadTexture(const char* textureName, TextureHandleType type, bool clampToEdge,
                                     bool checkOnly = false);
   /// A new bitmap of the name tried with each image extension, with an
   /// ".alpha.jpg" companion merged into a JPEG; with recurse, directories
   /// are dropped one at a time while nothing is found.
   static GBitmap* loadBitmapInstance(const char* textureName, bool recurse = true, bool nopvr = false);

   /// Makes or replaces the object of (name, kind, clamp) from the bitmap,
   /// which the cache takes over as the kind says.
   static TextureObject* registerTexture(const char* textureName, GBitmap* bmp, TextureHandleType type,
                                         bool clampToEdge);
   /// Kind 3 without mips; the object keeps the bitmap and uploads it again
   /// after a context loss.
   static TextureObject* registerTexture(const char* textureName, const GBitmap* bmp, bool clampToEdge);

   /// Uploads the bitmap's levels from firstLevel into a new GL name of the
   /// object; false when no GL texture was made.
   static bool createGLName(GBitmap* bmp, bool clampToEdge, U32 firstLevel, TextureHandleType type,
                            TextureObject* to);
   /// Uploads the kept bitmap again into the object's GL name.
   static void refresh(TextureObject* to);
   static void freeTexture(TextureObject* to);

   static void makeZombie();
   static void resurrect();
   static void flush();

   static U32 registerEventCallback(TextureEventCallback callback, void* userData);
   static void unregisterEventCallback(const U32 callbackKey);
   static void postTextureEvent(const U32 eventCode);

   /// True when GL calls may be made (rendering on, or resurrecting).
   static bool canUseGL();
};

/// Global rendering switch; while false the texture manager makes no GL
/// calls (except while resurrecting).
extern bool gDGLRender;
/// Set during TextureManager::resurrect.
extern bool sgResurrect;

// Mip reductions (0-5) of the general, sky and interior kinds, and the
// preferences the manager reads.
extern S32 sgTextureDetailLevel;
extern S32 sgSkyTextureDetailLevel;
extern S32 sgInteriorTextureDetailLevel;
extern bool sgTextureTrilinear;
extern F32 sgTextureAnisotropy;
extern bool sgDisableSubImage;
extern bool sgForcePalettedTexture;
extern U32 sgCompressionHint;

#endif
