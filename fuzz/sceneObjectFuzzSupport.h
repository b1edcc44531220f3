#ifndef _KORVANE_SCENEOBJECTFUZZSUPPORT_H_
#define _KORVANE_SCENEOBJECTFUZZSUPPORT_H_

// What the scene-object stream readers' fuzz targets share: a valid "2DSO"
// block written at start-up (the input follows it, as in a copy file), and
// a scene holding a fresh object of the class under test.

#include <cstdlib>
#include <vector>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneGraph.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

namespace fuzzSupport
{
/// The scene object's own block, written once by startSceneObjectReader.
inline std::vector<U8>& sceneObjectBlock()
{
   static std::vector<U8> block;
   return block;
}

/// initWithObjects(), then the "2DSO" block of a default scene object.
inline void startSceneObjectReader()
{
   initWithObjects();
   k2dSceneObject object;
   k2dMemoryStream stream;
   if (!object.k2dSceneObject::saveStream(stream, 5, 1))
      std::abort();
   sceneObjectBlock().assign(stream.getBytes().begin(), stream.getBytes().end());
}

/// A registered scene with a registered T in it; the scene is null when it
/// cannot be registered.
template <class T>
struct SceneWith
{
   SimObjectPtr<k2dSceneGraph> scene;
   T* object = nullptr;

   SceneWith()
   {
      k2dSceneGraph* graph = new k2dSceneGraph;
      if (!graph->registerObject())
      {
         delete graph;
         return;
      }
      scene = graph;
      object = new T;
      if (!object->registerObject())
         std::abort();
      scene->addToScene(object, false);
   }
};

/// The scene-object block followed by the input.
inline std::vector<U8> afterSceneObjectBlock(const uint8_t* data, size_t size)
{
   std::vector<U8> bytes(sceneObjectBlock());
   bytes.insert(bytes.end(), data, data + size);
   return bytes;
}
}

#endif
