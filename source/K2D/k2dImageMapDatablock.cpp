// The image-map datablock: fields, registration, and compilation (frame
// capture, validation against the page limit, LINK joins, error reports).

#include "K2D/k2dImageMapDatablock.h"

#include <EGL/egl.h>
#include <algorithm>

#include "K2D/k2dStringElements.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/simDataBlockPtrType.h"
#include "core/bitOps.h"
#include "dgl/gBitmap.h"
#include "platform/platformGL.h"
#include "platform/platformTime.h"

// Turns one source image, or a list of other image maps, into numbered frame records and the
// texture page records they lie on. Compilation starts in onAdd or by a direct call, and
// calculateFrames then either joins linked maps or captures frames, checks them against the page
// limit, packs them and loads textures if the map is locked. The steps hand frames on through a
// static list and report failure through a static error code, so both belong to whichever map
// compiled last. After compiling, a map makes the LINK maps that joined it compile again.
IMPLEMENT_CO_DATABLOCK_V1(k2dImageMapDatablock);

S32 Typek2dImageMapDatablockPtr = -1;
static DataBlockPtrType<k2dImageMapDatablock> sK2dImageMapDatablockPtrType(
   &Typek2dImageMapDatablockPtr, "Typek2dImageMapDatablockPtr", "k2dImageMapDatablock");

// Each compilation sets this back to OK first, so a caller that wants the code of one map has to
// read it before another map compiles.
S32 k2dImageMapDatablock::smErrorCode = 0;
// A negative value means no override. Zero counts as an override and makes the limit look
// unavailable.
S32 k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = -1;

namespace
{
const EnumTable::Enums gImageModeRows[] = {
   {k2dImageMapDatablock::T2D_IMAGEMODE_FULL, "FULL"},
   {k2dImageMapDatablock::T2D_IMAGEMODE_KEY, "KEY"},
   {k2dImageMapDatablock::T2D_IMAGEMODE_CELL, "CELL"},
   {k2dImageMapDatablock::T2D_IMAGEMODE_LINK, "LINK"},
};
const EnumTable::Enums gFilterRows[] = {
   {k2dImageMapDatablock::T2D_FILTER_NONE, "NONE"},
   {k2dImageMapDatablock::T2D_FILTER_SMOOTH, "SMOOTH"},
};

// Indexed directly by eImageMapError, so the order here must follow the enum: code 0 is "OK" and
// code 23 is the invalid LINK text. A new code needs its text at the same position.
const char* const gErrorTexts[] = {
   "OK",
   "Invalid Mode; must be FULL, KEY, CELL or LINK!",
   "Invalid Bitmap File!",
   "Frame Width Too Big; Unsupported by current hardware!",
   "Frame Height Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Width Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Height Too Big; Unsupported by current hardware!",
   "Frame Width Too Big; Larger than selected limit!",
   "Frame Height Too Big; Larger than selected limit!",
   "Filter-Padded Frame Width Too Big; Larger than selected limit!",
   "Filter-Padded Frame Height Too Big; Larger than selected limit!",
   "Reported Maximum Hardware Texture Size is invalid!",
   "Selected Maximum Texture-Size is larger than the current hardware limit!",
   "Invalid CELL Offset X!",
   "Invalid CELL Offset Y!",
   "Invalid CELL Dimension!",
   "Invalid CELL Quantity!",
   "Invalid CELL Capture!",
   "Failed to get separator color!",
   "No frames have been acquired!",
   "Number of frames acquired differs from that specified!",
   "No LINK mode image-maps selected!",
   "Not enough LINK mode image-maps selected; Must be at least two!",
   "Invalid LINK mode image-map selected!",
};
const S32 gErrorCount = (S32)(sizeof(gErrorTexts) / sizeof(gErrorTexts[0]));

// The defaults of preload and allowUnload are read once per run.
bool gPreferenceDefaultsRead = false;
// These two values stand until the first image map is constructed, which replaces them with the
// preferences.
bool gPreloadDefault = true;
bool gAllowUnloadDefault = false;

/// Every registered image map, for LINK maps to follow the maps they name.
std::vector<k2dImageMapDatablock*>& registeredImageMaps()
{
   // Never destroyed: maps still registered when an exit handler takes the
   // object system down unlist themselves after static destructors ran.
   static std::vector<k2dImageMapDatablock*>* sMaps = new std::vector<k2dImageMapDatablock*>;
   return *sMaps;
}

/// The largest power of two not above size (0 for 0).
U32 floorPow2(U32 size)
{
   // Zero is answered here because the rounding below has no power of two to offer for it.
   if (!size)
      return 0;
   // A size that is a power of two already comes back unchanged; otherwise the next one up is
   // halved. For 1500 the next is 2048, which gives 1024, while 2048 stays 2048.
   const U32 next = getNextPow2(size);
   return next == size ? size : next >> 1;
}
}

// The row count comes from the array itself, so a row added above is picked up without another
// edit. The extern declarations in the header give these const tables external linkage.
const EnumTable imageModeLookup(sizeof(gImageModeRows) / sizeof(gImageModeRows[0]), gImageModeRows);
const EnumTable textureFilterLookup(sizeof(gFilterRows) / sizeof(gFilterRows[0]), gFilterRows);

