#ifndef _KORVANE_K2DTEXTOBJECT_H_
#define _KORVANE_K2DTEXTOBJECT_H_

// A scene object that shows a string at a size given in world units, so the
// text scales with the scene. It keeps one face at several pixel sizes and
// draws with the one nearest the text's height on screen, lays the text out
// into character boxes (word wrap, four alignments, line and character
// spacing), can size its box to the text, clips glyphs to its box and
// carries a dormant cursor and highlight for text editing.
//
// Layout is lazy: every change marks the bounds dirty and the next query
// (at the latest the next frame drawn) lays the text out again.
//
// The text object writes nothing of its own into object streams: scene and
// copy files bring it back with the scene object's state only. Copies and
// clones take everything through copyTo.

#include "K2D/k2dSceneObject.h"
#include "core/resManager.h"
#include "core/stringBuffer.h"
#include "dgl/gFont.h"

#include <vector>

class k2dTextObject : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   enum eTextAlign : S32
   {
      ALIGN_LEFT = 0,
      ALIGN_CENTER = 1,
      ALIGN_RIGHT = 2,
      ALIGN_JUSTIFY = 3
   };

   /// One loaded size of the face.
   struct Font
   {
      Resource<GFont> font;
      S32 size = 0;
   };

   /// One character box in object-local coordinates: x from the left edge
   /// at minus half the width, y from the top edge at minus half the height.
   struct CharBounds
   {
      F32 x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
   };

   //------------------------------------------------------------ data model
   bool mBoundsDirty;
   bool mWordWrap;
   bool mHideOverflow;
   S32 mTextAlign;
   F32 mLineHeight;
   F32 mAspectRatio;
   F32 mLineSpacing;
   F32 mCharacterSpacing;
   std::vector<Font> mFonts;
   StringBuffer mText;
   /// n + 2 boxes for n characters: one per character, one ending the last
   /// line, one spare.
   Vector<CharBounds> mCharacterBounds;
   StringTableEntry mFontName;
   S32 mCursorPos;
   S32 mHighlightEnd;
   bool mShowCursor;
   ColorF mCursorColor;
   F32 mBlinkTimer;
   bool mAutoSize;
   /// What the text and fontSizes fields read, kept with the text and the
   /// font list: the text as UTF-8 and the sizes in list order. Copying
   /// fields from another object reads them there.
   const char* mTextField;
   Vector<F32> mFontSizesField;

   k2dTextObject();
   ~k2dTextObject() override;

   DECLARE_CONOBJECT(k2dTextObject);
   static void initPersistFields();

   //------------------------------------------------------------ scene object
   void copyTo(SimObject* destination) override;
   /// Scales the line height with the height and the aspect ratio with the
   /// change of width to height.
   void setSize(const k2dVector& size) override;
   /// Blinks the cursor.
   void integrateObject(F32 sceneTime, F32 elapsedTime) override;
   void renderObject(const RectF& view, const RectF& clip) override;

   //------------------------------------------------------------ text operations
   /// Interns and stores the face, then remakes every size of the list with
   /// it. False (and the face name emptied) when no size could be made;
   /// false with only the name stored while the list is empty.
   virtual bool setFont(const char* face);
   virtual void setText(const char* utf8);
   /// New boxes, bounds dirty, auto-size with fonts and wrap off (whatever
   /// the autoSize flag says), the cursor at the end.
   virtual void setText(const StringBuffer& text);
   /// Inserts at the cursor; the cursor moves past the inserted text.
   virtual void insertText(const UTF16* text);
   virtual void renderText(GFont* font);
   virtual void renderCursor(GFont* font);

   //------------------------------------------------------------ fonts
   bool addFontSize(S32 size);
   void removeFontSize(S32 size);
   void removeAllFontSizes();
   bool createFont(const char* face, S32 size, Font& out);
   /// The smallest font at least as large as size, else the largest; the
   /// first for a size of 0 or less; null with an empty list.
   Font* getFont(S32 size);
   /// y = effective line height / the font's height; x = y x aspect ratio.
   k2dVector getSizeRatio(GFont* font) const;
   StringTableEntry getFontName() const { return mFontName; }
   /// The sizes of the list in list order, separated by single spaces.
   const char* getFontSizes();

   //------------------------------------------------------------ layout
   void setWordWrap(bool wrap);
   void setLineHeight(F32 height);
   void setAspectRatio(F32 ratio);
   void setTextAlign(S32 align)
   {
      mTextAlign = align;
      mBoundsDirty = true;
   }
   void setLineSpacing(F32 spacing)
   {
      mLineSpacing = spacing;
      mBoundsDirty = true;
   }
   void setCharacterSpacing(F32 spacing)
   {
      mCharacterSpacing = spacing;
      mBoundsDirty = true;
   }
   /// Sizes the box to the text (fonts present, wrap off), keeping the edge
   /// the alignment names and the top edge in place.
   void autoSize();
   /// The box of the character in world coordinates (laid out first when
   /// the bounds are dirty).
   RectF getCharacterBounds(S32 index);
   void calculateCharacterBounds();
   void setHighlightBlock(S32 start, S32 end);
   void setCursorPosition(S32 position) { setHighlightBlock(position, -1); }
   S32 getLineCount() const;
   F32 getLineHeight() const;
   /// The widest newline-separated line in font pixels (tab = 3 spaces).
   F32 getLineWidth(GFont* font) const;
   /// The width the wrap test gives the rest of the text after a space.
   F32 getNextWrapWidth(GFont* font, const UTF16* rest) const;
   static bool isWhiteSpace(UTF16 c) { return c == ' ' || c == '\t' || c == '\n' || c == 0; }
   bool isRenderable(UTF16 c);
   const StringBuffer& getText() const { return mText; }

private:
   /// Offsets the boxes of the line [first, end) by its alignment.
   void alignText(U32 first, U32 end, F32 halfWidth);
   /// The scene object's resize without the text scaling.
   void resizeBox(const k2dVector& size);
   /// Brings the fontSizes field's list up to the font list.
   void syncFontSizes();
};

extern const EnumTable textAlignTable;

#endif
