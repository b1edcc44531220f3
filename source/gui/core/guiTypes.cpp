// Profiles, cursors and the profile console type.

#include "gui/core/guiTypes.h"

#include "audio/audioDataBlock.h"

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "math/mathTypes.h"

// Holds the look that many controls share and loads its costly parts only while someone uses it.
// Assigning a profile through the console type moves one reference from the old profile to the
// new, and the first reference loads the font and bitmap while the last releases them. For two
// border modes the loaded bitmap is also cut into rectangles, which are kept for later users.
// Cursors are not counted: each loads its texture the first time it is drawn. Profiles and cursors
// both join the GUI data group when registered, if that group exists.
IMPLEMENT_CONOBJECT(GuiControlProfile);
IMPLEMENT_CONOBJECT(GuiCursor);

StringTableEntry GuiControlProfile::sFontCacheDirectory = "";

namespace
{
// Script uses the names and the field stores the numbers, which do not follow the order of this
// list: "center" is 2 and "right" is 1. The count given to the table must match the number of
// entries.
const EnumTable::Enums alignEnums[] = {
   {GuiControlProfile::LeftJustify, "left"},
   {GuiControlProfile::CenterJustify, "center"},
   {GuiControlProfile::RightJustify, "right"},
};
const EnumTable gAlignTable(3, alignEnums);

const EnumTable::Enums charsetEnums[] = {
   {0, "ANSI"},        {1, "SYMBOL"},       {2, "SHIFTJIS"},  {3, "HANGEUL"}, {4, "HANGUL"},
   {5, "GB2312"},      {6, "CHINESEBIG5"},  {7, "OEM"},       {8, "JOHAB"},   {9, "HEBREW"},
   {10, "ARABIC"},     {11, "GREEK"},       {12, "TURKISH"},  {13, "VIETNAMESE"},
   {14, "THAI"},       {15, "EASTEUROPE"},  {16, "RUSSIAN"},  {17, "MAC"},     {18, "BALTIC"},
};
const EnumTable gCharsetTable(19, charsetEnums);
}

//---------------------------------------------------------------- GuiControlProfile

GuiControlProfile::GuiControlProfile()
   : mRefCount(0), mTabable(false), mCanKeyFocus(false), mModal(false), mOpaque(false), mFillColor(0, 0, 0, 0),
     mFillColorHL(0, 0, 0, 0), mFillColorNA(0, 0, 0, 0), mBorder(0), mBorderThickness(1), mBorderColor(0, 0, 0, 0),
     mBorderColorHL(0, 0, 0, 0), mBorderColorNA(0, 0, 0, 0), mBevelColorHL(0, 0, 0, 0), mBevelColorLL(0, 0, 0, 0),
     mFontType(StringTable->insert("")), mFontSize(0), mFontCharset(0), mAlignment(0), mAutoSizeWidth(false),
     mAutoSizeHeight(false), mReturnTab(false), mNumbersOnly(false), mMouseOverSelected(false),
     mCursorColor(0, 0, 0, 0), mTextOffset(0, 0), mBitmapName(StringTable->insert("")), mSoundButtonDown(nullptr),
     mSoundButtonOver(nullptr), mProfileForChildren(nullptr)
{
   for (ColorI& c : mFontColors)
      c.set(0, 0, 0, 0);

   // The default profile's values are copied once, at construction, so later changes to it do not
   // reach profiles that already exist, and fields set afterwards override the copy. With no such
   // object, as when the default profile itself is being built, the plain values above remain. The
   // reference count and the loaded font and bitmap are not copied: a new profile starts with no
   // users.
   GuiControlProfile* def = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   if (!def)
      return;
   mTabable = def->mTabable;
   mCanKeyFocus = def->mCanKeyFocus;
   mOpaque = def->mOpaque;
   mFillColor = def->mFillColor;
   mFillColorHL = def->mFillColorHL;
   mFillColorNA = def->mFillColorNA;
   mBorder = def->mBorder;
   mBorderThickness = def->mBorderThickness;
   mBorderColor = def->mBorderColor;
   mBorderColorHL = def->mBorderColorHL;
   mBorderColorNA = def->mBorderColorNA;
   mBevelColorHL = def->mBevelColorHL;
   mBevelColorLL = def->mBevelColorLL;
   mFontType = def->mFontType;
   mFontSize = def->mFontSize;
   mFontCharset = def->mFontCharset;
   for (U32 i = 0; i < FontColorCount; i++)
      mFontColors[i] = def->mFontColors[i];
   mTextOffset = def->mTextOffset;
   mBitmapName = def->mBitmapName;
   mSoundButtonDown = def->mSoundButtonDown;
   mSoundButtonOver = def->mSoundButtonOver;
   mModal = def->mModal;
   mAlignment = def->mAlignment;
   mAutoSizeWidth = def->mAutoSizeWidth;
   mAutoSizeHeight = def->mAutoSizeHeight;
   mReturnTab = def->mReturnTab;
   mNumbersOnly = def->mNumbersOnly;
   mCursorColor = def->mCursorColor;
   mProfileForChildren = def->mProfileForChildren;
}

