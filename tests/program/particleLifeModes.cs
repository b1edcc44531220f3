// Particle effects in the running program on the stepped clock: a scene
// tick is 32 ms, so an effect's age first reaches 2 s in its 63rd tick
// (2.016 s). Every emitter gives 20 particles a second that live half a
// second (the 16th tick after their birth ends them) unless set otherwise.
// The scene has no window, so nothing is culled. What a script sees of the
// life modes: the playing flag, "onStopEffect" and which objects exist.
//
// fxInfinite  plays on for ever.
// fxCycle     CYCLE 2 with particles living 10 s; its emitter falls silent
//             after tick 31. The restart in tick 63 frees every particle at
//             once, so a stop asked in tick 64 that waits for the particles
//             completes in tick 65.
// fxCycleLate the same, but the stop is asked in tick 62, before the
//             restart: its particles have seconds to live, it still plays.
// fxStop      STOP 2: emits up to tick 63, then waits for its last particle
//             (born in tick 63, gone in tick 79) and stops there, once.
// fxKill      KILL 2: the same stop in tick 79; the effect and its emitter
//             are deleted at the start of tick 80.
// fxWait      stopEffect() in tick 10 waits (still playing) for the
//             particles of tick 10 (gone in tick 26); played again in tick
//             40, stopEffect(false) in tick 50 stops at once with its call.
// fxSafe      safeDelete() in tick 10 lets its particles finish: it stops in
//             tick 26 and is deleted at the start of tick 27.

// Called from an effect's tick (the scene's tick callback comes after the
// objects' ticks, so $tick still counts the ticks before this one) or from
// a script call inside that callback.
function k2dParticleEffect::onStopEffect(%this)
{
   %tick = $inTickCallback ? $tick : $tick + 1;
   echo("tick" SPC %tick @ ":" SPC %this.getName() SPC "onStopEffect, playing" SPC %this.getIsEffectPlaying());
}

function makeEffect(%name, %x, %mode, %time, %life)
{
   %fx = new k2dParticleEffect(%name) { Position = %x SPC "0"; Size = "4 4"; };
   $scene.addToScene(%fx);
   %emitter = %fx.addEmitter();
   %emitter.selectGraph("quantity_base");
   %emitter.setDataKeyValue(0, 20);
   %emitter.selectGraph("particlelife_base");
   %emitter.setDataKeyValue(0, %life $= "" ? 0.5 : %life);
   if (%mode !$= "")
      %fx.setEffectLifeMode(%mode, %time);
   echo(%name SPC "plays" SPC %fx.playEffect() SPC "mode" SPC %fx.getEffectLifeMode());
   return %fx;
}

function silence(%fx)
{
   %emitter = %fx.getEmitterObject(0);
   %emitter.selectGraph("quantity_base");
   %emitter.setDataKeyValue(0, 0);
}

// Reports an object appearing or going, with the tick it is seen in.
function watch(%label, %id)
{
   %exists = isObject(%id);
   if ($seen[%label] !$= %exists)
      echo("tick" SPC $tick @ ":" SPC %label SPC "exists" SPC %exists);
   $seen[%label] = %exists;
}

function k2dSceneGraph::onUpdateSceneTick(%this)
{
   $tick++;
   $inTickCallback = true;
   watch("fxKill", $kill);
   watch("fxKill's emitter", $killEmitter);
   watch("fxSafe", $safe);
   switch ($tick)
   {
   case 10:
      fxWait.stopEffect();
      echo("tick 10: fxWait stopEffect(), playing" SPC fxWait.getIsEffectPlaying());
      fxSafe.safeDelete();
      echo("tick 10: fxSafe safeDelete(), playing" SPC fxSafe.getIsEffectPlaying());
   case 31:
      silence(fxCycle);
      silence(fxCycleLate);
   case 40:
      echo("tick 40: fxWait plays" SPC fxWait.playEffect());
   case 50:
      fxWait.stopEffect(false);
      echo("tick 50: fxWait stopEffect(false), playing" SPC fxWait.getIsEffectPlaying());
   case 62:
      fxCycleLate.stopEffect();
   case 63:
      echo("tick 63 at" SPC mFloatLength(%this.getSceneTime(), 3) SPC "s: fxStop playing" SPC fxStop.getIsEffectPlaying()
         @ ", fxKill playing" SPC fxKill.getIsEffectPlaying());
   case 64:
      fxCycle.stopEffect();
   case 90:
      echo("tick 90:");
      for (%i = 0; %i < 4; %i++)
      {
         %fx = getWord("fxInfinite fxCycle fxCycleLate fxStop", %i);
         echo("  " @ %fx SPC "playing" SPC %fx.getIsEffectPlaying() SPC "emitters" SPC %fx.getEmitterCount());
      }
      $scene.delete();
      quit();
   }
   $inTickCallback = false;
}

$scene = new k2dSceneGraph() { UseUpdateCallback = true; };
makeEffect("fxInfinite", 0);
makeEffect("fxCycle", 10, "CYCLE", 2, 10);
makeEffect("fxCycleLate", 20, "CYCLE", 2, 10);
makeEffect("fxStop", 30, "STOP", 2);
$kill = makeEffect("fxKill", 40, "KILL", 2);
$killEmitter = $kill.getEmitterObject(0);
makeEffect("fxWait", 50);
$safe = makeEffect("fxSafe", 60);
$seen["fxKill"] = 1;
$seen["fxKill's emitter"] = 1;
$seen["fxSafe"] = 1;
