// Markup text: fields, text in and out, resources, scrolling, the markup
// stripper and the console surface. The layout is in guiMLTextLayout.cpp,
// drawing, hit tests and the pointer in guiMLTextRender.cpp.

#include "gui/controls/guiMLTextCtrl.h"

#include <new>

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiMLTextScan.h"
#include "math/mMathFn.h"
#include "platform/platformClipboard.h"

// Holds the markup source as UTF-16 units and manages what the layout is built from. UTF-8 comes
// in through setText, addText or insertChars, is cut at a whole character and converted, and the
// edits that need a new layout set mDirty. onPreRender then calls reflowIfDirty, so several edits
// between two frames cost one layout. Fonts and images sit in one arena and layout records in
// another; since the records point at the fonts and images, freeing the first arena also empties
// the second. The stripper is static and shares none of this state.
IMPLEMENT_CONOBJECT(GuiMLTextCtrl);

namespace
{
/// The number of bytes of text, at most max, that end at a whole UTF-8
/// character.
U32 wholeCharacterBytes(const char* text, U32 max)
{
   // Stops at the terminator or at max, whichever comes first. If no terminator comes earlier,
   // text[max] itself is read, so that byte must be readable. The byte after the cut shows whether
   // a character was split: for "a" followed by the bytes C3 A9 and max 2, text[2] is A9, a
   // continuation byte, so n steps back to 1 and only "a" is kept.
   U32 n = 0;
   while (n < max && text[n])
      n++;
   if (n < max || !text[n])
      return n;
   // Cut inside a sequence: back off to its lead byte.
   while (n > 0 && ((U8)text[n] & 0xC0) == 0x80)
      n--;
   return n;
}

/// The UTF-16 form of the first count bytes of text.
StringBuffer unitsOf(const char* text, U32 count)
{
   // The StringBuffer constructor gets a pointer and no length, so the counted bytes are first
   // copied into a string that ends with a terminator.
   std::string copy(text, count);
   return StringBuffer((const UTF8*)copy.c_str());
}
}

GuiMLTextCtrl::GuiMLTextCtrl()
   : mLineSpacing(2), mAllowColorChars(false), mMaxBufferSize(-1), mDeniedSound(nullptr),
     mInitialText(StringTable->insert("")), mCursorPosition(0), mSelectionActive(false), mSelectionStart(0),
     mSelectionEnd(0), mSelectionAnchor(0), mSelectionAnchorDropped(0, 0), mVertMoveAnchorValid(false),
     mVertMoveAnchor(0), mHitURL(nullptr), mDirty(true), mAlpha(1.0f), mIsEditCtrl(false), mLineList(nullptr),
     mBitmapList(nullptr), mTagList(nullptr), mMaxY(0), mFontList(nullptr), mBitmapResList(nullptr),
     mViewChunker(ArenaBlockSize), mResourceChunker(ArenaBlockSize), mScanPos(0), mCurStyle(nullptr),
     mCurLMargin(0), mCurRMargin(0), mCurJustify(LeftJustify), mCurDiv(0), mCurY(0), mCurX(0), mCurClipX(0),
     mLineStart(0), mCurURL(nullptr), mTabStops(nullptr), mTabStopCount(0), mCurTabStop(0), mEmitList(nullptr),
     mEmitTail(&mEmitList), mLineAtoms(nullptr), mLineAtomsTail(&mLineAtoms), mLineTail(&mLineList),
     mBlockList(nullptr)
{
   // A missing object, or one that is no AudioProfile, leaves mDeniedSound null, and
   // playDeniedSound then does nothing. The three tail pointers start at their own list heads, so
   // the first append to an empty list needs no special case.
   mActive = true;
   mDeniedSound = dynamic_cast<AudioProfile*>(Sim::findObject("InputDeniedSound"));
   dMemset(&mSentinel, 0, sizeof(mSentinel));
}

