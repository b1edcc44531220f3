#ifndef _KORVANE_K2DIMAGEMAPDATABLOCK_H_
#define _KORVANE_K2DIMAGEMAPDATABLOCK_H_

// An image map: one source image cut into numbered frames (the whole image,
// key-colour separated regions, a grid of cells, or the frames of other
// image maps joined together), packed with optional one-pixel edge padding
// onto power-of-two pages, and given GL textures while at least one user
// holds it locked. Everything that draws part of a picture in a 2D scene
// holds its image map through a k2dImageMapSmartPtr and binds a frame's page
// with bindImageMapFrame.

#include <map>
#include <memory>
#include <vector>

#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dVector.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"

class GBitmap;
class k2dImageMapSmartPtr;

class k2dImageMapDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   enum eImageMode : S32
   {
      T2D_IMAGEMODE_FULL = 0,
      T2D_IMAGEMODE_KEY = 1,
      T2D_IMAGEMODE_CELL = 2,
      T2D_IMAGEMODE_LINK = 3,
      T2D_IMAGEMODE_INVALID = 4,
   };

   enum eTextureFilterMode : S32
   {
      T2D_FILTER_NONE = 0,
      T2D_FILTER_SMOOTH = 1,
   };

   /// A rectangle of pixels.
   struct cFramePixelArea
   {
      U32 mX, mY, mWidth, mHeight;
   };

   /// A rectangle in texture coordinates of its page.
   struct cFrameTexelArea
   {
      F32 mX1, mY1, mX2, mY2, mWidth, mHeight;
      void convertArea(const cFramePixelArea& area, F32 invWidth, F32 invHeight);
   };

   /// A captured frame, alive only while the map compiles.
   struct cFrameIn
   {
      U32 mFrame;
      cFramePixelArea mInputArea;
      cFramePixelArea mPaddedArea;
   };

   /// A compiled frame: where it came from and where it lies on its page.
   struct cFrameOut
   {
      U32 mFrame;
      U32 mTexturePage;
      cFramePixelArea mInputArea;
      cFramePixelArea mOutputArea;
      cFrameTexelArea mTexelArea;
   };

   /// One texture page. A page of a LINK map names a page of a linked map
   /// (mpLinkImageMap, mLinkPage) and owns nothing: its texture is always
   /// the linked map's current one.
   struct cTexturePage
   {
      TextureHandle* mpPageTextureHandle;
      GBitmap* mpPageBitmap;
      U32 mPageIndex;
      U32 mFrameCount;
      U32 mPageWidth;
      U32 mPageHeight;
      k2dImageMapDatablock* mpLinkImageMap;
      U32 mLinkPage;
   };

   /// A node of the guillotine partition tree used for packing. The
   /// largest free width and height found in its subtree let an insertion
   /// skip subtrees that cannot hold the frame. A node whose first subtree
   /// can take no frame any more (no free leaf, or none as large as the
   /// smallest frame still to come) stands for its second child: the jump
   /// leads past a run of such nodes (filled rows and columns), so an
   /// insertion does not walk them again. The largest free sizes are kept up
   /// to date on the nodes insertions reach and on their children, not on
   /// the nodes they jump past.
   struct cFramePartition
   {
      U32 mIndex;
      bool mOccupied;
      U32 mX, mY, mWidth, mHeight;
      S32 mFirstChild, mSecondChild;
      U32 mMaxFreeWidth, mMaxFreeHeight;
      S32 mParent;
      S32 mJump;
      /// Some leaf below (or the node itself) is still free.
      bool mHasFree;
   };

   /// What the page search needs to know of the frames still to place,
   /// kept up to date as pages take frames, so that no page looks through
   /// all of them again.
   struct cFrameStock
   {
      U64 mArea = 0;
      /// Padded width -> number of frames.
      std::map<U32, U32> mWidths;
      void add(const cFrameIn& frame);
      void remove(const cFrameIn& frame);
      U32 maxWidth() const { return mWidths.empty() ? 0 : mWidths.rbegin()->first; }
      U32 minWidth() const { return mWidths.empty() ? 0 : mWidths.begin()->first; }
   };

   /// Error codes of a compilation (shared by all maps).
   enum eImageMapError : S32
   {
      T2D_IMAGEMAP_ERROR_OK = 0,
      T2D_IMAGEMAP_ERROR_INVALID_MODE = 1,
      T2D_IMAGEMAP_ERROR_INVALID_BITMAP = 2,
      T2D_IMAGEMAP_ERROR_HW_FRAME_WIDTH = 3,
      T2D_IMAGEMAP_ERROR_HW_FRAME_HEIGHT = 4,
      T2D_IMAGEMAP_ERROR_HW_PADDED_WIDTH = 5,
      T2D_IMAGEMAP_ERROR_HW_PADDED_HEIGHT = 6,
      T2D_IMAGEMAP_ERROR_FIXED_FRAME_WIDTH = 7,
      T2D_IMAGEMAP_ERROR_FIXED_FRAME_HEIGHT = 8,
      T2D_IMAGEMAP_ERROR_FIXED_PADDED_WIDTH = 9,
      T2D_IMAGEMAP_ERROR_FIXED_PADDED_HEIGHT = 10,
      T2D_IMAGEMAP_ERROR_INVALID_HW_SIZE = 11,
      T2D_IMAGEMAP_ERROR_FIXED_ABOVE_HW = 12,
      T2D_IMAGEMAP_ERROR_CELL_OFFSET_X = 13,
      T2D_IMAGEMAP_ERROR_CELL_OFFSET_Y = 14,
      T2D_IMAGEMAP_ERROR_CELL_DIMENSION = 15,
      T2D_IMAGEMAP_ERROR_CELL_QUANTITY = 16,
      T2D_IMAGEMAP_ERROR_CELL_CAPTURE = 17,
      T2D_IMAGEMAP_ERROR_KEY_COLOR = 18,
      T2D_IMAGEMAP_ERROR_NO_FRAMES = 19,
      T2D_IMAGEMAP_ERROR_FRAME_COUNT = 20,
      T2D_IMAGEMAP_ERROR_LINK_NONE = 21,
      T2D_IMAGEMAP_ERROR_LINK_TOO_FEW = 22,
      T2D_IMAGEMAP_ERROR_LINK_INVALID = 23,
   };

   // Persistent fields.
   StringTableEntry mSrcBitmapName;
   S32 mImageMode;
   S32 mFrameCount;
   S32 mFilterMode;
   bool mFilterPad;
   bool mPreferPerf;
   bool mCellRowOrder;
   S32 mCellOffsetX, mCellOffsetY;
   S32 mCellStrideX, mCellStrideY;
   S32 mCellCountX, mCellCountY;
   S32 mCellWidth, mCellHeight;
   StringTableEntry mLinkImageMapsString;
   bool mPreload;
   bool mAllowUnload;
   bool mCompressPVR;
   bool mOptimised;

   k2dImageMapDatablock();
   ~k2dImageMapDatablock() override;
   DECLARE_CONOBJECT(k2dImageMapDatablock);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   //------------------------------------------------------------ compilation
   bool compileImageMap();
   /// Drops every compiled thing: textures, frames, pages, links, scratch.
   void destroyResources();

   /// The compiled frame's record (past the end: the last); null when the
   /// map has no frames.
   const cFrameOut* getImageMapFrame(U32 frame) const;
   /// The page's record (past the end: the last); null without pages.
   const cTexturePage* getImageMapTexturePage(U32 page) const;
   U32 getImageMapFrameCount() const { return mTotalFrames; }
   U32 getImageMapTexturePageCount() const { return mTexturePages.size(); }
   U32 getSrcBitmapWidth() const { return mSrcBitmapWidth; }
   U32 getSrcBitmapHeight() const { return mSrcBitmapHeight; }
   StringTableEntry getSrcBitmapName() const { return mSrcBitmapName; }
   S32 getImageMapMode() const { return mImageMode; }
   U32 getMaxTextureSize() const { return mMaxTextureSize; }
   U32 getTotalTexels() const { return mTotalTexels; }
   U32 getUnusedTexels() const { return mUnusedTexels; }
   U32 getSearchIterations() const { return mSearchIterations; }
   F32 getCalculationTime() const { return mCalculationTime; }

   /// The last compilation's error code (all maps share it).
   static S32 getErrorCode() { return smErrorCode; }
   /// The text of an error code, or null outside the table.
   static const char* getErrorText(S32 code);

   /// The largest texture the GL can take: GL_MAX_TEXTURE_SIZE of the
   /// current context, 0 without one. A value of 0 or more set in
   /// smHardwareMaxTextureSizeOverride is answered instead (tests).
   static S32 getHardwareMaxTextureSize();
   static S32 smHardwareMaxTextureSizeOverride;

   //------------------------------------------------------------ textures
   bool lockImageMap();
   void unlockImageMap();
   S32 getLockCount() const { return mLockCount; }
   bool getTexturesLoaded() const { return mTexturesLoaded; }
   /// Binds the texture of the page holding the frame (past the end: the
   /// last frame); texture 0 without frames or without a loaded texture.
   void bindImageMapFrame(U32 frame) const;
   /// The texture object currently behind a page (following LINK pages),
   /// or null.
   TextureObject* getPageTextureObject(U32 page) const;
   /// The GL name bound for a page: its small variant when small textures
   /// are in use; 0 without a texture.
   U32 getPageGLName(U32 page) const;
   void setTextureFilter(S32 mode);
   void setTextureClamp(bool clampX, bool clampY);
   static void textureEventCallback(const U32 eventCode, void* userData);

   //------------------------------------------------------------ packing
   /// Appends, doubling the storage when full: the lists of a map cut into
   /// hundreds of thousands of frames would otherwise be copied once for
   /// every few frames.
   template <class T>
   static void appendDoubling(Vector<T>& list, const T& item)
   {
      if (list.size() == list.capacity())
         list.reserve(list.size() * 2 + 16);
      list.push_back(item);
   }

   // Class-wide scratch (compilation is not re-entrant).
   static Vector<cFrameIn> smFrameInList;
   static Vector<cFrameIn> smFrameOverflowList;
   static Vector<cFramePartition*> smPartitionPool;
   static U32 smNextFreePartition;
   /// No frame inserted into the tree from now on is narrower or lower
   /// (raised during a packing pass, 0 after a reset).
   static U32 smPartitionMinWidth, smPartitionMinHeight;

   /// Places every frame of the input list on pages no larger than the
   /// maximum texture size; always true.
   bool calculateDstFrames();
   /// The frames (sorted by padded height, tallest first, as the list is
   /// kept between pages) are summed up in the stock.
   void fitFrames(Vector<cFrameIn>& frames, cFrameStock& stock, Vector<cFrameOut>& framesOut, cTexturePage& page,
                  U32& unusedTexels);
   U32 packFrames(Vector<cFrameIn>& frames, cFrameStock& stock, Vector<cFrameOut>& framesOut, cTexturePage& page);
   /// Trial packing: the unused texels, and the number of frames that fit.
   U32 calculatePackFrameWaste(const Vector<cFrameIn>& frames, const cFrameStock& stock, U32 width, U32 height,
                               U32& framesFitted);
   static U64 getSumArea(const Vector<cFrameIn>& frames);
   static U32 getMaxWidth(const Vector<cFrameIn>& frames);
   /// The sum stops once it passes `limit`: any width above the page limit
   /// refuses the height alike.
   static U32 getMinFeasibleWidth(const Vector<cFrameIn>& frames, U32 height, U32 limit = 0xFFFFFFFFu);
   static void resetPartitionTree(U32 x, U32 y, U32 width, U32 height);
   static U32 createPartition(S32 parent = -1);
   static S32 insertPartition(U32 node, U32 width, U32 height);
   static S32 insertRootPartition(U32 width, U32 height) { return insertPartition(0, width, height); }
   /// The node an insertion at `node` starts from: past every node whose
   /// first subtree is full.
   static U32 getLivePartition(U32 node);
   /// Promises that no later insertion into this tree is narrower or lower
   /// than the sizes given (a promise already made is never lowered).
   static void raisePartitionMinimum(U32 width, U32 height);
   /// No frame of the list up to and including `last` fits the tree any
   /// more (the list is sorted tallest first; the stock knows the
   /// narrowest frame).
   static bool treeRefusesRest(const Vector<cFrameIn>& frames, const cFrameStock& stock, S32 last);
   static void clearPartitions();
   static const cFramePartition* getPartition(U32 index) { return smPartitionPool[index]; }

   /// Packing inputs (set by validation and by tests).
   void setMaxTextureSize(U32 size) { mMaxTextureSize = size; }
   void setSrcBitmapSize(U32 width, U32 height)
   {
      mSrcBitmapWidth = width;
      mSrcBitmapHeight = height;
   }
   const Vector<cFrameOut>& getFramesOut() const { return mFramesOut; }
   const Vector<cTexturePage>& getTexturePages() const { return mTexturePages; }

