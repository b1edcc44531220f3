// A drop-down whose "onCancel" opens it again. The close that runs
// "onCancel" is already under way (or the drop-down is being deleted), so
// the opening asked for from it does nothing: no second popup is pushed,
// none is left behind on the canvas, and no script runs on a deleted
// drop-down. Both kinds of drop-down, closed by deleting them and by
// forceClose; a later change of screen finds no popup layer either. Last,
// an opening asked for by a script that the opening itself runs (the text
// edit losing the key focus to the popup's list) does nothing either.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("t"));
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Screen) { profile = P; extent = "480 480"; };
Canvas.setContent(Screen);

function RE::onCancel(%this)
{
   echo("  onCancel, reopening:" SPC $reopen);
   if ($reopen)
      %this.forceOnAction();
}

function makeDrop(%class)
{
   Screen.add(new (%class)(RE) { profile = P; position = "100 100"; extent = "120 20"; });
   RE.add("one", 1);
}

$classes = "GuiPopUpMenuCtrl GuiPopUpMenuCtrlEx";
for (%c = 0; %c < 2; %c++)
{
   %class = getWord($classes, %c);

   echo(%class SPC "deleted while open");
   makeDrop(%class);
   $reopen = true;
   RE.forceOnAction();
   echo("  open: layers " @ Canvas.getCount());
   RE.delete();
   echo("  layers " @ Canvas.getCount() SPC "drop-down" SPC isObject(RE));

   echo(%class SPC "closed by forceClose");
   makeDrop(%class);
   RE.forceOnAction();
   RE.forceClose();
   echo("  layers " @ Canvas.getCount());
   $reopen = false;
   RE.forceClose();
   echo("  layers " @ Canvas.getCount());
   new GuiControl(Other) { profile = P; extent = "480 480"; };
   Canvas.setContent(Other);
   echo("  another screen: layers " @ Canvas.getCount());
   Canvas.setContent(Screen);
   Other.delete();
   RE.delete();

   echo(%class SPC "opened again by its opening's scripts");
   makeDrop(%class);
   Screen.add(new GuiTextEditCtrl(Edit) { profile = P; position = "300 100"; extent = "100 20";
                                          validate = "if ($openAgain) { $openAgain = false; echo(\"  validate opens it again\"); RE.forceOnAction(); }"; });
   Edit.setFirstResponder();
   $openAgain = true;
   RE.forceOnAction();
   echo("  open: layers " @ Canvas.getCount());
   RE.forceClose();
   echo("  closed: layers " @ Canvas.getCount());
   Edit.delete();
   RE.delete();
}
quit();
