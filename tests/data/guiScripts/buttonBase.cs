// The shared button behaviour from script: captions, toggles bound to a
// variable, radio groups among siblings, setStateOn and setValue on
// inactive and push buttons, accelerators and the usage texts.

function Clicky::onClick(%this) { echo("  onClick" SPC %this.getName() SPC "value" SPC %this.getValue()); }

echo("captions");
new GuiButtonBaseCtrl(Base);
new GuiButtonCtrl(Push);
echo("  base [" @ Base.getText() @ "] push [" @ Push.getText() @ "] active" SPC Base.isActive() SPC Push.isActive());
echo("  extent base" SPC Base.extent SPC "push" SPC Push.extent SPC "type" SPC Base.buttonType SPC "group" SPC Base.groupNum);
$interned = "ok";
Push.setText("OK");
echo("  after \"ok\" was interned: [" @ Push.getText() @ "]");
Push.text = "Cancel";
echo("  field [" @ Push.getText() @ "]");

echo("toggle bound to $t");
$t = 1;
new GuiControl(Root) { extent = "480 480"; };
new GuiButtonCtrl(Flip) { class = Clicky; buttonType = "ToggleButton"; variable = "$t"; };
Root.add(Flip);
Canvas.setContent(Root);
echo("  at wake" SPC Flip.getValue());
Flip.performClick();
echo("  $t" SPC $t);
Flip.performClick();
echo("  $t" SPC $t);

echo("radio groups");
new GuiControl(Other) {};
Root.add(Other);
for (%i = 0; %i < 3; %i++)
   Root.add(new GuiButtonCtrl("R" @ %i) { buttonType = "RadioButton"; groupNum = 1; });
Root.add(new GuiButtonCtrl(G2) { buttonType = "RadioButton"; groupNum = 2; });
Root.add(new GuiButtonCtrl(PushSib) { groupNum = 1; });
Root.add(new GuiButtonCtrl(ToggleSib) { buttonType = "ToggleButton"; groupNum = 1; });
Other.add(new GuiButtonCtrl(Far) { buttonType = "RadioButton"; groupNum = 1; });
Root.add(new GuiButtonCtrl(D0) { buttonType = "RadioButton"; });
Root.add(new GuiButtonCtrl(D1) { buttonType = "RadioButton"; });
function states()
{
   %s = "";
   %names = "R0 R1 R2 G2 PushSib ToggleSib Far D0 D1";
   for (%i = 0; %i < getWordCount(%names); %i++)
   {
      %n = getWord(%names, %i);
      %s = %s SPC %n @ "=" @ %n.getValue();
   }
   echo(" " @ %s);
}
for (%i = 0; %i < 6; %i++)
   getWord("R0 R2 G2 PushSib ToggleSib Far", %i).setValue(1);
states();
R1.performClick();
states();
D0.performClick();
D1.performClick();
states();

echo("setStateOn");
Flip.setValue(0);
Flip.setActive(false);
Flip.setStateOn(true);
echo("  inactive toggle" SPC Flip.getValue() SPC "$t" SPC $t);
Flip.setValue(1);
echo("  setValue on the inactive toggle" SPC Flip.getValue() SPC "$t" SPC $t);
Flip.setActive(true);
Flip.setStateOn(false);
echo("  setStateOn(false)" SPC Flip.getValue() SPC "$t" SPC $t SPC "(the variable stays)");
PushSib.setValue(0);
PushSib.setStateOn(true);
echo("  push button" SPC PushSib.getValue());
R0.setStateOn(true);
states();

echo("accelerator space");
function Accel::onClick(%this) { echo("  Accel onClick"); }
new GuiControl(AccelScreen) { new GuiButtonCtrl(AccelButton) { class = Accel; accelerator = "space"; }; };
Canvas.setContent(AccelScreen);
testPostKey("down", "space", "", " ");
echo("  pressed, no click yet");
testPostKey("up", "space", "", " ");

echo("usage texts");
for (%i = 0; %i < 6; %i++)
   eval("Push." @ getWord("performClick setText setTextID getText setStateOn setDepressed", %i) @ "(1, 2, 3);");
