#ifndef _KORVANE_GUIEDITCTRL_H_
#define _KORVANE_GUIEDITCTRL_H_

// The GUI editor: edits a live tree of controls in place. While it is awake
// the framework is in design time; pointer presses on it select controls,
// drags move and size them (with a snap grid and a shift axis lock) and drop
// them into containers, and scripts drive the rest through its methods and
// hear of every change through callbacks on the editor object.

#include <vector>

#include "console/simObjectPtr.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiEditorHooks.h"

class UndoManager;

class GuiEditCtrl : public GuiControl, public GuiEditorHandle
{
   typedef GuiControl Parent;

public:
   enum DragMode
   {
      DragNone = 0,
      DragMoving,
      DragSizing,
      DragSelecting
   };
   enum SizingEdges
   {
      SizingLeft = 1,
      SizingRight = 2,
      SizingTop = 4,
      SizingBottom = 8
   };
   enum Justification
   {
      JustifyLeft = 0,
      JustifyCenter,
      JustifyRight,
      JustifyTop,
      JustifyBottom,
      SpacingVertical,
      SpacingHorizontal
   };

   /// A selected control's position when the current move began.
   struct MoveStart
   {
      SimObjectPtr<GuiControl> ctrl;
      Point2I pos;
   };

protected:
   Vector<GuiControl*> mSelection;   ///< each entry holds one delete notification
   SimObjectPtr<GuiControl> mCurrentAddSet;
   SimObjectPtr<GuiControl> mRoot;
   Point2I mLastMousePoint;
   Point2I mDragSelectAnchor;
   Point2I mSnapGrid;
   Point2I mMoveStartPoint;
   std::vector<MoveStart> mMoveStartPositions;
   SimObjectPtr<UndoManager> mUndoManager;
   SimObjectPtr<SimGroup> mTrash;
   SimObjectPtr<SimSet> mSelectedSet;
   SimObjectPtr<GuiCursor> mDefaultCursor;
   SimObjectPtr<GuiCursor> mLeftRightCursor;
   SimObjectPtr<GuiCursor> mUpDownCursor;
   SimObjectPtr<GuiCursor> mNWSECursor;
   SimObjectPtr<GuiCursor> mNESWCursor;
   SimObjectPtr<GuiCursor> mMoveCursor;
   DragMode mDragMode;
   U32 mSizingEdges;

   //------------------------------------------------------------ helpers
   /// Calls the script method on the editor when its namespace has it;
   /// false when the script deleted the editor.
   bool callback(const char* method);
   bool callback(const char* method, SimObjectId id);
   void appendSelection(GuiControl* ctrl);
   void removeSelectionAt(U32 index);
   void emptySelection();
   /// "onClearSelected", then the selection emptied; false when the script
   /// deleted the editor.
   bool clearSelectionAnnounced();
   /// The control's rectangle in editor-local coordinates.
   RectI editorRect(GuiControl* ctrl);
   /// The canvas position of the editor's top-left corner.
   Point2I canvasOrigin() { return localToGlobalCoord(Point2I(0, 0)); }
   bool isSelected(GuiControl* ctrl) const;
   /// The editor's three owned objects, made again when a script deleted one.
   SimGroup* trash();
   SimSet* selectedSet();
   UndoManager* undoManager();
   void releaseOwned();

   void sizingStep(const GuiEvent& event);
   void movingStep(const GuiEvent& event, const Point2I& p);
   void renderSnapGrid();
   void drawNuts(const RectI& box, const ColorI& outline, const ColorI& nut);

public:
   GuiEditCtrl();
   ~GuiEditCtrl() override;
   DECLARE_CONOBJECT(GuiEditCtrl);

   //------------------------------------------------------------ geometry
   /// v snapped toward zero onto a grid of g; a grid of 0 or less leaves v.
   static S32 snap(S32 v, S32 g);
   /// Whether the point lies on the 9 x 9 handle centred at (x, y).
   static bool inNut(const Point2I& pt, S32 x, S32 y);
   /// The edges of the rectangle's handle under the point, 0 for none.
   static U32 getSizingHitKnobs(const Point2I& pt, const RectI& box);
   /// The handle centres: columns left, centre, right and rows top, middle, bottom.
   static void getNutCentres(const RectI& box, S32 cols[3], S32 rows[3]);

   //------------------------------------------------------------ object system
   bool onAdd() override;
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;

   //------------------------------------------------------------ control
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   //------------------------------------------------------------ editor hooks
   void select(GuiControl* ctrl) override;
   GuiControl* getCurrentAddSet() override { return mCurrentAddSet; }
   void controlInspectPreApply(GuiControl* ctrl) override;
   void controlInspectPostApply(GuiControl* ctrl) override;

   //------------------------------------------------------------ operations
   void setSelection(GuiControl* ctrl, bool inclusive = false);
   void setCurrentAddSet(GuiControl* ctrl, bool clearSelection = true);
   void setRoot(GuiControl* root);
   GuiControl* getRootControl() { return mRoot; }
   void setEditMode(bool value);
   bool isEditMode() const { return mActive; }
   void updateSelectedSet();
   void moveSelection(const Point2I& delta);
   void moveSelectionToCtrl(GuiControl* container);
   bool initCursors();

   /// Grid spacing per axis; a negative spacing counts as 0.
   void setSnapToGrid(S32 gridsize);
   Point2I getSnapGrid() const { return mSnapGrid; }
   DragMode getDragMode() const { return mDragMode; }
   U32 getSizingEdges() const { return mSizingEdges; }
   const Vector<GuiControl*>& getSelection() const { return mSelection; }

   //------------------------------------------------------------ commands
   void addSelection(GuiControl* ctrl);
   void removeSelection(GuiControl* ctrl);
   void clearSelection();
   void justifySelection(Justification mode);
   void moveAndSnapSelection(const Point2I& delta);
   void bringToFront();
   void pushToBack();
   void deleteSelection();
   void addNewControl(GuiControl* ctrl);
   void selectAll();
   void saveSelection(const char* fileName);
   void loadSelection(const char* fileName);

   SimObjectId getSelectedSetId();
   SimObjectId getTrashId();
   SimObjectId getUndoManagerId();
};

#endif
