// The tool widgets from script: the graph's data and errors, the filter's
// knots, the control-class list's look-ups, and the usage texts of the
// graph, filter and image list methods.

new GuiControlProfile(ToolWidgetProfile) { fontType = "DejaVu Sans"; fontSize = 12; modal = true; };

echo("graph");
%g = new GuiGraphCtrl(Graph) { profile = ToolWidgetProfile; extent = "200 105"; };
echo("  new" SPC %g.getDatum(0, 0) SPC %g.getDatum(5, 199));
%g.addDatum(0, 50);
echo("  after 50" SPC %g.getDatum(0, 0) SPC %g.getDatum(0, 1));
for (%i = 1; %i <= 201; %i++)
   %g.addDatum(1, %i);
echo("  after 201 data" SPC %g.getDatum(1, 0) SPC %g.getDatum(1, 199));
echo("  sample 200" SPC %g.getDatum(0, 200));
echo("  plot 6" SPC %g.getDatum(6, 0));
%g.addDatum(6, 1);
%g.matchScale(1, 9);
$counter = 12;
%g.addAutoPlot(2, "$counter", 1000);
echo("  auto plot variable [" @ $counter @ "]");
%g.removeAutoPlot(2);
%g.setGraphType(0, "fIlLeD");
%g.setGraphType(0, "Area");

echo("filter");
%f = new GuiFilterCtrl(Flt) { profile = ToolWidgetProfile; extent = "104 104"; };
echo("  new [" @ %f.getValue() @ "] controlPoints" SPC %f.controlPoints);
echo("  filter field [" @ %f.filter @ "]");
%f.setValue("0 1 0");
echo("  0 1 0 [" @ %f.getValue() @ "] controlPoints" SPC %f.controlPoints);
%f.setValue(0.25, 0.5, 1);
echo("  three texts [" @ %f.getValue() @ "]");
%f.setValue("2 -1");
echo("  unchecked [" @ %f.getValue() @ "]");
%f.filter = "0.1 0.2";
echo("  written field [" @ %f.getValue() @ "]");
%f.identity();
echo("  identity [" @ %f.getValue() @ "]");

echo("control classes");
%c = new GuiControlListPopUp(Classes);
echo("  GuiControl" SPC %c.findText("GuiControl") SPC "GuiMenuBar" SPC %c.findText("GuiMenuBar") SPC "GuiSeparatorCtrl" SPC %c.findText("GuiSeparatorCtrl"));
echo("  GuiCanvas" SPC %c.findText("GuiCanvas") SPC "GuiInputCtrl" SPC %c.findText("GuiInputCtrl") SPC "GuiImageList" SPC %c.findText("GuiImageList") SPC "PreferencesManager" SPC %c.findText("PreferencesManager") SPC "GuiEffectCanvas" SPC %c.findText("GuiEffectCanvas"));
echo("  isMemberOf GuiPopUpMenuCtrl" SPC %c.isMemberOfClass("GuiPopUpMenuCtrl"));

echo("separator");
%s = new GuiSeparatorCtrl();
echo("  extent" SPC %s.extent SPC "Type" SPC %s.Type SPC "BorderMargin" SPC %s.BorderMargin SPC "Invisible" SPC %s.Invisible SPC "LeftMargin" SPC %s.LeftMargin SPC "Caption [" @ %s.Caption @ "]");

echo("usage texts");
%g.addDatum(0);
%g.getDatum(0);
%g.addAutoPlot(0, "$x");
%g.removeAutoPlot();
%g.setGraphType(0);
%g.matchScale();
%g.matchScale(0, 1, 2, 3, 4, 5, 6);
%f.getValue(1);
%f.setValue();
%f.identity(1);
%l = new GuiImageList();
%l.getImage();
%l.clear(1);
%l.count(1);
%l.remove();
%l.getIndex();
%l.insert();

%g.delete();
%f.delete();
%c.delete();
%s.delete();
%l.delete();
