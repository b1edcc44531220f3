// The image map's script interface: recompiling every map, and the methods
// that compile a map and report its frames and pages.

#include <vector>

#include "K2D/k2dImageMapDatablock.h"
#include "console/console.h"

namespace
{
const char* const UndefinedText = "Undefined ImageMap Error; please report this problem!";

// Searches the table from the front, so the first entry with the value wins. The label is handed
// out as the table's own pointer, and a value without an entry gives the fixed error text instead
// of null.
const char* enumLabel(const EnumTable& table, S32 value)
{
   for (S32 i = 0; i < table.size; i++)
      if (table.table[i].index == value)
         return table.table[i].label;
   return UndefinedText;
}

const char* sizeText(U32 width, U32 height)
{
   // The text has to outlive this call, so it goes into a console return buffer. Two numbers of at
   // most 11 characters, the space and the terminator need 24 of the 32 bytes.
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d %d", width, height);
   return buffer;
}

/// The frame number of the argument, or -1 (after the warning) when the map
/// has no such frame.
S32 checkedFrame(const k2dImageMapDatablock* map, const char* arg)
{
   const S32 frame = dAtoi(arg);
   // The count is made signed so that a negative argument is compared as such. Callers can then
   // cast an accepted frame to U32 without wrapping.
   const S32 count = (S32)map->getImageMapFrameCount();
   if (frame < 0 || frame >= count)
   {
      Con::warnf("k2dImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to %d", count - 1);
      return -1;
   }
   return frame;
}

// The page number of the argument, or -1 after a warning that carries the given method name. With
// 3 pages, 0 to 2 pass and 3 is refused.
S32 checkedPage(const k2dImageMapDatablock* map, const char* arg, const char* method)
{
   const S32 page = dAtoi(arg);
   const S32 count = (S32)map->getImageMapTexturePageCount();
   if (page < 0 || page >= count)
   {
      Con::warnf("k2dImageMapDatablock::%s() - Invalid Texture Page; Allowed range is 0 to %d", method, count - 1);
      return -1;
   }
   return page;
}
}

ConsoleFunction(recompileAllImageMaps, void, 1, 1, "() Recompiles all image map datablocks\n@return No return value.")
{
   // A snapshot by id: an error callback may delete datablocks meanwhile.
   SimSet* set = k2dBaseDatablock::get2DDatablockSet();
   // The set can hold other kinds of datablock, so the cast picks out the image maps.
   std::vector<SimObjectId> ids;
   for (SimObject* object : *set)
      if (dynamic_cast<k2dImageMapDatablock*>(object))
         ids.push_back(object->getId());
   for (SimObjectId id : ids)
   {
      k2dImageMapDatablock* map = nullptr;
      // Each id is looked up again just before use, so a map deleted by an earlier compile is
      // skipped. The compile result is not looked at, and one failed map does not stop the rest.
      if (Sim::findObject(id, map))
         map->compileImageMap();
   }
}

ConsoleMethod(k2dImageMapDatablock, compile, bool, 2, 2,
              "() Compile Image-Map.\n@return Returns true on success, false otherwise.")
{
   return object->compileImageMap();
}

ConsoleMethod(k2dImageMapDatablock, setFilterMode, void, 3, 3, "(mode) Set Filter Mode.\n@return No return value.")
{
   // dStricmp gives 0 for equal texts and ignores case, so "smooth" works as well as "SMOOTH". An
   // unknown mode only warns and leaves the filter as it was.
   if (!dStricmp(argv[2], "NONE"))
      object->setTextureFilter(k2dImageMapDatablock::T2D_FILTER_NONE);
   else if (!dStricmp(argv[2], "SMOOTH"))
      object->setTextureFilter(k2dImageMapDatablock::T2D_FILTER_SMOOTH);
   else
      Con::warnf("k2dImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (%s)", argv[2]);
}

ConsoleMethod(k2dImageMapDatablock, getFilterMode, const char*, 2, 2,
              "() Get Filter Mode.\n@return Returns the filter mode as a string")
{
   // Goes from the stored number back to its label through the lookup table; a mode missing from
   // the table gives the undefined text.
   return enumLabel(textureFilterLookup, object->mFilterMode);
}

