// The menu bar from script: the usage texts of its twenty methods, the
// refused texts and look-up errors, menus found by id and by text, the
// rows a tapped menu shows, choosing rows by tap and by key, hidden and
// disabled items, emptied and item-less menus.

new GuiControlProfile(MenuTestProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 12;
   modal = true;
   canKeyFocus = true;
};
new GuiControl(Root) {};
new GuiMenuBar(Bar) { profile = MenuTestProfile; position = "0 0"; extent = "400 20"; };
Root.add(Bar);
Canvas.setContent(Root);

function Bar::onMenuSelect(%this, %id, %text) { echo("  onMenuSelect" SPC %id SPC %text); }
function Bar::onMenuItemSelect(%this, %menuId, %menuText, %itemId, %itemText)
{
   echo("  onMenuItemSelect" SPC %menuId SPC %menuText SPC %itemId SPC %itemText);
}

function popupList()
{
   if (Canvas.getCount() < 2)
      return 0;
   return Canvas.getObject(Canvas.getCount() - 1).getObject(0).getObject(0);
}

function showRows(%label)
{
   %list = popupList();
   if (!%list)
   {
      echo("  " @ %label @ ": no popup, canvas children" SPC Canvas.getCount());
      return;
   }
   echo("  " @ %label @ ":" SPC %list.rowCount() SPC "rows");
   for (%i = 0; %i < %list.rowCount(); %i++)
      echo("    [" @ expandEscape(%list.getRowText(%i)) @ "] active" SPC %list.isRowActive(%i));
}

function tap(%x, %y)
{
   testPostTouch("down", %x, %y);
   testPostTouch("up", %x, %y);
   testRunFrames(1, 16);
}

// Opens the first visible menu of the bar.
function openFirst()
{
   testRunFrames(1, 16);
   tap(3, 5);
}

function tapRow(%row)
{
   %list = popupList();
   %frame = %list.getGroup();
   %h = getWord(%list.extent, 1) / %list.rowCount();
   tap(getWord(%frame.position, 0) + 10, getWord(%frame.position, 1) + 3 + %row * %h + 2);
}

echo("usage texts");
Bar.clearMenus(1);
Bar.setMenuMargins(1, 2);
Bar.addMenu("A");
Bar.addMenuItem("A", "B");
Bar.setMenuItemEnable("A", "B");
Bar.setCheckmarkBitmapIndex();
Bar.setMenuItemChecked("A", "B");
Bar.setMenuText("A");
Bar.setMenuBitmapIndex("A", 1, 1);
Bar.setMenuVisible("A");
Bar.setMenuItemText("A", "B");
Bar.setMenuItemVisible("A", "B");
Bar.setMenuItemBitmap("A", "B");
Bar.removeMenuItem("A");
Bar.clearMenuItems();
Bar.removeMenu();
Bar.setMenuItemSubmenuState("A", "B");
Bar.addSubmenuItem("A", "B", "C");
Bar.clearSubmenuItems("A");
Bar.setSubmenuItemChecked("A", "B", "C");

echo("texts beginning with a digit are refused");
Bar.addMenu("File", 12);
Bar.addMenuItem("File", "Open", 1);
Bar.addMenuItem("File", "Recent", 2);
Bar.setMenuItemSubmenuState("File", "Recent", 1);
Bar.addMenu("1File", 5);
Bar.addMenuItem("File", "2x", 3);
Bar.setMenuText("File", "9x");
Bar.setMenuItemText("File", "Open", "7y");
Bar.addSubmenuItem("File", "Recent", "3z", 4);
Bar.addMenu("5", 5);
openFirst();
showRows("File after the refusals");
tap(300, 300);

