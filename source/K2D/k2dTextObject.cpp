// Text objects: construction, fields, the font list, setting and inserting
// text, the highlight and cursor, copies and the cursor blink.

#include "K2D/k2dTextObject.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "K2D/k2dStringElements.h"

// Keeps a text object's string, loaded fonts and character boxes in step while scripts and code
// change them. A field setter either calls the matching method and returns false, so that the
// field type stores nothing itself, or marks the bounds dirty and returns true to let it store.
// Changes to mFonts are followed by syncFontSizes, and the text, its boxes and mTextField are
// renewed together in setText. The cursor and highlight are clamped to the current text, so they
// are set after it.
IMPLEMENT_CONOBJECT(k2dTextObject);

namespace
{
const EnumTable::Enums gTextAlignRows[] = {
   {k2dTextObject::ALIGN_LEFT, "Left"},
   {k2dTextObject::ALIGN_CENTER, "Center"},
   {k2dTextObject::ALIGN_RIGHT, "Right"},
   {k2dTextObject::ALIGN_JUSTIFY, "Justify"},
};

// The field system passes a SimObject pointer as void, so the cast goes back through SimObject; a
// direct cast would miss any pointer adjustment between the two classes.
inline k2dTextObject* textObject(void* object)
{
   return static_cast<k2dTextObject*>(static_cast<SimObject*>(object));
}

// Returning false keeps TypeString from overwriting the mTextField pointer that setText has just
// set.
bool setTextField(void* object, const char* data)
{
   textObject(object)->setText(data);
   return false;
}

bool setFontField(void* object, const char* data)
{
   textObject(object)->setFont(data);
   return false;
}

bool setWordWrapField(void* object, const char* data)
{
   textObject(object)->setWordWrap(dAtob(data));
   return false;
}

// The bounds are marked before the new value is stored; that works because the layout runs only at
// a later query.
bool setTextAlignField(void* object, const char*)
{
   // Stored by the type; the layout follows.
   textObject(object)->mBoundsDirty = true;
   return true;
}

bool setLineHeightField(void* object, const char* data)
{
   textObject(object)->setLineHeight(dAtof(data));
   return false;
}

bool setAspectRatioField(void* object, const char* data)
{
   textObject(object)->setAspectRatio(dAtof(data));
   return false;
}

bool storeAndDirtyField(void* object, const char*)
{
   textObject(object)->mBoundsDirty = true;
   return true;
}

// Replaces the whole list, keeping the order given. For "12 24 12" the sizes 12 and 24 are loaded
// and the second 12 is refused with a warning.
bool setFontSizesField(void* object, const char* data)
{
   k2dTextObject* text = textObject(object);
   text->removeAllFontSizes();
   const U32 count = k2dStringElements::getStringElementCount(data);
   for (U32 i = 0; i < count; ++i)
      text->addFontSize(dAtoi(k2dStringElements::getStringElement(data, i)));
   return false;
}

bool setTextColorField(void* object, const char* data)
{
   textObject(object)->setBlendColourString(data);
   return false;
}
} // namespace

// The extern declaration in the header gives this const table external linkage; without it the
// table would be local to this file.
const EnumTable textAlignTable(sizeof(gTextAlignRows) / sizeof(gTextAlignRows[0]), gTextAlignRows);

k2dTextObject::k2dTextObject()
   : mBoundsDirty(true), mWordWrap(false), mHideOverflow(true), mTextAlign(ALIGN_LEFT), mLineHeight(12.0f),
     mAspectRatio(1.0f), mLineSpacing(0.0f), mCharacterSpacing(0.0f), mFontName(nullptr), mCursorPos(0),
     mHighlightEnd(-1), mShowCursor(false), mCursorColor(0.0f, 0.0f, 0.0f, 1.0f), mBlinkTimer(0.0f),
     mAutoSize(true), mTextField("")
{
   // Gives the empty text its two boxes (0 + 2) and points mTextField at mText. No auto-size runs,
   // since the font list is still empty.
   setText("");
}

k2dTextObject::~k2dTextObject() = default;

