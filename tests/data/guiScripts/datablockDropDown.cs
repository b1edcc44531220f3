// The 2D datablock drop-down: what it lists at registration, class filters
// with their subclasses, ids in the datablock set's order, the text shown,
// and refilling only through setFilter.

new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 12; };
datablock k2dSceneObjectDatablock(Zeta) { defaultConfig = ""; };
datablock k2dSceneObjectDatablock(Alpha) { defaultConfig = ""; };
datablock k2dCollisionMaterialDatablock(Mat) { defaultConfig = ""; };

function show(%label, %list)
{
   %line = %label @ ": size" SPC %list.size() SPC "text [" @ %list.getText() @ "] ids";
   for (%id = 1; %id <= %list.size(); %id++)
      %line = %line SPC %id @ "=" @ %list.getTextById(%id);
   echo(%line);
}

%list = new K2DDatablockDropDownCtrl();
echo("extent" SPC %list.extent SPC "filter" SPC %list.DatablockFilter);
show("new", %list);
echo("find Mat:" SPC %list.findText("Mat") SPC "find Zeta:" SPC %list.findText("Zeta"));

%list.setFilter("k2dCollisionMaterialDatablock");
show("material filter", %list);
%list.setFilter("k2dAnimationDatablock");
show("filter nothing derives from", %list);
%list.setFilter("K2DSCENEOBJECTDATABLOCK");
show("scene-object filter, any case", %list);
%list.setFilter("SimDataBlock");
show("base-class filter", %list);
%list.setFilter("k2dCollisionMaterialDatablock");
%list.setFilter();
show("no filter", %list);
%list.setFilter("Mat");
%list.setFilter("");
show("empty filter", %list);
echo("filter field" SPC %list.DatablockFilter);

// Writing the field alone does not refill; a new datablock waits for the
// next setFilter.
%list.DatablockFilter = "k2dCollisionMaterialDatablock";
datablock k2dCollisionMaterialDatablock(Beta) { defaultConfig = ""; };
show("after field write and a new datablock", %list);
%list.setFilter(%list.DatablockFilter);
show("refilled", %list);

// Image maps: the filter lists only them.
$pref::K2D::imageMapEchoErrors = false;
datablock k2dImageMapDatablock(MapB) { imageMode = "FULL"; preload = 0; };
datablock k2dImageMapDatablock(MapA) { imageMode = "FULL"; preload = 0; };
$pref::K2D::imageMapEchoErrors = true;
%list.setFilter("k2dImageMapDatablock");
show("image maps", %list);
%list.setFilter();
show("everything", %list);
%list.setFilter(1, 2);
%list.delete();
GuiDefaultProfile.delete();
