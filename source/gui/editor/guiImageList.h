#ifndef _KORVANE_GUIIMAGELIST_H_
#define _KORVANE_GUIIMAGELIST_H_

// A script object keeping loaded images for tool screens: each inserted
// image file gets a numeric id (1, 2, 3, ... never reused until the list is
// cleared) and stays loaded through its texture handle while it is listed.

#include "console/simBase.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"

class GuiImageList : public SimObject
{
   typedef SimObject Parent;

public:
   struct tag_TextureEntry
   {
      StringTableEntry TexturePath = nullptr;
      TextureHandle Handle;
      TextureObject* Object = nullptr;
      U32 id = 0;
   };
   typedef tag_TextureEntry TextureEntry;

   GuiImageList();
   ~GuiImageList() override;
   DECLARE_CONOBJECT(GuiImageList);

   /// The new entry's id, or -1 when the path is empty or loads nothing.
   S32 Insert(const char* texturePath, TextureHandleType type = BitmapTexture);
   /// The entry's position in the list, or -1.
   S32 IndexFromId(U32 id) const;
   /// The id of the first entry whose path matches without case, or -1.
   S32 IndexFromPath(const char* texturePath) const;
   /// The entry's path, or "".
   const char* GetTexturePath(U32 id) const;
   TextureObject* GetTextureObject(U32 id) const;
   bool FreeTextureEntry(U32 id);
   bool FreeTextureEntry(TextureEntry* entry);
   /// Removes every entry; ids start again at 1.
   bool Clear();
   U32 Count() const { return mTextures.size(); }

private:
   Vector<TextureEntry*> mTextures;
   U32 mUniqueId;
};

#endif