void k2dTextObject::initPersistFields()
{
   Parent::initPersistFields();
   addProtectedField("text", TypeString, Offset(mTextField, k2dTextObject), &setTextField, &defaultProtectedGetFn,
                     "The text that is displayed by the object.");
   addProtectedField("font", TypeString, Offset(mFontName, k2dTextObject), &setFontField, &defaultProtectedGetFn,
                     "The name of the font to render the text with.");
   addProtectedField("wordWrap", TypeBool, Offset(mWordWrap, k2dTextObject), &setWordWrapField,
                     &defaultProtectedGetFn, "Whether or not text should automatically wrap to the next line.");
   addProtectedField("hideOverflow", TypeBool, Offset(mHideOverflow, k2dTextObject), &defaultProtectedSetFn,
                     &defaultProtectedGetFn, "Whether or not text outside the object bounds should be hidden.");
   addProtectedField("textAlign", TypeEnum, Offset(mTextAlign, k2dTextObject), &setTextAlignField,
                     &defaultProtectedGetFn, 1, &textAlignTable,
                     "The alignment of the text within the object bounds.<br>Possible Values<br> -Left: Each line "
                     "begins at the left bounds of the object.<br> -Right: Each line ends at the right bounds of "
                     "the object.<br> -Center: Each line of text is centered within the object bounds.<br> "
                     "-Justify: Text on complete lines is spaced out to fill the object bounds.<br>");
   addProtectedField("lineHeight", TypeF32, Offset(mLineHeight, k2dTextObject), &setLineHeightField,
                     &defaultProtectedGetFn,
                     "The height, in world units, of each line. Normally this would be specified by the font size, "
                     "but the text object is designed to scale with resolution changes, so this parameter becomes "
                     "necessary.");
   addProtectedField("aspectRatio", TypeF32, Offset(mAspectRatio, k2dTextObject), &setAspectRatioField,
                     &defaultProtectedGetFn, "The ratio of a characters width to its height.");
   addProtectedField("lineSpacing", TypeF32, Offset(mLineSpacing, k2dTextObject), &storeAndDirtyField,
                     &defaultProtectedGetFn, "The amount of extra space to include between each line.");
   addProtectedField("characterSpacing", TypeF32, Offset(mCharacterSpacing, k2dTextObject), &storeAndDirtyField,
                     &defaultProtectedGetFn, "The amount of extra space to include between each character.");
   addProtectedField("autoSize", TypeBool, Offset(mAutoSize, k2dTextObject), &defaultProtectedSetFn,
                     &defaultProtectedGetFn, "Whether or not the object should be scaled when the text is changed.");
   // addFontSize refuses every size while the font name is empty, so font has to be set before
   // fontSizes.
   addProtectedField("fontSizes", TypeF32Vector, Offset(mFontSizesField, k2dTextObject), &setFontSizesField,
                     &defaultProtectedGetFn, "Space separated list of font sizes the text object should use.");
   // Works on the inherited mBlendColour, so the text colour and the object's blend colour are one
   // value.
   addProtectedField("textColor", TypeColorF, Offset(mBlendColour, k2dTextObject), &setTextColorField,
                     &defaultProtectedGetFn, "The color of the text.");
}

//------------------------------------------------------------------ fonts

bool k2dTextObject::createFont(const char* face, S32 size, Font& out)
{
   // The cast would turn a negative size into a huge one; addFontSize rules out sizes below 1
   // before it calls.
   Resource<GFont> font = GFont::create(face, (U32)size, Con::getVariable("$GUI::fontCacheDirectory"), 0);
   // out is written only after this test, so a failure leaves the caller's entry as it was.
   if (font.isNull() || !font.getObject())
      return false;
   out.font = font;
   out.size = size;
   return true;
}

