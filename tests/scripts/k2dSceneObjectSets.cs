// Scene-object sets: the common rectangle, moving, resizing, turning and
// mirroring their objects together, nested sets, objects reached twice,
// common layers, and sets that hold themselves.

$scene = new k2dSceneGraph();

function box(%x, %y)
{
   %object = new k2dSceneObject();
   %object.setSize(2, 2);
   %object.setPosition(%x, %y);
   $scene.addToScene(%object);
   return %object;
}

function round(%v)
{
   return mFloatLength(%v, 3);
}

function place(%object)
{
   %p = %object.getPosition();
   return round(getWord(%p, 0)) @ "," @ round(getWord(%p, 1)) @ " r" @ round(%object.getRotation()) @ " " @
          %object.getSize();
}

$left = box(-5, 0);
$right = box(5, 0);
$set = new k2dSceneObjectSet();
$set.add($left);
$set.add($right);
echo($set.getSize() SPC "/" SPC $set.getPosition() SPC "/" SPC $set.getWidth() SPC $set.getHeight());

echo("-- moves");
$set.setPositionX(10);
echo($left.getPosition() SPC "/" SPC $right.getPosition() SPC "/" SPC $set.getPositionX());
$set.setPositionY(-3);
echo($left.getPosition() SPC "/" SPC $set.getPositionY());
$set.setPositionX(0);
$set.setPositionY(0);

echo("-- size");
$set.setWidth(24);
echo($left.getPosition() SPC "/" SPC $right.getPosition() SPC "/" SPC $left.getSize() SPC "/" SPC $set.getSize());
$set.setHeight(4);
echo($left.getSize() SPC "/" SPC $set.getSize());
$set.setWidth(12);
$set.setHeight(2);
echo(place($left) SPC "/" SPC place($right));

echo("-- flips");
$set.setFlipX(1);
echo(place($left) SPC $left.getFlipX() SPC $set.getFlipX());
$set.setFlipX(1);
echo(place($left) SPC $left.getFlipX() SPC $set.getFlipX());
$set.setFlipY(0);
echo($left.getFlipY() SPC $set.getFlipY());
$set.setFlipY(0);
echo($left.getFlipY() SPC $set.getFlipY());

echo("-- rotation");
$set.setRotation(90);
echo(place($left) SPC "/" SPC place($right) SPC "/" SPC $set.getRotation());
$set.setRotation(90);
echo(place($left) SPC "/" SPC place($right) SPC "/" SPC $set.getRotation());
$set.setRotation(0);
echo(place($left) SPC "/" SPC place($right));
$set.setRotation(30);
$set.remove($right);
echo("one member:" SPC round($set.getRotation()) SPC "/" SPC round($left.getRotation()));
$set.add($right);
echo("two members:" SPC $set.getRotation());
$left.setRotation(0);
$right.setRotation(0);
$left.setPosition(-5, 0);
$right.setPosition(5, 0);

echo("-- nesting");
$outer = new k2dSceneObjectSet();
$inner = new k2dSceneObjectSet();
$third = box(0, 20);
$inner.add($third);
$outer.add($inner);
$outer.setPositionX(7);
echo($third.getPosition() SPC "/" SPC $outer.getSize());
$twice = new k2dSceneObjectSet();
$twice.add($third);
$twice.add($inner);
$twice.setPositionX(8);
echo("reached twice:" SPC $third.getPosition());
$inner.add($inner);
$outer.add($inner);
$inner.add($outer);
$outer.setPositionY(21);
echo("self-holding:" SPC $third.getPosition() SPC "/" SPC $outer.getSize() SPC "/" SPC $inner.getSize());
$inner.delete();
$outer.delete();
$twice.delete();

echo("-- layers and groups");
$left.setLayer(3);
$right.setLayer(5);
echo($set.getLayer());
$set.setLayer(7);
echo($left.getLayer() SPC $right.getLayer() SPC $set.getLayer());
$right.setLayer(2);
$set.setLayer(7);
echo($left.getLayer() SPC $right.getLayer());
$set.setLayer(40);
echo($left.getLayer() SPC $right.getLayer());
$left.setGraphGroup(4);
$right.setGraphGroup(4);
echo($set.getGraphGroup());
$set.setGraphGroup(9);
echo($left.getGraphGroup() SPC $right.getGraphGroup() SPC $set.getGraphGroup());

echo("-- no extent");
$empty = new k2dSceneObjectSet();
$empty.setWidth(10);
echo($empty.getSize() SPC $empty.getPosition() SPC $empty.getRotation() SPC $empty.getLayer());
$thin = new k2dSceneObjectSet();
$lone = new k2dSceneObject();
$thin.add($lone);
$thin.setHeight(10);
echo($thin.getSize() SPC "/" SPC $lone.getSize());
$thin.add($thin);
echo("a set in itself:" SPC $thin.getCount() SPC $thin.getSize());
$thin.delete();
$lone.delete();
$empty.delete();
$set.delete();
$scene.delete();
