#ifndef _KORVANE_GUIMLTEXTCTRL_H_
#define _KORVANE_GUIMLTEXTCTRL_H_

// Markup text: multi-line rich text written with tags in angle brackets
// that change font, colours, shadow, justification, margins and tab stops,
// place images the text flows around, mark links that call the script back
// ("onURL"), clip runs with an ellipsis and record line tags to scroll to.
// The control grows its own height to the laid-out text ("onResize") and
// drives the scrolling of a GuiScrollCtrl parent.
//
// The text is kept as UTF-16 units and every position counts units; tags
// are read on the units too, so a tag holding non-ASCII text (a link
// target, a font face) is measured like the rest of the text.
//
// The layout (styles, atoms, lines, placed images, links, line tags, tab
// stops) lives in an arena emptied at every reflow: nothing may keep a
// record across a reflow. Fonts and images live in a second arena emptied
// when the control goes to sleep.

#include "core/dataChunker.h"
#include "core/resManager.h"
#include "core/stringBuffer.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

class AudioProfile;

class GuiMLTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum Justification
   {
      LeftJustify = 0,
      RightJustify = 1,
      CenterJustify = 2
   };

   /// The block size of both arenas.
   enum
   {
      ArenaBlockSize = 16376,
      MaxBitmapNameBytes = 255   ///< longer image names are refused
   };

   struct Font
   {
      char* faceName;   ///< the record's own copy (UTF-8)
      U32 faceNameLen;
      UTF16* faceUnits;   ///< the face again in units, as tags name it
      U32 faceUnitsLen;
      U32 size;
      Resource<GFont> fontRes;
      GFont* gfont;       ///< the resource's font, looked up once
      Font* next;
   };

   struct Bitmap
   {
      char* bitmapName;   ///< the record's own copy (UTF-8)
      U32 bitmapNameLen;
      TextureHandle bitmapHandle;
      Bitmap* next;
   };

   struct Style
   {
      ColorI color;
      ColorI shadowColor;
      ColorI linkColor;
      ColorI linkColorHL;
      Point2I shadowOffset;   ///< (0, 0): no shadow
      Font* font;
      bool used;              ///< an atom refers to it: change a copy
      Style* next;            ///< the style below it on the push stack
   };

   struct URL
   {
      bool mouseDown;
      U32 textStart;   ///< the target text inside the markup
      U32 len;
      bool noUnderline;
   };

   struct Atom
   {
      U32 textStart;
      U32 len;
      S32 xStart;
      S32 yStart;
      U32 width;
      U32 baseLine;
      U32 descent;
      Style* style;
      bool isClipped;   ///< drawn with an ellipsis after it
      URL* url;
      Atom* next;
   };

   struct Line
   {
      S32 y;
      S32 height;
      S32 divStyle;
      U32 textStart;
      U32 len;
      Atom* atomList;
      Line* next;
   };

   struct BitmapRef
   {
      Point2I point;
      Point2I extent;
      BitmapRef* nextBlocker;
      Bitmap* bitmap;
      BitmapRef* next;
   };

   struct LineTag
   {
      S32 id;
      S32 y;
      LineTag* next;
   };

