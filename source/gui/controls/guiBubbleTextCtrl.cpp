// The bubble label: opening and closing the bubble.

#include "gui/controls/guiBubbleTextCtrl.h"

#include "console/console.h"
#include "console/simBuild.h"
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

   // Each registration runs the part's scripts, which may delete this
   // control: the parts made for it then go too, and the bubble stays shut.
   // So does it when a part fails to register.
   GuiControl* const parts[] = {text, popup, dialog};
   const U32 count = sizeof(parts) / sizeof(parts[0]);
   U32 made = 0;
   while (made < count && SimBuild::registerPartOf(this, parts[made]))
      made++;
   if (made < count)
   {
      // The one that stopped it is gone already; those after it were
      // never registered.
      for (U32 i = 0; i < made; i++)
         SimBuild::dropPart(parts[i]);
      for (U32 i = made + 1; i < count; i++)
         delete parts[i];
      return;
   }
   mMLText = text;
   mPopup = popup;
   mDlg = dialog;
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

bool GuiBubbleTextCtrl::popBubble()
{
   const bool shown = mInAction;
   mInAction = false;
   // The bubble's controls are taken off this control first: the scripts
   // run below may delete any of them, or this control, whose removal then
   // finds no bubble left to close while this goes on with what is left.
   SimObjectPtr<GuiCanvas> canvas = mCanvas;
   SimObjectPtr<GuiControl> dialog = mDlg;
   SimObjectPtr<GuiControl> popup = mPopup;
   SimObjectPtr<GuiMLTextCtrl> text = mMLText;
   mMLText = nullptr;
   mPopup = nullptr;
   mDlg = nullptr;
   mCanvas = nullptr;
   SimObjectPtr<GuiBubbleTextCtrl> alive(this);
   if (canvas && shown && canvas->getMouseLockedControl() == this)
      canvas->mouseUnlock(this);
   if (canvas && dialog)
      canvas->popDialogControl(dialog);
   if (popup)
   {
      if (text)
         popup->removeObject(text);
      if (dialog)
         dialog->removeObject(popup);
   }
   if (text)
      text->deleteObject();
   if (popup)
      popup->deleteObject();
   if (dialog)
      dialog->deleteObject();
   return !alive.isNull();
}

void GuiBubbleTextCtrl::onSleep()
{
   if (popBubble())
      Parent::onSleep();
}

void GuiBubbleTextCtrl::onRemove()
{
   popBubble();
   Parent::onRemove();
}
