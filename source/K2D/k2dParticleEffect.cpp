// The particle effect: its graphs, its emitter list, playing and stopping
// with the life modes, the tick that drives the emitters, their particle
// collisions, interpolation and drawing, and the fast-forward searches.

#include "K2D/k2dParticleEffect.h"

#include <cmath>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "console/console.h"
#include "core/stringTable.h"

IMPLEMENT_CONOBJECT(k2dParticleEffect);

namespace
{
const EnumTable::Enums gEffectLifeRows[] = {
   {k2dParticleEffect::INFINITE, "INFINITE"},
   {k2dParticleEffect::CYCLE, "CYCLE"},
   {k2dParticleEffect::KILL, "KILL"},
   {k2dParticleEffect::STOP, "STOP"},
};
} // namespace

const EnumTable effectLifeLookup(sizeof(gEffectLifeRows) / sizeof(gEffectLifeRows[0]), gEffectLifeRows);

S32 k2dParticleEffect::getEffectLifeModeEnum(const char* label)
{
   for (const EnumTable::Enums& row : gEffectLifeRows)
      if (dStricmp(row.label, label) == 0)
         return row.index;
   return INFINITE;
}

const char* k2dParticleEffect::getEffectLifeModeDescription(S32 mode)
{
   for (const EnumTable::Enums& row : gEffectLifeRows)
      if (row.index == mode)
         return row.label;
   return "";
}

k2dParticleEffect::k2dParticleEffect()
   : mEffectFile(StringTable->insert("")), mEffectPlaying(false), mEffectAge(0.0f), mEffectTime(0.0f), mInitialised(false), mWaitingForParticles(false),
     mKillPending(false), mUseEffectCollisions(false), mEmitterNameCounter(1),
     mDisableParticleInterpolation(Con::getBoolVariable("$pref::K2D::disableParticleInterpolation")),
     mCulledWhilePlaying(false),
     mpCurrentGraph(nullptr), mCurrentGraphName(StringTable->insert("")), mEffectLifeMode(INFINITE),
     mEffectLastSerialiseID(0)
{
   // Particles reach anywhere: the effect is never binned by its own area.
   mUnbinned = true;
   initialise();
}

k2dParticleEffect::~k2dParticleEffect()
{
   deleteEmitters();
}

void k2dParticleEffect::onRemove()
{
   // Going away: no stop, and no script callback.
   mEffectPlaying = false;
   deleteEmitters();
   Parent::onRemove();
}

void k2dParticleEffect::deleteEmitters()
{
   // Taken from the list first: deleting runs nothing of ours meanwhile.
   Vector<tEmitterHandle> emitters = mEmitters;
   mEmitters.clear();
   for (const tEmitterHandle& handle : emitters)
      if (Sim::findObject(handle.mObjectId))
         handle.mpSceneObject->deleteObject();
}

//----------------------------------------------------------------------------
// Graphs

void k2dParticleEffect::initialise()
{
   mGraphs.initialise();
   mpCurrentGraph = nullptr;
   mCurrentGraphName = StringTable->insert("");
   mInitialised = true;
}

k2dGraphField* k2dParticleEffect::findGraphSelection(const char* name) const
{
   const StringTableEntry entry = StringTable->insert(name);
   for (U32 i = 0; i < k2dParticleEffectGraphs::GraphCount; ++i)
      if (StringTable->insert(k2dParticleEffectGraphs::getGraphName(i)) == entry)
         return const_cast<k2dParticleEffectGraphs&>(mGraphs).getGraph(i);
   return nullptr;
}

void k2dParticleEffect::selectGraph(const char* name)
{
   k2dGraphField* graph = findGraphSelection(name);
   if (!graph)
   {
      Con::warnf("k2dParticleEffect::selectGraph() - Invalid Graph Selected! (%s)", name);
      mpCurrentGraph = nullptr;
      return;
   }
   mpCurrentGraph = graph;
   mCurrentGraphName = StringTable->insert(name);
}

//----------------------------------------------------------------------------
// Emitters

k2dParticleEmitter* k2dParticleEffect::getLiveEmitter(U32 index) const
{
   const tEmitterHandle& handle = mEmitters[index];
   return Sim::findObject(handle.mObjectId) ? handle.mpSceneObject : nullptr;
}