const char* k2dImageMapDatablock::getErrorText(S32 code)
{
   // A code outside the table gives null, which reportError turns into an empty string before
   // printing.
   return code >= 0 && code < gErrorCount ? gErrorTexts[code] : nullptr;
}

S32 k2dImageMapDatablock::getHardwareMaxTextureSize()
{
   // The sources are tried in order: the override, the size K2D reports, then GL itself. A result
   // of 0 means no limit is known, and validateFrames refuses to go on with it unless a fixed size
   // is set.
   if (smHardwareMaxTextureSizeOverride >= 0)
      return smHardwareMaxTextureSizeOverride;
   const S32 size = getK2DMaxTextureSize();
   if (size > 0)
      return size;
   // The headless view keeps an EGL context of its own.
   if (eglGetCurrentContext() == EGL_NO_CONTEXT)
      return 0;
   GLint value = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
   return value;
}

//------------------------------------------------------------------ construction

k2dImageMapDatablock::k2dImageMapDatablock()
   : mSrcBitmapName(StringTable->insert("")), mImageMode(T2D_IMAGEMODE_CELL), mFrameCount(-1),
     mFilterMode(T2D_FILTER_SMOOTH), mFilterPad(true), mPreferPerf(true), mCellRowOrder(true), mCellOffsetX(0),
     mCellOffsetY(0), mCellStrideX(0), mCellStrideY(0), mCellCountX(-1), mCellCountY(-1), mCellWidth(0),
     mCellHeight(0), mLinkImageMapsString(StringTable->insert("")), mPreload(true), mAllowUnload(false),
     mCompressPVR(false), mOptimised(false), mpSrcBitmap(nullptr), mSrcBitmapWidth(0), mSrcBitmapHeight(0),
     mMaxTextureSize(0), mTexturesLoaded(false), mLockCount(0), mTotalFrames(0), mTotalTexels(0),
     mUnusedTexels(0), mCalculationTime(0.0f), mSearchIterations(0), mTextureEventKey(0),
     mTextureEventRegistered(false), mCompiling(false), mRemoving(false)
{
   // The flag makes the first constructed map read both preferences; a preference changed after
   // that has no effect on later maps in the same run.
   if (!gPreferenceDefaultsRead)
   {
      gPreferenceDefaultsRead = true;
      gPreloadDefault = Con::getBoolVariable("$pref::K2D::imageMapPreloadDefault", true);
      gAllowUnloadDefault = Con::getBoolVariable("$pref::K2D::imageMapAllowUnloadDefault", false);
   }
   mPreload = gPreloadDefault;
   mAllowUnload = gAllowUnloadDefault;
   // Unlike the two defaults above, this preference is read for each new map, so a change applies
   // to maps created afterwards.
   mCompressPVR = Con::getBoolVariable("$pref::K2D::imageMapCompressPVRDefault", false);
   // The filter mode is still its initial SMOOTH here, so padding starts on. Setting filterMode
   // later does not come back to this line; filterPad is a field of its own.
   mFilterPad = mFilterMode == T2D_FILTER_SMOOTH;
}

k2dImageMapDatablock::~k2dImageMapDatablock()
{
   // A map never registered (or already removed) holds nothing more than this.
   mLinkHolders.clear();
   unloadTextures();
   freeSrcBitmap();
}

void k2dImageMapDatablock::initPersistFields()
{
   // The fields are registered by member offset and no compile is attached to them, so a value
   // changed after onAdd shows in the frames once compileImageMap runs again.
   Parent::initPersistFields();
   addField("imageName", TypeFilename, Offset(mSrcBitmapName, k2dImageMapDatablock));
   addField("imageMode", TypeEnum, Offset(mImageMode, k2dImageMapDatablock), 1, &imageModeLookup);
   // The default of -1 accepts any number of frames. Another value must equal the number found, or
   // the compilation fails.
   addField("frameCount", TypeS32, Offset(mFrameCount, k2dImageMapDatablock));
   addField("filterMode", TypeEnum, Offset(mFilterMode, k2dImageMapDatablock), 1, &textureFilterLookup);
   addField("filterPad", TypeBool, Offset(mFilterPad, k2dImageMapDatablock));
   addField("preferPerf", TypeBool, Offset(mPreferPerf, k2dImageMapDatablock));
   addField("cellRowOrder", TypeBool, Offset(mCellRowOrder, k2dImageMapDatablock));
   addField("cellOffsetX", TypeS32, Offset(mCellOffsetX, k2dImageMapDatablock));
   addField("cellOffsetY", TypeS32, Offset(mCellOffsetY, k2dImageMapDatablock));
   // A stride of 0 means the cell size, so cells touch. A negative stride walks left or up from
   // the offset.
   addField("cellStrideX", TypeS32, Offset(mCellStrideX, k2dImageMapDatablock));
   addField("cellStrideY", TypeS32, Offset(mCellStrideY, k2dImageMapDatablock));
   // A count of -1 is worked out from the image size, offset and stride; other values are taken as
   // given and then checked.
   addField("cellCountX", TypeS32, Offset(mCellCountX, k2dImageMapDatablock));
   addField("cellCountY", TypeS32, Offset(mCellCountY, k2dImageMapDatablock));
   addField("cellWidth", TypeS32, Offset(mCellWidth, k2dImageMapDatablock));
   addField("cellHeight", TypeS32, Offset(mCellHeight, k2dImageMapDatablock));
   addField("linkImageMaps", TypeString, Offset(mLinkImageMapsString, k2dImageMapDatablock));
   addField("preload", TypeBool, Offset(mPreload, k2dImageMapDatablock));
   addField("allowUnload", TypeBool, Offset(mAllowUnload, k2dImageMapDatablock));
   addField("compressPVR", TypeBool, Offset(mCompressPVR, k2dImageMapDatablock));
   addField("optimised", TypeBool, Offset(mOptimised, k2dImageMapDatablock));
}

