// The debugger's source pane: loading a file, lines and breakpoints, the
// stop line, search, the variable under the pointer, pointer gestures and
// row drawing.

#include "gui/editor/guiDebugger.h"

#include <cstring>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"

// Text flows from openFile through loadLines and addLine into mLines, one FileLine for each grid
// row, and AdjustCellSize fits the cells to the widest one. Scripts count lines from 1, while
// rows, cells and mSearchLine count from 0. Search, dragging and the watch gesture share
// mBlockStart and mBlockEnd, which onRenderCell draws on the selected row. onPreRender refreshes
// mVariable on every frame, and onMouseDown relies on that value when a double click asks for a
// watch. Many calls here run scripts that may delete the view, so members are touched afterwards
// only behind a SimObjectPtr check or not at all.
IMPLEMENT_CONOBJECT(DbgFileView);

namespace
{
// The colon counts as part of a name, so a variable such as $pref::Size is taken whole.
bool isIdentifierChar(char c)
{
   return dIsalnum(c) || c == '_' || c == ':';
}

/// At most the longest kept search or variable text.
std::string keptText(const char* text)
{
   // A 300-character text keeps its first 255, so two searches that differ only beyond that point
   // count as the same search in findString.
   return std::string(text, dStrlen(text) < (U32)DbgFileView::MaxTextLength ? dStrlen(text)
                                                                             : (U32)DbgFileView::MaxTextLength);
}
}

DbgFileView::DbgFileView()
   : mFileName(nullptr), mStopFileName(nullptr), mStopLine(-1), mDragging(false), mDragAnchor(0), mBlockStart(-1),
     mBlockEnd(-1), mVariableStart(0), mVariableEnd(0), mSearchLine(-1), mSearchChar(0)
{
   // One column and no rows; the row count follows mLines after a load or a wake.
   mSize.set(1, 0);
}

DbgFileView::~DbgFileView() = default;

// The grid's own font wins over the profile's. The result is null when there is neither, so
// callers check it before they measure or draw.
GFont* DbgFileView::textFont()
{
   if (GFont* font = mFont.getObject())
      return font;
   return mProfile ? mProfile->getFont() : nullptr;
}

S32 DbgFileView::textWidth(const std::string& text, S32 chars)
{
   GFont* font = textFont();
   if (!font || chars <= 0)
      return 0;
   // The clamp matters for blocks that reach one past the text, as onMouseDragged makes them: on a
   // 10-character line, a block end of 11 is measured as 10.
   if ((U32)chars > text.size())
      chars = (S32)text.size();
   return (S32)font->getStrNWidth((const UTF8*)text.c_str(), (U32)chars);
}

S32 DbgFileView::lineAt(const Point2I& local) const
{
   // Negative points are refused before the division, which rounds toward zero: y = -5 with
   // 16-pixel rows would otherwise land in row 0. The size checks keep it from dividing by zero.
   if (local.x < 0 || local.y < 0 || mCellSize.x <= 0 || mCellSize.y <= 0)
      return -1;
   const Point2I cell(local.x / mCellSize.x, local.y / mCellSize.y);
   return inGrid(cell) ? cell.y : -1;
}

//---------------------------------------------------------------- file

bool DbgFileView::openFile(const char* path)
{
   if (!path || !path[0])
      return false;
   StringTableEntry name = StringTable->insert(path);
   // String table entries compare by pointer. Asking again for the open file succeeds at once and
   // does not read it again, so its lines and break marks stay.
   if (name == mFileName)
      return true;

   // A size of 0 skips the open, so an empty file fails just as a missing one does. The lines and
   // the name already shown stay in place.
   const S32 size = ResourceManager ? ResourceManager->getSize(path) : 0;
   Stream* stream = size > 0 ? ResourceManager->openStream(path) : nullptr;
   if (!stream)
   {
      Con::printf("DbgFileView: unable to open file %s.", path);
      return false;
   }
   // The text ends after the bytes actually read, should the file have
   // shrunk since its size was taken; a NUL byte ends it earlier.
   std::vector<char> buffer((size_t)size + 1, 0);
   // The count of bytes read is the distance the stream position moves.
   const U32 start = stream->getPosition();
   stream->read((U32)size, buffer.data());
   U32 got = stream->getPosition() - start;
   // The buffer has size + 1 bytes, so for a size of 100 the last valid index is 100. The clamp
   // keeps the terminator inside it, even if the position went backwards and the unsigned
   // difference wrapped.
   if (got > (U32)size)
      got = (U32)size;
   buffer[got] = 0;
   ResourceManager->closeStream(stream);

   // The name is set before loadLines because that call may delete the view; nothing after it
   // touches a member.
   mFileName = name;
   loadLines(buffer.data());
   return true;
}

