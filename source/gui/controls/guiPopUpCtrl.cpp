// The drop-down lists: entries, schemes, opening and closing the popup, the
// popup's input and selection by script.

#include "gui/controls/guiPopUpCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "math/mathTypes.h"

// Keeps a list of entries behind a button and shows them in a popup built anew for each opening.
// onAction calls openPopup, which creates a background, a scroll control and a text list, fills
// and places them, and pushes the background on the canvas. The list and the background end the
// popup through closePopUp, which turns the selected row into an entry index, runs the scripts and
// then calls deletePopup. mInAction, mOpening and mClosing keep these phases apart. Scripts may
// delete the drop-down at many points, so the code checks a SimObjectPtr to itself before touching
// members again.
IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrl);
IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrlEx);

namespace
{
enum
{
   KeyReturn = 3,
   KeyEscape = 9
};


// Input is taken only by a control that is visible, active and awake at once.
bool usable(GuiControl* c)
{
   return c->isVisible() && c->isActive() && c->isAwake();
}
}

//---------------------------------------------------------------- text helpers

void PopUpText::copyCut(char* dst, U32 dstSize, const char* src)
{
   if (!dstSize)
      return;
   U32 n = dStrlen(src);
   if (n >= dstSize)
   {
      // src[n] is the first byte left out, so a continuation byte there means the cut falls inside
      // a character. With "abé" (4 bytes) and dstSize 4, n starts at 3, on the second byte of "é",
      // and steps back to 2: the result is "ab".
      n = dstSize - 1;
      // Never end inside a character.
      while (n > 0 && isUTF8ContinuationByte((U8)src[n]))
         n--;
   }
   dMemcpy(dst, src, n);
   dst[n] = 0;
}

U32 PopUpText::getColumnCount(const char* text, const char* separators)
{
   U32 count = 0;
   char last = 0;
   for (const char* p = text; *p; p++)
   {
      last = *p;
      if (dStrchr(separators, *p))
         count++;
   }
   // Text after the last separator is one more column, while a trailing separator opens none: with
   // tab as separator, "a\tb" and "a\tb\t" both count 2, and an empty text counts 0.
   if (last && !dStrchr(separators, last))
      count++;
   return count;
}

void PopUpText::getColumn(const char* text, char* out, U32 outSize, U32 index, const char* separators)
{
   // Set first so that an index past the last column yields an empty string. It is written without
   // a look at outSize, which must therefore be at least 1.
   out[0] = 0;
   for (U32 i = 0; i < index; i++)
   {
      while (*text && !dStrchr(separators, *text))
         text++;
      if (!*text)
         return;
      // Steps over exactly one separator, so two in a row enclose an empty column instead of being
      // merged.
      text++;
   }
   U32 n = 0;
   while (text[n] && !dStrchr(separators, text[n]))
      n++;
   // Cut at the buffer's size on a character boundary.
   if (n >= outSize)
   {
      n = outSize - 1;
      while (n > 0 && isUTF8ContinuationByte((U8)text[n]))
         n--;
   }
   dMemcpy(out, text, n);
   out[n] = 0;
}

//---------------------------------------------------------------- the popup list

GuiPopupTextListCtrl::GuiPopupTextListCtrl(GuiPopUpMenuCore* owner) : mPopUpCtrl(owner)
{
}

// A row with id -1 is a category heading; the id is cast because the comparison needs it signed.
bool GuiPopupTextListCtrl::hasCategories()
{
   for (S32 i = 0; i < rowCount(); i++)
      if ((S32)mList[i].id == -1)
         return true;
   return false;
}

void GuiPopupTextListCtrl::onMouseDown(const GuiEvent& event)
{
   // The categories' list selects on a press (a category too); the plain
   // one waits for the release.
   if (mPopUpCtrl && mPopUpCtrl->isExtended())
      Parent::onMouseDown(event);
}

void GuiPopupTextListCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mPopUpCtrl)
      return;
   if (mPopUpCtrl->isExtended())
   {
      // A release on a category heading neither selects nor closes, so the popup stays open for
      // another choice.
      const Point2I cell = cellAt(event.mousePoint);
      if (inGrid(cell) && (S32)mList[cell.y].id == -1)
         return;
   }
   // The selection can run scripts through onCellSelected, and those may delete this list. self is
   // tested before mPopUpCtrl because a member of a deleted list must not be read.
   SimObjectPtr<GuiPopupTextListCtrl> self(this);
   // Goes to the grid's press handling directly, past the Parent's version, so that the row under
   // the pointer becomes the selected cell that closePopUp reads.
   GuiArrayCtrl::onMouseDown(event);
   if (self.isNull() || !mPopUpCtrl)
      return;
   // Closing deletes this list: nothing of it runs afterwards.
   mPopUpCtrl->closePopUp();
}