echo("look-up errors");
Bar.addMenuItem("Edit", "Cut", 1);
Bar.setMenuItemEnable("File", "nosuch", 1);
Bar.setMenuItemEnable("Edit", "Open", 1);
Bar.setMenuItemChecked("Edit", "Open", 1);
Bar.setMenuItemChecked("File", "nosuch", 1);
Bar.setMenuText("Edit", "Tools");
Bar.setMenuBitmapIndex("Edit", 1, 0, 1);
Bar.setMenuVisible("Edit", 1);
Bar.setMenuItemText("Edit", "Open", "Close");
Bar.setMenuItemText("File", "nosuch", "Close");
Bar.setMenuItemVisible("Edit", "Open", 1);
Bar.setMenuItemVisible("File", "nosuch", 1);
Bar.setMenuItemBitmap("Edit", "Open", 1);
Bar.setMenuItemBitmap("File", "nosuch", 1);
Bar.removeMenuItem("Edit", "Open");
Bar.removeMenuItem("File", "nosuch");
Bar.setMenuItemSubmenuState("Edit", "Open", 1);
Bar.setMenuItemSubmenuState("File", "Nope", 1);
Bar.addSubmenuItem("Edit", "Recent", "Last", 9);
Bar.addSubmenuItem("File", "Nope", "Last", 9);
Bar.addSubmenuItem("File", "Open", "Recent", 9);
Bar.clearSubmenuItems("Edit", "Recent");
Bar.clearSubmenuItems("File", "Nope");
Bar.clearSubmenuItems("File", "Open");
Bar.setSubmenuItemChecked("Edit", "Recent", "Last", 1);
Bar.setSubmenuItemChecked("File", "Nope", "Last", 1);
Bar.setSubmenuItemChecked("File", "Recent", "Last", 1);
Bar.setSubmenuItemChecked("File", "Open", "Last", 1);
echo("  clearMenuItems and removeMenu of an unknown menu say nothing");
Bar.clearMenuItems("Edit");
Bar.removeMenu("Edit");
Bar.removeMenu("99");

echo("found by id and by text in any case");
Bar.addMenuItem("12", "Save", 3, "ctrl s");
Bar.addMenuItem("fILE", "Close", 4, "", 2);
Bar.setMenuItemText("12", "1", "Open...");
Bar.setMenuItemEnable("file", "4", 0);
openFirst();
showRows("File");

echo("a tap on a row chooses it and closes the menu");
tapRow(2);
showRows("after choosing Save");
echo("a disabled row reports nothing");
openFirst();
tapRow(3);
showRows("after the disabled row");
echo("a tap outside closes with nothing chosen");
openFirst();
tap(300, 300);
showRows("after the outside tap");

echo("Return chooses the selected row, Escape nothing");
openFirst();
popupList().setSelectedRow(0);
testPostKey("down", "return", "", "");
showRows("after Return");
openFirst();
popupList().setSelectedRow(0);
testPostKey("down", "escape", "", "");
showRows("after Escape");

echo("separators and texts beginning with a dash are disabled");
Bar.clearMenuItems("File");
Bar.addMenuItem("File", "-", 1);
Bar.addMenuItem("File", "-x", 2);
Bar.addMenuItem("File", "-", 3, "ctrl d");
openFirst();
showRows("dashes");
tapRow(1);

echo("with the second of three items hidden, the second row is the third item");
Bar.clearMenuItems("File");
Bar.addMenuItem("File", "One", 1);
Bar.addMenuItem("File", "Two", 2);
Bar.addMenuItem("File", "Three", 3);
Bar.setMenuItemVisible("File", "Two", 0);
openFirst();
showRows("two rows");
tapRow(1);

echo("a menu whose items are all hidden opens nothing");
Bar.setMenuItemVisible("File", "One", 0);
Bar.setMenuItemVisible("File", "Three", 0);
openFirst();
showRows("all hidden");

echo("two menus of one name: the first wins, hidden or not");
Bar.addMenu("File", 13);
Bar.setMenuVisible("File", 0);
Bar.addMenuItem("file", "Hidden", 7);
openFirst();
showRows("the second File, now first on the bar");
Bar.setMenuVisible("12", 1);
Bar.setMenuItemVisible("12", "One", 1);
openFirst();
showRows("the first File again");
tap(300, 300);

echo("removeMenu empties the menu and keeps its title");
Bar.removeMenu("12");
openFirst();
showRows("emptied File");
echo("clearMenus takes every title off");
Bar.clearMenus();
openFirst();
showRows("no menus");