void DbgFileView::loadLines(const char* text)
{
   clear();
   // The new size's scripts (a parent's) may delete the view.
   SimObjectPtr<DbgFileView> alive(this);
   // The grid drops to no rows together with the emptied lines, so it does not offer rows that
   // mLines no longer has.
   setSize(Point2I(1, 0));
   if (alive.isNull())
      return;
   const char* end = text + dStrlen(text);
   // "a\nb" and "a\nb\n" both give two lines, since nothing is left after the last feed; "a\n\nb"
   // gives three, with an empty one in the middle.
   while (text < end)
   {
      const char* feed = (const char*)memchr(text, '\n', end - text);
      if (!feed)
      {
         addLine(text, (U32)(end - text));
         break;
      }
      addLine(text, (U32)(feed - text));
      text = feed + 1;
   }
   AdjustCellSize();
   setSize(Point2I(1, (S32)mLines.size()));
}

void DbgFileView::addLine(const char* text, U32 length)
{
   FileLine line;
   line.text.reserve(length);
   for (U32 i = 0; i < length; i++)
   {
      // Search, block and variable positions count characters of this expanded text, not of the
      // file: in "a\tb" the b is at 4, not 2.
      if (text[i] == '\t')
         line.text.append("   ");
      else if (text[i] != '\r')
         line.text.push_back(text[i]);
   }
   mLines.push_back(std::move(line));
}

// The break marks live in the lines and go with them, so they must be set again after a load.
void DbgFileView::clear()
{
   mLines.clear();
}

void DbgFileView::AdjustCellSize()
{
   GFont* font = textFont();
   if (!font)
      return;
   // Starting at 1 keeps the cell width positive for a file with no lines.
   S32 width = 1;
   for (const FileLine& line : mLines)
      width = getMax(width, (S32)font->getStrWidth((const UTF8*)line.text.c_str()) + TextLeft);
   mCellSize.set(width, (S32)font->getHeight() + 2);
   // The row count is unchanged; setting it again makes the grid take up the new cell size.
   setSize(mSize);
}

//---------------------------------------------------------------- lines

void DbgFileView::setCurrentLine(S32 line, bool selected)
{
   // The stop line is stored with the file open now, because the arrow is drawn only while that
   // file is shown. A negative line takes the arrow away without scrolling. When `selected` is
   // false the stop line stays and the view only scrolls.
   if (selected)
   {
      mStopFileName = mFileName;
      mStopLine = line;
      mBlockStart = mBlockEnd = -1;
      if (line < 0)
         return;
   }
   scrollToLine(line);
}

void DbgFileView::scrollToLine(S32 line)
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   const S32 h = mCellSize.y;
   const S32 parentHeight = parent->getExtent().y;
   const S32 y = mBounds.point.y + h * (line - 1);
   if (y < 0 || y >= parentHeight - h)
   {
      // Four rows above the line stay in view where the file allows.
      S32 top = -h * (line - 5);
      top = getMax(top, parentHeight - mBounds.extent.y);
      top = getMin(top, 0);
      resize(Point2I(mBounds.point.x, top), mBounds.extent);
      // A move that keeps the extent tells nobody: a scroll control holding
      // the view must learn where its content now is before the selection
      // asks it to bring the row into view.
      parent->childResized(this);
   }
   // The selection comes last because its script may delete the view.
   cellSelected(Point2I(0, line - 1));
}

void DbgFileView::setBreakPosition(U32 line)
{
   if (line >= 1 && line <= mLines.size())
      mLines[line - 1].breakPosition = true;
}

// The breakpoint flag is independent of breakPosition: setting it does not mark the line as a
// break position, and onMouseDown answers gutter presses only on marked lines.
void DbgFileView::setBreakPointStatus(U32 line, bool set)
{
   if (line >= 1 && line <= mLines.size())
   {
      mLines[line - 1].breakpoint = set;
      setUpdate();
   }
}

void DbgFileView::clearBreakPositions()
{
   for (FileLine& line : mLines)
      line.breakPosition = line.breakpoint = false;
   setUpdate();
}

