// Scripts that run while a frame is drawn may delete the control drawing,
// its holder, the whole content or (for a scene window) the scene. The
// deletion happens at once; the frame goes on with what is left, and the
// next frames draw what remains.
//
// The scripts: a colour picker's command (its selector moved, with
// "ActionOnMove" set, runs it as it draws), a markup text's "onResize" (its
// text changed by the command of a picker drawn before it) and a scene's
// "onUpdateScene" (raised as a scene window draws it).

new GuiControlProfile(DrawProfile) {
   fontType = "DejaVu Sans"; fontSize = 12; modal = true; opaque = true;
   fillColor = "0 0 255 255"; bitmap = "none"; borderThickness = 0;
};
new GuiControl(Screen) { profile = DrawProfile; extent = "480 480"; };
Canvas.setContent(Screen);
testRunFrames(1, 16);

function gone(%what, %name)
{
   echo(%what @ ":" SPC (isObject(%name) ? "still there" : "deleted"));
}

function deleteNow(%name)
{
   echo("  deleting" SPC %name.getName());
   %name.delete();
}

// Holder (at 0 0) holds a picker whose command runs %command as it draws,
// then %after (a text making more) and a label, all drawn in one frame.
function pickerCase(%what, %command, %victim, %after)
{
   Screen.add(new GuiControl(Holder) { profile = DrawProfile; position = "0 0"; extent = "300 300"; });
   Holder.add(new GuiColorPickerCtrl(Picker) { profile = DrawProfile; position = "10 10"; extent = "100 40";
      displayMode = "HorizColor"; actionOnMove = true; command = %command; });
   if (%after !$= "")
      eval(%after);
   Holder.add(new GuiTextCtrl(HolderLabel) { profile = DrawProfile; position = "10 200"; extent = "100 20"; text = "label"; });
   testRunFrames(1, 16);
   Picker.setSelectorPos("30 20");
   testRunFrames(2, 16);
   gone(%what, %victim);
   if (isObject(Holder))
      Holder.delete();
}

pickerCase("colour picker, command deleting itself", "deleteNow(Picker);", Picker);
pickerCase("colour picker, command deleting its holder", "deleteNow(Holder);", Holder);
pickerCase("colour picker, command deleting the label drawn after it", "deleteNow(HolderLabel);", HolderLabel);
pickerCase("colour picker, command adding a control to its holder",
           "Holder.add(new GuiTextCtrl(Added) { profile = DrawProfile; position = \"10 100\"; extent = \"50 20\"; text = \"new\"; }); echo(\"  added\" SPC Holder.getCount());",
           Picker);
if (isObject(Added))
   Added.delete();

// The markup text is drawn after the picker whose command changes it, so
// it lays out again as it draws, and its "onResize" deletes the holder.
function Markup::onResize(%this, %width, %height)
{
   if ($Markup::armed)
      deleteNow(Holder);
}
$Markup::armed = false;
pickerCase("markup text, onResize as it draws", "$Markup::armed = true; Markup.setText(\"one\\ntwo\\nthree\");", Holder,
           "Holder.add(new GuiMLTextCtrl(Markup) { profile = DrawProfile; position = \"10 60\"; extent = \"200 20\"; });");

// The content itself: the canvas draws on with the layers left.
Canvas.pushDialog(new GuiControl(Dialog) { profile = DrawProfile; position = "0 0"; extent = "100 100"; });
pickerCase("colour picker, command deleting the content", "deleteNow(Screen);", Screen);
gone("  the dialog above it", Dialog);
Canvas.setContent(new GuiControl(Screen) { profile = DrawProfile; extent = "480 480"; });
Canvas.popDialog(Dialog);
Dialog.delete();

// A scene window in Holder raises the scene's "onUpdateScene" as it draws.
new k2dSceneGraph(DrawScene) { UseUpdateCallback = true; };
function DrawScene::onUpdateScene(%this)
{
   if ($Scene::victim !$= "")
      deleteNow($Scene::victim);
   $Scene::victim = "";
}
function sceneCase(%what, %victim)
{
   if (!isObject(DrawScene))
      new k2dSceneGraph(DrawScene) { UseUpdateCallback = true; };
   Screen.add(new GuiControl(Holder) { profile = DrawProfile; position = "0 0"; extent = "300 300"; });
   Holder.add(new k2dSceneWindow(SceneView) { profile = DrawProfile; position = "10 10"; extent = "200 150"; });
   SceneView.add(new GuiTextCtrl(SceneLabel) { profile = DrawProfile; position = "10 10"; extent = "50 20"; text = "over"; });
   Holder.add(new GuiTextCtrl(HolderLabel) { profile = DrawProfile; position = "10 200"; extent = "100 20"; text = "label"; });
   SceneView.setSceneGraph(DrawScene);
   testRunFrames(1, 16);
   $Scene::victim = %victim;
   testRunFrames(2, 16);
   gone(%what, %victim);
   if (isObject(Holder))
      Holder.delete();
}
sceneCase("scene window, onUpdateScene deleting it", SceneView);
sceneCase("scene window, onUpdateScene deleting its holder", Holder);
sceneCase("scene window, onUpdateScene deleting the scene", DrawScene);

testRunFrames(1, 16);
echo("the content is still there:" SPC isObject(Screen) SPC Screen.getCount());