GuiMLTextCtrl::~GuiMLTextCtrl()
{
   mCursorPosition = 0;
   mSelectionActive = false;
   freeResources();
}

void GuiMLTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMLTextCtrl));
   addField("allowColorChars", TypeBool, Offset(mAllowColorChars, GuiMLTextCtrl));
   addField("maxChars", TypeS32, Offset(mMaxBufferSize, GuiMLTextCtrl));
   addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiMLTextCtrl));
   addField("text", TypeCaseString, Offset(mInitialText, GuiMLTextCtrl));
}

//---------------------------------------------------------------- life cycle

bool GuiMLTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Text already put into the buffer before registration wins over the "text" field.
   if (!mTextBuffer.length() && mInitialText[0])
      setText(mInitialText, dStrlen(mInitialText));
   return true;
}

void GuiMLTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // setText does not write back to mInitialText, so applying the inspector replaces text set by
   // script with the field's value. An empty field leaves the current text alone.
   if (mInitialText[0])
      setText(mInitialText, dStrlen(mInitialText));
}

bool GuiMLTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // onSleep gave back the fonts, images and layout, so the text must be laid out again before it
   // can be drawn.
   mDirty = true;
   return true;
}

void GuiMLTextCtrl::onSleep()
{
   freeResources();
   Parent::onSleep();
}

void GuiMLTextCtrl::onPreRender()
{
   // The result can be ignored because nothing touches the control afterwards. A caller that goes
   // on using members must stop when it gets false.
   reflowIfDirty();
}

bool GuiMLTextCtrl::reflowIfDirty()
{
   if (!mDirty)
      return true;
   // The pointer goes null when the object is deleted, which lets the check after reflow run
   // without reading a member of a dead control.
   SimObjectPtr<GuiMLTextCtrl> alive(this);
   reflow();
   return !alive.isNull();
}

void GuiMLTextCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
}

void GuiMLTextCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // The scripts the resize raises may delete the control.
   SimObjectPtr<GuiMLTextCtrl> alive(this);
   Parent::parentResized(oldParentExtent, newParentExtent);
   if (alive.isNull())
      return;
   // The parent's new size can change this control's width and with it the line breaks. The layout
   // is only marked stale here and is rebuilt at the next pre-render.
   mDirty = true;
}

//---------------------------------------------------------------- resources

GuiMLTextCtrl::Font* GuiMLTextCtrl::allocFont(const char* face, U32 faceLen, U32 size)
{
   // One record serves each pair of face and size. The length is compared first, so a face that is
   // merely the start of a longer name does not match.
   for (Font* walk = mFontList; walk; walk = walk->next)
      if (walk->faceNameLen == faceLen && walk->size == size && !dStrncmp(walk->faceName, face, faceLen))
         return walk;

   std::string name(face, faceLen);
   // Read again for each font created, so a change to the script variable takes effect from the
   // next new font. The stored directory is a static of GuiControlProfile, not of this control.
   GuiControlProfile::sFontCacheDirectory = StringTable->insert(Con::getVariable("$GUI::fontCacheDirectory"));
   // Created before any arena memory is taken, so a failure leaves neither a half-filled record
   // nor an entry in the list. Callers must handle the null result.
   Resource<GFont> res = GFont::create(name.c_str(), size, GuiControlProfile::sFontCacheDirectory);
   if (res.isNull())
      return nullptr;

   Font* font = (Font*)mResourceChunker.alloc(sizeof(Font));
   font->faceName = (char*)mResourceChunker.alloc((S32)faceLen + 1);
   dMemcpy(font->faceName, face, faceLen);
   font->faceName[faceLen] = 0;
   font->faceNameLen = faceLen;
   // The face is kept a second time in units so that fontForTag can compare it with the markup
   // directly, without converting on each lookup. The extra unit holds the terminator: a
   // five-letter face takes 6 units, or 12 bytes.
   const StringBuffer units((const UTF8*)font->faceName);
   font->faceUnitsLen = units.length();
   font->faceUnits = (UTF16*)mResourceChunker.alloc((S32)((font->faceUnitsLen + 1) * sizeof(UTF16)));
   dMemcpy(font->faceUnits, units.getPtr(), (font->faceUnitsLen + 1) * sizeof(UTF16));
   font->size = size;
   // Arena memory is raw, so the resource handle has to be constructed in place; plain assignment
   // would treat garbage as an existing handle. freeResources runs the matching destructor.
   new (&font->fontRes) Resource<GFont>(res);
   font->gfont = font->fontRes;
   font->next = mFontList;
   mFontList = font;
   return font;
}