//---------------------------------------------------------------- search and pointer

bool DbgFileView::findString(const char* text)
{
   if (!text || !text[0])
      return false;
   const std::string wanted = keptText(text);
   S32 line = 0;
   S32 from = 0;
   // Repeating a text, in any letter case, goes on one character after the last hit, so
   // overlapping hits are found: "aa" in "aaa" hits at 0 and then at 1. A different text starts
   // again at the top.
   if (mSearchLine >= 0 && !dStricmp(wanted.c_str(), mSearchText.c_str()))
   {
      line = mSearchLine;
      from = mSearchChar + 1;
   }
   else
      mSearchLine = -1;
   mSearchText = wanted;

   const size_t length = mSearchText.size();
   for (; line < (S32)mLines.size(); line++, from = 0)
   {
      const std::string& lineText = mLines[line].text;
      // The length is added to the position rather than subtracted from the line's size, which is
      // unsigned and would wrap on a line shorter than the text.
      for (size_t at = (size_t)from; at + length <= lineText.size(); at++)
      {
         if (dStrnicmp(lineText.c_str() + at, mSearchText.c_str(), (U32)length))
            continue;
         mSearchLine = line;
         mSearchChar = (S32)at;
         // Selecting the line runs "onSelect", which may delete the view.
         SimObjectPtr<DbgFileView> alive(this);
         scrollToLine(line + 1);
         if (alive.isNull())
            return true;
         mBlockStart = (S32)at;
         mBlockEnd = (S32)(at + length);
         return true;
      }
   }
   // The search does not wrap within one call. Forgetting the hit makes the next search for the
   // same text start from the first line. Clearing the selection comes last because it may run
   // scripts.
   mBlockStart = mBlockEnd = -1;
   mSearchLine = -1;
   cellSelected(Point2I(-1, -1));
   return false;
}

S32 DbgFileView::findMouseOverChar(const char* text, S32 x)
{
   GFont* font = textFont();
   if (!text || !text[0] || !font || x < 0)
      return -1;
   // Widths grow with each character: the first prefix wider than x,
   // found by halving, so long lines cost a few measures each pass.
   const U32 length = dStrlen(text);
   // An x at or beyond the full width is past the text. After this test the whole text is known to
   // be wider than x, so the halving below must end on a valid character.
   if ((S32)font->getStrNWidth((const UTF8*)text, length) <= x)
      return -1;
   U32 low = 0, high = length - 1;
   // With 8-pixel characters, "abcd" and x = 17, the range 0 to 3 tries two characters (16, not
   // wider) and moves low to 2, then tries three (24, wider) and ends on index 2.
   while (low < high)
   {
      const U32 mid = low + (high - low) / 2;
      if ((S32)font->getStrNWidth((const UTF8*)text, mid + 1) > x)
         high = mid;
      else
         low = mid + 1;
   }
   return (S32)low;
}

bool DbgFileView::findMouseOverVariable()
{
   GuiCanvas* canvas = getRoot();
   // Without a canvas the line is -1, so the canvas is not used below.
   const S32 line = canvas ? lineAt(globalToLocalCoord(canvas->getCursorPos())) : -1;
   S32 at = -1;
   if (line >= 0)
   {
      const Point2I local = globalToLocalCoord(canvas->getCursorPos());
      at = findMouseOverChar(mLines[line].text.c_str(), local.x - TextLeft);
   }
   if (at >= 0 && variableAt((U32)line, at))
      return true;
   // Unlike variableAt, a miss here drops the stored name, so a double click away from a variable
   // sets no watch.
   mVariable.clear();
   return false;
}

bool DbgFileView::variableAt(U32 line, S32 index)
{
   if (line >= mLines.size() || index < 0 || (U32)index >= mLines[line].text.size())
      return false;
   const std::string& text = mLines[line].text;
   // The walk goes left to the sigil, then right to the end of the name. In "%obj.name" index 2
   // yields "%obj" with the range 0 to 4, end excluded; index 5 meets the dot first and yields
   // nothing.
   for (S32 i = index; i >= 0; i--)
   {
      const char c = text[i];
      if (c == '$' || c == '%')
      {
         S32 end = i + 1;
         while (end < (S32)text.size() && isIdentifierChar(text[end]))
            end++;
         mVariable = keptText(text.substr(i, end - i).c_str());
         mVariableStart = i;
         mVariableEnd = end;
         return true;
      }
      if (!isIdentifierChar(c))
         break;
   }
   return false;
}

