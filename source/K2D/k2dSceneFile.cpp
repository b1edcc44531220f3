// Scene files: the graph's "2DSG" stream (its settings, then every object
// that is not a child as class name and object stream, in process-list
// order) and the file operations around it. A save replaces the file whole
// or not at all. A load checks the whole header before it touches the
// scene; once the scene is rebuilt, a failed load leaves it empty.

#include "K2D/k2dSceneGraph.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "console/simBuild.h"
#include "core/atomicFileWriter.h"
#include "core/memoCast.h"
#include "core/resManager.h"

namespace
{
const S32 CurrentVersion = 3;
const k2dStreamFrame::Version gVersions[] = {{2, false}, {3, false}};
const k2dStreamFrame gFrame("k2dSceneGraph", k2dMakeStreamTag("2DSG"), CurrentVersion, gVersions,
                            sizeof(gVersions) / sizeof(gVersions[0]));
/// Fewer bytes than any object's entry in a scene stream takes (its class
/// name, then at least the key, tag, version and fixed fields of "2DSO").
const U32 MinObjectBytes = 32;

/// The settings at the head of a scene stream.
struct SceneHeader
{
   F32 binSize = 0.0f;
   U32 binCount = 0;
   bool useLayerSorting = true, lastInFrontSorting = true;
   S32 drawOrderCounter = 0;
   F32 sceneTime = 0.0f;
   bool pause = false;
   k2dVector force;
   bool gravitic = false;
};

/// A scene-object class of that name, or null.
AbstractClassRep* findSceneObjectClass(const char* name)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep(name);
   return rep && rep->isClass(k2dSceneObject::getStaticClassRep()) ? rep : nullptr;
}
}

bool k2dSceneGraph::saveScene(const char* fileName)
{
   char buffer[1024];
   const char* name = Con::expandToolScriptFilename(buffer, sizeof(buffer), fileName) ? buffer : fileName;
   AtomicFileWriter writer;
   if (!writer.open(name))
   {
      Con::warnf("k2dSceneGraph::saveScene() - Could not open File '%s' for Scene-Save.", name);
      return false;
   }
   // The pending deletes run scripts ("onSafeDelete"), which may delete
   // this scene: nothing is written for a scene that went.
   SimObjectPin scene(this);
   const bool registered = SimObject::isAlive(this);
   processDeleteRequests(true);
   if (registered && !SimObject::isAlive(this))
      return false;
   if (!saveStream(writer, getNextSerialiseID(), 1) || !writer.commit())
   {
      Con::warnf("k2dSceneGraph::saveScene() - Could not write SceneGraph contents to file '%s' for Scene-Save.",
                 name);
      return false;
   }
   return true;
}

bool k2dSceneGraph::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   bool skip;
   if (!gFrame.beginSave(stream, mLastSerialiseID, serialiseId, skip))
      return false;
   if (skip)
      return true;

   bool ok = stream.write(mContainer.getBinSize()) && stream.write(mContainer.getBinCount());
   ok = ok && stream.write(mUseLayerSorting) && stream.write(mLastInFrontSorting);
   ok = ok && stream.write(mDrawOrderCounter) && stream.write(mSceneTime) && stream.write(mScenePause);
   ok = ok && stream.write(mConstantForce.x) && stream.write(mConstantForce.y) && stream.write(mConstantForceGravitic);
   if (!ok)
      return false;

   Vector<k2dSceneObject*> objects;
   getSceneObjectList(objects);
   U32 count = 0;
   for (k2dSceneObject* object : objects)
      count += object->getIsChild() ? 0 : 1;
   if (!stream.write(count))
      return false;

   U32 key = serialiseKey;
   for (k2dSceneObject* object : objects)
   {
      if (object->getIsChild())
         continue;
      stream.writeString(object->getClassName());
      if (!object->saveStream(stream, serialiseId, key++) || stream.getStatus() != Stream::Ok)
      {
         Con::warnf("k2dSceneGraph::saveScene() - Could not Write Object Class '%s'(%d) to File for Scene-Save.",
                    object->getClassName(), (S32)object->getId());
         return false;
      }
   }
   return true;
}

bool k2dSceneGraph::loadScene(const char* fileName)
{
   setLoadingScene(true);
   char buffer[1024];
   const char* name = Con::expandScriptFilename(buffer, sizeof(buffer), fileName) ? buffer : fileName;
   Stream* stream = ResourceManager ? ResourceManager->openStream(name) : nullptr;
   if (!stream)
   {
      Con::warnf("k2dSceneGraph::loadScene() - Could not Open File '%s' for Scene-Load.", name);
      setLoadingScene(false);
      return false;
   }
   // Scripts run while objects join and load: the scene may go meanwhile,
   // and the load then answers false and touches it no more.
   SimObjectPin scene(this);
   const bool registered = SimObject::isAlive(this);
   k2dSceneObject::tSerialiseList objects;
   bool changed = false;
   bool loaded;
   {
      const k2dStreamSource source(name);
      loaded = readSceneStream(*stream, objects, changed);
   }
   ResourceManager->closeStream(stream);
   if (registered && !SimObject::isAlive(this))
      return false;
   if (!loaded)
   {
      Con::warnf("k2dSceneGraph::loadScene() - Could not read SceneGraph contents from file '%s' for Scene-Load.",
                 name);
      if (changed)
         clearScene(true);
   }
   setLoadingScene(false);
   return loaded;
}

