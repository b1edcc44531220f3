// Controls that build something from parts made one at a time, each row
// with one part's "onAdd" deleting the control the parts are made for (the
// owner): a tab book's new page, a bubble label's bubble (its text, popup
// and dialog), a menu bar's popup and a submenu's (each a frame, a list
// and a background). The parts made for the owner go with it (the GUI
// group holds as many controls as before and no popup layer is left on
// the canvas), no part registers after the deletion, and the run goes on.

new GuiControlProfile(PartsTestProfile) { fontType = "DejaVu Sans"; fontSize = 12; modal = true; canKeyFocus = true; };
new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };
new GuiControl(Screen) { profile = PartsTestProfile; extent = "400 300"; };
Canvas.setContent(Screen);

// The part registering: the one $skip parts after the first of class
// $deleteIn deletes the owner; parts registering later are counted.
function hook(%this)
{
   if ($deleted)
      $madeAfter++;
   if ($deleteIn !$= %this.getClassName() || !isObject(Owner))
      return;
   if ($skip-- > 0)
      return;
   $deleteIn = "";
   $deleted = true;
   Owner.delete();
}
// In a package, so that the callbacks leave with this script.
package PartsOwnerDeleted
{
   function GuiControl::onAdd(%this) { hook(%this); }
   function GuiTabPageCtrl::onAdd(%this) { hook(%this); }
   function GuiMLTextCtrl::onAdd(%this) { hook(%this); }
   function GuiMenuTextListCtrl::onAdd(%this) { hook(%this); }
   function GuiMenuBackgroundCtrl::onAdd(%this) { hook(%this); }
   function GuiSubmenuBackgroundCtrl::onAdd(%this) { hook(%this); }
};

function tap(%x, %y)
{
   testPostTouch("down", %x, %y);
   testPostTouch("up", %x, %y);
   testRunFrames(1, 16);
}

function makeOwner(%kind)
{
   if (%kind $= "book")
      Screen.add(new GuiTabBookCtrl(Owner) { profile = PartsTestProfile; extent = "200 100"; });
   else if (%kind $= "bubble")
      Screen.add(new GuiBubbleTextCtrl(Owner) { profile = PartsTestProfile; position = "10 40"; extent = "200 20"; text = "Hello"; });
   else
   {
      Screen.add(new GuiMenuBar(Owner) { profile = PartsTestProfile; position = "0 0"; extent = "400 20"; });
      Owner.addMenu("File", 1);
      Owner.addMenuItem("File", "Open", 10);
      Owner.setMenuItemSubmenuState("File", "Open", 1);
      Owner.addSubmenuItem("File", "Open", "Recent", 11);
      testRunFrames(1, 16);
   }
}

// Makes the owner, arms the deletion and has the owner build its parts.
function row(%label, %kind, %class, %skip)
{
   // The pointer rests away from every control: where the last row left it
   // a menu's row would open its submenu as soon as the menu opens.
   testPostMouseMove(300, 250);
   testRunFrames(1, 16);
   %group = GuiGroup.getCount();
   %layers = Canvas.getCount();
   makeOwner(%kind);
   $deleted = false;
   $madeAfter = 0;
   $skip = %skip;
   if (%kind $= "submenu")
   {
      // The menu opens first; moving onto its row opens the submenu.
      tap(3, 5);
      %frame = Canvas.getObject(Canvas.getCount() - 1).getObject(0);
      $deleteIn = %class;
      testPostMouseMove(getWord(%frame.position, 0) + 10, getWord(%frame.position, 1) + 8);
      testRunFrames(1, 16);
   }
   else
   {
      $deleteIn = %class;
      if (%kind $= "book")
         Owner.addPage();
      else if (%kind $= "bubble")
         tap(20, 45);
      else
         tap(3, 5);
   }
   $deleteIn = "";
   echo(%label @ ": owner " @ isObject(Owner) @ ", GuiGroup " @ GuiGroup.getCount() - %group @ ", canvas " @
        Canvas.getCount() - %layers @ ", parts made after " @ $madeAfter);
   if (isObject(Owner))
      Owner.delete();
}

activatePackage(PartsOwnerDeleted);
row("tab book page", "book", "GuiTabPageCtrl", 0);
row("bubble text", "bubble", "GuiMLTextCtrl", 0);
row("bubble popup", "bubble", "GuiControl", 0);
row("bubble dialog", "bubble", "GuiControl", 1);
row("menu frame", "menu", "GuiControl", 0);
row("menu list", "menu", "GuiMenuTextListCtrl", 0);
row("menu background", "menu", "GuiMenuBackgroundCtrl", 0);
row("submenu frame", "submenu", "GuiControl", 0);
row("submenu list", "submenu", "GuiMenuTextListCtrl", 0);
row("submenu background", "submenu", "GuiSubmenuBackgroundCtrl", 0);
echo("screen " @ isObject(Screen) @ ", layers " @ Canvas.getCount());
deactivatePackage(PartsOwnerDeleted);