bool k2dTextObject::addFontSize(S32 size)
{
   if (!mFontName || !*mFontName)
   {
      Con::warnf("k2dTextObject::addFontSize - Unable to create font at size %d. The font name hasn't been set yet.",
                 size);
      return false;
   }
   // Sizes stay unique in the list, which lets removeFontSize stop at its first match.
   for (const Font& font : mFonts)
   {
      if (font.size == size)
      {
         Con::warnf("k2dTextObject::addFontSize - Unable to create font at size %d. The font size already exists.",
                    size);
         return false;
      }
   }
   // A font below one pixel would have no height to scale glyphs by.
   Font font;
   if (size < 1 || !createFont(mFontName, size, font))
   {
      Con::warnf("k2dTextObject::addFontSize - Unable to create font %s at size %d. Font generation failed.",
                 mFontName, size);
      return false;
   }
   // The printable ASCII glyphs now, so the first frames do not stall.
   for (UTF16 c = 32; c <= 127; ++c)
      font.font->getCharInfo(c);
   mFonts.push_back(font);
   syncFontSizes();
   return true;
}

// Removal does not keep the order: taking 12 from 12, 24, 36 leaves 36, 24. That can also change
// the first entry, which getFont returns for a size of 0 or less.
void k2dTextObject::removeFontSize(S32 size)
{
   for (U32 i = 0; i < mFonts.size(); ++i)
   {
      if (mFonts[i].size != size)
         continue;
      // The last entry takes the gap; the handle of the removed one goes now.
      if (i + 1 < mFonts.size())
         mFonts[i] = mFonts.back();
      mFonts.pop_back();
      syncFontSizes();
      mBoundsDirty = true;
      return;
   }
   Con::warnf("k2dTextObject::removeFontSize - Unable to remove font size %d. This size doesn't exist.", size);
}

void k2dTextObject::removeAllFontSizes()
{
   mFonts.clear();
   syncFontSizes();
   mBoundsDirty = true;
}

// The pointer leads into mFonts, so it holds only until the list next changes.
k2dTextObject::Font* k2dTextObject::getFont(S32 size)
{
   if (mFonts.empty())
      return nullptr;
   Font* chosen = &mFonts[0];
   if (size <= 0)
      return chosen;
   for (U32 i = 1; i < mFonts.size(); ++i)
   {
      Font& entry = mFonts[i];
      // The first half moves down to a tighter fit, the second moves up while the choice is still
      // too small. With 12, 24, 48 and a size of 20, 24 replaces 12 and 48 is passed over; with a
      // size of 60 the choice climbs to 48.
      if ((entry.size >= size && entry.size < chosen->size) || (chosen->size < size && entry.size > chosen->size))
         chosen = &entry;
   }
   return chosen;
}

// Has to follow every change to mFonts, because getFontSizes and the fontSizes field read this
// copy and not the fonts.
void k2dTextObject::syncFontSizes()
{
   mFontSizesField.clear();
   for (const Font& font : mFonts)
      mFontSizesField.push_back((F32)font.size);
}

const char* k2dTextObject::getFontSizes()
{
   return Con::getData(TypeF32Vector, &mFontSizesField, 0);
}

bool k2dTextObject::setFont(const char* face)
{
   // Stored first because addFontSize below loads by mFontName.
   mFontName = StringTable->insert(face ? face : "");
   if (mFonts.empty())
      return false;

   // The sizes are set aside in frame memory because the list must be emptied before the reload;
   // otherwise addFontSize would refuse each one as a duplicate. Restoring the water mark releases
   // them.
   const U32 mark = FrameAllocator::getWaterMark();
   const U32 count = mFonts.size();
   S32* sizes = static_cast<S32*>(FrameAllocator::alloc(sizeof(S32) * count));
   for (U32 i = 0; i < count; ++i)
      sizes[i] = mFonts[i].size;
   mFonts.clear();
   syncFontSizes();
   bool any = false;
   // The call stands before any, so the remaining sizes are still tried after one has succeeded.
   // Sizes the new face cannot supply drop out of the list.
   for (U32 i = 0; i < count; ++i)
      any = addFontSize(sizes[i]) || any;
   FrameAllocator::setWaterMark(mark);

   mBoundsDirty = true;
   if (mAutoSize)
      autoSize();
   if (!any)
      mFontName = StringTable->insert("");
   return any;
}

//------------------------------------------------------------------ text

void k2dTextObject::setText(const char* utf8)
{
   setText(StringBuffer(utf8 ? utf8 : ""));
}

