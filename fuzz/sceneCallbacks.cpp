// libFuzzer target for script callbacks over a live scene: two scenes, each
// shown by a scene window on a canvas that draws (a headless GL view; the
// second scene's window over a corner of the first's), holding an object of
// every scene class that calls back (static and animated sprites, a
// scroller, a text object, a shape, a particle effect, the scene's tile map
// with a layer of scripted tiles, a path and its rider, a trigger, mounted
// objects, colliding physics boxes with world limits, timers, position and
// rotation targets, pointer events and a behaviour), scene-object groups
// and a set holding some of them, image maps whose compiling fails, and a
// control kept over an object. Every callback (and every global callback
// the engine calls: image map errors, the display's reset, the touch
// lists, schedules) hands its object to fzAct, which does what the input
// chose for that kind of callback: delete the object, its pair, its mount,
// the scene or the window, the other scene or its window, a set or group it
// is in, or any named object; move it to the other scene or the other
// scene's group; clone it, clear, save or load its scene, safeDelete it or
// its pair, take it out of its scene, mount it on its pair, or show the
// other scene; or run a console method whose work runs script (saves and
// loads of scenes, tile maps, layers, effects and copies, builders of
// layers, emitters and clones, compiles, windows, groups, paths,
// behaviours). The rest of the input drives ticks, frames, taps, pointer
// moves, buttons, the wheel and the touch lists, and the same deeds and
// work straight from the main loop. Every input must finish without a
// crash, a hang, a leak or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "console/simBase.h"
#include "core/fileStream.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "fuzzSupport.h"
#include "guiFuzzSetup.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/platformAssert.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxInputEvents.h"
#include "platformLinux/linuxOpenGLDevice.h"
#include "platformLinux/linuxTouches.h"