k2dParticleEmitter* k2dParticleEffect::addEmitter(k2dParticleEmitter* emitter)
{
   if (emitter && emitter->getParent())
   {
      Con::warnf("k2dParticleEffect::addEmitter() - Emitter is already in an Effect! (%d)", emitter->getId());
      return nullptr;
   }
   if (mEffectPlaying)
   {
      stopEffect(false, false);
      // "onStopEffect" may delete the effect: nothing is added to it then.
      if (!isAlive(this))
         return nullptr;
   }
   if (!emitter)
   {
      emitter = new k2dParticleEmitter;
      if (!emitter->registerObject())
      {
         delete emitter;
         return nullptr;
      }
      emitter->initialise(this);
      char name[32];
      dSprintf(name, sizeof(name), "Emitter_%d", mEmitterNameCounter++);
      emitter->setEmitterName(name);
   }
   else if (!emitter->getInitialised())
      emitter->initialise(this);
   else
      emitter->setParent(this);
   mEmitters.push_back(tEmitterHandle{emitter->getId(), emitter});
   return emitter;
}

void k2dParticleEffect::removeEmitter(SimObjectId id, bool deleteEmitter)
{
   S32 index = findEmitterIndex(id);
   if (index < 0)
   {
      Con::warnf("k2dParticleEffect::removeEmitter() - Invalid Emitter Id! (%d)", id);
      return;
   }
   if (mEffectPlaying)
   {
      // "onStopEffect" may remove emitters, clear them or delete the
      // effect: the emitter is looked for again afterwards.
      stopEffect(false, false);
      index = findEmitterIndex(id);
      if (index < 0)
         return;
   }
   k2dParticleEmitter* emitter = getLiveEmitter((U32)index);
   mEmitters.erase((U32)index);
   if (!emitter)
      return;
   if (deleteEmitter)
      emitter->deleteObject();
   else
   {
      emitter->freeAllParticles();
      emitter->setParent(nullptr);
   }
}

void k2dParticleEffect::clearEmitters()
{
   if (mEffectPlaying)
      stopEffect(false, false);
   deleteEmitters();
}

void k2dParticleEffect::moveEmitter(S32 from, S32 to)
{
   const S32 count = (S32)mEmitters.size();
   if (from < 0 || from >= count)
   {
      Con::warnf("k2dParticleEffect::moveEmitter() - Invalid From-Emitter-Index (%d)", from);
      return;
   }
   if (to < 0 || to >= count)
   {
      Con::warnf("k2dParticleEffect::moveEmitter() - Invalid To-Emitter-Index (%d)", to);
      return;
   }
   const tEmitterHandle moved = mEmitters[from];
   mEmitters.erase((U32)from);
   mEmitters.insert((U32)to, moved);
}

SimObjectId k2dParticleEffect::getEmitterObject(S32 index) const
{
   if (index < 0 || index >= (S32)mEmitters.size())
   {
      Con::warnf("k2dParticleEffect::getEmitterId() - Invalid Emitter Index (%d)", index);
      return 0;
   }
   return mEmitters[index].mObjectId;
}

S32 k2dParticleEffect::findEmitterObject(const char* name) const
{
   const StringTableEntry entry = StringTable->insert(name);
   for (U32 i = 0; i < mEmitters.size(); ++i)
   {
      k2dParticleEmitter* emitter = getLiveEmitter(i);
      if (emitter && emitter->getEmitterName() == entry)
         return (S32)mEmitters[i].mObjectId;
   }
   return -1;
}

S32 k2dParticleEffect::findEmitterIndex(SimObjectId id) const
{
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (mEmitters[i].mObjectId == id)
         return (S32)i;
   return -1;
}

//----------------------------------------------------------------------------
// Play state

bool k2dParticleEffect::playEffect(bool resetParticles)
{
   if (mEmitters.empty())
   {
      Con::warnf("k2dParticleEffect::playEffect() - Cannot Play; no emitters!");
      return false;
   }
   if (!getSceneGraph())
   {
      Con::warnf("k2dParticleEffect::playEffect() - Cannot Play; not in a scene!");
      return false;
   }
   mEffectAge = 0.0f;
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (k2dParticleEmitter* emitter = getLiveEmitter(i))
         emitter->playEmitter(resetParticles);
   mWaitingForParticles = false;
   mKillPending = false;
   mEffectPlaying = true;
   mDeleteReady = false;
   return true;
}

bool k2dParticleEffect::callStopEffect()
{
   if (!isMethod("onStopEffect"))
      return true;
   SimObjectPtr<k2dParticleEffect> alive(this);
   Con::executef(this, 1, "onStopEffect");
   return alive && !alive->isDeleted();
}