GuiControlProfile::~GuiControlProfile()
{
   mFont = nullptr;
   mTextureHandle = TextureHandle();
}

void GuiControlProfile::initPersistFields()
{
   Parent::initPersistFields();

   addField("tab", TypeBool, Offset(mTabable, GuiControlProfile));
   addField("canKeyFocus", TypeBool, Offset(mCanKeyFocus, GuiControlProfile));
   addField("mouseOverSelected", TypeBool, Offset(mMouseOverSelected, GuiControlProfile));
   addField("modal", TypeBool, Offset(mModal, GuiControlProfile));
   addField("opaque", TypeBool, Offset(mOpaque, GuiControlProfile));
   addField("fillColor", TypeColorI, Offset(mFillColor, GuiControlProfile));
   addField("fillColorHL", TypeColorI, Offset(mFillColorHL, GuiControlProfile));
   addField("fillColorNA", TypeColorI, Offset(mFillColorNA, GuiControlProfile));
   addField("border", TypeS32, Offset(mBorder, GuiControlProfile));
   addField("borderThickness", TypeS32, Offset(mBorderThickness, GuiControlProfile));
   addField("borderColor", TypeColorI, Offset(mBorderColor, GuiControlProfile));
   addField("borderColorHL", TypeColorI, Offset(mBorderColorHL, GuiControlProfile));
   addField("borderColorNA", TypeColorI, Offset(mBorderColorNA, GuiControlProfile));
   addField("bevelColorHL", TypeColorI, Offset(mBevelColorHL, GuiControlProfile));
   addField("bevelColorLL", TypeColorI, Offset(mBevelColorLL, GuiControlProfile));
   addField("fontType", TypeString, Offset(mFontType, GuiControlProfile));
   addField("fontSize", TypeS32, Offset(mFontSize, GuiControlProfile));
   addField("fontCharset", TypeEnum, Offset(mFontCharset, GuiControlProfile), 1, &gCharsetTable);
   addField("fontColors", TypeColorI, Offset(mFontColors, GuiControlProfile), FontColorCount, nullptr);
   // The named colour fields are second names for elements of fontColors, not separate storage:
   // fontColorHL is fontColors[1] and fontColorLink is fontColors[4]. When a script sets both
   // forms, the later assignment wins.
   addField("fontColor", TypeColorI, Offset(mFontColors[BaseColor], GuiControlProfile));
   addField("fontColorHL", TypeColorI, Offset(mFontColors[ColorHL], GuiControlProfile));
   addField("fontColorNA", TypeColorI, Offset(mFontColors[ColorNA], GuiControlProfile));
   addField("fontColorSEL", TypeColorI, Offset(mFontColors[ColorSEL], GuiControlProfile));
   addField("fontColorLink", TypeColorI, Offset(mFontColors[ColorUser0], GuiControlProfile));
   addField("fontColorLinkHL", TypeColorI, Offset(mFontColors[ColorUser1], GuiControlProfile));
   addField("justify", TypeEnum, Offset(mAlignment, GuiControlProfile), 1, &gAlignTable);
   addField("textOffset", TypePoint2I, Offset(mTextOffset, GuiControlProfile));
   addField("autoSizeWidth", TypeBool, Offset(mAutoSizeWidth, GuiControlProfile));
   addField("autoSizeHeight", TypeBool, Offset(mAutoSizeHeight, GuiControlProfile));
   addField("returnTab", TypeBool, Offset(mReturnTab, GuiControlProfile));
   addField("numbersOnly", TypeBool, Offset(mNumbersOnly, GuiControlProfile));
   addField("cursorColor", TypeColorI, Offset(mCursorColor, GuiControlProfile));
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiControlProfile));
   addField("soundButtonDown", TypeAudioProfilePtr, Offset(mSoundButtonDown, GuiControlProfile));
   addField("soundButtonOver", TypeAudioProfilePtr, Offset(mSoundButtonOver, GuiControlProfile));
   addField("profileForChildren", TypeSimObjectPtr, Offset(mProfileForChildren, GuiControlProfile));
}

