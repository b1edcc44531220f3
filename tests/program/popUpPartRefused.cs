// A drop-down whose popup controls' "onAdd" scripts delete them, or the
// drop-down, while it opens. A control that fails to register goes with
// nothing left of it; the popup opens with the controls that are left (or
// not at all), closes once and leaves no layer behind; a drop-down deleted
// while its popup registers is not touched again.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("t"));
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Screen) { profile = P; extent = "480 480"; };
Canvas.setContent(Screen);

// $refuse names the class whose next new control deletes $victim ("self"
// for itself) in its onAdd.
function refuse(%this, %class)
{
   if ($refuse !$= %class)
      return;
   $refuse = "";
   echo("  " @ %class SPC "onAdd deletes" SPC $victim);
   if ($victim $= "self")
      %this.delete();
   else
      $victim.delete();
}
function GuiScrollCtrl::onAdd(%this) { refuse(%this, "GuiScrollCtrl"); }
function GuiTextListCtrl::onAdd(%this) { refuse(%this, "GuiTextListCtrl"); }
function GuiControl::onAdd(%this) { refuse(%this, "GuiControl"); }
function RE::onCancel(%this) { echo("  onCancel"); }

$classes = "GuiPopUpMenuCtrl GuiPopUpMenuCtrlEx";
for (%c = 0; %c < 2; %c++)
   for (%p = 0; %p < 4; %p++)
   {
      %class = getWord($classes, %c);
      %part = getWord("GuiScrollCtrl GuiTextListCtrl GuiControl GuiScrollCtrl", %p);
      $victim = %p < 3 ? "self" : "RE";
      echo(%class SPC "opened while" SPC %part SPC "deletes" SPC $victim);
      Screen.add(new (%class)(RE) { profile = P; position = "100 100"; extent = "120 20"; });
      RE.add("one", 1);
      $refuse = %part;
      RE.forceOnAction();
      echo("  opened: layers " @ Canvas.getCount() SPC "drop-down" SPC isObject(RE));
      if (isObject(RE))
      {
         RE.forceClose();
         echo("  closed: layers " @ Canvas.getCount());
         RE.delete();
      }
   }
quit();
