// The bubble label: opening and closing the bubble.

#include "gui/controls/guiBubbleTextCtrl.h"

#include "console/console.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiBubbleTextCtrl);

namespace
{
void setControlField(SimObject* object, const char* name, const char* value)
{
   object->setDataField(StringTable->insert(name), nullptr, value);
}
}

GuiBubbleTextCtrl::GuiBubbleTextCtrl() : mInAction(false) {}

GuiBubbleTextCtrl::~GuiBubbleTextCtrl()
{
   popBubble();
}

void GuiBubbleTextCtrl::onMouseDown(const GuiEvent& event)
{
   if (mInAction)
   {
      popBubble();
      return;
   }
   GuiCanvas* canvas = getRoot();
   if (!canvas)
      return;

   GuiControl* dialog = new GuiControl;
   setControlField(dialog, "profile", "GuiModelessDialogProfile");
   setControlField(dialog, "horizSizing", "width");
   setControlField(dialog, "vertSizing", "height");
   setControlField(dialog, "extent", "1 1");

   GuiControl* popup = new GuiControl;
   setControlField(popup, "profile", "GuiBubblePopupProfile");

   GuiMLTextCtrl* text = new GuiMLTextCtrl;
   setControlField(text, "profile", "GuiBubbleTextProfile");
   setControlField(text, "position", "2 2");
   setControlField(text, "extent", "296 51");
   text->setText(mText, dStrlen(mText));

   const bool registered = text->registerObject() && popup->registerObject() && dialog->registerObject();
   mMLText = text;
   mPopup = popup;
   mDlg = dialog;
   if (!registered)
   {
      popBubble();
      return;
   }
   popup->addObject(text);
   dialog->addObject(popup);
   popup->resize(event.mousePoint, Point2I(300, 55));

   mCanvas = canvas;
   // The dialog's scripts and the control the pointer leaves may delete
   // this one, which closes the bubble on its way out.
   SimObjectPtr<GuiBubbleTextCtrl> alive(this);
   canvas->pushDialogControl(dialog, 0);
   if (!alive.isNull() && mouseLock())
      mInAction = true;
}

void GuiBubbleTextCtrl::popBubble()
{
   const bool shown = mInAction;
   mInAction = false;
   if (GuiCanvas* canvas = mCanvas)
   {
      if (shown && canvas->getMouseLockedControl() == this)
      {
         // The script of the control entered may delete this one, which
         // closes the bubble on its way out, or the canvas.
         SimObjectPtr<GuiBubbleTextCtrl> alive(this);
         canvas->mouseUnlock(this);
         if (alive.isNull())
            return;
      }
      if (GuiCanvas* still = mCanvas)
         if (GuiControl* dialog = mDlg)
            still->popDialogControl(dialog);
   }
   if (GuiControl* popup = mPopup)
   {
      if (GuiMLTextCtrl* text = mMLText)
         popup->removeObject(text);
      if (GuiControl* dialog = mDlg)
         dialog->removeObject(popup);
   }
   if (GuiMLTextCtrl* text = mMLText)
      text->deleteObject();
   if (GuiControl* popup = mPopup)
      popup->deleteObject();
   if (GuiControl* dialog = mDlg)
      dialog->deleteObject();
   mMLText = nullptr;
   mPopup = nullptr;
   mDlg = nullptr;
   mCanvas = nullptr;
}

void GuiBubbleTextCtrl::onSleep()
{
   popBubble();
   Parent::onSleep();
}

void GuiBubbleTextCtrl::onRemove()
{
   popBubble();
   Parent::onRemove();
}