//---------------------------------------------------------------- control operations

bool DbgFileView::onWake()
{
   if (!Parent::onWake())
      return false;
   mVariable.clear();
   mDragging = false;
   // Lines may have been loaded while there was no font, when AdjustCellSize returns without
   // measuring, so they are measured again here.
   AdjustCellSize();
   setSize(Point2I(1, (S32)mLines.size()));
   return true;
}

void DbgFileView::onPreRender()
{
   setUpdate();
   // The old name is copied because the next call overwrites mVariable.
   const std::string previous = mVariable;
   const bool found = findMouseOverVariable();
   // The variable is looked up before this test, as onMouseDown needs it even when no script shows
   // watches.
   if (!Con::isFunction("DbgSetCursorWatch"))
      return;
   // The empty watch is sent on every frame that has no variable or no stop line. A name is sent
   // only when it differs from the last frame's, ignoring case.
   if (!found || mStopLine < 0)
      Con::executef(2, "DbgSetCursorWatch", "");
   else if (dStricmp(previous.c_str(), mVariable.c_str()))
      Con::executef(2, "DbgSetCursorWatch", mVariable.c_str());
}

void DbgFileView::onMouseDown(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const S32 line = lineAt(local);
   if (!mActive || line < 0)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (local.x <= GutterRight)
   {
      // The press changes no flag itself. It passes the 1-based line, "5" for row 4, to a
      // callback, and the mark changes only when setBreak or removeBreak is called.
      const FileLine& fileLine = mLines[line];
      if (!fileLine.breakPosition)
         return;
      char number[16];
      dSprintf(number, sizeof(number), "%d", line + 1);
      Con::executef(this, 2, fileLine.breakpoint ? "onRemoveBreakPoint" : "onSetBreakPoint", number);
      return;
   }

   // The row is read before cellSelected changes it. The first press of a double click selects the
   // line, so the second finds it already selected.
   const S32 previous = mSelectedCell.y;
   // The selection's and the watch's scripts may delete the view.
   SimObjectPtr<DbgFileView> self(this);
   cellSelected(Point2I(0, line));
   if (self.isNull())
      return;
   mBlockStart = mBlockEnd = -1;
   if (previous == line && event.mouseClickCount > 1 && !mVariable.empty())
   {
      // The name and range are copied because the callback's script may change or delete the view.
      const std::string variable = mVariable;
      const S32 start = mVariableStart;
      const S32 end = mVariableEnd;
      Con::executef(this, 2, "onSetWatch", variable.c_str());
      if (self.isNull())
         return;
      mBlockStart = start;
      mBlockEnd = end;
      return;
   }
   // The selection's script may have loaded a shorter file, so the row is checked again.
   if ((U32)line >= mLines.size())
      return;
   const S32 at = findMouseOverChar(mLines[line].text.c_str(), local.x - TextLeft);
   // Presses between the gutter and the text, or past its end, only select the row.
   if (at < 0)
      return;
   if (!mouseLock() || !takeFocus())
      return;
   mDragging = true;
   mDragAnchor = at;
}

void DbgFileView::onMouseDragged(const GuiEvent& event)
{
   if (!mDragging)
      return;
   // A drag stays on the row selected by the press; only the pointer's x is used.
   const S32 line = mSelectedCell.y;
   if (line < 0 || line >= (S32)mLines.size())
      return;
   const std::string& text = mLines[line].text;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const S32 at = findMouseOverChar(text.c_str(), local.x - TextLeft);
   if (at < 0)
   {
      mBlockStart = mDragAnchor;
      mBlockEnd = (S32)text.size() + 1;
   }
   else if (at < mDragAnchor)
   {
      // Both the pressed and the pointed character are included: an anchor at 5 gives 2 to 6 with
      // the pointer at 2, and 5 to 9 with it at 8.
      mBlockStart = at;
      mBlockEnd = mDragAnchor + 1;
   }
   else
   {
      mBlockStart = mDragAnchor;
      mBlockEnd = at + 1;
   }
   setUpdate();
}

void DbgFileView::onMouseUp(const GuiEvent&)
{
   if (!mouseUnlock())
      return;
   mDragging = false;
}