namespace
{
std::string gRoot;

// What every callback runs. $Fz::act[kind] is the deed the input chose for a
// kind of callback; $Fz::depth stops a deed's own callbacks from nesting
// deeper than three, and $Fz::budget bounds the deeds of one input (clones
// that clone themselves as they join would never end otherwise).
const char* const CallbackScript = R"fz(
function fzTile0() {}
function fzTile1() {}
function fzTile2() {}
function fzTile3() {}

function fzRescript()
{
   if (isObject($Fz::layer))
      for (%i = 0; %i < 4; %i++)
         $Fz::layer.setTileScript(%i, %i, "fzTile" @ %i @ ";");
}

function fzAct(%kind, %this, %other)
{
   %act = $Fz::act[%kind];
   if ($Fz::trace)
      echo("callback" SPC %kind SPC "deed" SPC %act SPC "on" SPC %this SPC "depth" SPC $Fz::depth);
   if (%act $= "" || %act == 0 || $Fz::depth >= 3 || $Fz::budget <= 0)
      return;
   $Fz::budget--;
   $Fz::depth++;
   fzDo(%act, %this, %other, %kind);
   $Fz::depth--;
}

function fzWindowOf(%s)
{
   if (!isObject(%s))
      return 0;
   if (isObject(FzWindow) && FzWindow.getSceneGraph() == %s)
      return nameToID(FzWindow);
   if (isObject(FzWindowB) && FzWindowB.getSceneGraph() == %s)
      return nameToID(FzWindowB);
   return 0;
}

function fzGroupOf(%s)
{
   if (isObject(FzGroup) && isObject(FzSceneA) && %s == nameToID(FzSceneA))
      return nameToID(FzGroup);
   return isObject(FzGroupB) ? nameToID(FzGroupB) : 0;
}

function fzIsSceneObject(%o)
{
   return isObject(%o) && %o.isMemberOfClass("k2dSceneObject");
}

function fzSceneOf(%o)
{
   if (!isObject(%o))
      return 0;
   if (%o.isMemberOfClass("k2dSceneGraph"))
      return %o;
   if (%o.isMemberOfClass("k2dSceneObject") || %o.isMemberOfClass("k2dSceneWindow"))
   {
      %s = %o.getSceneGraph();
      if (isObject(%s))
         return %s;
   }
   return isObject(FzSceneA) ? nameToID(FzSceneA) : 0;
}

function fzMountOf(%o)
{
   if (!fzIsSceneObject(%o))
      return 0;
   %m = %o.getMountedParent();
   if (isObject(%m))
      return %m;
   return getWord(%o.getAllMountedChildren(), 0);
}

function fzOtherScene(%s)
{
   if (isObject(FzSceneA) && %s != nameToID(FzSceneA))
      return nameToID(FzSceneA);
   return isObject(FzSceneB) ? nameToID(FzSceneB) : 0;
}

function fzDo(%act, %this, %other, %kind)
{
   // Deeds that need no object of their own.
   switch (%act)
   {
   case 21:
      %v = $Fz::vic[%kind];
      if (%v $= "")
         %v = $Fz::victim;
      if (isObject(%v))
         %v.delete();
      return;
   case 22:
      %w = $Fz::work[%kind];
      if (%w $= "")
         %w = $Fz::workAll;
      fzWork(%w, %this);
      return;
   }
   if (!isObject(%this))
      return;
   if (!isObject(%other))
      %other = %this.pair;
   switch (%act)
   {
   case 1:
      %this.delete();
   case 2:
      if (isObject(%other))
         %other.delete();
   case 3:
      %m = fzMountOf(%this);
      if (isObject(%m))
         %m.delete();
   case 4:
      %s = fzSceneOf(%this);
      if (isObject(%s))
         %s.delete();
   case 5:
      if (isObject(FzWindow))
         FzWindow.delete();
   case 6:
      %t = fzOtherScene(fzSceneOf(%this));
      if (isObject(%t) && fzIsSceneObject(%this))
         %t.addToScene(%this);
   case 7:
      if (fzIsSceneObject(%this))
         %this.clone(true);
   case 8:
      if (fzIsSceneObject(%this))
         %this.cloneWithBehaviors();
   case 9:
      %s = fzSceneOf(%this);
      if (isObject(%s))
         %s.clearScene($Fz::aux & 1);
   case 10:
      %s = fzSceneOf(%this);
      if (isObject(%s))
         %s.saveScene($Fz::file);
   case 11:
      %s = fzSceneOf(%this);
      if (isObject(%s))
         %s.loadScene($Fz::file);
   case 12:
      if (fzIsSceneObject(%this))
         %this.safeDelete();
   case 13:
      if (isObject($Fz::victim))
         $Fz::victim.delete();
   case 14:
      %s = fzSceneOf(%this);
      if (fzIsSceneObject(%this) && isObject(%s))
         %s.removeFromScene(%this);
   case 15:
      if (fzIsSceneObject(%this) && fzIsSceneObject(%other))
      {
         if (%this.getIsMounted())
            %this.dismount();
         else
            %this.mount(%other, 0.5, 0, 0, true, true, $Fz::aux & 2, true);
      }
   case 16:
      if (fzIsSceneObject(%other))
         %other.safeDelete();
   case 17:
      %t = fzOtherScene(fzSceneOf(%this));
      if (isObject(FzWindow) && isObject(%t))
         FzWindow.setSceneGraph(%t);
   case 18:
      %t = fzOtherScene(fzSceneOf(%this));
      if (isObject(%t))
         %t.delete();
   case 19:
      %w = fzWindowOf(fzOtherScene(fzSceneOf(%this)));
      if (isObject(%w))
         %w.delete();
   case 20:
      %done = false;
      %all = "FzSet FzGroup FzGroupB";
      for (%i = 0; %i < 3; %i++)
      {
         %set = getWord(%all, %i);
         if (isObject(%set) && isObject(%this) && %set.isMember(%this))
         {
            %set.delete();
            %done = true;
         }
      }
      if (!%done && isObject(FzSet))
         FzSet.delete();
   case 23:
      %g = fzGroupOf(fzOtherScene(fzSceneOf(%this)));
      if (isObject(%g) && fzIsSceneObject(%this))
         %g.add(%this);
   }
}

// Console methods whose work runs script: saves and loads of scenes, tile
// maps, layers, effects and copies, builders of parts (layers, emitters,
// clones), image maps compiled (their errors call back), windows shown
// other scenes, groups that bring their members into a scene, paths,
// behaviours, schedules and the display's reset. $Fz::pick is a named
// object (else the callback's), $Fz::aux a number, both chosen by the input.
function fzWork(%k, %this)
{
   %p = $Fz::pick;
   if (!isObject(%p))
      %p = %this;
   %n = $Fz::aux;
   %map = isObject(FzSceneA) ? FzSceneA.getGlobalTileMap() : 0;
   switch (%k)
   {
   case 0:
      if (isObject(FzSceneA))
         FzSceneA.saveScene($Fz::file);
   case 1:
      if (isObject(FzSceneA))
         FzSceneA.loadScene($Fz::file);
   case 2:
      if (isObject(FzSceneB))
         FzSceneB.saveScene($Fz::fileB);
      if (isObject(FzSceneB))
         FzSceneB.loadScene($Fz::fileB);
   case 3:
      if (isObject(%map))
         %map.saveTileMap($Fz::mapFile);
   case 4:
      if (isObject(%map))
         %map.loadTileMap($Fz::mapFile);
   case 5:
      if (isObject($Fz::layer))
         $Fz::layer.saveTileLayer($Fz::layerFile);
   case 6:
      if (isObject($Fz::layer))
         $Fz::layer.loadTileLayer($Fz::layerFile);
   case 7:
      if (isObject(%map))
         %map.createTileLayer(2, 2, 2, 2);
   case 8:
      if (isObject(%map))
      {
         if (%n & 1)
            %map.deleteAllLayers();
         else
            %map.deleteTileLayer(0);
      }
   case 9:
      if (isObject(FzEffect))
         FzEffect.saveEffect($Fz::effectFile);
   case 10:
      if (isObject(FzEffect))
         FzEffect.loadEffect($Fz::effectFile);
   case 11:
      if (isObject(FzEffect))
      {
         %m = %n % 3;
         if (%m == 0)
            FzEffect.addEmitter();
         else if (%m == 1)
            FzEffect.clearEmitters();
         else if (FzEffect.getEmitterCount() > 0)
            FzEffect.removeEmitter(FzEffect.getEmitterObject(0), true);
      }
   case 12:
      if (isObject(FzEffect))
      {
         if (%n & 1)
            FzEffect.stopEffect(false, %n & 2);
         else
            FzEffect.playEffect();
      }
   case 13:
      if (isObject(FzBad))
      {
         FzBad.cellWidth = 8 * (1 + %n % 4);
         FzBad.compile();
      }
   case 14:
      if (!isObject(FzBad2))
         new k2dImageMapDatablock(FzBad2) { imageName = "img/cells.png"; imageMode = CELL; cellWidth = 64; cellHeight = 64; };
   case 15:
      if (isObject(FzLink))
         FzLink.compile();
   case 16:
      if (isObject(FzWindow))
         FzWindow.setSceneGraph(%n & 1 ? FzSceneB : FzSceneA);
   case 17:
      if (isObject(FzWindowB))
         FzWindowB.setSceneGraph(%n & 1 ? FzSceneA : FzSceneB);
   case 18:
      if (isObject(FzWindow))
         FzWindow.resetSceneGraph();
   case 19:
      if (isObject(FzWindow))
      {
         if (%n & 1)
            FzWindow.dismount();
         else if (fzIsSceneObject(%p))
            FzWindow.mount(%p, "0 0", 0, true);
      }
   case 20:
      if (isObject(FzPath))
      {
         %m = %n % 3;
         if (%m == 0 && isObject(FzRider))
            FzPath.detachObject(FzRider);
         else if (%m == 1 && fzIsSceneObject(%p))
            FzPath.attachObject(%p, 10, 1, 0, 1, WRAP, 1, true);
         else
            FzPath.clear();
      }
   case 21:
      if (isObject(FzGroup) && isObject(%p))
         FzGroup.add(%p);
   case 22:
      if (isObject(FzGroupB) && isObject(%p))
         FzGroupB.add(%p);
   case 23:
      if (isObject(FzSet))
      {
         %m = %n % 3;
         if (%m == 0 && isObject(%p))
            FzSet.add(%p);
         else if (%m == 1 && isObject(%p))
            FzSet.remove(%p);
         else
            FzSet.clear();
      }
   case 24:
      if (fzIsSceneObject(%p))
      {
         if (%n & 1)
            %p.removeFromScene();
         else if (isObject(FzSceneB))
            %p.addToScene(FzSceneB);
      }
   case 25:
      %s = %n & 1 ? FzSceneB : FzSceneA;
      if (isObject(FzGroup) && isObject(%s))
         %s.addToScene(FzGroup);
   case 26:
      %s = %n & 1 ? FzSceneB : FzSceneA;
      if (isObject(%s))
         %s.clearScene(%n & 2);
   case 27:
      if (fzIsSceneObject(%p))
      {
         if (%n & 1)
            %p.cloneWithBehaviors();
         else
            %p.clone(true);
      }
   case 28:
      if (fzIsSceneObject(%p))
      {
         if (%n & 1)
            %p.saveCopy($Fz::copyFile);
         else
            %p.loadCopy($Fz::copyFile);
      }
   case 29:
      if (fzIsSceneObject(%p))
      {
         if (%n & 1)
            %p.clearBehaviors();
         else
            %p.addBehavior(FzBehavior.createInstance());
      }
   case 30:
      if (fzIsSceneObject(%p))
         %p.setLifetime(0.01 + (%n % 4) * 0.02);
   case 31:
      if (fzIsSceneObject(%p))
         %p.setEnabled(%n & 1);
   case 32:
      if (isObject(FzSceneA))
         FzSceneA.setScenePause(%n & 1);
   case 33:
      schedule(%n % 50, 0, fzGlobal, 24);
      if (isObject(%p))
         %p.schedule(%n % 50, fzPoke);
   case 34:
      if (isObject(FzGui) && isObject(FzWindow) && fzIsSceneObject(%p))
      {
         if (%n & 1)
            %p.detachGui();
         else
            %p.attachGui(FzGui, FzWindow, %n & 2);
      }
   case 35:
      if ($Fz::resets < 2)
      {
         $Fz::resets++;
         setRes(480, 480, %n & 1 ? 32 : 16);
      }
   case 36:
      if (isObject(FzSceneA))
         FzSceneA.performPostInit();
   case 37:
      if (fzIsSceneObject(%p) && isObject(%this) && fzIsSceneObject(%this) && %p != %this)
         %p.copy(%this, true);
   case 38:
      if (isObject($Fz::layer))
      {
         %m = %n % 3;
         if (%m == 0)
            $Fz::layer.clearLayer();
         else if (%m == 1)
            $Fz::layer.resizeLayer(1 + %n % 4, 1 + %n % 3);
         else
            fzRescript();
      }
   default:
      %s = %n & 1 ? FzSceneB : FzSceneA;
      if (isObject(%s) && isObject(FzGroupB))
         %s.addToScene(FzGroupB);
   }
}

// The global callbacks the engine calls, and a method for schedules.
function onImageMapError(%name, %code, %text) { fzAct(22, %name); }
function resetCanvas() { fzAct(23, 0); }
function fzGlobal(%kind) { fzAct(%kind, 0); }
function oniPhoneTouchDown(%n, %x, %y) { fzAct(25, 0); }
function oniPhoneTouchMove(%n, %x, %y) { fzAct(25, 0); }
function oniPhoneTouchUp(%n, %x, %y) { fzAct(25, 0); }
function SimObject::fzPoke(%this) { fzAct(24, %this); }
function k2dSceneObjectGroup::onAdd(%this) { if ($Fz::lifeToo) fzAct(0, %this); }
function k2dSceneObjectGroup::onRemove(%this) { if ($Fz::lifeToo) fzAct(1, %this); }
function GuiControl::onWake(%this) { fzAct(26, %this); }
function GuiControl::onSleep(%this) { fzAct(26, %this); }

function k2dSceneObject::onAdd(%this) { if ($Fz::lifeToo) fzAct(0, %this); }
function k2dSceneObject::onRemove(%this) { if ($Fz::lifeToo) fzAct(1, %this); }
function k2dSceneObject::onAddToScene(%this, %scene) { fzAct(2, %this, %scene); }
function k2dSceneObject::onRemoveFromScene(%this, %scene) { fzAct(3, %this, %scene); }
function k2dSceneObject::onCollision(%this, %other, %a, %b, %c, %d, %e, %f) { fzAct(4, %this, %other); }
function k2dSceneObject::onUpdate(%this) { fzAct(5, %this); }
function k2dSceneObject::onWorldLimit(%this, %mode, %side) { fzAct(6, %this); }
function k2dSceneObject::onTimer(%this) { fzAct(7, %this); }
function k2dSceneObject::onPositionTarget(%this) { fzAct(8, %this); }
function k2dSceneObject::onRotationTarget(%this) { fzAct(8, %this); }
function k2dSceneObject::onMouseDown(%this, %m, %p, %c) { fzAct(9, %this); }
function k2dSceneObject::onMouseUp(%this, %m, %p, %c) { fzAct(9, %this); }
function k2dSceneObject::onMouseDragged(%this, %m, %p, %c) { fzAct(10, %this); }
function k2dSceneObject::onMouseMove(%this, %m, %p, %c) { fzAct(10, %this); }
function k2dSceneObject::onMouseEnter(%this, %m, %p, %c) { fzAct(10, %this); }
function k2dSceneObject::onMouseLeave(%this, %m, %p, %c) { fzAct(10, %this); }
function k2dSceneObject::onRightMouseDown(%this, %m, %p, %c) { fzAct(9, %this); }
function k2dSceneObject::onMouseWheelUp(%this, %m, %p, %c) { fzAct(9, %this); }
function k2dTrigger::onEnter(%this, %id) { fzAct(11, %this, %id); }
function k2dTrigger::onStay(%this, %id) { fzAct(12, %this, %id); }
function k2dTrigger::onLeave(%this, %id) { fzAct(12, %this, %id); }
function k2dPath::onReachNode(%this, %id, %node, %lap) { fzAct(13, %this, %id); }
function k2dPath::onPathFinished(%this, %id, %node) { fzAct(13, %this, %id); }
function k2dPath::onUpdatePath(%this, %id, %from, %to) { fzAct(13, %id, %this); }
function k2dParticleEffect::onStopEffect(%this) { fzAct(14, %this); }
function k2dParticleEffect::onParticleCollision(%this) { fzAct(14, %this); }
function k2dAnimatedSprite::onAnimationStart(%this) { fzAct(15, %this); }
function k2dAnimatedSprite::onAnimationEnd(%this) { fzAct(15, %this); }
function k2dAnimatedSprite::onFrameChange(%this, %frame) { fzAct(15, %this); }
function k2dTileMap::onTileScript(%this, %layer, %cell, %script) { fzAct(16, %layer, %this); }
function k2dSceneWindow::onMouseDown(%this, %m, %p, %c) { fzAct(17, %this); }
function k2dSceneWindow::onMouseUp(%this, %m, %p, %c) { fzAct(17, %this); }
function k2dSceneWindow::onMouseDragged(%this, %m, %p, %c) { fzAct(17, %this); }
function k2dSceneWindow::onMouseEnter(%this, %m, %p, %c) { fzAct(17, %this); }
function k2dSceneWindow::onMouseWheelDown(%this, %m, %p, %c) { fzAct(17, %this); }
function k2dSceneWindow::onExtentChange(%this, %area) { fzAct(17, %this); }
function k2dSceneGraph::onSafeDelete(%this, %id) { fzAct(18, %id, %this); }
function k2dSceneGraph::onUpdateSceneTick(%this) { fzAct(19, %this); }
function k2dSceneGraph::onUpdateScene(%this) { fzAct(19, %this); }
function FzBehavior::onBehaviorAdd(%this) { fzAct(20, %this.owner); }
function FzBehavior::onBehaviorRemove(%this) { fzAct(21, %this.owner); }
function FzBehavior::onUpdate(%this) { fzAct(21, %this.owner); }
)fz";

