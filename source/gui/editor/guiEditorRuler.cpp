// The GUI editor's ruler.

#include "gui/editor/guiEditorRuler.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"

// Paints black ticks on a white strip, one count per pixel along the longer side. The referenced
// control's content position sets the count at the first pixel, and onPreRender asks for a redraw
// so that the ticks keep up with scrolling.
IMPLEMENT_CONOBJECT(GuiEditorRuler);

GuiEditorRuler::GuiEditorRuler() : mRefCtrl(StringTable->insert(""))
{
}

void GuiEditorRuler::initPersistFields()
{
   Parent::initPersistFields();
   addField("refCtrl", TypeString, Offset(mRefCtrl, GuiEditorRuler));
}

S32 GuiEditorRuler::tickStart(S32 count)
{
   // Ticks end at 10, so a smaller start means a longer tick. Hundreds are tested first because
   // they are also multiples of twenty.
   if (count % 100 == 0)
      return 1;
   if (count % 20 == 0)
      return 4;
   return 6;
}

Point2I GuiEditorRuler::getReferenceOffset()
{
   if (!mRefCtrl || !mRefCtrl[0])
      return Point2I(0, 0);
   // An unknown object and one of another type both end as null here, which gives a zero offset.
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(Sim::findObject(mRefCtrl));
   return scroll ? scroll->getContentPosition() : Point2I(0, 0);
}

void GuiEditorRuler::onRender(Point2I offset, const RectI& updateRect)
{
   const ColorI black(0, 0, 0, 255);
   dglDrawRectFill(updateRect, ColorI(255, 255, 255, 255));
   const Point2I ref = getReferenceOffset();
   const Point2I& ext = getExtent();
   if (ext.y < ext.x)
   {
      // Widened before negating, since the lowest S32 has no positive counterpart.
      S64 v = -(S64)ref.x;
      for (S32 i = 0; i < ext.x; i++, v++)
         if (v % 10 == 0)
            dglDrawLine(offset.x + i, offset.y + tickStart((S32)(v % 100)), offset.x + i, offset.y + 10, black);
   }
   else
   {
      S64 v = -(S64)ref.y;
      for (S32 i = 0; i < ext.y; i++, v++)
         if (v % 10 == 0)
            dglDrawLine(offset.x + tickStart((S32)(v % 100)), offset.y + i, offset.x + 10, offset.y + i, black);
   }
}

void GuiEditorRuler::onPreRender()
{
   setUpdate();
}
