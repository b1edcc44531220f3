// The console log view.

#include "gui/controls/guiConsole.h"

#include <string>

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"

IMPLEMENT_CONOBJECT(GuiConsole);

namespace
{
/// The log's entry count. The log stores nothing while it is locked, so the
/// lock is held only for the read.
U32 logSize()
{
   ConsoleLogEntry* log = nullptr;
   U32 size = 0;
   Con::getLockLog(log, size);
   Con::unlockLog();
   return size;
}
}

GuiConsole::GuiConsole()
{
   mBounds.extent.set(64, 64);
   mCellSize.set(1, 1);
   mSize.set(1, 0);
}

S32 GuiConsole::getMaxWidth(S32 first, S32 last)
{
   GFont* font = mFont.getObject();
   if (!font || first < 0 || last < first)
      return 0;

   // Copy the texts and measure after unlocking: a line printed while
   // measuring (a font warning) must still reach the log.
   std::string texts;
   {
      ConsoleLogEntry* log = nullptr;
      U32 size = 0;
      Con::getLockLog(log, size);
      if ((U32)last >= size)
      {
         Con::unlockLog();
         return 0;
      }
      for (S32 i = first; i <= last; i++)
      {
         texts += log[i].mString;
         texts += '\0';
      }
      Con::unlockLog();
   }

   U32 widest = 0;
   for (size_t at = 0; at < texts.size(); at += dStrlen(texts.c_str() + at) + 1)
      widest = getMax(widest, font->getStrWidth((const UTF8*)texts.c_str() + at));
   return (S32)widest + 6;
}

bool GuiConsole::onWake()
{
   // The array takes (and holds) the profile's font.
   return Parent::onWake();
}

void GuiConsole::onPreRender()
{
   Parent::onPreRender();
   const S32 cellHeight = getMax(mCellSize.y, 1);
   const S32 shownRows = mBounds.extent.y / cellHeight;
   const S32 entries = (S32)logSize();
   if (shownRows == entries && mSize.y == entries)
      return;

   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   const bool atBottom = scroll && scroll->isScrolledToBottom();

   // Rows up to the array's row count were measured before; only new ones
   // are measured now (all of them after the log was cleared).
   const S32 measuredRows = mSize.y <= entries ? mSize.y : 0;
   const S32 widest = getMaxWidth(measuredRows, entries - 1);
   if (widest > mCellSize.x)
   {
      GFont* font = mFont.getObject();
      mCellSize.set(widest, font ? (S32)font->getHeight() : mCellSize.y);
   }
   mSize.set(1, entries);
   // The scripts the resize raises may delete the console.
   SimObjectPtr<GuiConsole> alive(this);
   resize(mBounds.point, Point2I(mCellSize.x, mCellSize.y * entries));
   if (!alive.isNull() && atBottom && entries > 0)
      scrollCellVisible(Point2I(0, entries - 1));
}

void GuiConsole::onRenderCell(Point2I offset, Point2I cell, bool, bool)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getObject();
   if (!profile || !font || cell.y < 0)
      return;

   // One entry copied under the lock; drawn after it is released.
   char text[Con::MaxLineLength];
   ConsoleLogEntry::Level level = ConsoleLogEntry::Normal;
   {
      ConsoleLogEntry* log = nullptr;
      U32 size = 0;
      Con::getLockLog(log, size);
      if ((U32)cell.y >= size)
      {
         Con::unlockLog();
         return;
      }
      dStrncpy(text, log[cell.y].mString, sizeof(text) - 1);
      text[sizeof(text) - 1] = 0;
      level = log[cell.y].mLevel;
      Con::unlockLog();
   }

   S32 color = GuiControlProfile::BaseColor;
   if (level == ConsoleLogEntry::Warning)
      color = GuiControlProfile::ColorHL;
   else if (level == ConsoleLogEntry::Error)
      color = GuiControlProfile::ColorNA;
   dglSetBitmapModulation(ColorF(profile->mFontColors[color]));
   dglDrawText(font, Point2I(offset.x + 3, offset.y), (const UTF8*)text, profile->mFontColors, 9);
}