void GuiPopupTextListCtrl::onMouseMove(const GuiEvent& event)
{
   if (mPopUpCtrl && mPopUpCtrl->isExtended() && mPopUpCtrl->isMethod("onHotTrackItem"))
   {
      const Point2I cell = cellAt(event.mousePoint);
      // -1 is passed both for a pointer outside the rows and for a category, whose own id is -1;
      // the script cannot tell the two apart.
      const S32 id = inGrid(cell) ? (S32)mList[cell.y].id : -1;
      SimObjectPtr<GuiPopupTextListCtrl> self(this);
      Con::executef(mPopUpCtrl, 2, "onHotTrackItem", Con::getIntArg(id));
      if (self.isNull())
         return;
   }
   Parent::onMouseMove(event);
}

bool GuiPopupTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!usable(this))
      return false;
   // Return and Escape have their special meaning only without a modifier and while the list still
   // has its drop-down.
   if (event.modifier || !mPopUpCtrl)
      return Parent::onKeyDown(event);
   if (event.keyCode == KeyReturn)
   {
      mPopUpCtrl->closePopUp();
      return true;
   }
   if (event.keyCode == KeyEscape)
   {
      // With no cell selected, closePopUp finds row -1 and takes the "onCancel" path; Return
      // leaves the cell alone and so confirms it.
      setSelectedCell(Point2I(-1, -1));
      mPopUpCtrl->closePopUp();
      return true;
   }
   return Parent::onKeyDown(event);
}

void GuiPopupTextListCtrl::onCellSelected(Point2I cell)
{
   // The list's own script hears of rows chosen in it, not of a close
   // through the background.
   if (!isProperlyAdded() || (mPopUpCtrl && mPopUpCtrl->mBackgroundCancel))
      return;
   if (isMethod("onSelect"))
   {
      char column[32], row[32];
      dSprintf(column, sizeof(column), "%g", (F64)cell.x);
      dSprintf(row, sizeof(row), "%g", (F64)cell.y);
      // A false result means the script deleted the list, so mConsoleCommand must not be read any
      // more.
      if (!executeCallback("onSelect", column, row))
         return;
   }
   if (mConsoleCommand && mConsoleCommand[0])
      execConsoleCallback();
}

//---------------------------------------------------------------- the background

GuiPopUpBackgroundCtrl::GuiPopUpBackgroundCtrl(GuiPopUpMenuCore* owner, GuiPopupTextListCtrl* list)
   : mPopUpCtrl(owner), mTextList(list)
{
}

void GuiPopUpBackgroundCtrl::onMouseDown(const GuiEvent&)
{
   if (!mPopUpCtrl)
      return;
   // The flag only silences the list's own onCellSelected. closePopUp does not look at it and
   // still goes by the selected cell, so a row already selected is reported with "onSelect" again.
   mPopUpCtrl->mBackgroundCancel = true;
   // Closing deletes this background: nothing of it runs afterwards.
   mPopUpCtrl->closePopUp();
}

//---------------------------------------------------------------- construction

GuiPopUpMenuCore::GuiPopUpMenuCore()
   : mBackgroundCancel(false), mTl(nullptr), mSc(nullptr), mBackground(nullptr), mSelIndex(-1),
     mMaxPopupHeight(200), mRevNum(0), mInAction(false), mOpening(false), mClosing(false), mReplaceText(true), mMouseOver(false),
     mRenderScrollInNA(false), mReverseTextList(false), mBitmapName(StringTable->insert("")),
     mBitmapBounds(16, 16), mExtended(false), mHotTrackItems(false)
{
   mActive = true;
}

GuiPopUpMenuCore::~GuiPopUpMenuCore()
{
   // Takes the popup down without closePopUp, because "onSelect", "onCancel" and the command must
   // not run on an object already being destroyed. It also clears the owner pointers that the
   // popup's parts hold.
   deletePopup();
}