private:
   friend class k2dImageMapSmartPtr;

   bool calculateFrames();
   bool calculateSrcFrames();
   bool calculateFullImageMap();
   bool calculateKeyImageMap();
   bool calculateCellImageMap();
   bool calculateLinkImageMap();
   bool validateFrames();
   bool loadSrcBitmap();
   void freeSrcBitmap();
   void captureFrame(U32 frame, U32 x, U32 y, U32 width, U32 height);
   void reportError();
   void showPackingReport() const;

   bool loadTextures();
   void unloadTextures();
   void buildPageImages(GBitmap* source);
   void dumpPages(const GBitmap* source) const;

   /// Every LINK map naming this one compiles again.
   void notifyLinkedBy();
   TextureObject* resolvePageTexture(U32 page, U32 depth) const;

   static S32 smErrorCode;

   GBitmap* mpSrcBitmap;
   U32 mSrcBitmapWidth, mSrcBitmapHeight;
   U32 mMaxTextureSize;
   Vector<U32> mLinkImageMaps;
   /// While locked, a LINK map holds its linked maps locked.
   std::vector<std::unique_ptr<k2dImageMapSmartPtr>> mLinkHolders;
   bool mTexturesLoaded;
   S32 mLockCount;
   Vector<cFrameOut> mFramesOut;
   Vector<cTexturePage> mTexturePages;
   U32 mTotalFrames;
   U32 mTotalTexels, mUnusedTexels;
   F32 mCalculationTime;
   U32 mSearchIterations;
   U32 mTextureEventKey;
   bool mTextureEventRegistered;
   bool mCompiling;
   bool mRemoving;
};

