// The simple controls from script: every class made by name with its
// fields' defaults, the usage texts and argument limits of their methods,
// the modifier bits of the mouse-event control, and script values.

echo("defaults");
%b = new GuiBitmapCtrl();
echo("  bitmap [" @ %b.bitmap @ "] wrap" SPC %b.wrap SPC "useSourceRect" SPC %b.useSourceRect SPC "sourceRect" SPC %b.sourceRect SPC "active" SPC %b.isActive());
%f = new GuiFadeinBitmapCtrl();
echo("  fadein" SPC %f.fadeinTime SPC %f.waitTime SPC %f.fadeoutTime SPC "done" SPC %f.done);
%c = new GuiChunkedBitmapCtrl();
echo("  chunked [" @ %c.bitmap @ "] useVariable" SPC %c.useVariable SPC "tile" SPC %c.tile);
%bg = new GuiBackgroundCtrl();
echo("  background isContainer" SPC %bg.isContainer);
%avi = new GuiAviBitmapCtrl();
echo("  avi done" SPC %avi.done);
%s = new GuiSliderCtrl();
echo("  slider range" SPC %s.range SPC "ticks" SPC %s.ticks SPC "value" SPC %s.value SPC "active" SPC %s.isActive());
%p = new GuiColorPickerCtrl();
echo("  picker" SPC %p.BaseColor SPC "/" SPC %p.PickColor SPC "/" SPC %p.SelectorGap SPC %p.DisplayMode SPC %p.ActionOnMove SPC "extent" SPC %p.extent SPC "active" SPC %p.isActive());
%pr = new GuiProgressCtrl();
echo("  progress" SPC %pr.getValue() SPC "active" SPC %pr.isActive());
%m = new GuiMouseEventCtrl();
echo("  mouse lockMouse" SPC %m.lockMouse SPC "active" SPC %m.isActive());
%i = new GuiInputCtrl();
echo("  input active" SPC %i.isActive());
%v = new GuiBitmapBorderCtrl();
echo("  border" SPC %v.getClassName());

echo("modifier bits");
echo(" " SPC $EventModifier::LSHIFT SPC $EventModifier::RSHIFT SPC $EventModifier::SHIFT SPC $EventModifier::LCTRL SPC $EventModifier::RCTRL SPC $EventModifier::CTRL SPC $EventModifier::LALT SPC $EventModifier::RALT SPC $EventModifier::ALT);

echo("progress values");
for (%k = 0; %k < 5; %k++)
{
   %t = getWord("1.7 -3 abc nan 0.5", %k);
   %pr.setValue(%t);
   echo("  " @ %t SPC "->" SPC %pr.getValue());
}

echo("picker values");
%p.setValue("0.5 0.25 0 1");
echo("  " @ %p.getValue());
%p.setValue("0.75");
echo("  " @ %p.getValue());
%p.DisplayMode = "Dropper";
echo("  mode" SPC %p.DisplayMode SPC "value" SPC %p.getValue());
%p.DisplayMode = "VertAlpha";
echo("  mode" SPC %p.DisplayMode);
%p.setSelectorPos("500 500");
echo("  500 500 ->" SPC %p.getSelectorPos());
%p.setSelectorPos("-5 -5");
echo("  -5 -5 ->" SPC %p.getSelectorPos());
%p.setSelectorPos("20 10");
echo("  20 10 ->" SPC %p.getSelectorPos());
%p.DisplayMode = "Dropper";
%p.setSelectorPos("500 500");
echo("  dropper 500 500 ->" SPC %p.getSelectorPos());
%p.setSelectorPos("-5 -5");
echo("  dropper -5 -5 ->" SPC %p.getSelectorPos());

echo("slider values");
function sliderAlt() { echo("  AltCommand" SPC $ThisControl.getValue()); }
%s.altCommand = "sliderAlt();";
%s.setValue(2);
%s.setValue(-1);
%s.setValue(0.25);

echo("usage texts");
%b.setValue(1);
%b.setBitmap();
%c.setBitmap();
%s.getValue(1);
%p.getSelectorPos(1);
%p.setSelectorPos();
%p.updateColor(1);

for (%k = 0; %k < 11; %k++)
   getWord(%b SPC %f SPC %c SPC %bg SPC %avi SPC %s SPC %p SPC %pr SPC %m SPC %i SPC %v, %k).delete();