bool k2dImageMapDatablock::onAdd()
{
   // The lock has to be counted before compileImageMap runs, because calculateFrames loads
   // textures just when the count is not zero.
   if (mPreload)
      mLockCount = 1;
   if (mOptimised)
   {
      // Both branches must come before the compile: LINK maps lose the setting, and other maps
      // lose their padding, which calculateSrcFrames would otherwise add to each frame.
      if (mImageMode == T2D_IMAGEMODE_LINK)
      {
         Con::warnf("k2dImageMapDatablock::onAdd(%s) - Cannot have LINK images using the Optimised setting... "
                    "removing Optimised)",
                    getName() ? getName() : "");
         mOptimised = false;
      }
      else
         mFilterPad = false;
   }
   const bool compiled = compileImageMap();
   if (!Parent::onAdd())
   {
      // The map was compiled before the parent was asked, so a refusal has to give back the
      // textures, records and link locks already taken.
      destroyResources();
      mLinkHolders.clear();
      return false;
   }
   // Validity is set again so that the compile result is what stands after Parent::onAdd. A map
   // that failed to compile is still registered and true is returned, so it can be compiled again
   // later.
   setIsValid(compiled);
   registeredImageMaps().push_back(this);
   mTextureEventKey = TextureManager::registerEventCallback(textureEventCallback, this);
   mTextureEventRegistered = true;
   return true;
}

void k2dImageMapDatablock::onRemove()
{
   // The callback carries a raw pointer to this map, so it is taken back before anything else is
   // torn down. The flag covers a map whose onAdd never got that far.
   if (mTextureEventRegistered)
   {
      TextureManager::unregisterEventCallback(mTextureEventKey);
      mTextureEventRegistered = false;
   }
   std::vector<k2dImageMapDatablock*>& maps = registeredImageMaps();
   maps.erase(std::remove(maps.begin(), maps.end(), this), maps.end());
   // Must be set before notifyLinkedBy. A LINK map whose list still names this one then fails with
   // LINK_INVALID and drops its page records, which hold raw pointers to this map.
   mRemoving = true;
   destroyResources();
   mLinkHolders.clear();
   // LINK maps naming this one join again without it.
   notifyLinkedBy();
   Parent::onRemove();
}

//------------------------------------------------------------------ compilation

bool k2dImageMapDatablock::compileImageMap()
{
   // A call that comes in while this map is compiling, for example from the error callback script,
   // returns false and changes nothing.
   if (mCompiling)
      return false;
   mCompiling = true;
   // The locks a LINK map holds on its old links go only after the new ones
   // are taken, so maps named both times keep their textures.
   std::vector<std::unique_ptr<k2dImageMapSmartPtr>> oldHolders;
   oldHolders.swap(mLinkHolders);

   setIsValid(false);
   smErrorCode = T2D_IMAGEMAP_ERROR_OK;
   // Both the return value and the shared code must report success; a step that sets an error code
   // but returns true still fails the map.
   const bool ok = calculateFrames() && smErrorCode == T2D_IMAGEMAP_ERROR_OK;
   if (ok)
      setIsValid(true);
   else
      reportError();
   oldHolders.clear();
   mCompiling = false;
   // Runs after success and after failure, because linked maps copied this map's old page and
   // frame records and have to replace them either way. It comes after mCompiling is cleared.
   notifyLinkedBy();
   return ok;
}

void k2dImageMapDatablock::reportError()
{
   // The code is copied first because the script callback below may compile another map, which
   // resets smErrorCode before the console message is printed.
   const S32 code = smErrorCode;
   destroyResources();
   const char* text = getErrorText(code);
   char codeText[32];
   dSprintf(codeText, sizeof(codeText), "%d", code);
   const char* name = getName() ? getName() : "";
   if (Con::isFunction("onImageMapError"))
      Con::executef(4, "onImageMapError", name, codeText, text ? text : "");
   if (Con::getBoolVariable("$pref::K2D::imageMapEchoErrors", true))
      Con::errorf("ImageMap(%s)SrcBitmap(%s) Error: '%s' (%d)", name, mSrcBitmapName ? mSrcBitmapName : "",
                  text ? text : "", code);
}