const U32 CallbackKinds = 27;
const U32 MaxTickPasses = 24;
const U32 Deeds = 24;
const U32 Works = 40;

// Made once: the cell image, its map, an animation over it and the
// behaviour template.
const char* const AssetScript = R"fz(
datablock k2dImageMapDatablock(FzImage) { imageName = "img/cells.png"; imageMode = CELL; cellWidth = 8; cellHeight = 8; };
datablock k2dImageMapDatablock(FzFull) { imageName = "img/cells.png"; imageMode = FULL; };
datablock k2dAnimationDatablock(FzAnimation) { imageMap = FzImage; animationFrames = "0 1 2 3"; animationTime = 0.1; animationCycle = false; };
new BehaviorTemplate(FzBehavior);
FzBehavior.addBehaviorField(speed, "How fast", float, 1);
)fz";

// The scene built afresh for every input (and when the input asks for it
// after a deed deleted the scene): objects overlap so that they collide,
// stand in the trigger and under the pointer.
const char* const SceneScript = R"fz(
function fzBuild()
{
new k2dSceneGraph(FzSceneA) { UseUpdateCallback = true; };
new k2dSceneGraph(FzSceneB) { UseUpdateCallback = true; };
if (!isObject(FzWindow))
   new k2dSceneWindow(FzWindow) { profile = FzProfile; position = "0 0"; extent = "480 480"; };
FzWindow.setSceneGraph(FzSceneA);
FzWindow.setCurrentCameraArea("-20 -20 20 20");
FzWindow.setUseObjectMouseEvents(true);
FzWindow.setUseWindowMouseEvents(true);
k2dBeginScene(FzSceneA);

new k2dStaticSprite(FzSprite) { imageMap = FzImage; frame = 1; position = "-4 0"; size = "6 6"; };
new k2dSceneObject(FzBox) { position = "2 0"; size = "4 4"; };
new k2dAnimatedSprite(FzAnim) { animationName = FzAnimation; position = "8 -8"; size = "4 4"; };
new k2dScroller(FzScroller) { imageMap = FzFull; position = "-10 10"; size = "6 4"; };
new k2dTextObject(FzText) { font = "DejaVu Sans"; text = "fuzz"; lineHeight = 2; position = "10 10"; };
new k2dShapeVector(FzShape) { position = "0 10"; size = "4 4"; };
new k2dParticleEffect(FzEffect) { position = "-10 -10"; size = "4 4"; };
new k2dPath(FzPath) { position = "0 0"; };
new k2dSceneObject(FzRider) { size = "2 2"; };
new k2dTrigger(FzTrigger) { position = "0 0"; size = "12 12"; };
new k2dSceneObject(FzMounted) { size = "2 2"; };
new k2dSceneObject(FzMover) { position = "-14 4"; size = "2 2"; };

%all = "FzSprite FzBox FzAnim FzScroller FzText FzShape FzEffect FzPath FzRider FzTrigger FzMounted FzMover";
for (%i = 0; %i < getWordCount(%all); %i++)
{
   %o = getWord(%all, %i);
   %o.setUseMouseEvents(true);
   %o.setCollisionActive(true, true);
   %o.setCollisionCallback(true);
}
FzSprite.pair = FzBox;
FzBox.pair = FzSprite;
FzAnim.pair = FzScroller;
FzScroller.pair = FzAnim;
FzText.pair = FzShape;
FzShape.pair = FzText;
FzEffect.pair = FzMover;
FzMover.pair = FzEffect;
FzPath.pair = FzRider;
FzRider.pair = FzPath;
FzTrigger.pair = FzMounted;
FzMounted.pair = FzSprite;

FzSprite.setUsesPhysics(true);
FzSprite.setCollisionResponse(BOUNCE);
FzSprite.setLinearVelocity("20 0");
FzSprite.setWorldLimit(BOUNCE, -8, -12, 8, 12, true);
FzSprite.enableUpdateCallback();
FzBox.setUsesPhysics(true);
FzBox.setCollisionResponse(RIGID);
FzBox.setLinearVelocity("-15 1");
FzBox.setWorldLimit(KILL, -10, -18, 18, 18, true);
FzBox.setTimerOn(40);
FzMounted.mount(FzSprite, 0.5, 0.5, 0, true, true, true, true);
FzAnim.setFrameChangeCallback(true);
FzAnim.playAnimation(FzAnimation, false);
FzScroller.setScroll(2, 1);
FzShape.setPolyPrimitive(5);
%e = FzEffect.addEmitter();
%e.setImageMap(FzImage, 0);
%e.selectGraph("quantity_base");
%e.setDataKeyValue(0, 20);
%e.selectGraph("particlelife_base");
%e.setDataKeyValue(0, 0.1);
FzEffect.setEffectCollisionStatus(true);
FzEffect.setEffectLifeMode(KILL, 0.2);
FzEffect.playEffect();
FzPath.addNode("-6 -6");
FzPath.addNode("6 -6");
FzPath.addNode("6 6");
FzPath.attachObject(FzRider, 20, 1, 0, 2, WRAP, 2, true);
FzTrigger.setStayCallback(true);
FzTrigger.setLeaveCallback(true);
FzMover.setUsesPhysics(true);
FzMover.setPositionTarget("-11 4", true, true);
FzMover.setLinearVelocity("12 0");
FzMover.setRotationTarget(90, true, true);
FzMover.setAngularVelocity(200);
FzMover.setTimerOn(70);
FzRider.addBehavior(FzBehavior.createInstance());
FzMover.addBehavior(FzBehavior.createInstance());

%map = FzSceneA.getGlobalTileMap();
%map.pair = FzSprite;
$Fz::map = %map;
$Fz::layer = %map.createTileLayer(4, 4, 3, 3);
$Fz::layer.setPosition("0 -12");
$Fz::layer.pair = %map;
for (%i = 0; %i < 4; %i++)
{
   $Fz::layer.setStaticTile(%i, %i, FzImage, %i);
   $Fz::layer.setTileScript(%i, %i, "fzTile" @ %i @ ";");
}
k2dEndScene();

new k2dSceneObject(FzOther) { position = "0 0"; size = "4 4"; };
FzSceneB.addToScene(FzOther);
FzOther.pair = FzSprite;
FzOther.setTimerOn(50);

// The second scene's own window, over a corner of the first; sets and
// groups of scene objects beside the scenes; image maps whose compiling
// fails (a map of cells larger than its image, and a map linking it); and a
// control kept over a scene object.
if (!isObject(FzWindowB))
   new k2dSceneWindow(FzWindowB) { profile = FzProfile; position = "300 300"; extent = "180 180"; };
FzWindowB.setSceneGraph(FzSceneB);
FzWindowB.setCurrentCameraArea("-10 -10 10 10");
FzWindowB.setUseObjectMouseEvents(true);
if (isObject(FzWindow) && FzWindowB.getGroup() != nameToID(FzWindow))
   FzWindow.add(FzWindowB);
new k2dSceneObject(FzOther2) { position = "2 2"; size = "4 4"; };
FzOther2.setUseMouseEvents(true);
FzOther2.setCollisionActive(true, true);
FzOther2.setCollisionCallback(true);
FzOther2.pair = FzOther;
new k2dSceneObjectGroup(FzGroupB);
FzSceneB.addToScene(FzGroupB);
FzGroupB.add(FzOther2);
new k2dSceneObjectGroup(FzGroup);
FzSceneA.addToScene(FzGroup);
FzGroup.add(FzText);
FzGroup.add(FzShape);
new SimSet(FzSet);
FzSet.add(FzSprite);
FzSet.add(FzBox);
FzSet.add(FzPath);
FzSet.add(FzOther);
FzSet.add(FzWindowB);
if (!isObject(FzBad))
   new k2dImageMapDatablock(FzBad) { imageName = "img/cells.png"; imageMode = CELL; cellWidth = 8; cellHeight = 8; };
if (!isObject(FzLink))
   new k2dImageMapDatablock(FzLink) { imageMode = LINK; linkImageMaps = "FzImage FzBad"; };
new k2dStaticSprite(FzLinked) { imageMap = FzLink; frame = 0; position = "12 -4"; size = "2 2"; };
FzSceneA.addToScene(FzLinked);
FzLinked.pair = FzSprite;
new GuiControl(FzGui) { profile = FzProfile; extent = "30 30"; };
FzRider.attachGui(FzGui, FzWindow);
if ($Fz::trace)
   echo("built: effect playing" SPC FzEffect.getIsEffectPlaying() SPC "anim" SPC FzAnim.getAnimationName() SPC
        "rider on" SPC FzRider.getAttachedToPath() SPC "layer" SPC $Fz::layer SPC "tiles" SPC $Fz::layer.getTileType(1, 1) SPC
        "bad" SPC isObject(FzBad) SPC "link" SPC isObject(FzLink) SPC "groups" SPC FzGroup.getCount() SPC FzGroupB.getCount() SPC
        "window B" SPC FzWindowB.getGroup() SPC "gui" SPC FzGui.getGroup());
}
)fz";

