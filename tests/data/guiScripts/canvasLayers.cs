// The canvas's layers and script surface: content and dialogs by layer,
// popping by layer and by control, replacing the content, and the
// messages for unknown controls and cursors.

echo("empty content" SPC Canvas.getContent() SPC "mouse control" SPC Canvas.getMouseControl());

function LayerCtrl::onDialogPush(%this) { echo("  push" SPC %this.getName()); }
function LayerCtrl::onDialogPop(%this) { echo("  pop" SPC %this.getName()); }
function LayerCtrl::onSleep(%this) { echo("  sleep" SPC %this.getName()); }

function children()
{
   %list = "";
   for (%i = 0; %i < Canvas.getCount(); %i++)
      %list = %list SPC Canvas.getObject(%i).getName();
   echo("  children:" @ %list);
}

function where(%ctrl)
{
   echo("  " @ %ctrl.getName() SPC "in" SPC %ctrl.getGroup().getName() SPC "awake" SPC %ctrl.isAwake());
}

for (%i = 0; %i < 5; %i++)
   new GuiControl(getWord("Content Layer1A Layer0 Layer1B Other", %i)) { class = LayerCtrl; };

Canvas.setContent(Content);
echo("content" SPC (Canvas.getContent() == Content.getId()) SPC "extent" SPC Content.extent);
Canvas.pushDialog(Layer1A, 1);
Canvas.pushDialog(Layer0);
Canvas.pushDialog(Layer1B, 1);
children();

echo("popLayer(5)");
Canvas.popLayer(5);
children();
echo("popLayer(1)");
Canvas.popLayer(1);
children();
where(Layer1B);

echo("setContent(Other)");
Canvas.setContent(Other);
children();
where(Content);
where(Layer0);
where(Layer1A);

echo("popDialog(Layer1A)");
Canvas.popDialog(Layer1A);
children();
echo("popDialog() with no dialog left");
Canvas.popDialog();
children();
where(Other);

echo("unknown handles");
Canvas.setContent(NoSuch);
Canvas.pushDialog(NoSuch);
Canvas.popDialog(NoSuch);
Canvas.setCursor(NoSuch);
Canvas.setContent("");
Canvas.setCursor("");

echo("cursor");
Canvas.setCursorPos("12 34");
echo("  " @ Canvas.getCursorPos());
Canvas.setCursorPos(5, 6);
echo("  " @ Canvas.getCursorPos());
echo("  on" SPC Canvas.isCursorOn());
Canvas.cursorOff();
echo("  on" SPC Canvas.isCursorOn());

echo("input active" SPC Canvas.getProcessInputEventActive());
Canvas.setProcessInputEventActive(false);
echo("input active" SPC Canvas.getProcessInputEventActive());
Canvas.setProcessInputEventActive(true);
echo("input active" SPC Canvas.getProcessInputEventActive());

