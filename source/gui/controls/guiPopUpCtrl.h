#ifndef _KORVANE_GUIPOPUPCTRL_H_
#define _KORVANE_GUIPOPUPCTRL_H_

// The drop-down lists: a one-line label showing the chosen entry that opens
// a popup of every entry (a full-canvas background at layer 99 holding a
// scroll control with a text list) below or above itself. Entries carry
// ids, optional colour boxes and colour schemes; scripts hear "onSelect"
// and "onCancel", the `command` runs at every close and the bound variable
// takes the chosen id. GuiPopUpMenuCore holds the code both drop-downs
// share; GuiPopUpMenuCtrl and GuiPopUpMenuCtrlEx (with category rows and
// hot tracking) are the two script classes.

#include "console/simObjectPtr.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextListCtrl.h"
#include "gui/core/guiTextCtrl.h"

class GuiPopUpMenuCore;

/// The popup's list: a release on a row chooses it, Return and Escape close.
/// It has no class record of its own. The popup's controls and their
/// drop-down refer to each other through pointers that clear when the other
/// is deleted: the canvas or a script may delete either while it is open.
class GuiPopupTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   SimObjectPtr<GuiPopUpMenuCore> mPopUpCtrl;

   explicit GuiPopupTextListCtrl(GuiPopUpMenuCore* owner);

   bool hasCategories();
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onCellSelected(Point2I cell) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
};

/// The full-canvas background behind the popup: a press on it closes.
class GuiPopUpBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   SimObjectPtr<GuiPopUpMenuCore> mPopUpCtrl;
   SimObjectPtr<GuiPopupTextListCtrl> mTextList;

   GuiPopUpBackgroundCtrl(GuiPopUpMenuCore* owner, GuiPopupTextListCtrl* list);
   void onMouseDown(const GuiEvent& event) override;
};

class GuiPopUpMenuCore : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   enum
   {
      EntryTextSize = 256
   };

   struct Entry
   {
      char buf[EntryTextSize];
      S32 id;
      S16 ascii;
      U16 scheme;
      bool usesColorBox;
      ColorI colorbox;
   };

   struct Scheme
   {
      U32 id;
      ColorI fontColor;
      ColorI fontColorHL;
      ColorI fontColorSEL;
   };

   bool mBackgroundCancel;

protected:
   /// The open popup's controls; each clears when it is deleted elsewhere.
   SimObjectPtr<GuiPopupTextListCtrl> mTl;
   SimObjectPtr<GuiScrollCtrl> mSc;
   SimObjectPtr<GuiPopUpBackgroundCtrl> mBackground;
   Vector<Entry> mEntries;
   Vector<Scheme> mSchemes;
   S32 mSelIndex;
   S32 mMaxPopupHeight;
   S32 mRevNum;
   bool mInAction;
   /// Set while the popup is being built and pushed, and while a close runs
   /// its callbacks and takes the popup down: an opening asked for then (by
   /// those scripts) would leave a second popup on the canvas for good.
   bool mOpening;
   bool mClosing;
   bool mReplaceText;
   bool mMouseOver;
   bool mRenderScrollInNA;
   bool mReverseTextList;
   StringTableEntry mBitmapName;
   Point2I mBitmapBounds;
   TextureHandle mTextureNormal;
   TextureHandle mTextureDepressed;

   /// The variant with categories: its differences are switched on by this.
   bool mExtended;
   bool mHotTrackItems;

   static S32 entryTextCompare(const void* a, const void* b);
   static S32 entryIdCompare(const void* a, const void* b);
   /// The steps of onAction that make, place and push the popup; false when
   /// it could not be opened.
   bool openPopup(GuiCanvas* root);
   /// Drops those of the three popup controls still alive, each once (the
   /// background popped from the canvas first). No script callback of the
   /// drop-down runs.
   void deletePopup();
   bool hasBitmapBorders();

public:
   GuiPopUpMenuCore();
   ~GuiPopUpMenuCore() override;
   static void initPersistFields();

   bool onAdd() override;
   /// Closes an open popup, with its callbacks, before anything of the
   /// drop-down is taken down; a popup still opening goes without them.
   void onRemove() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   const char* getScriptValue() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onAction() override;

   virtual void addChildren();
   virtual void repositionPopup() {}
   virtual void closePopUp();

   //------------------------------------------------------------ entries
   void addEntry(const char* text, S32 id, U32 scheme = 0);
   void addScheme(U32 id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL);
   bool getFontColor(ColorI& fontColor, S32 id, bool selected, bool mouseOver);
   bool getColoredBox(ColorI& boxColor, S32 id);
   void setSelected(S32 id, bool scriptCallback = true);
   void setFirstSelected();
   void setNoneSelected();
   S32 getSelected();
   const char* getTextById(S32 id);
   S32 findText(const char* text);
   S32 getNumEntries() const { return (S32)mEntries.size(); }
   const Entry& getEntry(S32 index) const { return mEntries[index]; }
   void sort();
   void sortID();
   void clear();
   void reverseTextList();
   void replaceText(bool enable) { mReplaceText = enable; }
   void setBitmap(const char* name);
   void setEnumContent(const char* className, const char* fieldName);

   bool isOpen() const { return mInAction; }
   bool isExtended() const { return mExtended; }
   bool hasCategories();
   S32 getMirrorCount() const { return mRevNum; }
   GuiPopupTextListCtrl* getPopupList() const { return mTl; }
   GuiScrollCtrl* getPopupScroll() const { return mSc; }
   GuiPopUpBackgroundCtrl* getPopupBackground() const { return mBackground; }
   const TextureHandle& getNormalTexture() const { return mTextureNormal; }
   const TextureHandle& getDepressedTexture() const { return mTextureDepressed; }
};

class GuiPopUpMenuCtrl : public GuiPopUpMenuCore
{
   typedef GuiPopUpMenuCore Parent;

public:
   DECLARE_CONOBJECT(GuiPopUpMenuCtrl);
};

class GuiPopUpMenuCtrlEx : public GuiPopUpMenuCore
{
   typedef GuiPopUpMenuCore Parent;

public:
   GuiPopUpMenuCtrlEx();
   DECLARE_CONOBJECT(GuiPopUpMenuCtrlEx);
   static void initPersistFields();
};

namespace PopUpText
{
/// Columns of text split at any character of `separators`.
U32 getColumnCount(const char* text, const char* separators);
/// Column `index` copied into out (at most outSize - 1 bytes, cut at a
/// character boundary); "" when the text ends first.
void getColumn(const char* text, char* out, U32 outSize, U32 index, const char* separators);
/// Copies src into dst of dstSize bytes, cut at a UTF-8 character boundary.
void copyCut(char* dst, U32 dstSize, const char* src);
}

#endif