// Who a deed's $Fz::victim may name.
const char* const Victims[] = {"FzSprite", "FzBox",    "FzAnim",    "FzScroller", "FzText",    "FzShape",
                               "FzEffect", "FzPath",   "FzRider",   "FzTrigger",  "FzMounted", "FzMover",
                               "FzOther",  "FzSceneA", "FzSceneB",  "FzWindow",   "$Fz::layer", "FzWindowB",
                               "FzOther2", "FzGroup",  "FzGroupB",  "FzSet",      "FzBad",     "FzLink",
                               "FzLinked", "FzGui",    "$Fz::map"};
const U32 VictimCount = sizeof(Victims) / sizeof(Victims[0]);

/// The object a victim entry names (a variable's value for "$..."); the
/// text is the console's and lasts until the next variable lookup.
const char* victimName(U8 index)
{
   const char* name = Victims[index % VictimCount];
   return name[0] == '$' ? Con::getVariable(name) : name;
}


/// The files the scripts save and load: each name's path is in $Fz::VARIABLE.
struct FuzzFile
{
   const char* variable;
   const char* name;
};
const FuzzFile Files[] = {{"file", "fuzz.scn"},   {"fileB", "fuzzB.scn"},     {"mapFile", "fuzz.map"},
                          {"layerFile", "fuzz.lyr"}, {"effectFile", "fuzz.eff"}, {"copyFile", "fuzz.cpy"}};

