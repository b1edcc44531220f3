#ifndef _KORVANE_GUITEXTEDITCTRL_H_
#define _KORVANE_GUITEXTEDITCTRL_H_

// The one-line text edit: a label that keeps its own editable UTF-16 text
// with a cursor, a selection, a one-step undo, a history of entered lines,
// a password mask and script hooks run while the user types, presses
// Return or Escape, or leaves the control. Every position and length counts
// 16-bit units (one per character); text comes in and goes out as UTF-8.

#include "core/stringBuffer.h"
#include "gui/core/guiTextCtrl.h"

class AudioProfile;

class GuiTextEditCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// The input layer's key codes the edit handles.
   enum KeyCodes
   {
      KeyBackspace = 1,
      KeyTab = 2,
      KeyReturn = 3,
      KeyEscape = 9,
      KeyPageDown = 11,
      KeyPageUp = 12,
      KeyEnd = 13,
      KeyHome = 14,
      KeyLeft = 15,
      KeyUp = 16,
      KeyRight = 17,
      KeyDown = 18,
      KeyInsert = 20,
      KeyDelete = 21,
      KeyA = 33,
      KeyNumpadEnter = 86
   };
   enum
   {
      HistoryUnits = 1025   ///< units of one history line, terminator included
   };

protected:
   StringTableEntry mValidateCommand;
   StringTableEntry mEscapeCommand;
   S32 mHistorySize;
   bool mPasswordText;
   bool mTabComplete;
   AudioProfile* mDeniedSound;
   bool mSinkAllKeyEvents;
   StringTableEntry mPasswordMask;

   StringBuffer mTextBuffer;
   S32 mCursorPos;
   S32 mBlockStart;
   S32 mBlockEnd;
   bool mInsertOn;

   StringBuffer mUndoText;
   S32 mUndoBlockStart;
   S32 mUndoBlockEnd;
   S32 mUndoCursorPos;

   bool mCursorOn;
   U32 mTimeLastCursorFlipped;
   U32 mNumFramesElapsed;

   bool mDragHit;
   S32 mMouseDragStart;
   S32 mScrollDir;

   Point2I mTextOffset;
   bool mTextOffsetReset;

   /// The history ring, made at add with the size the field had then; later
   /// changes to the field change nothing.
   UTF16** mHistoryBuf;
   S32 mHistoryCount;
   S32 mHistoryLast;
   S32 mHistoryIndex;
   bool mHistoryDirty;

   /// Whether this edit is in smNumAwake: a control deleted while awake
   /// is never put to sleep, so it leaves the count when it goes.
   bool mCountedAwake;
   static U32 smNumAwake;

   void leaveAwakeCount();

   void clearSelection() { mBlockStart = mBlockEnd = 0; }
   bool hasSelection() const { return mBlockEnd > 0; }
   void deleteSelection();
   /// Handles the key as if it had no modifiers and no character.
   bool handlePlainKey(U8 keyCode);
   bool typeCharacter(const GuiEvent& event);
   bool tabCompleteKey(const GuiEvent& event, bool shift);
   /// The width the text's character draws with: the mask in password mode.
   U32 charWidth(GFont* font, UTF16 c);
   U32 displayWidth(GFont* font, U32 start, U32 count);
   void drawPiece(GFont* font, Point2I& pen, U32 start, U32 count, const ColorI& color);

public:
   GuiTextEditCtrl();
   ~GuiTextEditCtrl() override;
   DECLARE_CONOBJECT(GuiTextEditCtrl);
   static void initPersistFields();

   bool onAdd() override;
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void setFirstResponder() override;
   using GuiControl::setFirstResponder;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiEvent& event) override;
   void setText(const char* text) override;

   virtual void setText(const UTF16* text);
   virtual void drawText(const RectI& drawRect, bool focused);

   /// Gives "AltCommand" and "validate" the same command, as writing both
   /// fields by name would, with the text interned once.
   void setAltAndValidateCommand(const char* command);

   /// The text in UTF-8: the longest prefix of whole characters that fits
   /// in size − 1 bytes (size at least 1); nothing when out is null.
   void getText(char* out, U32 size) const;
   const StringBuffer& getTextBuffer() const { return mTextBuffer; }

   S32 getCursorPos() const { return mCursorPos; }
   void reallySetCursorPos(S32 pos);
   /// The hit test of a canvas point: −1 left of the control, −2 at or
   /// beyond its width, else the unit index under the point.
   S32 setCursorPos(const Point2I& point);
   S32 getSelectionStart() const { return mBlockStart; }
   S32 getSelectionEnd() const { return mBlockEnd; }
   void setSelection(S32 start, S32 end);
   bool isInsertMode() const { return mInsertOn; }
   bool isCursorVisible() const { return mCursorOn; }
   const Point2I& getTextOrigin() const { return mTextOffset; }

   void selectAllText();
   void forceValidateText();
   /// `Command` with "$ThisControl", then the bound variable gets the text.
   void execConsoleCallback();
   void saveUndoState();
   void onUndo();
   void updateHistory(const StringBuffer& text, bool moveIndex);
   void onCopy(bool andCut);
   void onPaste();
   void playDeniedSound();

   static U32 getNumAwake() { return smNumAwake; }
};

#endif
