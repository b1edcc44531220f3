// "effectFile" on effects made by script. While a scene is being built from
// script text (as a saved scene file is) an effect naming its file joins
// that scene, loads the file and waits stopped until the scene's
// performPostInit plays it. An effect already in a scene loads the file at
// once; one in no scene, with none being built, only keeps the name. The
// file holds the emitters that still exist. A clone of a playing effect
// plays, with the source's emitters once.

%source = new k2dSceneGraph(SourceScene);
%fx = new k2dParticleEffect(SourceFx) { Position = "0 0"; Size = "4 4"; };
%source.addToScene(%fx);
%fx.addEmitter().setEmitterType("LINEX");
%fx.addEmitter().setEmitterType("AREA");
%fx.setEffectLifeMode("CYCLE", 3);
// An emitter deleted behind the effect's back still has its handle (the
// count says 3) but is not saved.
%fx.addEmitter().delete();
echo("emitter handles" SPC %fx.getEmitterCount());
$fxFile = $Test::ScratchDir @ "/data/fx.eff";
echo("saved" SPC %fx.saveEffect($fxFile));
// The source scene is built: nothing is being built any more.
%source.performPostInit();

function describe(%label, %fx)
{
   %names = "";
   for (%i = 0; %i < %fx.getEmitterCount(); %i++)
      %names = %names SPC %fx.getEmitterObject(%i).getEmitterType();
   echo(%label @ ": emitters" @ %names @ ", mode" SPC %fx.getEffectLifeMode() @ ", playing" SPC
        %fx.getIsEffectPlaying() @ ", file" SPC fileName(%fx.effectFile));
}

%built = new k2dSceneGraph(BuiltScene)
{
   new k2dParticleEffect(BuiltFx)
   {
      effectFile = $fxFile;
   };
};
echo("joined the scene being built:" SPC (BuiltFx.getSceneGraph() == %built.getId()));
describe("before performPostInit", BuiltFx);
%built.performPostInit();
describe("after performPostInit", BuiltFx);

%inScene = new k2dParticleEffect(InSceneFx);
%built.addToScene(%inScene);
%inScene.effectFile = $fxFile;
describe("in a scene", %inScene);

%loose = new k2dParticleEffect(LooseFx) { effectFile = $fxFile; };
echo("in no scene: scene" SPC %loose.getSceneGraph());
describe("in no scene", %loose);

%copy = BuiltFx.cloneWithBehaviors();
describe("a clone of the playing effect", %copy);
echo("the clone is in the source's scene:" SPC (%copy.getSceneGraph() == %built.getId()));
echo("the clone's emitters are its own:" SPC (%copy.getEmitterObject(0) != BuiltFx.getEmitterObject(0)) SPC
     (%copy.getEmitterObject(0).getParentEffect() == %copy.getId()));

%loose.delete();
%built.delete();
%source.delete();
echo("end");