/// A 16 x 16 image of four 8 x 8 cells, written where the image map reads it.
bool writeCells()
{
   GBitmap image(16, 16, false, GBitmap::RGBA);
   U8* bits = image.getWritableBits();
   for (U32 y = 0; y < 16; y++)
      for (U32 x = 0; x < 16; x++)
      {
         U8* p = bits + (y * 16 + x) * 4;
         p[0] = (U8)(x < 8 ? 255 : 0);
         p[1] = (U8)(y < 8 ? 255 : 0);
         p[2] = 128;
         p[3] = 255;
      }
   const std::string file = gRoot + "/img/cells.png";
   Platform::createPath(file.c_str());
   FileStream stream;
   if (!stream.open(file.c_str(), FileStream::Write) || !image.writePNG(stream))
      return false;
   stream.close();
   ResourceObject* entry = ResourceManager->createResource((gRoot + "/img").c_str(), "cells.png");
   if (!entry)
      return false;
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling((gRoot + "/img").c_str(), "cells.png");
   return true;
}

/// Builds the scenes, and shows the window when it is not on the canvas.
void buildScene()
{
   Con::evaluate("fzBuild();", false);
   GuiControl* window = dynamic_cast<GuiControl*>(Sim::findObject("FzWindow"));
   if (Canvas && window && !window->getParent())
      Canvas->setContentControl(window);
}

