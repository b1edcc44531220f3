#ifndef _KORVANE_GUITYPES_H_
#define _KORVANE_GUITYPES_H_

// The shared look of a family of controls (GuiControlProfile), the cursor
// bitmaps the canvas draws (GuiCursor) and the console type through which
// scripts assign profiles to controls (TypeGuiProfile).

#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "console/simObjectPtr.h"
#include "core/color.h"
#include "core/resManager.h"
#include "core/tVector.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "math/mPoint.h"
#include "math/mRect.h"

DefineConsoleType(TypeGuiProfile)

/// What the canvas hands a control with each pointer or key event.
struct GuiEvent
{
   U16 ascii = 0;             ///< the character typed, 0 for none
   U8 modifier = 0;           ///< modifier key flags
   U8 keyCode = 0;            ///< the key
   Point2I mousePoint;        ///< pointer position in canvas pixels
   U8 mouseClickCount = 0;    ///< 1 for a click, 2 for a double click...
};

class AudioProfile;

class GuiControlProfile : public SimObject
{
   typedef SimObject Parent;

   S32 mRefCount;

public:
   /// Font cache directory, re-read from $GUI::fontCacheDirectory at each font load.
   static StringTableEntry sFontCacheDirectory;

   bool mTabable;
   bool mCanKeyFocus;
   bool mModal;
   bool mOpaque;
   ColorI mFillColor;
   ColorI mFillColorHL;
   ColorI mFillColorNA;
   S32 mBorder;
   S32 mBorderThickness;
   ColorI mBorderColor;
   ColorI mBorderColorHL;
   ColorI mBorderColorNA;
   ColorI mBevelColorHL;
   ColorI mBevelColorLL;
   StringTableEntry mFontType;
   S32 mFontSize;
   enum
   {
      FontColorCount = 10,
      BaseColor = 0,
      ColorHL,
      ColorNA,
      ColorSEL,
      ColorUser0,
      ColorUser1
   };
   ColorI mFontColors[FontColorCount];
   S32 mFontCharset;
   Resource<GFont> mFont;
   S32 mAlignment;
   bool mAutoSizeWidth;
   bool mAutoSizeHeight;
   bool mReturnTab;
   bool mNumbersOnly;
   bool mMouseOverSelected;
   ColorI mCursorColor;
   Point2I mTextOffset;
   StringTableEntry mBitmapName;
   TextureHandle mTextureHandle;
   Vector<RectI> mBitmapArrayRects;
   AudioProfile* mSoundButtonDown;   ///< played when a button is pressed
   AudioProfile* mSoundButtonOver;   ///< played when the pointer enters an active button
   SimObject* mProfileForChildren;

   enum AlignmentType
   {
      LeftJustify = 0,
      RightJustify = 1,
      CenterJustify = 2
   };

   GuiControlProfile();
   ~GuiControlProfile() override;
   DECLARE_CONOBJECT(GuiControlProfile);
   static void initPersistFields();

   bool onAdd() override;

   /// One more user: the first loads the font, the bitmap and (for bitmap
   /// borders) the pieces.
   void incRefCount();
   /// One user fewer: the last releases the font and the bitmap; the pieces stay.
   void decRefCount();
   S32 getRefCount() const { return mRefCount; }

   /// Cuts the bitmap into pieces on the first call; the number of pieces.
   S32 constructBitmapArray();

   /// The loaded font, or null (no user, or it could not be made).
   GFont* getFont() const { return mFont.getObject(); }
};

/// Cuts `bitmap` into the rectangles of solid pieces separated by the colour
/// of pixel (0, 0), band by band, left to right. False when the separator
/// cannot be read. Reads only inside the bitmap.
bool cutBitmapArray(const GBitmap& bitmap, Vector<RectI>& pieces);

class GuiCursor : public SimObject
{
   typedef SimObject Parent;

   StringTableEntry mBitmapName;
   Point2I mHotSpot;
   Point2F mRenderOffset;
   Point2I mExtent;
   TextureHandle mTextureHandle;

public:
   GuiCursor();
   ~GuiCursor() override;
   DECLARE_CONOBJECT(GuiCursor);
   static void initPersistFields();

   bool onAdd() override;

   Point2I getHotSpot() const { return mHotSpot; }
   Point2I getExtent() const { return mExtent; }

   /// Draws the cursor bitmap at a canvas position, shifted by the render offset.
   void render(const Point2I& pos);
};

/// A control's profile field: a reference that clears itself when the profile goes.
typedef SimObjectPtr<GuiControlProfile> GuiProfileRef;

#endif
