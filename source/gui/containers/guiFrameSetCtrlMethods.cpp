// The frame set's console methods: frame options, columns and rows.

#include "gui/containers/guiFrameSetCtrl.h"

#include "console/console.h"

namespace
{
/// Reports an index outside the offsets; true when it is inside.
bool checkIndex(const Vector<S32>& offsets, S32 index, const char* error)
{
   // The sign is tested first, because a negative index cast to U32 would turn into a huge number.
   if (index >= 0 && (U32)index < offsets.size())
      return true;
   Con::errorf("%s", error);
   return false;
}

/// Stores an offset that stays between its neighbours, then lays out.
void setOffset(GuiFrameSetCtrl* set, Vector<S32>& offsets, S32 index, S32 offset, const char* rangeError,
               const char* offsetError)
{
   // The index is checked before the neighbours are read, so the reads below stay inside the list.
   if (!checkIndex(offsets, index, rangeError))
      return;
   // Equal offsets are accepted: with 0, 100 and 200, index 1 takes anything from 0 to 200. The
   // first and the last offset have a neighbour on one side only and are checked against that one.
   if ((index > 0 && offset < offsets[(U32)index - 1]) || ((U32)index + 1 < offsets.size() && offset > offsets[(U32)index + 1]))
   {
      Con::errorf("%s", offsetError);
      return;
   }
   // Nothing is stored until both checks pass, so a refused call leaves the layout untouched.
   offsets[(U32)index] = offset;
   // Passing false keeps the stored offset, but it may still be pulled in. In a set 300 wide with
   // two frames and a minimum of 50 for the last, setting column 1 to 280 ends up as 250.
   set->computeSizes(false);
}

/// Drops the last offset and spreads the rest evenly.
void removeLast(GuiFrameSetCtrl* set, Vector<S32>& offsets, const char* error)
{
   // An empty list is reported and left alone. Removing the only remaining entry is allowed, and
   // with no columns or no rows left every child control is parked.
   if (offsets.empty())
   {
      Con::errorf("%s", error);
      return;
   }
   offsets.pop_back();
   // No child is deleted. Going from 2 x 2 to one column leaves two frames, so the first two
   // children fill them and the other two are parked.
   set->computeSizes(true);
}
}