/// With FZ_ECHO set, the console's lines go to standard error and every
/// callback says what it does (to read what a failing input's scripts did).
void echoLine(ConsoleLogEntry::Level, const char* line)
{
   std::fprintf(stderr, "%s\n", line);
}

/// What one input made: everything registered from `first` on, deleted with
/// no deed left to run.
void tearDown(U32 first)
{
   for (U32 k = 0; k < CallbackKinds; k++)
   {
      Con::setIntVariable(avar("$Fz::act%d", k), 0);
      Con::setVariable(avar("$Fz::vic%d", k), "");
      Con::setVariable(avar("$Fz::work%d", k), "");
   }
   Con::setIntVariable("$Fz::workAll", 0);
   Con::setVariable("$Fz::pick", "");
   // The display as the next input expects it.
   Con::evaluate("if ($Fz::resets) setRes(480, 480, 16);", false);
   Con::setIntVariable("$Fz::resets", 0);
   Con::setIntVariable("$Fz::budget", 0);
   Sim::CallScope scope;
   for (U32 id = first; id < Sim::gNextObjectId; id++)
      if (SimObject* object = Sim::findObject(id))
         object->deleteObject();
   // Schedules still pending run now, with no deed left to do.
   Sim::advanceTime(1000);
   for (U32 id = first; id < Sim::gNextObjectId; id++)
      if (SimObject* object = Sim::findObject(id))
         object->deleteObject();
   Con::evaluate("k2dEndScene();", false);
   plat::clearTouchLists();
   // The next input starts without this one's files.
   for (const FuzzFile& file : Files)
      std::remove((gRoot + "/" + file.name).c_str());
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
   PlatformAssert::create(new fuzzSupport::AbortingAsserts);
   fuzzSupport::init();
   Con::init();
   if (std::getenv("FZ_ECHO"))
   {
      Con::addConsumer(echoLine);
      Con::setBoolVariable("$Fz::trace", true);
   }
   Sim::init();
   char pattern[] = "/tmp/korvane-fuzz-scene.XXXXXX";
   const char* dir = mkdtemp(pattern);
   if (!dir)
      std::abort();
   gRoot = dir;
   fuzzSupport::enterDirectory(gRoot.c_str(), argc, argv);
   ResManager::create();
   ResourceManager->registerExtension(".png", constructBitmapPNG);
   if (!writeCells())
      std::abort();

   // A real headless GL view (the software rasteriser), as the engine makes
   // it on a machine without a display.
   ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
   plat::Display::setAvailable(false);
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   Video::init();
   Video::installDevice(OpenGLDevice::create());
   if (!TextureManager::smTextureManagerActive)
      TextureManager::create();
   Con::evaluate("createCanvas(\"scene fuzz\");", false);
   if (!Canvas)
      std::abort();
   std::atexit([] {
      Sim::shutdown();
      Video::destroy();
      Con::shutdown();
   });

   GuiControlProfile* profile = new GuiControlProfile;
   if (!profile->registerObject("FzProfile"))
      std::abort();
   profile->mModal = true;
   profile->mFontType = StringTable->insert("DejaVu Sans");
   profile->mFontSize = 12;
   for (const FuzzFile& file : Files)
      Con::setVariable((std::string("$Fz::") + file.variable).c_str(), (gRoot + "/" + file.name).c_str());
   Con::evaluate(CallbackScript, false);
   Con::evaluate(AssetScript, false);
   Con::evaluate(SceneScript, false);
   if (!Sim::findObject("FzImage") || !Sim::findObject("FzAnimation") || !Sim::findObject("FzBehavior"))
      std::abort();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   const U32 first = Sim::gNextObjectId;
   fuzzSupport::GuiFuzzInput in{data, size};
   // The first byte says whether onAdd and onRemove call back too.
   Con::setIntVariable("$Fz::lifeToo", in.next() & 1);
   Con::setIntVariable("$Fz::budget", 0);
   Con::setIntVariable("$Fz::depth", 0);
   Con::setVariable("$Fz::victim", "");
   {
      Sim::CallScope scope;
      buildScene();
   }
   Con::setIntVariable("$Fz::budget", 32);

   // Clones that pile up where they are made all collide with one another
   // on every tick: the ticks of one input are bounded too.
   U32 tickPasses = 0;
   for (U32 steps = 0; in.more() && steps < 300; steps++)
   {
      const U8 op = in.next();
      const U8 a = in.next();
      const U8 b = in.next();
      const S32 x = (S32)a * 490 / 256 - 5;
      const S32 y = (S32)b * 490 / 256 - 5;
      // Which of an operation's forms: the deeds, victims and work of a
      // kind of callback, touch lists beside the wheel, work beside rebuilds.
      const U32 variant = op / 14;
      Con::setIntVariable("$Fz::depth", 0);
      // One pass of the main loop: what scripts delete while engine code
      // still uses it is destroyed when the pass ends.
      Sim::CallScope scope;
      switch (op % 14)
      {
      case 0:
      case 1:
         switch (variant % 4)
         {
         case 1:
            // A kind of callback deletes its own victim (any named object).
            Con::setVariable(avar("$Fz::vic%d", a % CallbackKinds), victimName(b));
            Con::setIntVariable(avar("$Fz::act%d", a % CallbackKinds), 21);
            break;
         case 2:
            // A kind of callback runs its own piece of work.
            Con::setIntVariable(avar("$Fz::work%d", a % CallbackKinds), b % Works);
            Con::setIntVariable(avar("$Fz::act%d", a % CallbackKinds), 22);
            break;
         case 3:
            // The work of the kinds without their own, and what it takes.
            Con::setIntVariable("$Fz::workAll", b % Works);
            Con::setVariable("$Fz::pick", victimName(a));
            break;
         default:
            // What a kind of callback does.
            Con::setIntVariable(avar("$Fz::act%d", a % CallbackKinds), b % Deeds);
            break;
         }
         break;
      case 2:
      case 3:
      {
         // Ticks of the engine's clock, as the main loop advances them.
         const U32 passes = 1 + a % 4;
         for (U32 i = 0; i < passes && tickPasses < MaxTickPasses; i++, tickPasses++)
         {
            const U32 ms = 16 + b % 48;
            Sim::advanceTime(ms);
            ITickable::advanceTime(ms);
         }
         break;
      }
      case 4:
         if (Canvas)
            Canvas->renderFrame(false, false);
         break;
      case 5:
      case 6:
      {
         ScreenTouchEvent touch;
         touch.action = (U8)(op & 0x10 ? TouchMove : (a & 1 ? TouchDown : TouchUp));
         touch.xPos = x;
         touch.yPos = y;
         if (Canvas)
            Canvas->processScreenTouchEvent(&touch);
         break;
      }
      case 7:
      {
         MouseMoveEvent move;
         move.xPos = x;
         move.yPos = y;
         move.modifier = (U8)(op >> 4);
         if (Canvas)
            Canvas->processMouseMoveEvent(&move);
         break;
      }
      case 8:
         fuzzSupport::postInput(MouseDeviceType, plat::InputEvents::ButtonEventType,
                   (U16)(plat::InputEvents::PointerButton0 + (a & 1)), b & 1 ? 1.0f : 0.0f,
                   b & 1 ? SI_MAKE : SI_BREAK, 0, (U8)(op >> 4));
         break;
      case 9:
         if (variant)
         {
            // The platform's touch lists, to the global touch callbacks.
            const plat::touchEvent touch = {(S32)(b % 3), x, y};
            if (a & 1)
               plat::TouchDownEvents.push_back(touch);
            if (a & 2)
               plat::TouchMoveEvents.push_back(touch);
            if (a & 4 || !(a & 3))
               plat::TouchUpEvents.push_back(touch);
            plat::processMultipleTouches();
            break;
         }
         fuzzSupport::postInput(MouseDeviceType, plat::InputEvents::ZAxis, 0, a & 1 ? 1.0f : -1.0f, SI_MOVE, 0, 0);
         break;
      case 10:
         // Who a victim deed deletes, and the deeds' own switch.
         Con::setVariable("$Fz::victim", victimName(a));
         Con::setIntVariable("$Fz::aux", b);
         break;
      case 11:
      {
         // A deed straight from the main loop, on a chosen object.
         Con::setIntVariable("$Fz::kick", 1 + b % (Deeds - 1));
         Con::executef(3, "fzDo", Con::getVariable("$Fz::kick"), victimName(a));
         break;
      }
      case 12:
         if (variant)
         {
            // A piece of work straight from the main loop, on a chosen object.
            Con::setVariable("$Fz::pick", victimName(a));
            Con::setIntVariable("$Fz::aux", variant * 16 + (a >> 4));
            Con::executef(3, "fzWork", Con::getIntArg(b % Works), "0");
            break;
         }
         // A fresh set of scenes once the first one went.
         if (!Sim::findObject("FzSceneA"))
         {
            Con::evaluate("if (isObject(FzSceneB)) FzSceneB.delete();", false);
            buildScene();
         }
         else
            Con::executef(1, "fzRescript");
         break;
      default:
      {
         // Set things moving again: the chosen object toward the centre,
         // its timer and its position target.
         Con::setVariable("$Fz::move", victimName(a));
         Con::setIntVariable("$Fz::aux", b);
         Con::evaluate("if (fzIsSceneObject($Fz::move)) {"
                       " $Fz::move.setUsesPhysics(true);"
                       " $Fz::move.setLinearVelocity(($Fz::aux % 21) - 10, (($Fz::aux >> 3) % 21) - 10);"
                       " $Fz::move.setTimerOn(20 + $Fz::aux % 80);"
                       " $Fz::move.setPositionTarget(\"0 0\", true, true); }",
                       false);
         break;
      }
      }
   }
   tearDown(first);
   Con::clearLog();
   return 0;
}
