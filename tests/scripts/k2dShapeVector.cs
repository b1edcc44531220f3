// Vector shapes from script: primitives and custom polygons with their
// refusals, the polygon scale, colours (setFillColour sets the line colour),
// the fields and copies.

$scene = new k2dSceneGraph();
$shape = new k2dShapeVector();
$shape.addToScene($scene);

// A new shape has no points.
echo("new" SPC "[" @ $shape.getPoly() @ "]" SPC $shape.getFillMode());

// Primitives: none, the centre, the square, a triangle from 180 degrees.
$shape.setPolyPrimitive(0);
$shape.setPolyPrimitive(-1);
$shape.setPolyPrimitive(1);
echo("one" SPC $shape.getPoly());
$shape.setPolyPrimitive(4);
echo("four" SPC $shape.getPoly());
$shape.setPolyPrimitive(3);
echo("three" SPC $shape.getPoly());
echo("field" SPC $shape.PolyList);

// Custom polygons: every check before any change; concave is fine.
$shape.setPolyCustom(3, "0 0 1 1");
$shape.setPolyCustom(2, "0 0 1.5 1");
$shape.setPolyCustom(3, "0 0 1 1 -1 -1.0001");
$shape.setPolyCustom(0, "");
echo("kept" SPC $shape.getPoly());
$shape.setPolyCustom(5, "-1 -1 1 -1 0 0 1 1 -1 1");
echo("concave" SPC $shape.getPoly());
$shape.PolyList = "0.5 0.5 -0.5 0.5 0 -0.5";
echo("from field" SPC $shape.getPoly());
$shape.PolyList = "0.5 0.5 -2 0.5";
echo("refused field" SPC $shape.getPoly());

// The polygon scale: one word, two, three, none, and out of range.
$shape.setPolyScale("0.5");
$shape.setPolyScale("0.5 0.25");
$shape.setPolyScale("0.75 0.5 0.25");
$shape.setPolyScale("");
$shape.setPolyScale("0 1");
$shape.setPolyScale("1.5");

// Colours: three words give alpha 1, four set it, two are refused.
echo("line" SPC $shape.getLineColor() SPC "fill" SPC $shape.getFillColor());
$shape.setLineColor("1 0 0");
echo("line" SPC $shape.getLineColor());
$shape.setLineColour("0 1 0 0.5");
echo("line" SPC $shape.getLineColor());
$shape.setLineColor("1 1");
$shape.setFillColor("0 0");
$shape.setFillColor("1 0 0");
echo("fill" SPC $shape.getFillColor());
$shape.setFillColour("0 0 1");
echo("after setFillColour: line" SPC $shape.getLineColor() SPC "fill" SPC $shape.getFillColor());
$shape.setLineAlpha(0.25);
$shape.setFillAlpha(0.75);
echo("alphas" SPC $shape.getLineColor() SPC "/" SPC $shape.getFillColor());
$shape.setFillMode(true);
echo("fill mode" SPC $shape.getFillMode() SPC $shape.FillMode);
$shape.FillMode = "0";
echo("fill mode" SPC $shape.getFillMode());
$shape.FillColor = "0 1 0";
$shape.LineColor = "1 1 1 1";
echo("fields" SPC $shape.FillColor SPC "/" SPC $shape.LineColor);
$shape.FillColor = "1";

// Five decimals in the text form.
$shape.setPolyCustom(2, "0.123456 -0.654321 1 -1");
echo("decimals" SPC $shape.getPoly());