GuiPopUpMenuCtrlEx::GuiPopUpMenuCtrlEx()
{
   // Switches the shared core to the behaviour with categories: the list handles presses, a
   // release on a heading is ignored, and the button skips its own usable test.
   mExtended = true;
}

void GuiPopUpMenuCore::initPersistFields()
{
   Parent::initPersistFields();
   addField("maxPopupHeight", TypeS32, Offset(mMaxPopupHeight, GuiPopUpMenuCore));
   addField("sbUsesNAColor", TypeBool, Offset(mRenderScrollInNA, GuiPopUpMenuCore));
   addField("reverseTextList", TypeBool, Offset(mReverseTextList, GuiPopUpMenuCore));
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiPopUpMenuCore));
   addField("bitmapBounds", TypePoint2I, Offset(mBitmapBounds, GuiPopUpMenuCore));
}

void GuiPopUpMenuCtrlEx::initPersistFields()
{
   Parent::initPersistFields();
   addField("hotTrackCallback", TypeBool, Offset(mHotTrackItems, GuiPopUpMenuCtrlEx),
            "Whether to provide a 'onHotTrackItem' callback when a list item is hovered over");
}

bool GuiPopUpMenuCore::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mSelIndex = -1;
   mReplaceText = true;
   return true;
}

void GuiPopUpMenuCore::onRemove()
{
   // Still whole here: in its parent and answering to its script namespace,
   // so "onCancel" and the command reach the scripts. They may delete the
   // drop-down or its parent; this removal finishes first either way.
   closePopUp();
   // A popup pushed by an opening that this removal interrupted.
   deletePopup();
   Parent::onRemove();
}

bool GuiPopUpMenuCore::onWake()
{
   if (!Parent::onWake())
      return false;
   // Passing the name back in loads the textures: a setBitmap made before waking only stored the
   // name.
   setBitmap(mBitmapName);
   GuiControlProfile* profile = mProfile;
   if (profile)
   {
      profile->constructBitmapArray();
      // The cast gives null when there is no child profile or the object is of another type, and
      // the array is then built for the control's own profile alone.
      GuiControlProfile* children = dynamic_cast<GuiControlProfile*>(profile->mProfileForChildren);
      if (children)
         children->constructBitmapArray();
   }
   return true;
}

void GuiPopUpMenuCore::onSleep()
{
   mTextureNormal = TextureHandle();
   mTextureDepressed = TextureHandle();
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiPopUpMenuCore> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   // Falling asleep with the popup open still reports a selection or a cancel to the scripts.
   // closePopUp checks isAwake before it takes the key focus at its end.
   closePopUp();
}

const char* GuiPopUpMenuCore::getScriptValue()
{
   return getText();
}

//---------------------------------------------------------------- entries

void GuiPopUpMenuCore::addEntry(const char* text, S32 id, U32 scheme)
{
   if (!text)
      return;
   Entry e;
   // Zeroing leaves usesColorBox false and the colour 0 for an entry without a "|" part.
   dMemset(&e, 0, sizeof(e));
   PopUpText::copyCut(e.buf, sizeof(e.buf), text);
   e.id = id;
   e.scheme = (U16)scheme;
   const char* tilde = dStrchr(e.buf, '~');
   // The byte after the first "~" is kept; if "~" ends the text, that byte is the terminating 0,
   // the same as having no "~".
   e.ascii = tilde ? (S16)(U8)tilde[1] : 0;
   char* bar = dStrchr(e.buf, '|');
   if (bar)
   {
      // "text|r|g|b": missing components are 0.
      *bar = 0;
      S32 rgb[3] = {0, 0, 0};
      // Read from the caller's text, since the copy has just been ended at the first bar and may
      // have been cut before the numbers. "Red|255|128" gives 255, 128 and, with no third bar, 0
      // for blue.
      const char* p = dStrchr(text, '|');
      for (S32 i = 0; i < 3 && p; i++)
      {
         rgb[i] = dAtoi(p + 1);
         p = dStrchr(p + 1, '|');
      }
      e.usesColorBox = true;
      // The casts keep the low 8 bits only, so a component of 300 becomes 44.
      e.colorbox.set((U8)rgb[0], (U8)rgb[1], (U8)rgb[2], 255);
   }
   mEntries.push_back(e);
   // An open popup gets the new row at its end as well, whichever way the list runs; closePopUp's
   // row arithmetic relies on that.
   if (mInAction && mTl)
   {
      mTl->addEntry((U32)e.id, e.buf);
      repositionPopup();
   }
}