GuiMLTextCtrl::Font* GuiMLTextCtrl::fontForTag(const UTF16* face, U32 faceLen, U32 size)
{
   // Faces already loaded are found on the markup units alone. Only a miss pays for the conversion
   // to UTF-8, after which allocFont searches by bytes and creates the font if needed.
   for (Font* walk = mFontList; walk; walk = walk->next)
      if (walk->faceUnitsLen == faceLen && walk->size == size &&
          !dMemcmp(walk->faceUnits, face, faceLen * sizeof(UTF16)))
         return walk;
   StringBuffer units;
   units.append(face, faceLen);
   const UTF8* utf8 = units.getPtr8();
   return allocFont((const char*)utf8, dStrlen((const char*)utf8), size);
}

GuiMLTextCtrl::Bitmap* GuiMLTextCtrl::allocBitmap(const char* name, U32 nameLen)
{
   for (Bitmap* walk = mBitmapResList; walk; walk = walk->next)
      if (walk->bitmapNameLen == nameLen && !dStrncmp(walk->bitmapName, name, nameLen))
         return walk;
   // The name must fit the loader's 256-byte buffer: longer ones are refused.
   if (nameLen > MaxBitmapNameBytes)
      return nullptr;

   std::string file(name, nameLen);
   // Loaded into a local handle first, so an image that cannot be loaded adds nothing to the arena
   // or the list.
   TextureHandle handle(file.c_str(), BitmapTexture, false);
   if (!handle.isValid())
      return nullptr;

   Bitmap* bmp = (Bitmap*)mResourceChunker.alloc(sizeof(Bitmap));
   bmp->bitmapName = (char*)mResourceChunker.alloc((S32)nameLen + 1);
   dMemcpy(bmp->bitmapName, name, nameLen);
   bmp->bitmapName[nameLen] = 0;
   bmp->bitmapNameLen = nameLen;
   // Constructed in place, as in allocFont. The record's own handle keeps the texture in use after
   // the local one goes out of scope.
   new (&bmp->bitmapHandle) TextureHandle(handle);
   bmp->next = mBitmapResList;
   mBitmapResList = bmp;
   return bmp;
}

void GuiMLTextCtrl::freeResources()
{
   // Freeing the arena's blocks runs no destructors, so the handles are destroyed by hand first;
   // otherwise their references would never be released. This must come before freeBlocks, which
   // takes away the records being walked.
   for (Font* walk = mFontList; walk; walk = walk->next)
      walk->fontRes.~Resource<GFont>();
   for (Bitmap* walk = mBitmapResList; walk; walk = walk->next)
      walk->bitmapHandle.~TextureHandle();
   mFontList = nullptr;
   mBitmapResList = nullptr;
   mResourceChunker.freeBlocks();
   mDirty = true;
   // Styles point at Font records and placed images at Bitmap records, so the layout cannot
   // outlive the resources. mDirty makes the next pre-render build both again.
   freeLineBuffers();
}

