#ifndef _KORVANE_MATERIALLIST_H_
#define _KORVANE_MATERIALLIST_H_

// An ordered list of texture names, each with its texture once loaded. Names
// are kept without their directories; the list is read from a material file
// (binary or one name per line) or built with push_back.

#include <string>
#include <vector>

#include "core/resManager.h"
#include "dgl/gTexManager.h"

class Stream;

class MaterialList : public ResourceInstance
{
public:
   MaterialList();
   MaterialList(const MaterialList& other);
   MaterialList& operator=(const MaterialList&) = delete;
   ~MaterialList() override;

   U32 size() const { return (U32)mNames.size(); }
   /// The name of a material, or null (no name, or index outside the list).
   const char* getMaterialName(U32 index) const
   {
      return index < mNames.size() && mNames[index].present ? mNames[index].text.c_str() : nullptr;
   }
   TextureHandle& getMaterial(U32 index) { return mTextures[index]; }
   const TextureHandle* findMaterial(U32 index) const { return index < mTextures.size() ? &mTextures[index] : nullptr; }

   void setClamp(bool clamp) { mClampToEdge = clamp; }
   void setTextureType(TextureHandleType type) { mTextureType = type; }
   TextureHandleType getTextureType() const { return mTextureType; }
   bool getClamp() const { return mClampToEdge; }

   /// Appends a name (copied; null for no texture) and an empty texture.
   U32 push_back(const char* name);

   /// Loads one texture (name, or "path/name") unless loaded or unnamed.
   virtual void load(U32 index, const char* path = nullptr);
   /// Loads every texture; true when every named material has one.
   bool load(const char* path = nullptr);
   /// Drops every name and texture.
   virtual void free();

   /// Binary form (first byte 1: count and short strings) or text form.
   bool read(Stream& stream);
   /// One name per line, up to the first empty line; firstChar starts the
   /// first line.
   bool readText(Stream& stream, U8 firstChar);

protected:
   struct Name
   {
      std::string text;
      bool present = false;
   };
   /// Drops the name of a material (it stays in the list, without name).
   void clearName(U32 index)
   {
      mNames[index].present = false;
      mNames[index].text.clear();
   }
   void copyName(U32 to, U32 from) { mNames[to] = mNames[from]; }

private:
   std::vector<Name> mNames;
   std::vector<TextureHandle> mTextures;
   bool mClampToEdge;
   TextureHandleType mTextureType;

   void appendCut(const char* name);
};

#endif
