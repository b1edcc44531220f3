// A 3D shape object without a shape, from script: the vector setters take
// x y z (degrees for rotation and spin) and store x z y in radians, the
// fields store their text unconverted, and the shape operations refuse.

%s = new k2dShape3D();
echo(%s.setShapeRotation("0 90 0") SPC "|" SPC %s.getShapeRotation());
echo(%s.setShapeScale("2") SPC "|" SPC %s.getShapeScale());
echo(%s.setShapeScale("1 2 3") SPC "|" SPC %s.getShapeScale());
%s.setShapeScale(4);
echo(%s.setShapeScale(1, 2, 3) SPC "|" SPC %s.getShapeScale());
echo(%s.setShapeScale("0 1 1") SPC "|" SPC %s.getShapeScale());
echo(%s.setShapeOffset("1 2"));
echo(%s.setShapeOffset(1, 2, 3) SPC "|" SPC %s.getShapeOffset());
echo(%s.setShapeAngularVelocity("0 0 90") SPC "|" SPC %s.getShapeAngularVelocity());
%s.shapeRotation = "0 0 1.5";
echo(%s.shapeRotation SPC "|" SPC %s.getShapeRotation());
echo(%s.getShapeAngularRotation());
echo(%s.getDetailLevelCount());
echo(%s.getCurrentDetailLevel() SPC %s.getCurrentIntraDetailLevel());
echo(%s.playAnimation("run"));
echo(%s.playAnimationSequence(0));
echo(%s.setShape("nosuch.dts"));
echo(%s.setDetailLevel(0));
echo(%s.setTimeScale(2));
echo(%s.setTriggerActive(true));
echo(%s.setSkin("red", "blue"));
echo("[" @ %s.getTextureFileList() @ "]");
%s.delete();
