// The particle curve editor from script: sorted insertion, refused and
// replaced duplicates, automatic maxima, the queries and their errors, and
// the pointer (a frame is drawn before each press: hit tests use the nuts
// of the last frame; the pointer leaves between presses that must not
// make a double press).

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 12; fontColor = "0 0 0"; };
new GuiControlProfile(GraphProfile) { modal = true; opaque = false; border = 0; fontType = "DejaVu Sans"; fontSize = 12; fillColor = "255 255 192"; borderColor = "0 0 255"; fontColor = "0 0 0"; };

function Graph::onPlotPointInserted(%this, %plot, %point) { echo("  onPlotPointInserted" SPC %plot SPC "[" @ %point @ "]"); }
function Graph::onPlotPointRemoved(%this, %plot, %index, %point) { echo("  onPlotPointRemoved" SPC %plot SPC %index SPC "[" @ %point @ "]"); }
function Graph::onPlotPointAdded(%this, %plot, %point, %index) { echo("  onPlotPointAdded" SPC %plot SPC "[" @ %point @ "]" SPC %index); }
function Graph::onPlotPointChangedUp(%this, %plot, %point, %pressed, %index) { echo("  onPlotPointChangedUp" SPC %plot SPC "[" @ %point @ "]" SPC %pressed SPC %index); }
function Graph::onPlotPointChangedMove(%this, %plot, %point, %index) { echo("  onPlotPointChangedMove" SPC %plot SPC "[" @ %point @ "]" SPC %index); }
function Graph::onPlotPointSelected(%this, %index) { echo("  onPlotPointSelected" SPC %index); }
function Graph::onPlotPointSelectedMouseDown(%this, %index) { echo("  onPlotPointSelectedMouseDown" SPC %index); }
function Graph::onSetSelected(%this, %plot) { echo("  onSetSelected" SPC %plot); }
function Graph::onMouseDragged(%this, %point) { echo("  onMouseDragged [" @ %point @ "]"); }
function Graph::onMouseMove(%this, %point) { echo("  onMouseMove [" @ %point @ "]"); }

function points(%g, %plot)
{
   %line = "";
   for (%i = 0; %g.isExistingPoint(%plot, %i); %i++)
      %line = %line @ " (" @ %g.getPlotPoint(%plot, %i) @ ")";
   return %line;
}

echo("sorted insertion");
%g = new GuiParticleGraphCtrl(Graph) { profile = GraphProfile; position = "0 0"; extent = "200 100"; };
echo("  add 0.8:" SPC %g.addPlotPoint(0, 0.8, 10));
echo("  add 0.2:" SPC %g.addPlotPoint(0, 0.2, 10));
echo("  add 0.5:" SPC %g.addPlotPoint(0, 0.5, 10));
echo("  points" @ points(%g, 0));
echo("  again 0.5:" SPC %g.addPlotPoint(0, 0.5, 10));
%g.setAutoRemove(1);
echo("  again 0.5 with auto remove:" SPC %g.addPlotPoint(0, 0.5, 20));
%g.setAutoRemove(0);
echo("  points" @ points(%g, 0));

echo("ranges");
echo("  add (2, 80) clamped:" SPC %g.addPlotPoint(1, 2, 80) SPC "point" SPC %g.getPlotPoint(1, 0) SPC "max" SPC %g.getGraphMax(1));
%g.clearGraph(1);
%g.setAutoGraphMax(1);
echo("  add (2, 80) auto max:" SPC %g.addPlotPoint(1, 2, 80) SPC "point" SPC %g.getPlotPoint(1, 0) SPC "max" SPC %g.getGraphMax(1));
%g.setAutoGraphMax(0);
echo("  colour" SPC %g.getGraphColor(0) SPC "/" SPC %g.getGraphColor(31) SPC "min" SPC %g.getGraphMin(0) SPC "max" SPC %g.getGraphMax(0));
%g.setGraphMin(2, -1, -2);
%g.setGraphMaxX(2, 3);
%g.setGraphMaxY(2, 4);
%g.setGraphMinY(2, -5);
echo("  plot 2 min" SPC %g.getGraphMin(2) SPC "max" SPC %g.getGraphMax(2));
%g.setGraphName(3, "Speed");
echo("  name [" @ %g.getGraphName(3) @ "] unnamed [" @ %g.getGraphName(4) @ "]");
%long = "";
for (%i = 0; %i < 10; %i++)
   %long = %long @ "0123456789";
%g.setGraphName(4, %long);
echo("  long name cut to" SPC strlen(%g.getGraphName(4)));