bool GuiControlProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (Sim::gGuiDataGroup)
      Sim::gGuiDataGroup->addObject(this);
   return true;
}

void GuiControlProfile::incRefCount()
{
   // Only the step from 0 to 1 loads anything. With three controls on one profile the second and
   // third just raise the count, so a new font or bitmap name set meanwhile is not picked up here
   // until the count has dropped to 0 and risen again.
   if (++mRefCount != 1)
      return;

   sFontCacheDirectory = StringTable->insert(Con::getVariable("$GUI::fontCacheDirectory"));
   // A failed load is logged but the reference still counts, so users must expect a null font.
   mFont = GFont::create(mFontType, (U32)mFontSize, sFontCacheDirectory, 0);
   if (mFont.isNull())
      Con::errorf("Failed to load/create profile font (%s/%d)", mFontType, mFontSize);

   mTextureHandle = TextureHandle();
   if (mBitmapName && mBitmapName[0])
      mTextureHandle = TextureHandle(mBitmapName, BitmapKeepTexture, false);
   if (!mTextureHandle.isValid())
      Con::errorf("Failed to load profile bitmap (%s)", mBitmapName ? mBitmapName : "");

   // Cutting reads the pixels through mTextureHandle, so it has to follow the texture load. Other
   // border values do not cut here; constructBitmapArray can still be called for them later.
   if (mBorder == -1 || mBorder == -2)
      constructBitmapArray();
}

void GuiControlProfile::decRefCount()
{
   // A surplus release is ignored, which keeps the count from going negative and the next
   // incRefCount from missing its load at 1.
   if (mRefCount == 0)
      return;
   if (--mRefCount != 0)
      return;
   mFont = nullptr;
   mTextureHandle = TextureHandle();
}

// Take a bitmap 7 wide and 4 high whose rows 0 and 3 and columns 3 and 6 are separator. Row 0 is
// skipped; in row 1 the run from x 0 to 2 goes down through row 2 and gives (0, 1, 3, 2), and the
// run from x 4 to 5 gives (4, 1, 2, 2). Column 0 then leads to row 3, which is skipped, and two
// pieces result.
bool cutBitmapArray(const GBitmap& bitmap, Vector<RectI>& pieces)
{
   ColorI sep;
   // On failure the function leaves before the clear below, so the caller's list keeps its
   // contents.
   if (!bitmap.getColor(0, 0, sep))
      return false;

   pieces.clear();
   const S32 width = (S32)bitmap.getWidth();
   const S32 height = (S32)bitmap.getHeight();
   auto isSep = [&](S32 x, S32 y) {
      ColorI c;
      // A pixel that cannot be read counts as separator: nothing outside
      // what the bitmap really holds becomes part of a piece.
      return !bitmap.getColor((U32)x, (U32)y, c) || c == sep;
   };

   S32 y = 0;
   while (y < height)
   {
      // Column 0 alone decides where a band begins. A row whose first pixel is separator is passed
      // over whole, so each band needs a piece touching the left edge.
      if (isSep(0, y))
      {
         y++;
         continue;
      }
      for (S32 x = 0; x < width;)
      {
         if (isSep(x, y))
         {
            x++;
            continue;
         }
         // A piece is measured only along its top row and its left column. The interior is not
         // examined, so separator-coloured pixels inside do not split it.
         S32 x1 = x;
         while (x1 < width && !isSep(x1, y))
            x1++;
         S32 y1 = y;
         while (y1 < height && !isSep(x, y1))
            y1++;
         pieces.push_back(RectI(x, y, x1 - x, y1 - y));
         x = x1;
      }
      // The next band is sought below the piece in column 0, whatever the heights of the other
      // pieces in this band.
      while (y < height && !isSep(0, y))
         y++;
   }
   return true;
}

