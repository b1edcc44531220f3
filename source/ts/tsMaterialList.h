#ifndef _KORVANE_TSMATERIALLIST_H_
#define _KORVANE_TSMATERIALLIST_H_

// The material list of a 3D shape: the textures of MaterialList plus, per
// material, flags, auxiliary map indices, a detail scale and a reflection
// amount. Indices come from shape files, so every accessor answers sensibly
// for an index outside the list.

#include "core/tVector.h"
#include "dgl/materialList.h"

class TSMaterialList : public MaterialList
{
public:
   enum Flags : U32
   {
      S_Wrap = 1,
      T_Wrap = 2,
      Translucent = 4,
      Additive = 8,
      Subtractive = 0x10,
      SelfIlluminating = 0x20,
      NeverEnvMap = 0x40,
      NoMipMap = 0x80,
      MipMap_ZeroBorder = 0x100,
      IflMaterial = 0x08000000,
      IflFrame = 0x10000000,
      AuxiliaryMap = 0xE0000000
   };
   enum : U32 { NoMap = 0xFFFFFFFFu };

   TSMaterialList() {}
   TSMaterialList(const TSMaterialList& other);
   ~TSMaterialList() override;

   U32 push_back(const char* name, U32 flags, U32 reflectanceMap = NoMap, U32 bumpMap = NoMap,
                 U32 detailMap = NoMap, F32 detailScale = 1.0f, F32 reflectionAmount = 1.0f);

   U32 getFlags(U32 index) const { return index < mFlags.size() ? mFlags[index] : 0; }
   void setFlags(U32 index, U32 value)
   {
      if (index < mFlags.size())
         mFlags[index] = value;
   }
   U32 getReflectionMap(U32 index) const { return index < mReflectanceMaps.size() ? mReflectanceMaps[index] : NoMap; }
   U32 getBumpMap(U32 index) const { return index < mBumpMaps.size() ? mBumpMaps[index] : NoMap; }
   U32 getDetailMap(U32 index) const { return index < mDetailMaps.size() ? mDetailMaps[index] : NoMap; }
   F32 getDetailScale(U32 index) const { return index < mDetailScales.size() ? mDetailScales[index] : 1.0f; }
   F32 getReflectionAmount(U32 index) const
   {
      return index < mReflectionAmounts.size() ? mReflectionAmounts[index] : 1.0f;
   }

   /// Sizes the six per-material tables.
   void allocate(U32 count);

   /// Chooses the texture kind from the material's flags, then loads.
   void load(U32 index, const char* path = nullptr) override;
   using MaterialList::load;
   void free() override;

   /// Shows the texture (and name) of material from at slot to.
   void remap(U32 to, U32 from);

   /// Reads the list and the per-material tables by TSShape::smReadVersion.
   bool read(Stream& stream);

private:
   Vector<U32> mFlags;
   Vector<U32> mReflectanceMaps;
   Vector<U32> mBumpMaps;
   Vector<U32> mDetailMaps;
   Vector<F32> mDetailScales;
   Vector<F32> mReflectionAmounts;
};

#endif
