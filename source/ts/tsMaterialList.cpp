/*
 * Keeps the per-material tables in step with the texture list of the base class. Entries arrive
 * singly through push_back() or in bulk through read(), which sizes the tables and fills them
 * according to the shape version. The stored flags later steer load() in its choice of texture
 * type and free() in clearing names, so they have to be in place before either runs.
 */
#include "ts/tsMaterialList.h"

#include "core/stream.h"
#include "ts/tsShape.h"

TSMaterialList::TSMaterialList(const TSMaterialList& other)
   : MaterialList(other), mFlags(other.mFlags), mReflectanceMaps(other.mReflectanceMaps),
     mBumpMaps(other.mBumpMaps), mDetailMaps(other.mDetailMaps), mDetailScales(other.mDetailScales),
     mReflectionAmounts(other.mReflectionAmounts)
{
}

TSMaterialList::~TSMaterialList()
{
   TSMaterialList::free();
}

U32 TSMaterialList::push_back(const char* name, U32 flags, U32 reflectanceMap, U32 bumpMap, U32 detailMap,
                              F32 detailScale, F32 reflectionAmount)
{
   const U32 index = MaterialList::push_back(name);
   mFlags.push_back(flags);
   // Without a given map, a material acts as its own reflectance map.
   mReflectanceMaps.push_back(reflectanceMap == NoMap ? index : reflectanceMap);
   mBumpMaps.push_back(bumpMap);
   mDetailMaps.push_back(detailMap);
   mDetailScales.push_back(detailScale);
   mReflectionAmounts.push_back(reflectionAmount);
   return index;
}

void TSMaterialList::allocate(U32 count)
{
   mFlags.setSize(count);
   mReflectanceMaps.setSize(count);
   mBumpMaps.setSize(count);
   mDetailMaps.setSize(count);
   mDetailScales.setSize(count);
   mReflectionAmounts.setSize(count);
}

void TSMaterialList::load(U32 index, const char* path)
{
   // The type is set before the base class loads the texture. NoMipMap wins when both flags are
   // present.
   const U32 flags = getFlags(index);
   if (flags & NoMipMap)
      setTextureType(BitmapTexture);
   else if (flags & MipMap_ZeroBorder)
      setTextureType(ZeroBorderTexture);
   else
      setTextureType(MeshTexture);
   MaterialList::load(index, path);
}

void TSMaterialList::free()
{
   // Has to run before mFlags is emptied and the base list freed, as it needs both the flags and
   // the names.
   for (U32 i = 0; i < mFlags.size() && i < size(); i++)
      if (mFlags[i] & IflMaterial)
         clearName(i);
   mFlags.clear();
   mReflectanceMaps.clear();
   mBumpMaps.clear();
   mDetailMaps.clear();
   mDetailScales.clear();
   mReflectionAmounts.clear();
   MaterialList::free();
}

void TSMaterialList::remap(U32 to, U32 from)
{
   // Only the texture and name are replaced; flags and the other tables of slot to stay as they
   // are.
   if (to >= size() || from >= size())
      return;
   TextureHandle& target = getMaterial(to);
   target.unlock();
   target = getMaterial(from);
   copyName(to, from);
}

bool TSMaterialList::read(Stream& stream)
{
   if (!MaterialList::read(stream))
      return false;
   const S32 version = TSShape::smReadVersion;
   const U32 count = size();
   allocate(count);

   for (U32 i = 0; i < count; i++)
   {
      // S_Wrap | T_Wrap, kept for versions below 2, which store no flags.
      mFlags[i] = 3;
      if (version >= 2)
         stream.read(&mFlags[i]);
   }
   if (version >= 5)
   {
      // Each map table is stored whole, one after another, so these loops cannot be merged without
      // breaking the file order.
      for (U32 i = 0; i < count; i++)
         stream.read(&mReflectanceMaps[i]);
      for (U32 i = 0; i < count; i++)
         stream.read(&mBumpMaps[i]);
      for (U32 i = 0; i < count; i++)
         stream.read(&mDetailMaps[i]);
   }
   else
      for (U32 i = 0; i < count; i++)
      {
         mReflectanceMaps[i] = i;
         mBumpMaps[i] = mDetailMaps[i] = NoMap;
      }
   for (U32 i = 0; i < count; i++)
   {
      mDetailScales[i] = 1.0f;
      if (version >= 12)
         stream.read(&mDetailScales[i]);
   }
   for (U32 i = 0; i < count; i++)
   {
      mReflectionAmounts[i] = 1.0f;
      if (version >= 21)
         stream.read(&mReflectionAmounts[i]);
   }
   // Flags of 7 become 0x47 in these versions.
   if (version <= 15)
      for (U32 i = 0; i < count; i++)
         if (mFlags[i] & Translucent)
            mFlags[i] |= NeverEnvMap;
   for (U32 i = 0; i < count; i++)
   {
      bool ifl = (mFlags[i] & IflMaterial) != 0;
      // Before version 6 the name's extension also marks such a material, in upper or lower case.
      if (!ifl && version < 6)
      {
         const char* name = getMaterialName(i);
         const char* dot = name ? dStrrchr(name, '.') : nullptr;
         ifl = dot && !dStricmp(dot, ".ifl");
      }
      if (ifl)
         clearName(i);
   }
   // Single table reads go unchecked; the stream status decides here, so a false result can leave
   // tables partly filled.
   return stream.getStatus() == Stream::Ok;
}