void k2dImageMapDatablock::destroyResources()
{
   // Page records carry the texture handle and bitmap pointers, so textures are unloaded before
   // the page list is emptied. The lock count is not reset here: calculateFrames calls this first
   // and then reads the count to decide whether to load textures again.
   unloadTextures();
   freeSrcBitmap();
   smFrameInList.clear();
   mFramesOut.clear();
   mTexturePages.clear();
   mLinkImageMaps.clear();
   clearPartitions();
   mSrcBitmapWidth = mSrcBitmapHeight = 0;
   mTotalFrames = 0;
   mUnusedTexels = mTotalTexels = 0;
   mSearchIterations = 0;
}

void k2dImageMapDatablock::notifyLinkedBy()
{
   const SimObjectId id = getId();
   // An object without an id cannot be named in a linked list of ids, so there is nobody to tell.
   if (!id)
      return;
   // A snapshot: a compilation may run scripts that add or delete maps.
   std::vector<k2dImageMapDatablock*> maps = registeredImageMaps();
   // Ids are gathered first and looked up again before each compile, so a LINK map deleted during
   // an earlier compile is skipped rather than reached through a stale pointer. Each linker's own
   // compile calls this method in turn, which carries a change up through LINK maps of LINK maps.
   std::vector<SimObjectId> linkers;
   for (k2dImageMapDatablock* map : maps)
      if (map != this && map->mImageMode == T2D_IMAGEMODE_LINK && !map->mCompiling &&
          std::find(map->mLinkImageMaps.begin(), map->mLinkImageMaps.end(), (U32)id) != map->mLinkImageMaps.end())
         linkers.push_back(map->getId());
   for (SimObjectId linkerId : linkers)
   {
      k2dImageMapDatablock* linker = nullptr;
      if (Sim::findObject(linkerId, linker) && !linker->mRemoving)
         linker->compileImageMap();
   }
}

bool k2dImageMapDatablock::calculateFrames()
{
   destroyResources();
   smErrorCode = T2D_IMAGEMAP_ERROR_OK;

   if (mImageMode == T2D_IMAGEMODE_LINK)
   {
      // The join reads the records the linked maps hold now; it needs no bitmap, no size check and
      // no packing.
      if (!calculateLinkImageMap())
         return false;
      // A locked LINK map holds its links locked.
      if (mLockCount != 0)
         return loadTextures();
      return true;
   }
   // LINK has returned above, so FULL, KEY and CELL are the modes that pass.
   if (mImageMode < T2D_IMAGEMODE_FULL || mImageMode > T2D_IMAGEMODE_LINK)
   {
      smErrorCode = T2D_IMAGEMAP_ERROR_INVALID_MODE;
      return false;
   }

   const U32 started = Platform::getRealMilliseconds();
   if (!calculateSrcFrames())
      return false;

   const bool showPacking = Con::getBoolVariable("$pref::K2D::imageMapShowPacking", false);
   if (showPacking)
   {
      Con::printf("\n********* Packing ImageMap: '%s' *********", getName() ? getName() : "");
      for (const cFrameIn& frame : smFrameInList)
      {
         if (mFilterPad)
            Con::printf("Frame Input: %.4d at (%.4d,%.4d) sized %.4d(w) x %.4d(h) padded to size %.4d(w) x "
                        "%.4d(h)",
                        frame.mFrame, frame.mInputArea.mX, frame.mInputArea.mY, frame.mInputArea.mWidth,
                        frame.mInputArea.mHeight, frame.mPaddedArea.mWidth, frame.mPaddedArea.mHeight);
         else
            Con::printf("Frame Input: %.4d is %.4d(w) x %.4d(h)", frame.mFrame, frame.mInputArea.mWidth,
                        frame.mInputArea.mHeight);
      }
   }

   // The order matters: validateFrames sets mMaxTextureSize, which limits the pages that
   // calculateDstFrames may use.
   if (!validateFrames() || !calculateDstFrames())
      return false;

   if (mLockCount != 0)
   {
      if (mTexturesLoaded)
         unloadTextures();
      if (!loadTextures())
         return false;
   }
   // Turns milliseconds into seconds. The span covers reading the bitmap, packing and, for a
   // locked map, loading textures. It is stored before showPackingReport because the report prints
   // it.
   mCalculationTime = (F32)(Platform::getRealMilliseconds() - started) / 1000.0f;
   if (showPacking)
      showPackingReport();
   return true;
}

