// Scripts deleting parts of an open drop-down list. The drop-down holds its
// popup's three controls (background, scroll control, list) through
// references that clear when a control is deleted elsewhere: a later close
// has no list to take a row from (an "onCancel" close), deletes only what is
// left, once each, and runs the command once. Deleting an open drop-down, or
// the control holding it, closes it at the start of its removal, while its
// script namespace still answers: "onCancel" and the command run once, and
// may delete the drop-down and its parent again.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("drop-down parts"));
new GuiControlProfile(DropProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(Screen) { profile = DropProfile; extent = "480 320"; };
Canvas.setContent(Screen);

function GuiPopUpMenuCtrl::onSelect(%this, %id, %text) { echo("  " @ %this.getName() SPC "onSelect" SPC %id SPC %text); }
function GuiPopUpMenuCtrl::onCancel(%this) { echo("  " @ %this.getName() SPC "onCancel"); }
function GuiPopUpMenuCtrlEx::onSelect(%this, %id, %text) { echo("  " @ %this.getName() SPC "onSelect" SPC %id SPC %text); }
function GuiPopUpMenuCtrlEx::onCancel(%this) { echo("  " @ %this.getName() SPC "onCancel"); }

// A drop-down of two entries, the second chosen when %chosen is set.
function makeDrop(%class, %name, %chosen)
{
   %d = new (%class)(%name) { profile = DropProfile; position = "100 100"; extent = "120 20"; command = "echo(\"  command of\" SPC $ThisDrop);"; };
   $ThisDrop = %name;
   Screen.add(%d);
   %d.add("zero", 10);
   %d.add("one", 11);
   if (%chosen && %class $= "GuiPopUpMenuCtrl")
      %d.setSelected(11, false);
   else if (%chosen)
      %d.setSelected(11);
   return %d;
}

// The popup's parts: background, scroll control, list.
function popupPart(%which)
{
   %bg = Canvas.getObject(Canvas.getCount() - 1);
   if (%which $= "background")
      return %bg;
   %scroll = %bg.getObject(0);
   if (%which $= "scroll")
      return %scroll;
   return %scroll.getObject(0);
}

function tryPart(%class, %part)
{
   echo(%class SPC "with its" SPC %part SPC "deleted");
   %d = makeDrop(%class, "Drop", true);
   %d.forceOnAction();
   echo("  open: layers" SPC Canvas.getCount());
   popupPart(%part).delete();
   echo("  after the delete: layers" SPC Canvas.getCount());
   %d.forceClose();
   echo("  closed: layers" SPC Canvas.getCount() SPC "selected" SPC %d.getSelected() SPC "text [" @ %d.getText() @ "]");
   %d.forceClose();
   echo("  a second close changes nothing: layers" SPC Canvas.getCount());
   %d.delete();
}

$classes = "GuiPopUpMenuCtrl GuiPopUpMenuCtrlEx";
for (%c = 0; %c < 2; %c++)
   for (%p = 0; %p < 3; %p++)
      tryPart(getWord($classes, %c), getWord("background scroll list", %p));

for (%c = 0; %c < 2; %c++)
{
   %class = getWord($classes, %c);
   echo(%class SPC "deleted while open");
   %d = makeDrop(%class, "Doomed", false);
   %d.forceOnAction();
   echo("  open: layers" SPC Canvas.getCount());
   %d.delete();
   echo("  deleted: layers" SPC Canvas.getCount() SPC "exists" SPC isObject(Doomed));
}

// Deleted while open, by itself or with the control holding it, with an
// onCancel and a command that delete the drop-down and that control again.
function Razed::onCancel(%this) { echo("  Razed onCancel deletes it and its parent"); %this.delete(); Holder.delete(); }
for (%c = 0; %c < 2; %c++)
   for (%w = 0; %w < 2; %w++)
   {
      %class = getWord($classes, %c);
      %what = getWord("Razed Holder", %w);
      echo(%class SPC "open while" SPC %what SPC "is deleted");
      Screen.add(new GuiControl(Holder) { profile = DropProfile; extent = "480 320"; });
      %d = new (%class)(Razed) { profile = DropProfile; position = "100 100"; extent = "120 20";
                                 command = "echo(\"  command of Razed\"); Razed.delete(); if (isObject(Holder)) Holder.delete();"; };
      Holder.add(%d);
      %d.add("zero", 10);
      %d.forceOnAction();
      echo("  open: layers" SPC Canvas.getCount());
      %what.delete();
      echo("  deleted: layers" SPC Canvas.getCount() SPC "drop-down" SPC isObject(Razed) SPC "parent" SPC isObject(Holder) SPC "screen children" SPC Screen.getCount());
   }

echo("a drop-down whose background is deleted by its own onSelect");
function Self::onSelect(%this, %id, %text) { echo("  Self onSelect" SPC %id); popupPart("background").delete(); }
%d = makeDrop("GuiPopUpMenuCtrl", "Self", true);
%d.forceOnAction();
%d.forceClose();
echo("  closed: layers" SPC Canvas.getCount());
%d.delete();
quit();
