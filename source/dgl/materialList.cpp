#include "dgl/materialList.h"

#include "core/stream.h"

MaterialList::MaterialList() : mClampToEdge(false), mTextureType(BitmapTexture) {}

MaterialList::MaterialList(const MaterialList& other)
   : ResourceInstance(), mNames(other.mNames), mTextures(other.mTextures), mClampToEdge(other.mClampToEdge),
     mTextureType(other.mTextureType)
{
}

MaterialList::~MaterialList()
{
   // Not virtual dispatch: a derived list has already run its own free.
   MaterialList::free();
}

U32 MaterialList::push_back(const char* name)
{
   Name entry;
   if (name)
   {
      entry.text = name;
      entry.present = true;
   }
   mNames.push_back(std::move(entry));
   mTextures.emplace_back();
   return (U32)mNames.size() - 1;
}

void MaterialList::load(U32 index, const char* path)
{
   if (index >= mNames.size() || mTextures[index].isValid())
      return;
   const Name& name = mNames[index];
   if (!name.present || name.text.empty())
      return;
   // The joined name is built whole: a path too long for the texture cache
   // simply fails to load rather than naming some other file.
   if (path && *path)
      mTextures[index].set((std::string(path) + "/" + name.text).c_str(), mTextureType, mClampToEdge);
   else
      mTextures[index].set(name.text.c_str(), mTextureType, mClampToEdge);
}

bool MaterialList::load(const char* path)
{
   bool all = true;
   for (U32 i = 0; i < mNames.size(); i++)
   {
      load(i, path);
      if (mNames[i].present && !mNames[i].text.empty() && !mTextures[i].isValid())
         all = false;
   }
   return all;
}

void MaterialList::free()
{
   mNames.clear();
   for (TextureHandle& texture : mTextures)
      texture.unlock();
   mTextures.clear();
}

void MaterialList::appendCut(const char* name)
{
   const char* slash = dStrrchr(name, '/');
   const char* back = dStrrchr(name, '\\');
   if (back && (!slash || back > slash))
      slash = back;
   push_back(slash ? slash + 1 : name);
}

bool MaterialList::read(Stream& stream)
{
   free();
   U8 first = 0;
   if (!stream.read(&first))
      return false;
   if (first != 1)
      return readText(stream, first);

   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // Names are read one at a time: a huge count fails at the stream's end,
   // nothing is sized from it.
   char name[256];
   for (U32 i = 0; i < count; i++)
   {
      stream.readString(name);
      if (!name[0] || stream.getStatus() != Stream::Ok)
         return false;
      appendCut(name);
   }
   return stream.getStatus() == Stream::Ok;
}

bool MaterialList::readText(Stream& stream, U8 firstChar)
{
   free();
   char line[1024];
   line[0] = (char)firstChar;
   bool first = true;
   for (;;)
   {
      if (first)
      {
         if (firstChar == '\n')
            line[0] = 0;
         else if (firstChar == '\r')
            stream.readLine(line, sizeof(line));
         else
            stream.readLine(line + 1, sizeof(line) - 1);
         first = false;
      }
      else
         stream.readLine(line, sizeof(line));
      if (!line[0])
         break;
      appendCut(line);
   }
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}