ConsoleMethod(k2dImageMapDatablock, getImageMapMode, const char*, 2, 2,
              "() Get ImageMap Mode.\n@return Returns the mode as a string.")
{
   return enumLabel(imageModeLookup, object->mImageMode);
}

ConsoleMethod(k2dImageMapDatablock, getSrcBitmapName, const char*, 2, 2,
              "() Get Source Bitmap Name.\n@return Returns the bitmap name as a string.")
{
   return object->getSrcBitmapName();
}

ConsoleMethod(k2dImageMapDatablock, getSrcBitmapSize, const char*, 2, 2,
              "() Get Source Bitmap Size.\n@return Returns the size as a string formatted as \"width height\"")
{
   return sizeText(object->getSrcBitmapWidth(), object->getSrcBitmapHeight());
}

ConsoleMethod(k2dImageMapDatablock, getFrameCount, S32, 2, 2,
              "() Get ImageMap Frame Count.\n@return Returns the count as an integer")
{
   return (S32)object->getImageMapFrameCount();
}

ConsoleMethod(k2dImageMapDatablock, getFrameSize, const char*, 3, 3,
              "(int frame) - Get ImageMap Frame Size.\n@param frame The number of the frame to check\n@return Returns "
              "the frame's size as a string formatted as \"width height\"")
{
   // The check has already warned when it gives -1, so the method just returns an empty text,
   // which a script can tell from a real "width height".
   const S32 frame = checkedFrame(object, argv[2]);
   if (frame < 0)
      return "";
   const k2dImageMapDatablock::cFrameOut* record = object->getImageMapFrame((U32)frame);
   // The size is that of the frame's output area, not of the page that holds it. A missing record
   // also gives the empty text, here without a warning.
   return record ? sizeText(record->mOutputArea.mWidth, record->mOutputArea.mHeight) : "";
}

ConsoleMethod(k2dImageMapDatablock, getFrameTexturePage, S32, 3, 3,
              "(int frame) - Get ImageMap Frame Texture Page.\n@param frame The frame number\n@return The image mapo "
              "texture page index.")
{
   const S32 frame = checkedFrame(object, argv[2]);
   // The answer for a refused frame is 0, which is also the index of the first page, so a script
   // should check its frame number against getFrameCount first.
   if (frame < 0)
      return 0;
   const k2dImageMapDatablock::cFrameOut* record = object->getImageMapFrame((U32)frame);
   return record ? (S32)record->mTexturePage : 0;
}

ConsoleMethod(k2dImageMapDatablock, getTexturePageCount, S32, 2, 2,
              "() Get ImageMap Texture-Page Count.\n@return The number of texture-pages")
{
   return (S32)object->getImageMapTexturePageCount();
}

ConsoleMethod(k2dImageMapDatablock, getTexturePageSize, const char*, 3, 3,
              "(int texturePage) - Get ImageMap Texture-Page Size.\n@param texturePage The index of "
              "texture-page.\n@return Returns the size of the object as a string formatted as \"width height\"")
{
   // Pages are checked against the page count, not the frame count: a map with 10 frames on 1 page
   // accepts only page 0.
   const S32 page = checkedPage(object, argv[2], "getImageMapTextureSize");
   if (page < 0)
      return "";
   const k2dImageMapDatablock::cTexturePage* record = object->getImageMapTexturePage((U32)page);
   return record ? sizeText(record->mPageWidth, record->mPageHeight) : "";
}

ConsoleMethod(k2dImageMapDatablock, getTexturePageFrameCount, S32, 3, 3,
              "(int texturePage) - Get ImageMap Texture-Page Frame Count.\n@param texturePage The index of the "
              "texturePage\n@return Returns the numbers of frames in the page.")
{
   const S32 page = checkedPage(object, argv[2], "getTexturePageFrameCount");
   if (page < 0)
      return 0;
   const k2dImageMapDatablock::cTexturePage* record = object->getImageMapTexturePage((U32)page);
   // The count is read from the page's record, so it covers that page alone, while getFrameCount
   // covers the whole map. A refused page or a missing record counts as 0 frames.
   return record ? (S32)record->mFrameCount : 0;
}