void k2dImageMapDatablock::showPackingReport() const
{
   for (const cFrameOut& frame : mFramesOut)
      Con::printf("Frame Output: %.4d is %.4d(w) x %.4d(h) - Relocated Src:(%.4d,%.4d) to Dst:(%.4d,%.4d) on "
                  "Page %.4d)",
                  frame.mFrame, frame.mOutputArea.mWidth, frame.mOutputArea.mHeight, frame.mInputArea.mX,
                  frame.mInputArea.mY, frame.mOutputArea.mX, frame.mOutputArea.mY, frame.mTexturePage);
   for (const cTexturePage& page : mTexturePages)
      Con::printf("Texture Page: %.4d is %.4d(w) x %.4d(h) and contains %.4d frames", page.mPageIndex,
                  page.mPageWidth, page.mPageHeight, page.mFrameCount);
   Con::printf("Fitted in %.4d texture(s) in %.4d iteration(s) occupying %d texel(s) with %d unused texel(s).",
               mTexturePages.size(), mSearchIterations, mTotalTexels, mUnusedTexels);
   // The share of page area that is used: 65536 texels with 16384 unused give 75 percent. Without
   // texels it is 0, which also avoids a division by zero.
   const F32 fit = mTotalTexels ? 100.0f - 100.0f * (F32)mUnusedTexels / (F32)mTotalTexels : 0.0f;
   Con::printf("Fit Percentage is therefore %0.2f%%", fit);
   // Compares with the source alone on a power-of-two page. A 200 x 100 image counts as 256 x 128,
   // or 32768 texels, so 65536 texels of pages print as 200 percent. The product is taken in
   // floating point so large images do not overflow 32 bits.
   const F32 original = (F32)getNextPow2(mSrcBitmapWidth) * (F32)getNextPow2(mSrcBitmapHeight);
   Con::printf("Percentage change from original is %0.2f%%", 100.0f / original * (F32)mTotalTexels);
   Con::printf("Total Time Taken: %0.3f sec(s)\n", mCalculationTime);
}

//------------------------------------------------------------------ source capture

bool k2dImageMapDatablock::loadSrcBitmap()
{
   // A bitmap still held is reused, so a changed image name is read from disk only after
   // freeSrcBitmap.
   if (mpSrcBitmap)
      return true;
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), mSrcBitmapName ? mSrcBitmapName : ""))
      path[0] = '\0';
   mpSrcBitmap = TextureManager::loadBitmapInstance(StringTable->insert(path), true, false);
   if (!mpSrcBitmap)
      return false;
   // Sizes are at least 1 so that later divisions and power-of-two rounding never meet a zero.
   mSrcBitmapWidth = std::max(mpSrcBitmap->getWidth(), 1u);
   mSrcBitmapHeight = std::max(mpSrcBitmap->getHeight(), 1u);
   return true;
}

void k2dImageMapDatablock::freeSrcBitmap()
{
   // The stored width and height are kept, since the packing report needs them after the pixels
   // are gone. The null pointer makes the next loadSrcBitmap read the image again.
   delete mpSrcBitmap;
   mpSrcBitmap = nullptr;
}

void k2dImageMapDatablock::captureFrame(U32 frame, U32 x, U32 y, U32 width, U32 height)
{
   cFrameIn in;
   in.mFrame = frame;
   in.mInputArea = {x, y, width, height};
   // Padding is added later by calculateSrcFrames, once the capture has settled whether mFilterPad
   // still holds.
   in.mPaddedArea = in.mInputArea;
   appendDoubling(smFrameInList, in);
}

bool k2dImageMapDatablock::calculateSrcFrames()
{
   if (!loadSrcBitmap())
   {
      smErrorCode = T2D_IMAGEMAP_ERROR_INVALID_BITMAP;
      return false;
   }
   bool ok = true;
   switch (mImageMode)
   {
      case T2D_IMAGEMODE_FULL: ok = calculateFullImageMap(); break;
      case T2D_IMAGEMODE_KEY: ok = calculateKeyImageMap(); break;
      case T2D_IMAGEMODE_CELL: ok = calculateCellImageMap(); break;
      default: break;
   }
   // Freed after a failed capture as well as a good one; the later steps work on the rectangles
   // alone.
   freeSrcBitmap();
   if (!ok)
      return false;
   mTotalFrames = smFrameInList.size();
   // One pixel is added on each side, so a 32 x 32 frame takes up 34 x 34 on its page. The input
   // area stays as it was, since it says which source pixels to copy.
   if (mFilterPad)
      for (cFrameIn& frame : smFrameInList)
      {
         frame.mPaddedArea.mWidth += 2;
         frame.mPaddedArea.mHeight += 2;
      }
   return true;
}

bool k2dImageMapDatablock::calculateFullImageMap()
{
   captureFrame(0, 0, 0, mSrcBitmapWidth, mSrcBitmapHeight);
   // A whole image with power-of-two sides fills a page exactly. With padding, 256 x 256 would
   // become 258 x 258 and need a larger page. calculateSrcFrames tests mFilterPad after this, so
   // clearing it here is in time.
   if (mFilterPad && isPow2(mSrcBitmapWidth) && isPow2(mSrcBitmapHeight))
      mFilterPad = false;
   return true;
}