protected:
   //------------------------------------------------------------ fields
   S32 mLineSpacing;
   bool mAllowColorChars;
   S32 mMaxBufferSize;
   AudioProfile* mDeniedSound;
   StringTableEntry mInitialText;

   //------------------------------------------------------------ text and editing state
   StringBuffer mTextBuffer;
   S32 mCursorPosition;
   bool mSelectionActive;
   S32 mSelectionStart;
   S32 mSelectionEnd;   ///< inclusive
   S32 mSelectionAnchor;
   Point2I mSelectionAnchorDropped;
   bool mVertMoveAnchorValid;
   S32 mVertMoveAnchor;
   URL* mHitURL;   ///< in the layout arena: forgotten at every reflow
   bool mDirty;
   F32 mAlpha;
   bool mIsEditCtrl;

   //------------------------------------------------------------ layout results
   Line* mLineList;
   BitmapRef* mBitmapList;
   LineTag* mTagList;
   S32 mMaxY;

   //------------------------------------------------------------ resources
   Font* mFontList;
   Bitmap* mBitmapResList;
   DataChunker mViewChunker;       ///< the layout arena
   DataChunker mResourceChunker;   ///< fonts and images until sleep

   //------------------------------------------------------------ layout state (during reflow)
   U32 mScanPos;
   Style* mCurStyle;
   S32 mCurLMargin;
   S32 mCurRMargin;
   S32 mCurJustify;
   S32 mCurDiv;
   S32 mCurY;
   S32 mCurX;
   S32 mCurClipX;
   U32 mLineStart;
   URL* mCurURL;
   S32* mTabStops;
   U32 mTabStopCount;
   U32 mCurTabStop;
   Atom* mEmitList;
   Atom** mEmitTail;
   Atom* mLineAtoms;
   Atom** mLineAtomsTail;
   Line** mLineTail;
   BitmapRef* mBlockList;
   BitmapRef mSentinel;

   //------------------------------------------------------------ resources
   Font* allocFont(const char* face, U32 faceLen, U32 size);
   /// The font a tag names (units of the markup); made when not found.
   Font* fontForTag(const UTF16* face, U32 faceLen, U32 size);
   Bitmap* allocBitmap(const char* name, U32 nameLen);
   void freeResources();
   void freeLineBuffers();

   //------------------------------------------------------------ layout
   Style* allocStyle(Style* copyFrom);
   /// The current style, copied first when an atom already uses it.
   Style* writableStyle();
   void processEmitAtoms();
   Atom* splitAtomListEmit(Atom* list, S32 width, bool& placed);
   void emitNewLine(U32 textStart);
   void emitBitmapToken(Bitmap* bmp, U32 textStart, bool bitmapBreak);
   void emitTextToken(U32 textStart, U32 len);
   /// Ends lines until only the sentinel blocks the flow.
   void breakPastImages(U32 textStart);
   /// Reads the tag starting at the "<" at pos; false when it is text.
   /// On success the scan position is after its ">".
   bool processTag(U32 pos);
   void setLeftMargin(S64 margin);
   void setRightMargin(S64 margin);

   //------------------------------------------------------------ drawing
   void drawAtomText(bool sel, U32 start, U32 end, Atom* atom, Line* line, Point2I offset);
   ColorI withAlpha(const ColorI& color) const;

   //------------------------------------------------------------ editing helpers
   bool isAtomOfURL(const Point2I& local, const URL* url);
   void playDeniedSound();

public:
   GuiMLTextCtrl();
   ~GuiMLTextCtrl() override;
   DECLARE_CONOBJECT(GuiMLTextCtrl);
   static void initPersistFields();

   //------------------------------------------------------------ control overrides
   bool onAdd() override;
   void inspectPostApply() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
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
   bool onKeyDown(const GuiEvent& event) override;
   /// Lays the text out again: lines, images, tags, the control's height,
   /// then "onResize".
   virtual void reflow();
   /// reflow when the text changed since the last layout; false when the
   /// "onResize" script deleted the control.
   bool reflowIfDirty();

   //------------------------------------------------------------ text
   /// At most count bytes of UTF-8 (and at most maxChars bytes when that
   /// is not negative), cut at a whole character.
   void setText(const char* text, U32 count);
   void addText(const char* text, U32 count, bool reformat);
   /// The text as UTF-8 into a console result buffer.
   const char* getTextContent();
   const StringBuffer& getTextBuffer() const { return mTextBuffer; }
   U32 getNumChars() const { return mTextBuffer.length(); }
   bool setCursorPosition(S32 newPosition);
   S32 getCursorPosition() const { return mCursorPosition; }
   void insertChars(const char* inputChars, U32 numInputChars, U32 position);
   void deleteChars(U32 rangeStart, U32 rangeEnd);
   void copyToClipboard(U32 start, U32 end);
   bool isSelectionActive() const { return mSelectionActive; }
   S32 getSelectionStart() const { return mSelectionStart; }
   S32 getSelectionEnd() const { return mSelectionEnd; }
   void setSelection(S32 start, S32 end);
   void clearSelection() { mSelectionActive = false; }
   void setAlpha(F32 alpha) { mAlpha = alpha; }
   F32 getAlpha() const { return mAlpha; }
   bool isDirty() const { return mDirty; }
   bool isEditCtrl() const { return mIsEditCtrl; }

   //------------------------------------------------------------ scrolling
   void scrollToTag(S32 id);
   void scrollToTop();
   void scrollToBottom();
   void ensureCursorOnScreen();

   //------------------------------------------------------------ hit tests
   Atom* findHitAtom(const Point2I& localCoords);
   S32 getTextPosition(const Point2I& localCoords);
   void getCursorPositionAndColor(Point2I& cursorTop, Point2I& cursorBottom, ColorI& color);

   //------------------------------------------------------------ layout results
   const Line* getLines() const { return mLineList; }
   const BitmapRef* getImages() const { return mBitmapList; }
   const LineTag* getLineTags() const { return mTagList; }
   S32 getContentHeight() const { return mMaxY; }
   /// The margins as the last reflow left them.
   S32 getLeftMargin() const { return mCurLMargin; }
   S32 getRightMargin() const { return mCurRMargin; }
   const URL* getPressedLink() const { return mHitURL; }

   /// Removes the markup from text into out (size bytes, at least 1): the
   /// console function's rule, at most 63 characters for a 64-byte buffer,
   /// never splitting a character.
   static void stripControlChars(const char* text, char* out, U32 size);
};

#endif