void k2dParticleEffect::stopEffect(bool waitForParticles, bool killEffect)
{
   // A kill on a stopped effect has no tick left to carry it out: at once.
   if (!mEffectPlaying)
   {
      if (!killEffect)
         return;
      waitForParticles = false;
   }
   if (waitForParticles)
   {
      for (U32 i = 0; i < mEmitters.size(); ++i)
         if (k2dParticleEmitter* emitter = getLiveEmitter(i))
            emitter->pauseEmitter();
      mWaitingForParticles = true;
      if (killEffect)
         mKillPending = true;
      return;
   }
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (k2dParticleEmitter* emitter = getLiveEmitter(i))
         emitter->stopEmitter();
   mEffectAge = 0.0f;
   mKillPending = false;
   mWaitingForParticles = false;
   mEffectPlaying = false;
   mDeleteReady = true;
   if (!callStopEffect())
      return;
   if (killEffect)
      safeDelete();
}

void k2dParticleEffect::safeDelete()
{
   if (mKillPending)
      return;
   if (mEffectPlaying)
   {
      stopEffect(true, true);
      return;
   }
   Parent::safeDelete();
}

//----------------------------------------------------------------------------
// Ticks

bool k2dParticleEffect::getIsInView() const
{
   k2dSceneGraphBase* base = getSceneGraph();
   k2dSceneGraph* scene = base ? dynamic_cast<k2dSceneGraph*>(base->getSceneObject()) : nullptr;
   if (!scene)
      return true;
   const RectF& area = mWorldClipRectangle;
   bool anyWindow = false;
   for (SimObject* object : scene->mSceneWindows)
   {
      k2dSceneWindow* window = dynamic_cast<k2dSceneWindow*>(object);
      if (!window)
         continue;
      anyWindow = true;
      // The camera's view now (zoom and view limits applied).
      k2dSceneWindow::tCameraView camera = window->mCameraCurrent;
      window->calculateCameraView(camera);
      const RectF& view = camera.mDestinationArea;
      const bool apart = area.point.x > view.point.x + view.extent.x || view.point.x > area.point.x + area.extent.x ||
                         area.point.y > view.point.y + view.extent.y || view.point.y > area.point.y + area.extent.y;
      if (!apart)
         return true;
   }
   return !anyWindow;
}

void k2dParticleEffect::cullOutOfView()
{
   if (getIsInView())
   {
      if (mCulledWhilePlaying)
      {
         mCulledWhilePlaying = false;
         if (!mEmitters.empty())
            playEffect(false);
      }
      return;
   }
   if (!mEffectPlaying)
      return;
   // A stop that was waiting for its particles completes, kill and all, and
   // is not played again on return.
   const bool waiting = mWaitingForParticles;
   mCulledWhilePlaying = !waiting;
   stopEffect(false, waiting && mKillPending);
}

void k2dParticleEffect::integrateObject(F32 sceneTime, F32 elapsedTime)
{
   const bool held = getSceneDeletionHeld();
   SimObjectPtr<k2dParticleEffect> alive(held ? nullptr : this);
   auto gone = [&]() { return held ? isDeleted() : (!alive || alive->isDeleted()); };

   // "onStopEffect" may delete the effect.
   cullOutOfView();
   if (gone())
      return;
   Parent::integrateObject(sceneTime, elapsedTime);
   if (gone() || !mEffectPlaying)
      return;

   mEffectAge += elapsedTime;
   CDebugStats scratch;
   k2dSceneGraphBase* scene = getSceneGraph();
   CDebugStats& stats = scene ? scene->getDebugStats() : scratch;
   U32 liveParticles = 0;
   for (U32 i = 0; i < mEmitters.size(); ++i)
   {
      k2dParticleEmitter* emitter = getLiveEmitter(i);
      if (!emitter || !emitter->getVisible())
         continue;
      emitter->integrateObject(sceneTime, elapsedTime, stats);
      liveParticles += emitter->getActiveParticleCount();
   }

   if (!mWaitingForParticles && mEffectAge >= mEffectTime)
   {
      switch (mEffectLifeMode)
      {
         case CYCLE:
            playEffect(true);
            break;
         case KILL:
            stopEffect(true, true);
            break;
         case STOP:
            stopEffect(true, false);
            break;
         default:
            break;
      }
   }
   if (mWaitingForParticles && liveParticles == 0)
      stopEffect(false, mKillPending);
}