bool k2dImageMapDatablock::calculateKeyImageMap()
{
   ColorI key;
   // The top-left pixel defines the separator colour for the whole image.
   if (!mpSrcBitmap->getColor(0, 0, key))
   {
      smErrorCode = T2D_IMAGEMAP_ERROR_KEY_COLOR;
      return false;
   }
   const U32 width = mpSrcBitmap->getWidth(), height = mpSrcBitmap->getHeight();
   auto isKey = [&](U32 x, U32 y) {
      ColorI c;
      // A pixel whose colour cannot be read counts as part of a frame, not as separator.
      return mpSrcBitmap->getColor(x, y, c) && c == key;
   };
   U32 frame = 0;
   U32 y = 0;
   while (y < height)
   {
      // Column 0 alone decides whether a row is a separator, so a band of frames must begin at the
      // left edge with a pixel that is not the key colour.
      if (isKey(0, y))
      {
         y++;
         continue;
      }
      U32 x = 0;
      while (x < width)
      {
         if (isKey(x, y))
         {
            x++;
            continue;
         }
         // The width is measured along the frame's top row and the height down its left column, so
         // frames must be solid rectangles; key pixels elsewhere inside go unnoticed. With a key
         // row 0, and rows 1 to 3 that have the key colour at x 4 of 9, the frames are 4 x 3 at
         // (0,1) and 4 x 3 at (5,1).
         U32 right = x;
         while (right < width && !isKey(right, y))
            right++;
         U32 bottom = y;
         while (bottom < height && !isKey(x, bottom))
            bottom++;
         captureFrame(frame++, x, y, right - x, bottom - y);
         x = right;
      }
      // Skips the rest of the band, down to the next key pixel in column 0. Without this, each
      // further row of the same band would be captured as new frames.
      y++;
      while (y < height && !isKey(0, y))
         y++;
   }
   return true;
}

bool k2dImageMapDatablock::calculateCellImageMap()
{
   const S32 width = (S32)mSrcBitmapWidth, height = (S32)mSrcBitmapHeight;
   const S32 cellWidth = mCellWidth, cellHeight = mCellHeight;
   const S32 offsetX = mCellOffsetX, offsetY = mCellOffsetY;
   const S32 strideX = mCellStrideX ? mCellStrideX : cellWidth;
   const S32 strideY = mCellStrideY ? mCellStrideY : cellHeight;
   static const char* const prefix = "k2dImageMapDatablock::calculateCellImageMap() - ";

   // Size and offset are checked before the counts are worked out. With a positive cell size, a
   // stride of 0 has also been replaced by a nonzero one, so the division in countOf cannot be by
   // zero.
   if (cellWidth <= 0 || cellWidth > width)
   {
      Con::warnf("%sInvalid Cell Width of %d.", prefix, cellWidth);
      smErrorCode = T2D_IMAGEMAP_ERROR_CELL_DIMENSION;
      return false;
   }
   if (cellHeight <= 0 || cellHeight > height)
   {
      Con::warnf("%sInvalid Cell Height of %d.", prefix, cellHeight);
      smErrorCode = T2D_IMAGEMAP_ERROR_CELL_DIMENSION;
      return false;
   }
   if (offsetX < 0 || offsetX >= width)
   {
      Con::warnf("%sInvalid Cell OffsetX of %d.", prefix, offsetX);
      smErrorCode = T2D_IMAGEMAP_ERROR_CELL_OFFSET_X;
      return false;
   }
   if (offsetY < 0 || offsetY >= height)
   {
      Con::warnf("%sInvalid Cell OffsetY of %d.", prefix, offsetY);
      smErrorCode = T2D_IMAGEMAP_ERROR_CELL_OFFSET_Y;
      return false;
   }

   auto countOf = [](S32 given, S32 size, S32 offset, S32 stride) -> S32 {
      if (given != -1)
         return given;
      // Width 128, offset 0 and stride 32 give 4 cells. Going backwards, offset 96 and stride -32
      // give 96 / 32 + 1 = 4 cells, at 96, 64, 32 and 0.
      const S64 count = stride > 0 ? (S64)(size - offset) / stride : (S64)offset / -(S64)stride + 1;
      return (S32)count;
   };
   const S32 countX = countOf(mCellCountX, width, offsetX, strideX);
   const S32 countY = countOf(mCellCountY, height, offsetY, strideY);
   // Also catches given counts of 0 or below -1, which countOf passes through.
   if (countX <= 0 || countY <= 0)
   {
      Con::warnf("%sInvalid Cell CountX/Y of (%d,%d).", prefix, countX, countY);
      smErrorCode = T2D_IMAGEMAP_ERROR_CELL_QUANTITY;
      return false;
   }

   auto reach = [](S32 offset, S32 stride, S32 count) -> S64 {
      // Forwards, this is the end of the last stride, so a gap after the last cell must fit in the
      // image too. Backwards, it is the start of the last cell, which may be 0 but not less. The
      // 64-bit product keeps large script values from overflowing.
      return stride >= 0 ? (S64)offset + (S64)stride * count : (S64)offset + (S64)stride * (count - 1);
   };
   auto offX = [&](const char* side) {
      Con::warnf("%sInvalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off bitmap %s.", prefix, offsetX, cellWidth,
                 countX, side);
      smErrorCode = T2D_IMAGEMAP_ERROR_CELL_CAPTURE;
      return false;
   };
   auto offY = [&](const char* side) {
      Con::warnf("%sInvalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off bitmap %s.", prefix, offsetY, cellHeight,
                 countY, side);
      smErrorCode = T2D_IMAGEMAP_ERROR_CELL_CAPTURE;
      return false;
   };
   const S64 reachX = reach(offsetX, strideX, countX);
   if (reachX < 0)
      return offX("left-hand-side");
   if (reachX > width)
      return offX("right-hand-side");
   const S64 reachY = reach(offsetY, strideY, countY);
   if (reachY < 0)
      return offY("top-side");
   if (reachY > height)
      return offY("bottom-side");

   // Every cell must lie inside the image: a cell wider than its stride can
   // reach past the edge even when the strides do not.
   for (S32 c = 0; c < countX; c++)
   {
      const S64 x = (S64)offsetX + (S64)c * strideX;
      if (x < 0)
         return offX("left-hand-side");
      // With width 100, cell width 50 and stride 30, three cells are counted and the stride check
      // passes at 90, but the third cell would end at 60 + 50 = 110 and is refused here.
      if (x + cellWidth > width)
         return offX("right-hand-side");
   }
   for (S32 r = 0; r < countY; r++)
   {
      const S64 y = (S64)offsetY + (S64)r * strideY;
      if (y < 0)
         return offY("top-side");
      if (y + cellHeight > height)
         return offY("bottom-side");
   }

   U32 frame = 0;
   // The outer loop runs over the slower-changing direction. In a grid of 3 columns and 2 rows,
   // frame 3 is column 0 of row 1 in row order, but column 1 of row 1 in column order.
   const S32 outer = mCellRowOrder ? countY : countX;
   const S32 inner = mCellRowOrder ? countX : countY;
   for (S32 o = 0; o < outer; o++)
      for (S32 i = 0; i < inner; i++)
      {
         const S32 c = mCellRowOrder ? i : o;
         const S32 r = mCellRowOrder ? o : i;
         // The loops above have proved each corner to be inside the image, so the casts to
         // unsigned cannot wrap.
         captureFrame(frame++, (U32)(offsetX + c * strideX), (U32)(offsetY + r * strideY), (U32)cellWidth,
                      (U32)cellHeight);
      }
   return true;
}

