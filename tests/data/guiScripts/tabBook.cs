// The tab book from script: pages added and named, selection by index and
// by caption, removal of the active page, and children that are not pages.

function Book::onTabSelected(%this, %text) { echo("  onTabSelected" SPC %text); }

function shown()
{
   %line = "  pages:";
   for (%i = 0; %i < Book.getCount(); %i++)
      %line = %line SPC Book.getObject(%i).text @ "=" @ Book.getObject(%i).isVisible();
   echo(%line);
}

new GuiControlProfile(GuiTabPageProfile) {};
new GuiControl(Root) {};
Canvas.setContent(Root);
new GuiTabBookCtrl(Book) {};
Root.add(Book);
echo("defaults" SPC Book.TabPosition SPC Book.TabHeight SPC Book.TabMargin SPC Book.MinTabWidth SPC Book.extent);

echo("addPage");
Book.addPage();
%first = Book.getObject(0);
%name = "TabBookPage" @ Book.getId() @ "_" @ %first.getId();
echo("  named" SPC (%first.getName() $= %name) SPC "profile" SPC %first.profile);
%first.setText("First");
%second = new GuiTabPageCtrl(SecondPage) { text = "Second"; };
Book.add(%second);
%third = new GuiTabPageCtrl(second) { text = "Third"; };
Book.add(%third);
shown();

echo("selectPage of the active page announces again");
Book.selectPage(2);
echo("selectPage 0");
Book.selectPage(0);
shown();
echo("selectPage with the count or -1 changes nothing");
Book.selectPage(3);
Book.selectPage(-1);
shown();
echo("selectPageName matches the caption, not the object name");
Book.selectPageName("second");
shown();
echo("selectPageName with no match hides every page");
Book.selectPageName("nothing");
shown();

echo("a plain control goes into the active page");
Book.selectPage(1);
%plain = new GuiControl(Plain) {};
Book.add(%plain);
echo("  in" SPC %plain.getGroup().text SPC "book children" SPC Book.getCount());

echo("removing the active page");
%second.delete();
shown();
echo("  the first page is active but hidden; selectPage(0) shows it");
Book.selectPage(0);
shown();

echo("with no page a plain control goes to the book's parent");
%first.delete();
%third.delete();
%orphan = new GuiControl(Orphan) {};
Book.add(%orphan);
echo("  in" SPC %orphan.getGroup().getName());
