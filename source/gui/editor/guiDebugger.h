#ifndef _KORVANE_GUIDEBUGGER_H_
#define _KORVANE_GUIDEBUGGER_H_

// The script debugger's source pane: one script file shown line by line in
// a one-column grid, with a gutter for break positions and breakpoints, an
// arrow at the line where execution stopped, a text search, drag selection
// within a line and the script variable under the pointer for watches. It
// does no debugging itself: the debugger screen's scripts feed it files,
// break positions and the current line, and it reports gestures back to
// them through callbacks.

#include <string>
#include <vector>

#include "gui/core/guiArrayCtrl.h"

class DbgFileView : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   enum
   {
      /// Longest search and variable texts kept.
      MaxTextLength = 255,
      /// Where a line's text starts in its cell.
      TextLeft = 44,
      /// The gutter: presses from x 0 to this toggle breakpoints.
      GutterRight = 12
   };

   struct FileLine
   {
      bool breakPosition = false;
      bool breakpoint = false;
      /// Tabs as three spaces, carriage returns dropped.
      std::string text;
   };

private:
   std::vector<FileLine> mLines;
   StringTableEntry mFileName;
   StringTableEntry mStopFileName;
   S32 mStopLine;
   bool mDragging;
   S32 mDragAnchor;
   S32 mBlockStart;
   S32 mBlockEnd;
   std::string mVariable;
   S32 mVariableStart;
   S32 mVariableEnd;
   std::string mSearchText;
   S32 mSearchLine;
   /// Where the last search hit began in its line.
   S32 mSearchChar;

   GFont* textFont();
   /// The width of the first `chars` characters of a line, clamped to it.
   S32 textWidth(const std::string& text, S32 chars);
   /// The line under a point in control coordinates, or -1.
   S32 lineAt(const Point2I& local) const;

public:
   DbgFileView();
   ~DbgFileView() override;
   DECLARE_CONOBJECT(DbgFileView);

   //------------------------------------------------------------ file
   bool openFile(const char* path);
   /// Replaces the lines with a text cut at its line feeds (a last piece
   /// only when not empty), then sizes the cells and the grid.
   void loadLines(const char* text);
   void addLine(const char* text, U32 length);
   void clear();
   void AdjustCellSize();

   //------------------------------------------------------------ lines
   void setCurrentLine(S32 line, bool selected);
   void scrollToLine(S32 line);
   void setBreakPosition(U32 line);
   void setBreakPointStatus(U32 line, bool set);
   void clearBreakPositions();

   //------------------------------------------------------------ search and pointer
   bool findString(const char* text);
   S32 findMouseOverChar(const char* text, S32 x);
   bool findMouseOverVariable();
   /// The variable whose name or sigil holds character `index` of a line
   /// (0-based): found and stored, or false with the stored one kept.
   bool variableAt(U32 line, S32 index);

   //------------------------------------------------------------ state
   U32 getLineCount() const { return (U32)mLines.size(); }
   const FileLine& getLine(U32 index) const { return mLines[index]; }
   StringTableEntry getFileName() const { return mFileName; }
   StringTableEntry getStopFileName() const { return mStopFileName; }
   S32 getStopLine() const { return mStopLine; }
   S32 getBlockStart() const { return mBlockStart; }
   S32 getBlockEnd() const { return mBlockEnd; }
   S32 getSearchLine() const { return mSearchLine; }
   bool isDragging() const { return mDragging; }
   const std::string& getVariable() const { return mVariable; }

   //------------------------------------------------------------ control operations
   bool onWake() override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
};

#endif