bool k2dSceneGraph::loadStream(Stream& stream, k2dSceneObject::tSerialiseList& objects)
{
   bool changed = false;
   return readSceneStream(stream, objects, changed);
}

bool k2dSceneGraph::readSceneStream(Stream& stream, k2dSceneObject::tSerialiseList& objects, bool& changed)
{
   changed = false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   SceneHeader h;
   k2dStreamReader read(stream);
   read(h.binSize);
   read(h.binCount);
   read(h.useLayerSorting);
   read(h.lastInFrontSorting);
   read(h.drawOrderCounter);
   read(h.sceneTime);
   read(h.pause);
   read(h.force);
   read(h.gravitic);
   if (version == 2)
   {
      F32 skippedF;
      U32 skippedU;
      read(skippedF);
      read(skippedF);
      read(skippedU);
   }
   if (!read.ok())
      return gFrame.reportShortRead();
   if (!getBinsValid(h.binSize, h.binCount))
   {
      Con::warnf("k2dSceneGraph::loadStream() - Invalid container bins (size %f, count %u)!", h.binSize, h.binCount);
      return false;
   }

   // A scene time or force that is not a finite number keeps the scene's own.
   const bool timeFinite = gFrame.checkFinite("scene time", h.sceneTime);
   const bool forceFinite = gFrame.checkFinite("constant force", h.force);

   changed = true;
   // Scripts run as the scene is cleared and as objects register and join:
   // they may delete this scene, and the load stops there.
   SimObjectPin scene(this);
   const bool registered = SimObject::isAlive(this);
   auto sceneWent = [&]() { return !mProcessHead || (registered && !SimObject::isAlive(this)); };
   // Objects joining during the load keep the draw-order keys their streams
   // give them, and the counter continues from the stored value.
   struct LoadingFlag
   {
      k2dSceneGraph* scene;
      bool previous;
      ~LoadingFlag() { scene->setLoadingScene(previous); }
   } loading{this, mLoadingScene};
   setLoadingScene(true);
   mDrawOrderCounter = h.drawOrderCounter;
   if (timeFinite)
      mSceneTime = h.sceneTime;
   initialise(h.binSize, h.binCount, h.useLayerSorting, h.lastInFrontSorting);
   if (sceneWent())
      return false;
   setScenePause(h.pause);
   if (forceFinite)
      setConstantForce(h.force, h.gravitic);

   U32 count;
   if (!stream.read(&count))
      return gFrame.reportShortRead();
   // The count is outside data: objects are made one at a time as their
   // streams are read. The list makes room for no more of them than the
   // rest of the stream could hold (each takes well over MinObjectBytes),
   // so its references are not moved (and re-registered) as it grows.
   if (stream.hasCapability(Stream::StreamPosition))
   {
      const U32 size = stream.getStreamSize(), position = stream.getPosition();
      const U32 room = size > position ? (size - position) / MinObjectBytes : 0;
      objects.reserve(objects.size() + getMin(count, room));
   }
   for (U32 i = 0; i < count; ++i)
   {
      char className[256];
      read.string(className);
      if (!read.ok())
         return gFrame.reportShortRead();
      AbstractClassRep* rep = findSceneObjectClass(className);
      ConsoleObject* made = rep ? AbstractClassRep::create(rep->getClassName()) : nullptr;
      k2dSceneObject* object = memoCast<k2dSceneObject>(made);
      if (!object)
      {
         delete made;
         Con::warnf("k2dSceneGraph::loadScene() - Could not create Classname '%s' for Scene-Load.", className);
         clearScene(true);
         return false;
      }
      if (!object->registerObject())
      {
         // Its registration failed, so it is this load's to destroy, once.
         delete object;
         if (sceneWent())
            return false;
         Con::warnf("k2dSceneGraph::loadScene() - Could not register object-class '%s' for Scene Load.", className);
         clearScene(true);
         return false;
      }
      SimObjectPtr<k2dSceneObject> guard(object);
      // Made for this scene: when its scripts (its registration, its
      // joining) deleted the scene, it goes too, whether or not it joined.
      if (sceneWent())
      {
         SimBuild::dropPart(guard);
         return false;
      }
      addToScene(object, true);
      if (sceneWent())
      {
         SimBuild::dropPart(guard);
         return false;
      }
      objects.push_back(guard);
      if (!guard || !guard->loadStream(stream, this, objects, false))
      {
         Con::warnf("k2dSceneGraph::loadScene() - Could not read object-class '%s' for Scene-Load.", className);
         if (guard)
            guard->deleteObject();
         if (!sceneWent())
            clearScene(true);
         return false;
      }
      if (sceneWent())
         return false;
   }
   return true;
}