echo("queries");
echo("  point 3 of 3 [" @ %g.getPlotPoint(0, 3) @ "] exists -1:" SPC %g.isExistingPoint(0, -1) SPC "2:" SPC %g.isExistingPoint(0, 2));
echo("  exists 201:" SPC %g.isExistingPoint(0, 201));
echo("  point 201 [" @ %g.getPlotPoint(0, 201) @ "]");
echo("  index (0.5, 20.0005):" SPC %g.getPlotIndex(0, 0.5, 20.0005) SPC "(0.5, 20.002):" SPC %g.getPlotIndex(0, 0.5, 20.002) SPC "(0.2009, 10):" SPC %g.getPlotIndex(0, 0.2009, 10));
echo("  invalid plot add:" SPC %g.addPlotPoint(32, 0, 0));
echo("  invalid plot change:" SPC %g.changePlotPoint(-1, 0, 0, 0));
echo("  invalid plot getters [" @ %g.getGraphColor(40) @ "][" @ %g.getGraphMin(32) @ "][" @ %g.getGraphMax(-1) @ "][" @ %g.getGraphName(99) @ "][" @ %g.getPlotPoint(32, 0) @ "]");
%g.setGraphName(32, "x");
%g.setSelectedPlot(32);
%g.setSelectedPoint(7);
echo("  selected plot" SPC %g.getSelectedPlot() SPC "point" SPC %g.getSelectedPoint());
%g.setSelectedPoint(1);
echo("  selected point" SPC %g.getSelectedPoint());
%g.resetSelectedPoint();

echo("insert and change");
%g.insertPlotPoint(5, -5, 0.9, 1);
%g.insertPlotPoint(5, 6, 0.1, 2);
%g.insertPlotPoint(5, 1, 0.5, 3);
echo("  plot 5" @ points(%g, 5));
echo("  change 0 of plot 5:" SPC %g.changePlotPoint(5, 0, 0.3, 4));
echo("  plot 5" @ points(%g, 5));
%g.clearAllGraphs();
%empty = 0;
for (%p = 0; %p < 32; %p++)
   %empty += %g.isExistingPoint(%p, 0);
echo("  points left after clearAllGraphs:" SPC %empty);

echo("pointer: press on empty space adds to the selected plot");
%g.setSelectedPlot(0);
%g.resetSelectedPoint();
new GuiControl(Root) { profile = GraphProfile; extent = "640 480"; };
Root.add(%g);
Canvas.setContent(Root);
testRunFrames(1, 16);
testPostMouseMove(0, 50);
testPostPointer("down", "left");
testPostPointer("up", "left");
echo("  points" @ points(%g, 0));

echo("pointer: dragging with x clamped moves only y");
testRunFrames(1, 16);
testPostMouseMove(600, 400);
%g.setPointXMovementClamped(1);
testPostMouseMove(10, 50);
testPostPointer("down", "left");
testPostMouseMove(40, 30);
testPostPointer("up", "left");
%g.setPointXMovementClamped(0);
echo("  points" @ points(%g, 0) SPC "selected" SPC %g.getSelectedPoint());

echo("pointer: a drag onto another point's x is refused");
%g.addPlotPoint(0, 0.5, 10, false);
testRunFrames(1, 16);
testPostMouseMove(600, 400);
testPostMouseMove(10, 30);
testPostPointer("down", "left");
testPostMouseMove(100, 60);
testPostPointer("up", "left");
echo("  points" @ points(%g, 0));

echo("pointer: a double press removes");
testRunFrames(1, 16);
testPostMouseMove(600, 400);
testPostMouseMove(100, 77);
testPostPointer("down", "left");
testPostPointer("up", "left");
testPostPointer("down", "left");
testPostPointer("up", "left");
echo("  points" @ points(%g, 0));

echo("pointer: a right press removes");
testRunFrames(1, 16);
testPostMouseMove(600, 400);
testPostMouseMove(10, 30);
testPostPointer("down", "right");
testPostPointer("up", "right");
echo("  points" @ points(%g, 0));

echo("pointer: a hidden plot is not hit");
%g.addPlotPoint(6, 0.5, 25, false);
%g.setGraphHidden(6, 1);
%g.setSelectedPlot(1);
testRunFrames(1, 16);
testPostMouseMove(600, 400);
testPostMouseMove(100, 50);
testPostPointer("down", "left");
testPostPointer("up", "left");
echo("  plot 1" @ points(%g, 1) SPC "plot 6" @ points(%g, 6));
%g.clearGraph(1);
%g.setGraphHidden(6, 0);
testRunFrames(1, 16);
testPostMouseMove(600, 400);
testPostMouseMove(100, 50);
testPostPointer("down", "left");
testPostPointer("up", "left");
echo("  shown again: selected plot" SPC %g.getSelectedPlot() SPC "point" SPC %g.getSelectedPoint());

Root.delete();
GraphProfile.delete();
GuiDefaultProfile.delete();