void k2dTextObject::setText(const StringBuffer& text)
{
   const U32 n = text.length();
   mCharacterBounds.clear();
   mCharacterBounds.setSize(n + 2);
   for (CharBounds& box : mCharacterBounds)
      box = CharBounds();
   // insertText passes mText itself, which already holds the new text and needs no assignment.
   if (&text != &mText)
      mText = text;
   // Fetched again on each change, as the earlier pointer belongs to the text before it.
   mTextField = mText.getPtr8();
   mBoundsDirty = true;
   if (!mFonts.empty() && !mWordWrap)
      autoSize();
   // Also drops any highlight, since setCursorPosition passes an end of -1.
   setCursorPosition((S32)n);
}

void k2dTextObject::insertText(const UTF16* text)
{
   if (!text)
      return;
   U32 length = 0;
   while (text[length])
      ++length;
   // Saved because setText moves the cursor to the end. Inserting two characters at 1 into a text
   // of four puts it at 6 first, then at 1 + 2 = 3. A highlighted block is not replaced: the text
   // goes in at its start and the highlight is cleared.
   const S32 cursor = mCursorPos;
   mText.insert((U32)cursor, text);
   setText(mText);
   setCursorPosition(cursor + (S32)length);
}

// A negative end means a cursor without a highlight and is never swapped. In a text of five
// characters, (4, 2) highlights 2 to 4, while (9, 7) is swapped, clamped to 5 and 5, and becomes a
// plain cursor at 5.
void k2dTextObject::setHighlightBlock(S32 start, S32 end)
{
   if (end >= 0 && end < start)
   {
      const S32 swap = start;
      start = end;
      end = swap;
   }
   const U32 n = mText.length();
   // The sign is tested before the cast, or a negative start would become a huge number and clamp
   // to the end instead of 0.
   const S32 low = start < 0 ? 0 : (S32)getMin((U32)start, n);
   // A negative end passes through the minimum unchanged, so it differs from low and reaches
   // mHighlightEnd as "no highlight".
   const S32 high = getMin(end, (S32)n);
   if (low == high)
   {
      mCursorPos = high;
      mHighlightEnd = -1;
   }
   else
   {
      mCursorPos = low;
      mHighlightEnd = high;
   }
}

//------------------------------------------------------------------ copies and time

void k2dTextObject::copyTo(SimObject* destination)
{
   Parent::copyTo(destination);
   if (!copyGoesOn(destination))
      return;
   k2dTextObject* object = dynamic_cast<k2dTextObject*>(destination);
   if (!object || object == this)
      return;
   // setFont resizes the box while this flag is on, so it is held off here and takes the source's
   // value only after the font is set.
   object->mAutoSize = false;
   object->setText(mText);
   // The name has to be in place before the sizes are added below.
   object->setFont(mFontName);
   object->mWordWrap = mWordWrap;
   object->mHideOverflow = mHideOverflow;
   object->mTextAlign = mTextAlign;
   object->mLineHeight = mLineHeight;
   object->mAspectRatio = mAspectRatio;
   object->mLineSpacing = mLineSpacing;
   object->mCharacterSpacing = mCharacterSpacing;
   object->mAutoSize = mAutoSize;
   for (const Font& font : mFonts)
      object->addFontSize(font.size);
   // The layout values above are assigned directly and addFontSize does not mark the bounds, so
   // the copy is marked here.
   object->mBoundsDirty = true;
}

void k2dTextObject::integrateObject(F32 sceneTime, F32 elapsedTime)
{
   Parent::integrateObject(sceneTime, elapsedTime);
   // The timer runs whether or not the cursor is shown. It restarts from 0 and drops the excess,
   // so a long step flips the cursor once: steps of 0.5 flip it at every second step, when the
   // timer reaches 1.0.
   mBlinkTimer += elapsedTime;
   if (mBlinkTimer > 0.75f)
   {
      mBlinkTimer = 0.0f;
      // Starting from an alpha of 1, this alternates between 0 and 1.
      mCursorColor.alpha = 1.0f - mCursorColor.alpha;
   }
}