//------------------------------------------------------------------ validation

bool k2dImageMapDatablock::validateFrames()
{
   const U32 found = smFrameInList.size();
   // Tested before the expected count, so an image without frames reports NO_FRAMES even when
   // frameCount is set.
   if (!found)
   {
      smErrorCode = T2D_IMAGEMAP_ERROR_NO_FRAMES;
      return false;
   }
   if (mFrameCount != -1 && (U32)mFrameCount != found)
   {
      Con::warnf("k2dImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap frames! "
                 "(Expected:%d / Found:%d)",
                 mFrameCount, found);
      smErrorCode = T2D_IMAGEMAP_ERROR_FRAME_COUNT;
      return false;
   }

   const S32 fixedSize = Con::getIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 0);
   const S32 hardwareSize = getHardwareMaxTextureSize();
   U32 maxSize;
   if (fixedSize != 0)
   {
      // A negative fixed size compares unsigned: above any hardware limit.
      if ((U32)fixedSize > (U32)std::max(hardwareSize, 0))
      {
         // The preference chooses between failing and going on with the hardware limit plus a
         // warning.
         if (Con::getIntVariable("$pref::K2D::imageMapFixedMaxTextureError", 1) != 0)
         {
            smErrorCode = T2D_IMAGEMAP_ERROR_FIXED_ABOVE_HW;
            return false;
         }
         Con::warnf("k2dImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater than current "
                    "hardware limit! (%s)",
                    getName() ? getName() : "");
         Con::warnf("Using Hardware Size Limit of %d instead of specified size: %d", hardwareSize, fixedSize);
         // Without a known hardware size this becomes 0, and the loop below then refuses the first
         // frame.
         maxSize = (U32)std::max(hardwareSize, 0);
      }
      else
         maxSize = (U32)fixedSize;
   }
   else
   {
      if (hardwareSize <= 0)
      {
         smErrorCode = T2D_IMAGEMAP_ERROR_INVALID_HW_SIZE;
         return false;
      }
      maxSize = (U32)hardwareSize;
   }
   // Pages are powers of two: a limit between two of them means the lower.
   mMaxTextureSize = floorPow2(maxSize);

   // The four codes of each group run in the same order as the violation numbers, so the enum
   // order must be kept. A padded height over a fixed limit gives 7 + 3 = 10.
   const S32 base = fixedSize != 0 ? T2D_IMAGEMAP_ERROR_FIXED_FRAME_WIDTH : T2D_IMAGEMAP_ERROR_HW_FRAME_WIDTH;
   for (const cFrameIn& frame : smFrameInList)
   {
      S32 violation = -1;
      // The bare size is tested before the padded one, so a padded error means that padding alone
      // went over. With a hardware limit of 1024, a frame 1024 wide pads to 1026 and gives 3 + 2 =
      // 5.
      if (frame.mInputArea.mWidth > mMaxTextureSize)
         violation = 0;
      else if (frame.mInputArea.mHeight > mMaxTextureSize)
         violation = 1;
      else if (frame.mPaddedArea.mWidth > mMaxTextureSize)
         violation = 2;
      else if (frame.mPaddedArea.mHeight > mMaxTextureSize)
         violation = 3;
      if (violation >= 0)
      {
         smErrorCode = base + violation;
         return false;
      }
   }
   return true;
}