void GuiMLTextCtrl::freeLineBuffers()
{
   // After this call each pointer into the layout arena dangles, so all of them are reset
   // together, including the pressed link in mHitURL. A new field that points into this arena must
   // be cleared here too.
   mViewChunker.freeBlocks();
   mLineList = nullptr;
   mBitmapList = nullptr;
   mTagList = nullptr;
   mHitURL = nullptr;
   mEmitList = nullptr;
   // The tails go back to the addresses of their heads. Left alone, they would point into freed
   // records and the next append would write there.
   mEmitTail = &mEmitList;
   mLineAtoms = nullptr;
   mLineAtomsTail = &mLineAtoms;
   mLineTail = &mLineList;
   mCurStyle = nullptr;
   mCurURL = nullptr;
   mTabStops = nullptr;
   mTabStopCount = 0;
   mBlockList = nullptr;
}

//---------------------------------------------------------------- text

void GuiMLTextCtrl::setText(const char* text, U32 count)
{
   if (!text)
      text = "";
   // A negative maximum means no limit and must be tested before the cast, which would turn it
   // into a huge number. With a maximum of 5 and a count of 9 the limit is 5; with a maximum of 0
   // the text becomes empty.
   U32 limit = count;
   if (mMaxBufferSize >= 0)
      limit = getMin(limit, (U32)mMaxBufferSize);
   mTextBuffer = unitsOf(text, wholeCharacterBytes(text, limit));
   // The old cursor and selection counted units of the replaced text and could lie past the end of
   // the new one.
   mCursorPosition = 0;
   mSelectionActive = false;
   mDirty = true;
   scrollToTop();
}

void GuiMLTextCtrl::addText(const char* text, U32 count, bool reformat)
{
   if (!text)
      return;
   if (mMaxBufferSize >= 0 && (S64)count >= (S64)mMaxBufferSize)
      return;
   mTextBuffer.append(unitsOf(text, wholeCharacterBytes(text, count)));
   // Without reformat the text is stored but mDirty stays as it was, so the addition shows only
   // after something else causes a layout. The existing layout stays usable meanwhile, because
   // appending moves none of the offsets its atoms hold.
   if (reformat)
   {
      mCursorPosition = 0;
      mSelectionActive = false;
      mDirty = true;
      scrollToTop();
   }
}

const char* GuiMLTextCtrl::getTextContent()
{
   if (!mTextBuffer.length())
      return "";
   return Con::getReturnBuffer((const char*)mTextBuffer.getPtr8());
}

const char* GuiMLTextCtrl::getScriptValue()
{
   return getTextContent();
}

void GuiMLTextCtrl::setScriptValue(const char* value)
{
   setText(value, value ? dStrlen(value) : 0);
}

bool GuiMLTextCtrl::setCursorPosition(S32 newPosition)
{
   // Returns true when the position was not strictly inside the text, which includes the exact
   // end. With a length of 5, position 4 gives false, 5 puts the cursor at the end and gives true,
   // and -1 puts it at 0 and gives true.
   const S32 length = (S32)mTextBuffer.length();
   if (newPosition >= 0 && newPosition < length)
   {
      mCursorPosition = newPosition;
      return false;
   }
   mCursorPosition = newPosition < 0 ? 0 : length;
   return true;
}

void GuiMLTextCtrl::setSelection(S32 start, S32 end)
{
   // The two ends are stored as given, neither ordered nor clamped to the text, so the caller must
   // pass a valid range.
   mSelectionActive = true;
   mSelectionStart = start;
   mSelectionEnd = end;
}

