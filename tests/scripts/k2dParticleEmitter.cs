// An emitter made by script before any effect has initialised it: it has
// no graphs and no parent, the graph methods say so, and its settings store
// and read back.

%e = new k2dParticleEmitter();
%e.selectGraph("red_life");
echo(%e.getValueScale());
echo(%e.addDataKey(0, 1) SPC %e.getDataKey(0));
echo(%e.getParentEffect());
%e.setEmitterName("sparks");
%e.setEmitterType("area");
%e.setParticleOrientationMode("sideways");
%e.setFixedForceAngle(90);
%e.setPivotPoint("0 1");
%e.setBlending(0, "ONE", "NOPE");
%e.setSingleParticle(1);
%e.setAttachPositionToEmitter(1);
%e.setRandomArc(45);
%e.setAlignKeepAligned(1);
echo(%e.getEmitterName() SPC %e.getEmitterType() SPC %e.getParticleOrientation());
echo(%e.getFixedForceAngle() SPC %e.getPivotPoint() SPC %e.getBlending());
echo(%e.getSingleParticle() SPC %e.getAttachPositionToEmitter() SPC %e.getRandomArc() SPC %e.getAlignKeepAligned());
echo("[" @ %e.getImageMapNameFrame() @ "]" SPC %e.setImageMap("") SPC %e.getVisible());
%e.delete();
echo("end");
