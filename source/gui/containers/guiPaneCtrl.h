#ifndef _KORVANE_GUIPANECTRL_H_
#define _KORVANE_GUIPANECTRL_H_

// A pane: one content control under a caption line with a collapse glyph
// (piece 0 collapsed, piece 1 expanded) and a bar (pieces 2-4). A click on
// the caption line collapses the pane to its header, hiding the content,
// or expands it again to the height it had.

#include "gui/core/guiControl.h"

class GuiPaneControl : public GuiControl
{
   typedef GuiControl Parent;

protected:
   Resource<GFont> mFont;
   bool mCollapsable;
   bool mCollapsed;
   bool mBarBehindText;
   Point2I mOriginalExtents;
   StringTableEntry mCaption;
   StringTableEntry mCaptionID;
   Point2I mThumbSize;
   bool mMouseOver;
   bool mDepressed;

public:
   GuiPaneControl();
   ~GuiPaneControl() override;
   DECLARE_CONOBJECT(GuiPaneControl);
   static void initPersistFields();

   /// The caption becomes the language table's string of that id, if any.
   virtual void setCaptionID(S32 id);
   /// The id read from the named console variable; nothing when it has none.
   virtual void setCaptionID(const char* id);
   /// Collapses to the header or expands again (needs content and `collapsable`).
   void setCollapsed(bool isCollapsed);

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   bool isCollapsed() const { return mCollapsed; }
   const Point2I& getThumbSize() const { return mThumbSize; }
   StringTableEntry getCaption() const { return mCaption; }
};

#endif