void GuiPopUpMenuCore::addScheme(U32 id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL)
{
   // Id 0 in an entry means "no scheme", so a scheme with that id could never be looked up. When
   // an id is added twice, getFontColor finds the earlier one.
   if (!id)
      return;
   Scheme s;
   s.id = id;
   s.fontColor = fontColor;
   s.fontColorHL = fontColorHL;
   s.fontColorSEL = fontColorSEL;
   mSchemes.push_back(s);
}

// Returns the first match's own buffer, not a copy: the pointer is good only until the entries are
// changed, sorted or cleared.
const char* GuiPopUpMenuCore::getTextById(S32 id)
{
   for (S32 i = 0; i < (S32)mEntries.size(); i++)
      if (mEntries[i].id == id)
         return mEntries[i].buf;
   return "";
}

S32 GuiPopUpMenuCore::findText(const char* text)
{
   // Matches case exactly, against the stored text, which has lost its "|r|g|b" part and may have
   // been cut. A result of -1 is also what a matching category gives.
   for (S32 i = 0; i < (S32)mEntries.size(); i++)
      if (!dStrcmp(text, mEntries[i].buf))
         return mEntries[i].id;
   return -1;
}

S32 GuiPopUpMenuCore::entryTextCompare(const void* a, const void* b)
{
   return dStricmp(static_cast<const Entry*>(a)->buf, static_cast<const Entry*>(b)->buf);
}