bool k2dParticleEffect::checkCollisionSend(F32 elapsedTime, k2dPhysics::cCollisionStatus& status, CDebugStats& stats)
{
   if (mUseEffectCollisions)
      return Parent::checkCollisionSend(elapsedTime, status, stats);
   bool hit = false;
   for (U32 i = 0; i < mEmitters.size(); ++i)
   {
      k2dParticleEmitter* emitter = getLiveEmitter(i);
      if (emitter && emitter->getVisible() && emitter->getEmitterCollisionStatus() &&
          emitter->checkParticleCollisions(this, elapsedTime))
         hit = true;
   }
   if (hit)
      Con::executef(this, 1, "onParticleCollision");
   return false;
}

void k2dParticleEffect::interpolateTick(F32 timeDelta)
{
   Parent::interpolateTick(timeDelta);
   if (mDisableParticleInterpolation || !mEffectPlaying)
      return;
   for (U32 i = 0; i < mEmitters.size(); ++i)
   {
      k2dParticleEmitter* emitter = getLiveEmitter(i);
      if (emitter && emitter->getVisible())
         emitter->interpolateTick(timeDelta);
   }
}

void k2dParticleEffect::renderObject(const RectF& view, const RectF& clip)
{
   if (!mEffectPlaying)
      return;
   // The first emitter ends on top.
   for (U32 i = mEmitters.size(); i-- > 0;)
   {
      k2dParticleEmitter* emitter = getLiveEmitter(i);
      if (emitter && emitter->getVisible())
         emitter->renderObject(view, clip);
   }
   Parent::renderObject(view, clip);
}

void k2dParticleEffect::readFieldsPostLoad()
{
   playEffect(true);
   Parent::readFieldsPostLoad();
}

//----------------------------------------------------------------------------
// Fast-forward

bool k2dParticleEffect::fastForward(const char* method, const char* timeName, F32 time, F32 step, U32 limit,
                                    bool limited, U32& peakCount, F32& peakTime)
{
   peakCount = 0;
   peakTime = 0.0f;
   if (mEmitters.empty())
   {
      Con::warnf("k2dParticleEffect::%s() - Cannot Play; no emitters!", method);
      return false;
   }
   if (!getSceneGraph())
   {
      Con::warnf("k2dParticleEffect::%s() - Cannot Play; not in a scene!", method);
      return false;
   }
   if (time < 0.0f)
   {
      Con::warnf("k2dParticleEffect::%s() - %s is invalid!", method, timeName);
      return false;
   }
   // A step count past a signed 32-bit count is refused as a bad step.
   const F64 steps = std::floor((F64)time / (F64)step);
   if (mFabs(step) < 0.0001f || step > time || !(steps <= 2147483647.0))
   {
      Con::warnf("k2dParticleEffect::%s() - Time-Step is invalid!", method);
      return false;
   }

   mEffectAge = 0.0f;
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (k2dParticleEmitter* emitter = getLiveEmitter(i))
         emitter->playEmitter(true);
   mEffectPlaying = true;
   mWaitingForParticles = false;
   mKillPending = false;
   mDeleteReady = false;

   const S32 count = steps > 0.0 ? (S32)steps : 0;
   CDebugStats stats;
   F32 t = 0.0f;
   auto run = [&](F32 at, F32 elapsed) {
      stats.particlesUsed = 0;
      for (U32 i = 0; i < mEmitters.size(); ++i)
         if (k2dParticleEmitter* emitter = getLiveEmitter(i))
            emitter->integrateObject(at, elapsed, stats);
      return stats.particlesUsed;
   };
   bool ended = false;
   for (S32 n = 0; n < count; ++n)
   {
      t += step;
      const U32 used = run(t, step);
      if (used > peakCount)
      {
         if (limited && used > limit)
         {
            ended = true;
            break;
         }
         peakCount = used;
         peakTime = t;
      }
   }
   if (!ended)
   {
      const F32 rest = time - step * (F32)count;
      const U32 used = run(t + rest, rest);
      if (used > peakCount && !(limited && used > limit))
      {
         peakCount = used;
         peakTime = t + rest;
      }
   }
   return true;
}

bool k2dParticleEffect::moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime)
{
   return fastForward("MoveEffectTo", "Move-Time", moveTime, timeStep, 0, false, peakCount, peakTime);
}

bool k2dParticleEffect::findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32& peakCount, F32& peakTime)
{
   if (!fastForward("findParticlePeak", "Search-Time", searchTime, timeStep, peakLimit, true, peakCount, peakTime))
      return false;
   stopEffect(false, false);
   return true;
}