ConsoleMethod(GuiFrameSetCtrl, frameBorder, void, 3, 4,
              "( index [ , enable = true ] ) Use the frameBorder method to change the frame's enable state.\n"
              "This function is not working as of this writing\n"
              "@param index Frame index to enable/disable/enable \x96"
              " Currently a boolean, but should actually be a string: alwaysOn, alwaysOff, dynamic.\n"
              "@return No return value.")
{
   // The second argument is a state name and not a boolean: "alwaysOff" is taken, while "true" or
   // "1" changes nothing. Leaving it out passes null, which sets "dynamic".
   object->frameBorderEnable(dAtoi(argv[2]), argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(GuiFrameSetCtrl, frameMovable, void, 3, 4,
              "( index [ , enable = true ] ) Use the frameMovable method to change the frame's draggable state.\n"
              "This function is not working as of this writing\n"
              "@param index Frame index to enable/disable/enable \x96"
              " Currently a boolean, but should actually be a string: alwaysOn, alwaysOff, dynamic.\n"
              "@return No return value.")
{
   // Takes the same state names as frameBorder. After "alwaysOff", a divider beside this frame
   // cannot be dragged; "alwaysOn" and "dynamic" both allow it. The state is read on each drag
   // event, so a change also affects a drag in progress.
   object->frameBorderMovable(dAtoi(argv[2]), argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(GuiFrameSetCtrl, frameMinExtent, void, 5, 5,
              "(index, w, h ) Use the frameMinExtent method to set the minimum extent allowed for a frame.\n"
              "These minimum extents do not prevent a parent control from collapsing the frame control and its "
              "frames. These limits apply to dragging and resizing as is done with the frames' draggable borders\n"
              "@param index The frame number.\n"
              "@param w Minimum width in pixels.\n"
              "@param h Minimum height in pixels.\n"
              "@return No return value.")
{
   // Only stores the minimum, with negative sizes raised to 0. No layout runs here, so a frame
   // that is already too small stays so until the next one.
   object->frameMinExtent(dAtoi(argv[2]), Point2I(dAtoi(argv[3]), dAtoi(argv[4])));
}

ConsoleMethod(GuiFrameSetCtrl, addColumn, void, 2, 2,
              "() Use the addColumn method to add another column to the control.\n"
              "The current contents of the GUIFrameCtrl may shift to fill the new column. New columns are added on "
              "the right of the control.\n"
              "@return No return value.\n"
              "@sa addRow, removeColumn, removeRow")
{
   // The 0 is only a placeholder, which balancing overwrites as long as there is at least one row.
   object->columnOffsets().push_back(0);
   // Offsets set earlier by script or by dragging are lost, since all columns are spread evenly. A
   // set 308 wide with a border of 4 that grows to three columns gets offsets 0, 104 and 208.
   object->computeSizes(true);
}

ConsoleMethod(GuiFrameSetCtrl, addRow, void, 2, 2,
              "() Use the addRow method to add another row to the control.\n"
              "The current contents of the GUIFrameCtrl may shift to fill the new row. New rows are added on the "
              "bottom of the control.\n"
              "@return No return value.\n"
              "@sa addColumn, removeColumn, removeRow")
{
   // As with columns, a placeholder that balancing replaces. The children keep their order, and
   // parked ones can now move into the new cells.
   object->rowOffsets().push_back(0);
   object->computeSizes(true);
}

ConsoleMethod(GuiFrameSetCtrl, removeColumn, void, 2, 2,
              "() Use the removeColumn method to remove a column from the right side of the control.\n"
              "Columns are removed right to left.\n"
              "@return No return value.\n"
              "@sa addColumn, addRow, removeRow")
{
   // The rightmost column goes first because it is the last entry in the list; the others are then
   // widened to share the space.
   removeLast(object, object->columnOffsets(), "No columns exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, removeRow, void, 2, 2,
              "() Use the removeRow method to remove the bottom row from the control.\n"
              "Rows are removed bottom to top.\n"
              "@return No return value.\n"
              "@sa addColumn, addRow, removeColumn")
{
   // Only the row count shrinks, so children keep their cells in the remaining rows and those of
   // the bottom row are parked.
   removeLast(object, object->rowOffsets(), "No rows exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, getColumnCount, S32, 2, 2,
              "() Use the getColumnCount method to determine the number of columns in this control.\n"
              "@return Returns an integer value equal to the number of columns in this frame.\n"
              "@sa getRowCount")
{
   // This is the length of the offset list and does not depend on how many children fill the grid.
   return (S32)object->columnOffsets().size();
}

ConsoleMethod(GuiFrameSetCtrl, getRowCount, S32, 2, 2,
              "() Use the getRowCount method to determine the number of rows in this control.\n"
              "@return Returns an integer value equal to the number of rows in this frame.\n"
              "@sa getColumnCount")
{
   return (S32)object->rowOffsets().size();
}

ConsoleMethod(GuiFrameSetCtrl, getColumnOffset, S32, 3, 3,
              "( column ) Use the getColumnOffset method to determine the current pixel location of the specified "
              "column.\n"
              "Column 0 is the first column on the left side of frame 0. Column 1 is on the right side of frame 0 "
              "and the left side of frame 1, etc.\n"
              "@param column An integer value specifying the column to examine.\n"
              "@return Returns the pixel offset for the specified column.\n"
              "@sa getRowOffset, setColumnOffset, setRowOffset")
{
   const S32 index = dAtoi(argv[2]);
   // A bad index logs an error and gives 0, which is also a valid offset, so script should compare
   // the index with getColumnCount first. The value is the left edge of the column's frame, just
   // past its divider.
   return checkIndex(object->columnOffsets(), index, "Column index out of range") ? object->columnOffsets()[(U32)index] : 0;
}

ConsoleMethod(GuiFrameSetCtrl, getRowOffset, S32, 3, 3,
              "( row ) Use the getRowOffset method to determine the current pixel location of the specified row.\n"
              "Row 0 is the first row on the top of the first row of frames. Row 1 is below the first row of frames "
              "and above the second row of frames, etc. 1, etc.\n"
              "@param row An integer value specifying the row to examine.\n"
              "@return Returns the pixel offset for the specified row.\n"
              "@sa getColumnOffset, setColumnOffset, setRowOffset")
{
   const S32 index = dAtoi(argv[2]);
   // Returns the top edge of the row's frame. As with columns, 0 can mean either a bad index or a
   // real offset.
   return checkIndex(object->rowOffsets(), index, "Row index out of range") ? object->rowOffsets()[(U32)index] : 0;
}

ConsoleMethod(GuiFrameSetCtrl, setColumnOffset, void, 4, 4,
              "( column , offset ) Use the setColumnOffset method to determine the current pixel location of the "
              "specified column.\n"
              "Column 0 is the first column on the left side of frame 0. Column 1 is on the right side of frame 0 "
              "and the left side of frame 1, etc. The left-most and right-most columns cannot be moved.\n"
              "@param column An integer value specifying the column to examine.\n"
              "@param offset An integer value specifying the new column offset in pixels.\n"
              "@return No return value.\n"
              "@sa getColumnOffset, getRowOffset, setRowOffset")
{
   // The value read back later can be smaller than the one given here, because the layout pulls
   // offsets in to respect minimum extents.
   setOffset(object, object->columnOffsets(), dAtoi(argv[2]), dAtoi(argv[3]), "Column index out of range",
             "Invalid column offset");
}

ConsoleMethod(GuiFrameSetCtrl, setRowOffset, void, 4, 4,
              "( row , offset ) Use the setRowOffset method to set the current pixel location of the specified row.\n"
              "Row 0 is the first row on the top of the first row of frames. Row 1 is below the first row of frames "
              "and above the second row of frames, etc. 1, etc. The bottom-most and top-most rows cannot be moved.\n"
              "@param row An integer value specifying the row to modify.\n"
              "@param offset An integer value specifying the new row offset in pixels.\n"
              "@return No return value.\n"
              "@sa getColumnOffset, getRowOffset, setColumnOffset")
{
   // Rows follow the same rules as columns: the new offset must lie between those of the rows
   // above and below, and a refused value only logs an error.
   setOffset(object, object->rowOffsets(), dAtoi(argv[2]), dAtoi(argv[3]), "Row index out of range",
             "Invalid row offset");
}