void DbgFileView::onRenderCell(Point2I offset, Point2I cell, bool selected, bool)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = textFont();
   if (!profile || !font || cell.y < 0 || cell.y >= (S32)mLines.size())
      return;
   const FileLine& line = mLines[cell.y];
   const ColorI& base = profile->mFontColors[GuiControlProfile::BaseColor];
   const ColorI& highlight = profile->mFontColors[GuiControlProfile::ColorHL];

   if (line.breakpoint)
   {
      dglSetBitmapModulation(ColorF(highlight));
      dglDrawText(font, Point2I(offset.x + 4, offset.y), (const UTF8*)"#");
   }
   else if (line.breakPosition)
   {
      dglSetBitmapModulation(ColorF(base));
      dglDrawText(font, Point2I(offset.x + 4, offset.y), (const UTF8*)"-");
   }
   // With no file open both names may be null, so the first test keeps the arrow away.
   if (mFileName && mFileName == mStopFileName && cell.y == mStopLine - 1)
   {
      dglSetBitmapModulation(ColorF(highlight));
      dglDrawText(font, Point2I(offset.x + GutterRight, offset.y), (const UTF8*)"=>");
   }
   if (selected)
   {
      // A start of -1 fills the whole row. Otherwise the range must fit this line's text, as a
      // block made on a longer line may not.
      if (mBlockStart == -1)
         dglDrawRectFill(RectI(offset.x + 42, offset.y - 3, mCellSize.x + 4, mCellSize.y + 6), profile->mFillColorHL);
      else if (mBlockStart >= 0 && mBlockStart < mBlockEnd && mBlockEnd <= (S32)line.text.size() + 1)
      {
         const S32 startWidth = textWidth(line.text, mBlockStart);
         const S32 endWidth = textWidth(line.text, mBlockEnd);
         dglDrawRectFill(RectI(offset.x + TextLeft + startWidth, offset.y - 3, endWidth - startWidth + 2,
                               mCellSize.y + 6),
                         profile->mFillColorHL);
      }
   }
   // The text is drawn after the fill so that it lies on top of it.
   dglSetBitmapModulation(ColorF(line.breakpoint ? highlight : base));
   dglDrawText(font, Point2I(offset.x + TextLeft, offset.y), (const UTF8*)line.text.c_str());
}

//---------------------------------------------------------------- console methods

ConsoleMethod(DbgFileView, setCurrentLine, void, 4, 4,
              "(int line, bool selected)Set the current highlighted line.\n"
              "@return No return value.")
{
   object->setCurrentLine(dAtoi(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(DbgFileView, getCurrentLine, const char*, 2, 2,
              "()Get the currently executing file and line, if any.\n\n"
              "@returns A string containing the file, a tab, and then the line number. Use getField() with this.")
{
   char* buffer = Con::getReturnBuffer(256);
   const char* file = object->getStopFileName();
   // Before the first stop the result is an empty file field, a tab and -1.
   dSprintf(buffer, 256, "%s\t%d", file ? file : "", object->getStopLine());
   return buffer;
}

ConsoleMethod(DbgFileView, open, bool, 3, 3,
              "(string filename)Open a file for viewing.\n\n"
              "@return Returns true on success.\n"
              "@note This loads the file from the local system.")
{
   return object->openFile(argv[2]);
}

ConsoleMethod(DbgFileView, clearBreakPositions, void, 2, 2,
              "()Clear all break points in the current file.\n"
              "@return No return value.")
{
   object->clearBreakPositions();
}

ConsoleMethod(DbgFileView, setBreakPosition, void, 3, 3,
              "(int line)Set a breakpoint at the specified line.\n"
              "@return No return value.")
{
   // This marks the line as one whose gutter answers presses; setBreak is what sets the
   // breakpoint.
   object->setBreakPosition((U32)dAtoi(argv[2]));
}

ConsoleMethod(DbgFileView, setBreak, void, 3, 3,
              "(int line)Set a breakpoint at the specified line.\n"
              "@return No return value.")
{
   object->setBreakPointStatus((U32)dAtoi(argv[2]), true);
}

ConsoleMethod(DbgFileView, removeBreak, void, 3, 3,
              "(int line)Remove a breakpoint from the specified line.\n"
              "@return No return value.")
{
   object->setBreakPointStatus((U32)dAtoi(argv[2]), false);
}

ConsoleMethod(DbgFileView, findString, bool, 3, 3,
              "(string findThis)Find the specified string in the currently viewed file and scroll it into view.\n"
              "@return Returns true on success\n")
{
   return object->findString(argv[2]);
}
