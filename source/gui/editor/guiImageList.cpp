// The image list.

#include "gui/editor/guiImageList.h"

#include <string>

#include "console/console.h"

// Owns a list of loaded textures and hands out an id for each. Insert makes an entry, the lookups
// search the list in order, and entries leave through FreeTextureEntry, which Clear and the
// destructor also use. Positions shift when an entry is removed but ids do not, so callers hold
// ids, and the console methods pass ids too.
IMPLEMENT_CONOBJECT(GuiImageList);

GuiImageList::GuiImageList() : mUniqueId(0)
{
}

GuiImageList::~GuiImageList()
{
   Clear();
}

S32 GuiImageList::Insert(const char* texturePath, TextureHandleType type)
{
   if (!texturePath || !texturePath[0])
      return -1;
   TextureEntry* entry = new TextureEntry;
   entry->TexturePath = StringTable->insert(texturePath);
   entry->Handle = TextureHandle(entry->TexturePath, type, false);
   if (!entry->Handle.isValid())
   {
      // The texture cache looks names up without their extension and tries
      // each image kind itself: a file name with one is tried that way too.
      const char* dot = dStrrchr(texturePath, '.');
      const char* slash = dStrrchr(texturePath, '/');
      // Cuts the extension only when a name is left: "ui/icon.png" becomes "ui/icon", while
      // "ui/.png" and "a.b/icon" stay whole. The entry keeps the full path it was given, so
      // IndexFromPath finds it by that.
      if (dot && dot != texturePath && (!slash || dot > slash + 1))
         entry->Handle = TextureHandle(std::string(texturePath, dot).c_str(), type, false);
   }
   if (!entry->Handle.isValid())
   {
      delete entry;
      return -1;
   }
   entry->Object = entry->Handle.getObject();
   // Counted up only after a successful load, so failures use no id. The first entry gets 1.
   entry->id = ++mUniqueId;
   mTextures.push_back(entry);
   return (S32)entry->id;
}

S32 GuiImageList::IndexFromId(U32 id) const
{
   for (S32 i = 0; i < (S32)mTextures.size(); i++)
      if (mTextures[i]->id == id)
         return i;
   return -1;
}

S32 GuiImageList::IndexFromPath(const char* texturePath) const
{
   // Compares without regard to letter case and returns the entry's id, not its position. Insert
   // accepts the same path twice, in which case the earliest remaining entry is found.
   for (const TextureEntry* entry : mTextures)
      if (!dStricmp(entry->TexturePath, texturePath))
         return (S32)entry->id;
   return -1;
}

const char* GuiImageList::GetTexturePath(U32 id) const
{
   const S32 index = IndexFromId(id);
   return index < 0 ? "" : mTextures[index]->TexturePath;
}

TextureObject* GuiImageList::GetTextureObject(U32 id) const
{
   const S32 index = IndexFromId(id);
   return index < 0 ? nullptr : mTextures[index]->Object;
}

bool GuiImageList::FreeTextureEntry(U32 id)
{
   const S32 index = IndexFromId(id);
   return index >= 0 && FreeTextureEntry(mTextures[index]);
}

bool GuiImageList::FreeTextureEntry(TextureEntry* entry)
{
   // The entry is read for its id, so a pointer to one already freed must not be passed.
   if (!entry)
      return false;
   const S32 index = IndexFromId(entry->id);
   if (index < 0)
      return false;
   entry->Handle.unlock();
   entry->Object = nullptr;
   // The position was looked up beforehand because the id cannot be read after the delete. The
   // list holds a dangling pointer until the erase on the next line.
   delete entry;
   mTextures.erase((U32)index);
   return true;
}

bool GuiImageList::Clear()
{
   // Terminates because an entry taken from the list is found again by its id and erased.
   while (mTextures.size())
      FreeTextureEntry(mTextures[0]);
   // Numbering starts over, so an id kept from before the clear may later name a different image.
   mUniqueId = 0;
   return true;
}

//------------------------------------------------------------------ console methods

ConsoleMethod(GuiImageList, getImage, const char*, 3, 3,
              "(int index) Get a path to the texture at the specified index\n@param index The index of the desired "
              "image\n@return The ID of the image or -1 on failure")
{
   return object->GetTexturePath((U32)dAtoi(argv[2]));
}

ConsoleMethod(GuiImageList, clear, bool, 2, 2,
              "() Clears the imagelist\n@return Returns true on success, and false otherwise")
{
   return object->Clear();
}

ConsoleMethod(GuiImageList, count, S32, 2, 2,
              "Gets the number of images in the list\n@return Return number of images as an integer")
{
   return (S32)object->Count();
}

ConsoleMethod(GuiImageList, remove, bool, 3, 3,
              "(index) Removes an image from the list by index\n@param index The index of the image to "
              "remove\n@return Returns true on success, false otherwise")
{
   return object->FreeTextureEntry((U32)dAtoi(argv[2]));
}

ConsoleMethod(GuiImageList, getIndex, S32, 3, 3,
              "(char* path) Retrieves the imageindex of a specified texture in the list\n@param path Thge path of "
              "the image file to retrieve the indexs of\n@return The index of the image as an integer or -1 for "
              "failure")
{
   return object->IndexFromPath(argv[2]);
}

ConsoleMethod(GuiImageList, insert, S32, 3, 3,
              "(image path) Insert an image into imagelist\n@param path The path of the image file\n@return "
              "returns the image index or -1 for failure")
{
   return object->Insert(argv[2]);
}