S32 GuiPopUpMenuCore::entryIdCompare(const void* a, const void* b)
{
   const S32 ia = static_cast<const Entry*>(a)->id, ib = static_cast<const Entry*>(b)->id;
   // Compared rather than subtracted, as the difference of two ids far apart would overflow 32
   // bits.
   return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

void GuiPopUpMenuCore::sort()
{
   if (mEntries.size())
      dQsort(mEntries.address(), mEntries.size(), sizeof(Entry), entryTextCompare);
}

void GuiPopUpMenuCore::sortID()
{
   if (mEntries.size())
      dQsort(mEntries.address(), mEntries.size(), sizeof(Entry), entryIdCompare);
}

// The schemes stay for the next entries. The text is emptied even when mReplaceText is off.
void GuiPopUpMenuCore::clear()
{
   mEntries.clear();
   setText("");
   mSelIndex = -1;
   mRevNum = 0;
}

bool GuiPopUpMenuCore::hasCategories()
{
   for (S32 i = 0; i < (S32)mEntries.size(); i++)
      if (mEntries[i].id == -1)
         return true;
   return false;
}

void GuiPopUpMenuCore::setEnumContent(const char* className, const char* fieldName)
{
   // The list is walked to the first class whose name matches without case; rep ends as null if
   // there is none. Each failure below warns and leaves the entries as they were.
   AbstractClassRep* rep = AbstractClassRep::getClassList();
   while (rep && dStricmp(rep->getClassName(), className))
      rep = rep->getNextClass();
   if (!rep)
   {
      Con::warnf("failed to locate class rep for '%s'", className);
      return;
   }
   const AbstractClassRep::FieldList& fields = rep->getFieldList();
   const AbstractClassRep::Field* field = nullptr;
   for (U32 i = 0; i < fields.size() && !field; i++)
      if (fields[i].pFieldname && !dStricmp(fields[i].pFieldname, fieldName))
         field = &fields[i];
   if (!field)
   {
      Con::warnf("failed to locate field '%s' for class '%s'", fieldName, className);
      return;
   }
   if (field->type != TypeEnum || !field->table)
   {
      Con::warnf("field '%s' is not an enumeration for class '%s'", fieldName, className);
      return;
   }
   // The enumeration's labels are appended to what is already there, with the enum value as the
   // id, so a caller wanting only these clears first.
   for (S32 i = 0; i < field->table->size; i++)
      addEntry(field->table->table[i].label, field->table->table[i].index, 0);
}

//---------------------------------------------------------------- selection by script

void GuiPopUpMenuCore::setSelected(S32 id, bool scriptCallback)
{
   // Takes the first entry with the id. The script gets "onSelect" only if asked for, and the
   // console command is not run on this path.
   for (S32 i = 0; i < (S32)mEntries.size(); i++)
   {
      if (mEntries[i].id != id)
         continue;
      mSelIndex = i;
      if (mReplaceText)
         setText(mEntries[i].buf);
      if (scriptCallback)
      {
         // A copy, because the script may change the entries and so free the text it was given.
         char text[EntryTextSize];
         dStrcpy(text, mEntries[i].buf);
         Con::executef(this, 3, "onSelect", Con::getIntArg(mEntries[i].id), text);
      }
      return;
   }
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
   if (!scriptCallback || !executeCallback("onCancel"))
      return;
   // The command follows "onCancel" only for an id that was looked for and not found:
   // setSelected(-1, true) stops after "onCancel", while setSelected(7, true) without an entry 7
   // runs both.
   if (id != -1 && mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

// Unlike setSelected, this calls the scripts without being asked: "onSelect" for entry 0, or
// "onCancel" and then the command when there are no entries.
void GuiPopUpMenuCore::setFirstSelected()
{
   if (mEntries.size())
   {
      mSelIndex = 0;
      if (mReplaceText)
         setText(mEntries[0].buf);
      char text[EntryTextSize];
      dStrcpy(text, mEntries[0].buf);
      Con::executef(this, 3, "onSelect", Con::getIntArg(mEntries[0].id), text);
      return;
   }
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
   if (!executeCallback("onCancel"))
      return;
   if (mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

// Drops the selection silently, with no callback and no command.
void GuiPopUpMenuCore::setNoneSelected()
{
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
}

S32 GuiPopUpMenuCore::getSelected()
{
   // 0 stands for no selection, so an entry whose id is 0 cannot be told from it by the result.
   if (mSelIndex < 0 || mSelIndex >= (S32)mEntries.size())
      return 0;
   return mEntries[mSelIndex].id;
}

//---------------------------------------------------------------- colours

bool GuiPopUpMenuCore::getColoredBox(ColorI& boxColor, S32 id)
{
   for (S32 i = 0; i < (S32)mEntries.size(); i++)
   {
      if (mEntries[i].id != id)
         continue;
      // boxColor is written only when true is returned; the caller's value survives an unknown id
      // or an entry without a box.
      if (!mEntries[i].usesColorBox)
         return false;
      boxColor = mEntries[i].colorbox;
      return true;
   }
   return false;
}

bool GuiPopUpMenuCore::getFontColor(ColorI& fontColor, S32 id, bool selected, bool mouseOver)
{
   const Entry* entry = nullptr;
   // The search stops at the first entry with the id, so entries sharing one, as categories do,
   // all take the first one's scheme.
   for (S32 i = 0; i < (S32)mEntries.size() && !entry; i++)
      if (mEntries[i].id == id)
         entry = &mEntries[i];
   if (!entry)
      return false;
   if (entry->scheme)
   {
      for (S32 i = 0; i < (S32)mSchemes.size(); i++)
      {
         const Scheme& s = mSchemes[i];
         if (s.id != entry->scheme)
            continue;
         // Selected wins over hovered. An entry whose scheme was never added leaves this loop and
         // gets the profile's colours below.
         fontColor = selected ? s.fontColorSEL : (mouseOver ? s.fontColorHL : s.fontColor);
         return true;
      }
   }
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return false;
   // Categories keep the highlight colour even when selected, which is why this test comes first.
   if (mExtended && id == -1)
      fontColor = profile->mFontColors[GuiControlProfile::ColorHL];
   else if (selected)
      fontColor = profile->mFontColors[GuiControlProfile::ColorSEL];
   else if (mouseOver)
      fontColor = profile->mFontColors[GuiControlProfile::ColorHL];
   else
      fontColor = profile->mFontColors[GuiControlProfile::ColorNA];
   return true;
}

//---------------------------------------------------------------- button bitmaps

void GuiPopUpMenuCore::setBitmap(const char* name)
{
   mBitmapName = StringTable->insert(name ? name : "");
   // Asleep, only the name is kept; onWake calls here again to load the textures.
   if (!mAwake)
      return;
   mTextureNormal = TextureHandle();
   mTextureDepressed = TextureHandle();
   if (*mBitmapName)
   {
      char buffer[1024];
      const U32 length = dStrlen(mBitmapName);
      // The 3 is the two-character suffix and the terminating 0: a name of 1021 characters just
      // fits in 1024 bytes, one of 1022 is refused with a warning.
      if (length + 3 > sizeof(buffer))
         Con::warnf("GuiPopUpMenuCtrl::setBitmap - the bitmap name is too long: %s", mBitmapName);
      else
      {
         dSprintf(buffer, sizeof(buffer), "%s_n", mBitmapName);
         mTextureNormal = TextureHandle(buffer, BitmapTexture, true);
         dSprintf(buffer, sizeof(buffer), "%s_d", mBitmapName);
         mTextureDepressed = TextureHandle(buffer, BitmapTexture, true);
         // Without a pressed picture the button shows the normal one in both states.
         if (!mTextureDepressed.isValid())
            mTextureDepressed = mTextureNormal;
      }
   }
   setUpdate();
}

//---------------------------------------------------------------- the drop-down's input

void GuiPopUpMenuCore::onMouseDown(const GuiEvent&)
{
   if (!mExtended && !usable(this))
      return;
   onAction();
}

void GuiPopUpMenuCore::onMouseUp(const GuiEvent&)
{
}

void GuiPopUpMenuCore::onMouseEnter(const GuiEvent&)
{
   if (mExtended || usable(this))
      mMouseOver = true;
}

void GuiPopUpMenuCore::onMouseLeave(const GuiEvent&)
{
   if (mExtended || usable(this))
      mMouseOver = false;
}

bool GuiPopUpMenuCore::onKeyDown(const GuiEvent& event)
{
   if (!usable(this))
      return false;
   if (event.keyCode == KeyReturn && event.modifier == 0)
   {
      onAction();
      return true;
   }
   return Parent::onKeyDown(event);
}

//---------------------------------------------------------------- opening and closing

void GuiPopUpMenuCore::addChildren()
{
   GuiControlProfile* profile = mProfile;
   // The parts take the child profile if there is one, else the drop-down's own; with neither,
   // they keep the profile they were created with.
   GuiControlProfile* childProfile = profile ? dynamic_cast<GuiControlProfile*>(profile->mProfileForChildren) : nullptr;
   if (!childProfile)
      childProfile = profile;

   mTl = new GuiPopupTextListCtrl(this);
   if (childProfile)
      mTl->mProfile = childProfile;
   // Rows and entries must match one to one, since closePopUp uses the row as an index into
   // mEntries. Dropping a duplicate would shift the rows after it.
   mTl->setDataField(StringTable->insert("noDuplicates"), nullptr, "false");

   mSc = new GuiScrollCtrl;
   if (childProfile)
      mSc->mProfile = childProfile;
   mSc->setDataField(StringTable->insert("hScrollBar"), nullptr, "AlwaysOff");
   mSc->setDataField(StringTable->insert("vScrollBar"), nullptr, "dynamic");

   mBackground = new GuiPopUpBackgroundCtrl(this, mTl);
}

void GuiPopUpMenuCore::reverseTextList()
{
   if (!mTl)
      return;
   mTl->clear();
   const S32 count = (S32)mEntries.size();
   for (S32 i = count - 1; i >= 0; i--)
      mTl->addEntry((U32)mEntries[i].id, mEntries[i].buf);
   if (mSelIndex >= 0)
      mTl->setSelectedCell(Point2I(0, count - mSelIndex - 1));
   mRevNum = count - 1;
}

void GuiPopUpMenuCore::onAction()
{
   // One popup at a time, and none while one is being opened or closed or
   // while the drop-down is being removed: a second opening would strand
   // the first popup's layer on the canvas.
   if (mInAction || mOpening || mClosing || isRemoved())
      return;
   if (!mExtended && !usable(this))
      return;
   GuiCanvas* root = getRoot();
   if (!root)
      return;

   SimObjectPtr<GuiPopUpMenuCore> self(this);
   // Held while the opening's scripts run, so that a call back into onAction returns at once
   // instead of building a second popup.
   mOpening = true;
   const bool opened = openPopup(root);
   // A drop-down deleted by the opening's scripts took its popup with it.
   if (self.isNull())
      return;
   mOpening = false;
   // Open even when a script took controls of the popup: closing drops the rest.
   mInAction = opened;
}

bool GuiPopUpMenuCore::openPopup(GuiCanvas* root)
{
   addChildren();
   GuiControlProfile* scrollProfile = mSc->mProfile;
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getObject();
   const S32 fontH = font ? (S32)font->getHeight() : 0;
   const Point2I rootExtent = root->getExtent();
   // The background covers the whole canvas so that a press beside the list reaches it and closes
   // the popup.
   mBackground->resize(Point2I(0, 0), rootExtent);

   const Point2I P = localToGlobalCoord(Point2I(0, 0));
   const S32 W = mBounds.extent.x, H = mBounds.extent.y;

   // The width: the control's, or enough for the widest text.
   S32 t = 0;
   if (font)
      for (S32 i = 0; i < (S32)mEntries.size(); i++)
         t = getMax(t, (S32)font->getStrWidth((const UTF8*)mEntries[i].buf));
   const S32 border = scrollProfile ? scrollProfile->mBorderThickness : 0;
   // The width lost to both borders and the scroll bar, which is counted even if the bar turns out
   // not to be needed.
   const S32 s = border * 2 + mSc->getBarThickness();
   const S32 o = profile ? profile->mTextOffset.x : 0;
   Point2I margin(0, 0);
   // The scroll control's child margin, read through its field.
   dSscanf(mSc->getDataField(StringTable->insert("childMargin"), nullptr), "%d %d", &margin.x, &margin.y);
   S32 w = W;
   // Example: W 100, border 1, bar 16, offset 4, no margin and a widest text of 90. s is 18, the
   // 78 left are fewer than 90, so w becomes 4 + 18 + 90 = 112, plus 2 without a margin: 114.
   if (W - s - o - 2 * margin.x < t)
   {
      w = 2 * margin.x + o + s + t;
      if (margin.x == 0)
         w += 2;
   }

   mTl->setCellSize(Point2I(w, fontH + 2));
   for (S32 i = 0; i < (S32)mEntries.size(); i++)
      mTl->addEntry((U32)mEntries[i].id, mEntries[i].buf);
   const S32 L = mTl->rowCount() * (fontH + 2);

   const S32 m = margin.y + border;
   const S32 M = 2 * m;
   // The room below the button, less the frame. On a canvas 600 high with H 20, M 4 and ten rows
   // of 16 (L 160), a button at y 100 has B 476 and opens downwards with height 164. At y 500, B
   // is 76, less than the room above, so the popup goes up and starts at 336.
   const S32 B = rootExtent.y - P.y - H - M;
   Point2I start(P.x, P.y + H);
   mRevNum = 0;
   bool scrollToSelection = false;
   bool reversed = false;
   S32 height;
   if (B >= M + L)
   {
      height = M + L;
      if (mSelIndex >= 0)
         mTl->setSelectedCell(Point2I(0, mSelIndex));
   }
   else if (B < P.y)
   {
      if (mReverseTextList)
      {
         reverseTextList();
         reversed = true;
      }
      height = getMin(P.y, M + L);
      start.y = P.y - height;
      scrollToSelection = P.y < M + L;
   }
   else
   {
      // Too long for the room below, which is still no smaller than that above: the popup is cut
      // to B and scrolls to the selected row.
      height = B;
      if (mSelIndex >= 0)
         mTl->setSelectedCell(Point2I(0, mSelIndex));
      scrollToSelection = true;
   }

   start = mBackground->globalToLocalCoord(start);
   // A popup wider than the button that would pass the right edge is shifted so that both end at
   // the same x. On a canvas 800 wide, a button at 700 of width 100 with w 150 gets start.x 650.
   if (mBackground->getExtent().x < w + start.x && w > W)
      start.x -= w - W;
   mSc->resize(start, Point2I(w, height));

   // From here the controls' scripts (onAdd, onWake, onDialogPush) run and
   // may delete any of them, or the drop-down. A control that fails to
   // register (its "onAdd" deleted it) is destroyed here, by its maker.
   SimObjectPtr<GuiPopUpMenuCore> self(this);
   GuiControl* const parts[] = {mSc, mTl, mBackground};
   for (GuiControl* part : parts)
   {
      if (!part->registerObject() && !part->isRegistered())
         delete part;
      // A drop-down deleted meanwhile took the parts not yet registered.
      if (self.isNull())
         return false;
   }
   // The pointers are tested again because the scripts run by the registration may have deleted
   // single parts.
   if (mSc && mTl)
      mSc->addObject(mTl);
   if (mBackground && mSc)
      mBackground->addObject(mSc);
   // A background press in an earlier popup leaves the flag set, which would silence the new
   // list's callbacks.
   mBackgroundCancel = false;
   if (mBackground)
      root->pushDialogControl(mBackground, 99);
   if (self.isNull())
      return false;

   if (mTl)
   {
      if (scrollToSelection && mSelIndex >= 0)
         mTl->scrollCellVisible(Point2I(0, reversed ? (S32)mEntries.size() - mSelIndex - 1 : mSelIndex));
      // The control losing the key focus runs its scripts, which may
      // delete the drop-down: its removal took the popup with it.
      mTl->setFirstResponder();
      if (self.isNull())
         return false;
   }
   return true;
}

void GuiPopUpMenuCore::deletePopup()
{
   // Local references: popping the background and deleting one control run
   // the others' callbacks, which may delete any of them.
   SimObjectPtr<GuiPopupTextListCtrl> list = mTl;
   SimObjectPtr<GuiScrollCtrl> scroll = mSc;
   SimObjectPtr<GuiPopUpBackgroundCtrl> background = mBackground;
   // The members are cleared before anything is torn down, so a nested call from a callback finds
   // nothing left to delete.
   mTl = nullptr;
   mSc = nullptr;
   mBackground = nullptr;
   // Without its owner the list ignores releases and hover reports, and cannot call closePopUp
   // while it is being taken down.
   if (list)
      list->mPopUpCtrl = nullptr;
   if (background)
   {
      background->mPopUpCtrl = nullptr;
      if (GuiCanvas* root = background->getRoot())
         root->popDialogControl(background);
   }
   // Detached only while it is still the background's child, since a script may have moved it. The
   // loop below then deletes from the inside out: list, scroll control, background.
   if (scroll && background && scroll->getParent() == background)
      background->removeObject(scroll);
   // An opening interrupted by the drop-down's removal leaves parts that
   // were never registered: those have no removal to run.
   for (GuiControl* part : {(GuiControl*)list, (GuiControl*)scroll, (GuiControl*)background})
   {
      if (part && part->isRegistered())
         part->deleteObject();
      else if (part)
         delete part;
   }
}

void GuiPopUpMenuCore::closePopUp()
{
   // Without an open popup the call does nothing, so onRemove and onSleep can make it
   // unconditionally.
   if (!mInAction)
      return;

   S32 index = -1;
   if (mTl)
   {
      const S32 y = mTl->getSelectedCell().y;
      // Turns the row back into an entry index. In normal order mRevNum is 0: row 0 gives 0 and
      // row 3 stays 3. Reversed with 5 entries it is 4: row 0 gives 4 and row 4 gives 0, while an
      // entry appended since, in row 5, keeps index 5.
      if (y != -1)
         index = y <= mRevNum ? mRevNum - y : y;
   }
   // The entries may have been cleared or shortened while the popup was open; a row without an
   // entry counts as a cancel.
   if (index < 0 || index >= (S32)mEntries.size())
      index = -1;
   // A cancel drops the previous selection too, but leaves the button's text as it was.
   mSelIndex = index;

   // Copies: the callbacks may change the entries or delete the control.
   S32 id = 0;
   char text[EntryTextSize] = "";
   if (index != -1)
   {
      id = mEntries[index].id;
      dStrcpy(text, mEntries[index].buf);
      if (mReplaceText)
         setText(text);
      setIntVariable(id);
   }

   // Cleared before any callback, so a script that closes the popup again returns at the first
   // test.
   mInAction = false;
   // Until the popup is down, its callbacks cannot open another one.
   mClosing = true;
   if (!mExtended && mTl && mTl->isMouseLocked())
   {
      // The script of the control entered may delete the drop-down.
      SimObjectPtr<GuiPopUpMenuCore> self(this);
      mTl->mouseUnlock();
      if (self.isNull())
         return;
   }

   // A drop-down deleted by its script took its popup with it.
   const bool alive = index != -1 ? executeCallback("onSelect", Con::getIntArg(id), text) : executeCallback("onCancel");
   if (!alive)
      return;
   // The command runs after either callback, on a cancel too, and while the popup's parts still
   // exist.
   if (mConsoleCommand && mConsoleCommand[0] && !evaluateCallback(mConsoleCommand))
      return;

   SimObjectPtr<GuiPopUpMenuCore> self(this);
   deletePopup();
   if (self.isNull())
      return;
   // The early returns above leave mClosing set, which does no harm because the drop-down is gone
   // by then.
   mClosing = false;
   // A drop-down on its way out takes no key focus.
   if (isAwake() && !isRemoved())
      setFirstResponder();
}
