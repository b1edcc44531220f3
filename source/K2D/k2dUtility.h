#ifndef _KORVANE_K2DUTILITY_H_
#define _KORVANE_K2DUTILITY_H_

// Process-wide state of the 2D layer: its random generator, the default and
// loading scene graphs, and the script assert hook.

#include "console/simObjectPtr.h"
#include "math/mRandom.h"
#include "platform/platformAssert.h"

/// The 2D layer's random generator (animation start frames, graph fields,
/// particles, camera shake). Tests reseed it.
extern MRandomLCG gK2DRandomGenerator;

/// A reference to a scene graph that clears itself when the scene graph is
/// deleted. Held as a plain object reference until the scene graph class
/// exists; only scene graphs (or classes derived from them) are ever stored.
typedef SimObjectPtr<SimObject> k2dSceneGraphRef;

/// The scene newly registered scene objects join (k2dBeginScene/k2dEndScene).
extern k2dSceneGraphRef gDefaultSceneGraph;
/// The scene being created or loaded.
extern k2dSceneGraphRef gLoadingSceneGraph;

/// Clears both scene-graph references (tests).
void k2dResetSceneGraphGlobals();

/// True when the object is a "k2dSceneGraph" or of a class derived from it.
bool k2dIsSceneGraph(SimObject* object);

/// Where k2dAssertISV reports a failed condition. Starts on
/// PlatformAssert::processAssert; tests install their own reporter here.
/// (Folds into the platform's installable assert handler once it has one.)
typedef bool (*k2dAssertReporter)(PlatformAssert::Type type, const char* fileName, U32 lineNumber,
                                  const char* message);
extern k2dAssertReporter gK2DAssertReporter;

/// The maximum texture size of the current GL context, or 0 when no context
/// is current (no GL call is made then).
S32 getK2DMaxTextureSize();

#endif
