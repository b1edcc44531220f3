// libFuzzer target for script callbacks over a live scene: two scenes, the
// first shown by a scene window on a canvas that draws (a headless GL view),
// holding an object of every scene class that calls back (static and
// animated sprites, a scroller, a text object, a shape, a particle effect,
// the scene's tile map with a layer of scripted tiles, a path and its rider,
// a trigger, mounted objects, colliding physics boxes with world limits,
// timers, position and rotation targets, pointer events and a behaviour).
// Every callback hands its object to fzAct, which does what the input chose
// for that kind of callback: delete the object, its pair, its mount, the
// scene or the window, move it to the other scene, clone it, clear, save or
// load its scene, safeDelete it or its pair, delete a chosen victim, take it
// out of its scene, mount it on its pair, or show the other scene. The rest
// of the input drives ticks, frames, taps, pointer moves, buttons and the
// wheel, and the same deeds straight from the main loop. Every input must
// finish without a crash, a hang, a leak or a sanitizer report.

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
   fzDo(%act, %this, %other);
   $Fz::depth--;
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

function fzDo(%act, %this, %other)
{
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
   }
}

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

const U32 CallbackKinds = 22;
const U32 MaxTickPasses = 24;
const U32 Deeds = 18;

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
if ($Fz::trace)
   echo("built: effect playing" SPC FzEffect.getIsEffectPlaying() SPC "anim" SPC FzAnim.getAnimationName() SPC
        "rider on" SPC FzRider.getAttachedToPath() SPC "layer" SPC $Fz::layer SPC "tiles" SPC $Fz::layer.getTileType(1, 1));
}
)fz";

// Who a deed's $Fz::victim may name.
const char* const Victims[] = {"FzSprite", "FzBox",    "FzAnim",    "FzScroller", "FzText",    "FzShape",
                               "FzEffect", "FzPath",   "FzRider",   "FzTrigger",  "FzMounted", "FzMover",
                               "FzOther",  "FzSceneA", "FzSceneB",  "FzWindow",   "$Fz::layer"};
const U32 VictimCount = sizeof(Victims) / sizeof(Victims[0]);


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

/// A fatal assertion ("Vector index out of range", say) stops the input as a
/// crash, so libFuzzer keeps it; warnings only log.
class AbortingAsserts : public PlatformAssert
{
public:
   bool process(Type type, const char* fileName, U32 lineNumber, const char* message) override
   {
      if (type != Warning)
      {
         std::fprintf(stderr, "Fatal: (%s @ %u) %s\n", fileName, lineNumber, message);
         std::abort();
      }
      return false;
   }
};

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
      Con::setIntVariable(avar("$Fz::act%d", k), 0);
   Con::setIntVariable("$Fz::budget", 0);
   Sim::CallScope scope;
   for (U32 id = first; id < Sim::gNextObjectId; id++)
      if (SimObject* object = Sim::findObject(id))
         object->deleteObject();
   Con::evaluate("k2dEndScene();", false);
   // The next input starts without this one's scene file.
   std::remove((gRoot + "/fuzz.scn").c_str());
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
   PlatformAssert::create(new AbortingAsserts);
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
   Con::setVariable("$Fz::file", (gRoot + "/fuzz.scn").c_str());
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
      Con::setIntVariable("$Fz::depth", 0);
      // One pass of the main loop: what scripts delete while engine code
      // still uses it is destroyed when the pass ends.
      Sim::CallScope scope;
      switch (op % 14)
      {
      case 0:
      case 1:
         // What a kind of callback does.
         Con::setIntVariable(avar("$Fz::act%d", a % CallbackKinds), b % Deeds);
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
         fuzzSupport::postInput(MouseDeviceType, plat::InputEvents::ZAxis, 0, a & 1 ? 1.0f : -1.0f, SI_MOVE, 0, 0);
         break;
      case 10:
         // Who a victim deed deletes, and the deeds' own switch.
         Con::setVariable("$Fz::victim", Victims[a % VictimCount][0] == '$'
                                            ? Con::getVariable(Victims[a % VictimCount])
                                            : Victims[a % VictimCount]);
         Con::setIntVariable("$Fz::aux", b);
         break;
      case 11:
      {
         // A deed straight from the main loop, on a chosen object.
         const char* name = Victims[a % VictimCount];
         const char* target = name[0] == '$' ? Con::getVariable(name) : name;
         Con::setIntVariable("$Fz::kick", 1 + b % (Deeds - 1));
         Con::executef(3, "fzDo", Con::getVariable("$Fz::kick"), target);
         break;
      }
      case 12:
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
         const char* name = Victims[a % VictimCount];
         const char* target = name[0] == '$' ? Con::getVariable(name) : name;
         Con::setVariable("$Fz::move", target);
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