S32 GuiControlProfile::constructBitmapArray()
{
   // Pieces already cut are reused, even after the texture was released. A result of 0 is not
   // remembered: with no bitmap loaded, an unreadable separator or no pieces found, the next call
   // tries again.
   if (mBitmapArrayRects.size())
      return (S32)mBitmapArrayRects.size();

   GBitmap* bitmap = mTextureHandle.getBitmap();
   if (!bitmap)
      return 0;

   if (!cutBitmapArray(*bitmap, mBitmapArrayRects))
   {
      Con::errorf("Failed to create bitmap array from %s for profile %s - couldn't ascertain seperator color!",
                  mBitmapName, getName() ? getName() : "");
      return 0;
   }
   return (S32)mBitmapArrayRects.size();
}

//---------------------------------------------------------------- TypeGuiProfile

ConsoleType(TypeGuiProfile, sizeof(GuiProfileRef), "GuiProfile")

ConsoleSetType(TypeGuiProfile)
{
   GuiControlProfile* profile = nullptr;
   if (argc == 1)
      profile = dynamic_cast<GuiControlProfile*>(Sim::findObject(argv[0]));
   // An unknown name, an object of another type or more than one argument falls back to the
   // default profile; the field becomes null only when that is missing too.
   if (!profile)
      profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));

   GuiProfileRef* field = static_cast<GuiProfileRef*>(dptr);
   // Assigning the same profile again must change nothing: if this field were its only user, the
   // release below would drop the font and bitmap just to load them again.
   if (field->getObject() == profile)
      return;
   // Each field accounts for one reference. If the old profile was deleted, the field has already
   // cleared itself and there is nothing to release.
   if (GuiControlProfile* old = field->getObject())
      old->decRefCount();
   *field = profile;
   if (profile)
      profile->incRefCount();
}

ConsoleGetType(TypeGuiProfile)
{
   char* buffer = Con::getReturnBuffer(256);
   GuiControlProfile* profile = static_cast<GuiProfileRef*>(dptr)->getObject();
   const char* text = "";
   // A profile without a name is written as its id, which findObject can look up again; a null
   // field gives an empty string.
   if (profile)
      text = profile->getName() ? profile->getName() : profile->getIdString();
   dSprintf(buffer, 256, "%s", text);
   return buffer;
}

//---------------------------------------------------------------- GuiCursor

GuiCursor::GuiCursor()
   : mBitmapName(StringTable->insert("")), mHotSpot(0, 0), mRenderOffset(0.0f, 0.0f), mExtent(1, 1)
{
}

GuiCursor::~GuiCursor()
{
}

void GuiCursor::initPersistFields()
{
   Parent::initPersistFields();
   addField("hotSpot", TypePoint2I, Offset(mHotSpot, GuiCursor));
   addField("renderOffset", TypePoint2F, Offset(mRenderOffset, GuiCursor));
   addField("bitmapName", TypeFilename, Offset(mBitmapName, GuiCursor));
}

bool GuiCursor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (Sim::gGuiDataGroup)
      Sim::gGuiDataGroup->addObject(this);
   return true;
}

void GuiCursor::render(const Point2I& pos)
{
   // The texture is loaded at the first draw, and until then the extent stays at 1 by 1. An empty
   // name draws nothing, and a failed load is tried again at the next draw.
   if (!mTextureHandle.isValid())
   {
      if (!mBitmapName || !mBitmapName[0])
         return;
      mTextureHandle = TextureHandle(mBitmapName, BitmapTexture, false);
      if (!mTextureHandle.isValid())
         return;
      mExtent.set((S32)mTextureHandle.getWidth(), (S32)mTextureHandle.getHeight());
   }

   // The render offset is a fraction of the bitmap's size: a 32 by 32 cursor with offset (0.5,
   // 0.5) at position (100, 50) is drawn from (84, 34). The hot spot takes no part in this.
   const F32 x = (F32)pos.x - (F32)mExtent.x * mRenderOffset.x;
   const F32 y = (F32)pos.y - (F32)mExtent.y * mRenderOffset.y;
   // Modulation is shared drawing state, so a colour left by a control, such as a label's font
   // colour, would otherwise tint the cursor.
   dglClearBitmapModulation();
   dglDrawBitmap(mTextureHandle, Point2I((S32)x, (S32)y));
}