/// Holds an image map locked while it points at it; cleared (without an
/// unlock) when the image map is deleted.
class k2dImageMapSmartPtr
{
   SimObject* mpImageMap;

   void set(k2dImageMapDatablock* imageMap);

public:
   k2dImageMapSmartPtr() : mpImageMap(nullptr) {}
   k2dImageMapSmartPtr(k2dImageMapDatablock* imageMap) : mpImageMap(nullptr) { set(imageMap); }
   k2dImageMapSmartPtr(const k2dImageMapSmartPtr& other) : mpImageMap(nullptr) { set(other.getPointer()); }
   ~k2dImageMapSmartPtr() { set(nullptr); }

   k2dImageMapSmartPtr& operator=(k2dImageMapDatablock* imageMap)
   {
      set(imageMap);
      return *this;
   }
   k2dImageMapSmartPtr& operator=(const k2dImageMapSmartPtr& other)
   {
      set(other.getPointer());
      return *this;
   }

   k2dImageMapDatablock* getPointer() const { return static_cast<k2dImageMapDatablock*>(mpImageMap); }
   k2dImageMapDatablock* operator->() const { return getPointer(); }
   operator k2dImageMapDatablock*() const { return getPointer(); }
   bool isNull() const { return mpImageMap == nullptr; }
};

/// Draws one triangle strip over the four corners of an oriented rectangle
/// (in order around it) with the frame's texel rectangle, from the vertex
/// and texture-coordinate arrays; the texture is bound by the caller.
void k2dDrawFrameStrip(const k2dVector corners[4], const k2dImageMapDatablock::cFrameTexelArea& area);

/// Names of the capture modes and of the filter modes.
extern const EnumTable imageModeLookup;
extern const EnumTable textureFilterLookup;

DefineConsoleType(Typek2dImageMapDatablockPtr)

#endif
