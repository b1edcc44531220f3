// The form from script: its menu bar, the one-content rule, captions and
// "onResize".

function Form::onResize(%this) { echo("  onResize" SPC %this.extent); }

new GuiControlProfile(GuiFormMenuBarProfile) {};
new GuiControl(Root) {};
Canvas.setContent(Root);

echo("defaults");
new GuiFormCtrl(Plain) {};
echo("  [" @ Plain.Caption @ "] [" @ Plain.ContentLibrary @ "] [" @ Plain.Content @ "]" SPC Plain.Movable SPC Plain.HasMenu SPC Plain.minExtent SPC Plain.getMenuID());

echo("a form with a menu");
new GuiFormCtrl(Menu) { HasMenu = 1; };
%bar = Menu.getObject(0);
echo("  menu id matches" SPC (Menu.getMenuID() == %bar.getId()) SPC "children" SPC Menu.getCount() SPC "unnamed [" @ %bar.getName() @ "]");
echo("  class" SPC %bar.getClassName() SPC "namespace class" SPC %bar.class SPC "profile" SPC %bar.profile);
echo("  sizing" SPC %bar.horizSizing SPC %bar.vertSizing SPC "bounds" SPC %bar.position SPC %bar.extent SPC "min" SPC %bar.minExtent SPC "canSave" SPC %bar.canSave);

echo("one content besides the menu bar");
Root.add(Menu);
new GuiFormCtrl(Inner) {};
Menu.add(Inner);
new GuiControl(Second) {};
Menu.add(Second);
echo("  inner in" SPC Inner.getGroup().getName() SPC "canSave" SPC Inner.canSave SPC "second in" SPC Second.getGroup().getName());
Root.add(Plain);
new GuiControl(Content) {};
Plain.add(Content);
echo("  content canSave" SPC Content.canSave);

echo("setCaption");
Plain.setCaption("New Caption");
echo("  " @ Plain.Caption);