//------------------------------------------------------------------ LINK

bool k2dImageMapDatablock::calculateLinkImageMap()
{
   const char* list = mLinkImageMapsString ? mLinkImageMapsString : "";
   const U32 words = k2dStringElements::getStringElementCount(list);
   if (words == 0)
   {
      smErrorCode = T2D_IMAGEMAP_ERROR_LINK_NONE;
      return false;
   }
   if (words < 2)
   {
      smErrorCode = T2D_IMAGEMAP_ERROR_LINK_TOO_FEW;
      return false;
   }

   for (U32 i = 0; i < words; i++)
   {
      const char* word = k2dStringElements::getStringElement(list, i);
      k2dImageMapDatablock* map = nullptr;
      if (!Sim::findObject(word, map) || map->mRemoving)
      {
         smErrorCode = T2D_IMAGEMAP_ERROR_LINK_INVALID;
         return false;
      }
      // Maps are compared as objects, not by the words in the list, so one map given once by name
      // and once by id is still found to be a duplicate.
      bool listed = false;
      for (U32 j = 0; j < mLinkImageMaps.size();)
      {
         k2dImageMapDatablock* entry = nullptr;
         if (!Sim::findObject((SimObjectId)mLinkImageMaps[j], entry))
         {
            // An id that no longer resolves is replaced by the last entry, and j stays put so that
            // the moved entry is examined as well.
            mLinkImageMaps[j] = mLinkImageMaps.last();
            mLinkImageMaps.pop_back();
            continue;
         }
         if (entry == map)
            listed = true;
         j++;
      }
      if (listed)
         Con::warnf("k2dImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap '%s' (index %d) in "
                    "imageMap '%s'.",
                    word, i, getName() ? getName() : "");
      else
         mLinkImageMaps.push_back((U32)map->getId());
   }
   // Counted again because duplicates were dropped: a list naming one map twice passes the word
   // count but leaves a single entry.
   if (mLinkImageMaps.size() < 2)
   {
      smErrorCode = T2D_IMAGEMAP_ERROR_LINK_TOO_FEW;
      return false;
   }

   U32 pageBase = 0;
   for (U32 id : mLinkImageMaps)
   {
      k2dImageMapDatablock* map = nullptr;
      // A map naming itself adds nothing. Its own lists are the ones being filled, so walking them
      // here would append to a list while reading it.
      if (!Sim::findObject((SimObjectId)id, map) || map == this)
         continue;
      // The pages name the linked map's pages: textures are always taken
      // from its current record, never copied.
      for (const cTexturePage& linked : map->mTexturePages)
      {
         cTexturePage page = {};
         // Page numbers are shifted by the pages already joined. After a first map with 2 pages,
         // page 0 of the second becomes page 2, while mLinkPage keeps 0 for finding the page in
         // its own map.
         page.mPageIndex = linked.mPageIndex + pageBase;
         page.mFrameCount = linked.mFrameCount;
         page.mPageWidth = linked.mPageWidth;
         page.mPageHeight = linked.mPageHeight;
         page.mpLinkImageMap = map;
         page.mLinkPage = linked.mPageIndex;
         mTexturePages.push_back(page);
      }
      for (const cFrameOut& linked : map->mFramesOut)
      {
         cFrameOut frame = linked;
         // The page number has to shift with the pages. mFrame keeps the number from the linked
         // map, so in a joined map a frame is identified by its position in the list.
         frame.mTexturePage += pageBase;
         mFramesOut.push_back(frame);
      }
      pageBase += map->mTexturePages.size();
   }
   mTotalFrames = mFramesOut.size();
   if (mFrameCount != -1 && (U32)mFrameCount != mTotalFrames)
   {
      Con::warnf("k2dImageMapDatablock::calculateLinkImageMap() - Failed to find the specified number of imageMap "
                 "frames in LINK mode imageMap! (Expected:%d / Found:%d / ImageMaps:%d",
                 mFrameCount, mTotalFrames, mLinkImageMaps.size());
      smErrorCode = T2D_IMAGEMAP_ERROR_FRAME_COUNT;
      return false;
   }
   return true;
}

//------------------------------------------------------------------ records

const k2dImageMapDatablock::cFrameOut* k2dImageMapDatablock::getImageMapFrame(U32 frame) const
{
   // The empty test must come first, since size() - 1 would wrap around on an empty list.
   if (mFramesOut.empty())
      return nullptr;
   // Numbers past the end give the last record: with 10 frames, frame 25 answers frame 9.
   return &mFramesOut[std::min(frame, mFramesOut.size() - 1)];
}

const k2dImageMapDatablock::cTexturePage* k2dImageMapDatablock::getImageMapTexturePage(U32 page) const
{
   if (mTexturePages.empty())
      return nullptr;
   return &mTexturePages[std::min(page, mTexturePages.size() - 1)];
}