void GuiMLTextCtrl::insertChars(const char* inputChars, U32 numInputChars, U32 position)
{
   if (!inputChars)
      return;
   StringBuffer units = unitsOf(inputChars, wholeCharacterBytes(inputChars, numInputChars));
   U32 count = units.length();
   if (mMaxBufferSize >= 1)
   {
      // Worked out in signed 64 bits, so text already longer than the maximum gives a negative
      // room and not a wrapped one. With a maximum of 10 and 8 units present, inserting 5 leaves
      // room for 2 and the first 2 go in.
      const S64 room = (S64)mMaxBufferSize - (S64)mTextBuffer.length();
      count = room <= 0 ? 0 : (U32)getMin((S64)count, room);
   }
   if (count == 0)
   {
      // Reached when the text is full or no whole character was supplied. The sound tells the user
      // that the input was refused; a call with a count of zero stays silent.
      if (numInputChars > 0)
         playDeniedSound();
      return;
   }
   position = getMin(position, mTextBuffer.length());
   mTextBuffer.insert(position, units.getPtr(), count);
   // A cursor at the insertion point moves too, so typed text ends up before it: with the cursor
   // at 3, inserting 2 units at 3 leaves it at 5.
   if (mCursorPosition >= (S32)position)
      mCursorPosition += (S32)count;
   mDirty = true;
}

void GuiMLTextCtrl::deleteChars(U32 rangeStart, U32 rangeEnd)
{
   const U32 length = mTextBuffer.length();
   // rangeEnd is exclusive and may lie past the text. With a length of 10, the range 8 to 20
   // becomes 8 to 10 and two units are cut. An empty or reversed range changes nothing and leaves
   // the layout valid.
   rangeEnd = getMin(rangeEnd, length);
   if (rangeStart >= rangeEnd)
      return;
   mTextBuffer.cut(rangeStart, rangeEnd - rangeStart);
   if (mCursorPosition >= (S32)rangeStart && mCursorPosition <= (S32)rangeEnd)
      mCursorPosition = (S32)rangeStart;
   // A cursor past the range must still lie inside the shorter text.
   mCursorPosition = getMin(mCursorPosition, (S32)mTextBuffer.length());
   mDirty = true;
}

void GuiMLTextCtrl::copyToClipboard(U32 start, U32 end)
{
   if (end <= start)
      return;
   // The substring is a new UTF-8 array that belongs to this method, hence the delete[] below. The
   // end is exclusive.
   UTF8* text = mTextBuffer.createSubstring8(start, end - start);
   Platform::setClipboard((const char*)text);
   delete[] text;
}

void GuiMLTextCtrl::playDeniedSound()
{
   if (!mDeniedSound)
      return;
   if (U32 handle = alxCreateSource(mDeniedSound, nullptr))
      alxPlay(handle);
}

//---------------------------------------------------------------- scrolling

void GuiMLTextCtrl::scrollToTag(S32 id)
{
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll)
      return;
   // Searches the tags of the last layout and does not lay out first. Tags in text changed since
   // then are not found, and after sleep the list is empty, so the warning is given. When an id
   // occurs twice, the first one in the list is used.
   for (LineTag* tag = mTagList; tag; tag = tag->next)
      if (tag->id == id)
      {
         scroll->scrollRectVisible(RectI(0, tag->y, 1, 1));
         return;
      }
   Con::warnf("GuiMLTextCtrl::scrollToTag - tag id %d not found!", id);
}

void GuiMLTextCtrl::scrollToTop()
{
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
      scroll->scrollRectVisible(RectI(0, 0, 0, 0));
}

void GuiMLTextCtrl::scrollToBottom()
{
   // The rectangle starts just below the control's present extent, so text still waiting for a
   // layout is not counted.
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
      scroll->scrollRectVisible(RectI(0, mBounds.extent.y, 1, 1));
}

void GuiMLTextCtrl::ensureCursorOnScreen()
{
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll)
      return;
   Point2I top, bottom;
   ColorI color;
   getCursorPositionAndColor(top, bottom, color);
   // One pixel wide and as tall as the cursor, so the whole cursor is brought into view and not
   // just its top.
   scroll->scrollRectVisible(RectI(top.x, top.y, 1, bottom.y - top.y));
}

//---------------------------------------------------------------- markup stripper

