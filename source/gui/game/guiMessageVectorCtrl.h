#ifndef _KORVANE_GUIMESSAGEVECTORCTRL_H_
#define _KORVANE_GUIMESSAGEVECTORCTRL_H_

// The message view: shows the lines of an attached MessageVector one after
// another, each wrapped to the control's width with continuation rows
// indented. Words starting with a configured prefix and "://" are drawn in
// the match colour, underlined, and a tap on one calls "urlClickCallback".
// Colour codes carry on through a message. The control grows to its rows
// and, inside a scroll control that showed its bottom, keeps the bottom in
// view as lines arrive.

#include "core/color.h"
#include "core/tVector.h"
#include "gui/core/guiControl.h"
#include "gui/game/guiMessageVectorLayout.h"
#include "gui/utility/messageVector.h"

class GuiMessageVectorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// The display rows of one message.
   struct LineWrapping
   {
      S32 numLines;
      MessageLayout::Range* startEndPairs;
   };

   /// The marked addresses of one message.
   struct SpecialMarkers
   {
      S32 numSpecials;
      MessageLayout::Marker* specials;
   };

   /// A piece of a display row; a row's first piece also links the next row.
   struct TextElement
   {
      TextElement* nextInLine;
      TextElement* nextPhysicalLine;
      S32 specialReference;   ///< marker index, -1 for none
      S32 start;
      S32 end;   ///< inclusive; end < start for an empty row
   };

   struct LineElement
   {
      U32 physicalLineStart;   ///< the message's first row among all rows
      TextElement* headLineElements;
   };

protected:
   // Persistent fields.
   S32 mLineSpacing;
   S32 mLineContinuationIndent;
   StringTableEntry mAllowedMatches[MessageLayout::MaxAllowedMatches];
   ColorI mSpecialColor;
   S32 mMaxColorIndex;

   MessageVector* mMessageVector;
   bool mMouseDown;
   S32 mMouseSpecialLine;
   S32 mMouseSpecialRef;

   Vector<LineWrapping> mLineWrappings;
   Vector<SpecialMarkers> mSpecialMarkers;
   Vector<LineElement> mLineElements;

   static void spectatorCallback(void* key, MessageVector::MessageCode code, U32 argument);

   void createLineWrapping(LineWrapping& wrapping, const char* text);
   void createSpecialMarkers(SpecialMarkers& markers, const char* text);
   void createLineElement(LineElement& element, const LineWrapping& wrapping, const SpecialMarkers& markers);
   static void freeMessage(LineWrapping& wrapping, SpecialMarkers& markers, LineElement& element);
   void freeAll();
   /// Renumbers the first rows and sizes the control to its rows.
   void renumberAndResize();
   /// Pixel width of a message's characters start..end.
   S32 pieceWidth(const char* text, S32 start, S32 end);

public:
   GuiMessageVectorCtrl();
   ~GuiMessageVectorCtrl() override;
   DECLARE_CONOBJECT(GuiMessageVectorCtrl);
   static void initPersistFields();

   //------------------------------------------------------------ control operations
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;

   //------------------------------------------------------------ added operations
   virtual void lineInserted(U32 index);
   virtual void lineDeleted(U32 index);
   virtual void vectorDeleted();

   //------------------------------------------------------------ attachment
   /// False for no vector or a sleeping control; replaces an attachment.
   bool attach(MessageVector* vector);
   void detach();
   bool isAttached() const { return mMessageVector != nullptr; }
   MessageVector* getAttached() const { return mMessageVector; }

   /// The message and marker under a local point; (-1, -1) for none.
   void findSpecialFromCoord(const Point2I& point, S32* message, S32* marker);

   /// Row height: line spacing plus the font height, never below 1.
   S32 getRowHeight() const;
   U32 getNumMessages() const { return mLineElements.size(); }
   const LineWrapping& getWrapping(U32 message) const { return mLineWrappings[message]; }
   const SpecialMarkers& getMarkers(U32 message) const { return mSpecialMarkers[message]; }
   const LineElement& getLineElement(U32 message) const { return mLineElements[message]; }
};

#endif
