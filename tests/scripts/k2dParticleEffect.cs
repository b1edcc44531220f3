// Particle effects from script: playing needs emitters and a scene, the
// emitters' names and order, lookups outside the list, life modes, and a
// fast-forward that reports the peak.

%fx = new k2dParticleEffect();
echo(%fx.playEffect());
%a = %fx.addEmitter();
%b = %fx.addEmitter();
%c = %fx.addEmitter();
echo(%fx.playEffect());
echo(%a.getEmitterName() SPC %b.getEmitterName() SPC %c.getEmitterName() SPC %fx.getEmitterCount());
%fx.moveEmitter(0, 2);
echo(%fx.getEmitterObject(0).getEmitterName() SPC %fx.getEmitterObject(1).getEmitterName() SPC %fx.getEmitterObject(2).getEmitterName());
%fx.moveEmitter(2, 0);
%fx.moveEmitter(2, 0);
echo(%fx.getEmitterObject(0).getEmitterName() SPC %fx.getEmitterObject(1).getEmitterName() SPC %fx.getEmitterObject(2).getEmitterName());
echo(%fx.getEmitterObject(-1) SPC %fx.getEmitterObject(3) SPC %fx.findEmitterObject("nobody"));
echo(%fx.findEmitterObject("emitter_2") == %b);
%fx.setEffectLifeMode("CYCLE");
%fx.setEffectLifeMode("KILL", 0);
echo(%fx.getEffectLifeMode());
%fx.setEffectLifeMode("stop");
echo(%fx.getEffectLifeMode());
%fx.setEffectLifeMode("bogus", 3);
echo(%fx.getEffectLifeMode());
%fx.setEffectLifeMode("CYCLE", 2.5);
echo(%fx.getEffectLifeMode());

%fx.clearEmitters();
echo(%fx.getEmitterCount() SPC isObject(%a));
%scene = new k2dSceneGraph();
%fx.addToScene(%scene);
%e = %fx.addEmitter();
%e.selectGraph("quantity_base");
%e.setDataKeyValue(0, 8);
echo(%fx.moveEffectTo(1, 0.25) SPC %fx.getIsEffectPlaying());
echo(%fx.findParticlePeak(1, 0.25, 5) SPC %fx.getIsEffectPlaying());
echo(%fx.moveEffectTo(1, 2));
%scene.delete();
echo(isObject(%fx) SPC isObject(%e));
echo("end");