void GuiMLTextCtrl::stripControlChars(const char* text, char* out, U32 size)
{
   // A size of zero must be refused here, since size - 1 further down would wrap to a huge
   // unsigned value. From here on out is a valid string even when text is null.
   if (!out || size == 0)
      return;
   out[0] = 0;
   if (!text)
      return;
   const StringBuffer buffer((const UTF8*)text);
   const UTF16* units = buffer.getPtr();
   U32 used = 0;
   // Writes a whole character or nothing and keeps one byte for the terminator. A single UTF-16
   // unit needs at most three bytes. With size 64 and 62 bytes used, a two-byte character gives 64
   // > 63 and is refused, while a one-byte character still fits.
   auto put = [&](UTF16 c) {
      UTF8 bytes[3];
      const U32 n = oneUTF32toUTF8(c, bytes);
      if (used + n > size - 1)
         return false;
      for (U32 k = 0; k < n; k++)
         out[used++] = (char)bytes[k];
      return true;
   };
   // The tags removed, with the terminators of their arguments.
   struct Skipped
   {
      const char* name;
      const char* terminators;
   };
   // Each character of terminators ends one argument, in order; names that already include their
   // ">" take none. No name here is the beginning of another, so the order of the entries does not
   // matter. Bracketed text that is not listed is copied as ordinary text.
   static const Skipped skipped[] = {
      {"font:", ":>"}, {"tag:", ">"},      {"color:", ">"},        {"bitmap:", ">"},        {"spush>", ""},
      {"spop>", ""},   {"sbreak>", ""},    {"just:left>", ""},     {"just:right>", ""},     {"just:center>", ""},
      {"a:", ">"},     {"/a>", ""},        {"lmargin%:", ">"},     {"lmargin:", ">"},       {"rmargin%:", ">"},
      {"rmargin:", ">"}, {"clip:", ">"},   {"/clip>", ""},         {"div:", ">"},           {"tab:", ">"},
   };

   U32 pos = 0;
   while (units[pos])
   {
      const UTF16 c = units[pos];
      // Control units are dropped, line breaks and tabs included, and no space takes their place:
      // "a", a newline and "b" give "ab".
      if (c < 32)
      {
         pos++;
         continue;
      }
      if (c == '<')
      {
         bool removed = false;
         for (const Skipped& tag : skipped)
         {
            if (!MLText::matchName(units, pos + 1, tag.name))
               continue;
            // For "<font:Arial:14>" at pos 0, at starts at 6, just after "font:". The scan to ":"
            // gives 5 and moves at to 12; the scan to ">" gives 2 and moves it to 15, the unit
            // after the tag.
            U32 at = pos + 1 + (U32)dStrlen(tag.name);
            bool ok = true;
            for (const char* t = tag.terminators; *t && ok; t++)
            {
               const S32 len = MLText::scanArg(units, at, (UTF16)*t);
               // Colours are removed with six digits only.
               ok = len >= 0 && (dStrcmp(tag.name, "color:") || len == 6);
               at += (U32)len + 1;
            }
            // pos moves only when every argument was ended properly. A malformed tag leaves pos at
            // its "<", which is then copied as text.
            if (ok)
            {
               pos = at;
               removed = true;
            }
            // Once a name has matched, no other entry could, so the search ends here whether or
            // not the arguments were good.
            break;
         }
         if (removed)
            continue;
      }
      // The character and the run after it.
      bool full = !put(c);
      for (pos++; !full && units[pos] >= 32 && units[pos] != '<'; pos++)
         full = !put(units[pos]);
      if (full)
         break;
   }
   out[used] = 0;
}

//---------------------------------------------------------------- console surface

ConsoleMethod(GuiMLTextCtrl, setText, void, 3, 3,
              "(text) Use the setText method to change the current text content of the control to text. This "
              "replaces all old content.\n@param text The new contents for this control.\n@return No return "
              "value.\n@sa addText, getText")
{
   object->setText(argv[2], dStrlen(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, getText, const char*, 2, 2,
              "() Use the getText method to return the current text contents of the control, including all "
              "formatting characters.\n@return Returns the entire text contents of the control or \x93\x94 "
              "indicating no contents.\n@sa addText")
{
   return object->getTextContent();
}

ConsoleMethod(GuiMLTextCtrl, addText, void, 4, 4,
              "( text , reformat ) Use the addText method to add new text to the control. You may optionally "
              "request that the control be reformatted.\n@param text Text to add to control.\n@param reformat A "
              "boolean value that when set to true forces the control to re-evaluate the entire contents and to "
              "redisplay it.\n@return No return value.\n@sa getText, setText, forceReflow")
{
   object->addText(argv[2], dStrlen(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(GuiMLTextCtrl, setCursorPosition, bool, 3, 3,
              "(newPos) Use the setCursorPosition method to offset the cursor by newPos characters into the "
              "current text contents of the control.\n@param newPos An integer value indicating the character "
              "position at which to place the cursor.\n@return No return value.\n@sa scrollToTag, scrollToTop")
{
   // The position is absolute, counted in UTF-16 units from the start of the text. Text that is
   // not a number reads as 0 and puts the cursor at the start.
   return object->setCursorPosition(dAtoi(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTag, void, 3, 3,
              "( tagID ) Use the scrollToTag method to scroll to the first instance of a tag if it exists.\n@param "
              "tagID A tag number to search for. These tags are specified by embedding KorvaneML <tag:tag_number> "
              "entries in text.\n@return No return value.\n@sa scrollToTop, setCursorPosition")
{
   object->scrollToTag(dAtoi(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTop, void, 2, 2,
              "() Use the scrollToTop method to scroll to the top of the text.\n@return No return value.\n@sa "
              "scrollToTag, setCursorPosition, scrollToBottom")
{
   object->scrollToTop();
}

ConsoleMethod(GuiMLTextCtrl, scrollToBottom, void, 2, 2,
              "() Use the scrollToBottom method to scroll to the bottom of the text.\n@return No return value.\n@sa "
              "scrollToTag, setCursorPosition, scrollToTop")
{
   object->scrollToBottom();
}

ConsoleMethod(GuiMLTextCtrl, forceReflow, void, 2, 2,
              "() Use the forceReflow method to force the text control to re-evaluate the entire contents and to "
              "redisplay it, possibly resizing the control.\n@return No return value.\n@sa addText")
{
   // A sleeping control has given up its fonts and images. Unlike the mDirty path, this lays out
   // at once, and since the "onResize" script may delete the control, object must not be used
   // after the call.
   if (!object->isAwake())
      Con::errorf("GuiMLTextCtrl::forceReflow can only be called on visible controls.");
   else
      object->reflow();
}

ConsoleMethod(GuiMLTextCtrl, setAlpha, void, 3, 3,
              "( alpha ) Use the setAlpha method to set alpha of this control to between [0.0 , 1.0].\n@param "
              "alpha A floating point value between 0.0 and 1.0 indicating the control's new alpha setting.\n"
              "@return No return value")
{
   // The value is stored without being clamped to the range named above.
   object->setAlpha(dAtof(argv[2]));
}

ConsoleFunction(StripMLControlChars, const char*, 2, 2,
                "( sourceString ) Use the stripMLControlChars function to remove all Korvane Markup-Language (ML) "
                "symbols from sourceString.\nThis may not remove <br> correctly, so check before you trust this "
                "function.\n@param sourceString The string to be modified.\n@return Returns a copy of sourceString "
                "with all the ML symbols removed, or the original string if no ML symbols were present.\n@sa "
                "stripChars")
{
   // The buffer size and the size passed on must stay equal. The result holds at most 63 bytes and
   // a terminator, so 100 plain ASCII letters come back as the first 63.
   char* ret = Con::getReturnBuffer(64);
   GuiMLTextCtrl::stripControlChars(argv[1], ret, 64);
   return ret;
}
