// The scene graph's script interface: membership, clearing, draw order, the
// scene-wide constant force, pause, scene files, time, the object list,
// debug modes, the four picks and the finishing step of script-text scenes.

#include <cmath>

#include "K2D/k2dIdList.h"
#include "K2D/k2dMaskList.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObjectGroup.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"
#include "math/mMathFn.h"

using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

namespace
{
/// The bits of the valid debug modes of a call; false (after the
/// method's warning) for an empty list.
bool readDebugModes(S32 argc, const char** argv, const char* method, U32& bits)
{
   // Both callers pass in an uninitialised variable, so it is cleared before the first mode is
   // merged in.
   bits = 0;
   // The lambda runs for the modes read from the arguments and turns mode n into bit n, so modes
   // 0, 2 and 3 give 1 + 4 + 8 = 13. It returns nothing, so a rejected mode costs a warning and
   // the remaining modes still count.
   const bool read = k2dReadMaskList(argc, argv, [&](S32 mode) {
      // The range test has to precede the shift, because C++ defines no result for shifting a
      // 32-bit value by a negative count or by 32 and more.
      if (mode < 0 || mode > 7)
         Con::warnf("k2dSceneGraph::%s() - Invalid debug mode specified (%d); skipped!", method, mode);
      else
         bits |= 1u << mode;
   });
   if (!read)
      Con::warnf("k2dSceneGraph::%s() - Invalid number of parameters!", method);
   return read;
}

/// The options every pick takes after its shape, each optional.
struct PickOptions
{
   // With every bit set the mask filters nothing out. A script that has to fill this place to
   // reach a later option can pass -1, which converts to the same value.
   U32 groupMask = 0xFFFFFFFF;
   U32 layerMask = 0xFFFFFFFF;
   bool showInvisible = false;
   // Null means that nothing is left out. It is also what a failed lookup gives, which is why
   // readPickOptions returns a separate success flag.
   k2dSceneObject* excluded = nullptr;
};

/// Reads the options from argv[next]; false (after the method's warning)
/// for an excluded object that is no scene object.
bool readPickOptions(S32 argc, const char** argv, S32 next, const char* method, PickOptions& options)
{
   // Options are positional: each is read only when the call is long enough, so a script must give
   // the earlier ones to reach a later one. With next = 3 the masks are argv[3] and argv[4], the
   // flag is argv[5] and the excluded object argv[6], which needs argc to be 7.
   if (next < argc)
      options.groupMask = (U32)dAtoi(argv[next]);
   if (next + 1 < argc)
      options.layerMask = (U32)dAtoi(argv[next + 1]);
   if (next + 2 < argc)
      options.showInvisible = dAtob(argv[next + 2]);
   if (next + 3 < argc)
   {
      // dynamic_cast turns null into null, so an unknown name and an object of another class end
      // in the same warning.
      options.excluded = dynamic_cast<k2dSceneObject*>(Sim::findObject(argv[next + 3]));
      if (!options.excluded)
      {
         Con::warnf("k2dSceneGraph::%s() - Couldn't find/Invalid object '%s'.", method, argv[next + 3]);
         // The pick is given up instead of running without the exclusion, which would return an
         // object the script asked to leave out. The callers return before picking, so the scene's
         // pick list is not touched.
         return false;
      }
   }
   return true;
}

/// The pick list as an id list; the list is cleared afterwards.
const char* pickResult(k2dSceneGraph* scene, const char* method)
{
   bool complete = true;
   // The text is limited to 4096 bytes. When the ids do not all fit, the writer clears the flag;
   // the script then gets a warning as well as the text that was produced.
   const char* text = k2dWriteIdList(scene->getPickList(), 4096, complete);
   if (!complete)
      Con::warnf("k2dSceneGraph::%s() - Too many collisions to return to scripts!", method);
   // The writer reads the pick list, so clearing has to come after it. From then on the result
   // exists only as text, and the next pick does not inherit these hits.
   scene->clearPickList();
   return text;
}

/// Two corners: "x1 y1 x2 y2", "x1 y1" and "x2 y2", or four numbers.
/// Returns the index after them, 0 when no form fits.
S32 readCorners(S32 argc, const char** argv, k2dVector& a, k2dVector& b)
{
   // The script's own arguments start at argv[2]. The forms are told apart by the words in the
   // leading arguments, beginning with the most compact one: "10 20 30 40" gives a = (10, 20) from
   // word 0 and b = (30, 40) from word 2, with the options starting at argv[3].
   if (argc <= 8 && getStringElementCount(argv[2]) == 4)
   {
      a = getStringElementVector(argv[2], 0);
      b = getStringElementVector(argv[2], 2);
      return 3;
   }
   // The test for four arguments comes first because argv[3] is read later in the same condition,
   // and pickLine and pickRect accept calls with only three.
   if (argc >= 4 && argc <= 9 && getStringElementCount(argv[2]) == 2 && getStringElementCount(argv[3]) == 2)
   {
      a = getStringElementVector(argv[2]);
      b = getStringElementVector(argv[3]);
      return 4;
   }
   // No word count is checked here, so this form takes whatever the two above turned down,
   // provided argv[5] exists. The arguments 1, 2, 3, 4 give a = (1, 2) and b = (3, 4).
   if (argc >= 6)
   {
      a.set(dAtof(argv[2]), dAtof(argv[3]));
      b.set(dAtof(argv[4]), dAtof(argv[5]));
      return 6;
   }
   // Zero can stand for failure because the forms that fit return 3, 4 or 6. Both vectors are left
   // as the caller passed them.
   return 0;
}

/// The object and command of a draw-order call; false (after the
/// method's warning) for an unknown object or command.
bool readDrawOrder(const char** argv, const char* method, k2dSceneObject*& target, S32& command)
{
   target = dynamic_cast<k2dSceneObject*>(Sim::findObject(argv[2]));
   if (!target)
   {
      Con::warnf("k2dSceneGraph::%s - Couldn't find/Invalid object '%s'.", method, argv[2]);
      return false;
   }
   // The lookup ignores case and returns the position in its own name list: FRONT 0, BACK 1,
   // FORWARD 2, BACKWARD 3. The DRAWORDER constants must keep that order, since the scene switches
   // on them.
   command = k2dSceneGraph::getDrawOrderCommand(argv[3]);
   if (command == k2dSceneGraph::DRAWORDER_INVALID)
   {
      Con::warnf("k2dSceneGraph::%s - Invalid Draw-Order Command! '%s'.", method, argv[3]);
      return false;
   }
   return true;
}
} // namespace

//------------------------------------------------------------------ membership

ConsoleMethod(k2dSceneGraph, getGlobalTileMap, S32, 2, 2,
              "() The tile map every scene makes for itself.\n"
              "@return The tile map's id, 0 when it has none.")
{
   k2dTileMap* tileMap = object->getGlobalTileMap();
   return tileMap ? (S32)tileMap->getId() : 0;
}

ConsoleMethod(k2dSceneGraph, initialise, void, 6, 6,
              "(containerBinSize, containerBinCount, useLayerSorting, lastInFrontSorting) Initialise Scene Graph.\n"
              "@param containerBinSize The side of a container bin in scene units.\n"
              "@param containerBinCount The bins along each axis (1 to 1024).\n"
              "@param useLayerSorting Whether each layer is sorted by its sort mode before drawing.\n"
              "@param lastInFrontSorting Whether objects that join later are drawn in front.\n"
              "@return No return value; a populated scene is emptied and its objects deleted.")
{
   // The bin count becomes unsigned on the way in, so -1 reaches initialise as 4294967295, not as
   // a negative number.
   object->initialise(dAtof(argv[2]), (U32)dAtoi(argv[3]), dAtob(argv[4]), dAtob(argv[5]));
}

ConsoleMethod(k2dSceneGraph, addToScene, void, 3, 3,
              "(object) Add k2dSceneObject to Scene.\n"
              "@param object A scene object (it hears \"onAddToScene\") or a scene-object group with its members.\n"
              "@return No return value.")
{
   SimObject* target = Sim::findObject(argv[2]);
   // A name that finds nothing gives null, which fails both casts and so falls through to the same
   // warning as an object of an unsuitable class.
   if (k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(target))
      object->addToScene(sceneObject, true);
   else if (k2dSceneObjectGroup* group = dynamic_cast<k2dSceneObjectGroup*>(target))
      object->addToScene(group);
   else
      Con::warnf("k2dSceneGraph::addToScene - Couldn't find/Invalid object '%s'.", argv[2]);
}

ConsoleMethod(k2dSceneGraph, removeFromScene, void, 3, 3,
              "(object) Remove k2dSceneObject from Scene.\n"
              "@param object A scene object or a scene-object group with its members.\n"
              "@return No return value.")
{
   SimObject* target = Sim::findObject(argv[2]);
   // Where addToScene warns about an object it can't resolve, this warns only if the preference
   // variable is true. It defaults to false, so removing an object that has already been deleted
   // passes silently.
   if (k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(target))
      object->removeFromScene(sceneObject);
   else if (k2dSceneObjectGroup* group = dynamic_cast<k2dSceneObjectGroup*>(target))
      object->removeFromScene(group);
   else if (Con::getBoolVariable("$pref::K2D::warnSceneOccupancy", false))
      Con::warnf("k2dSceneGraph::removeFromScene() - Couldn't find/Invalid object '%s'.", argv[2]);
}

ConsoleMethod(k2dSceneGraph, clearScene, void, 2, 3,
              "([deleteObjects]) Clear Scene of all k2dSceneObject objects.\n"
              "@param deleteObjects Whether the objects are deleted too (true when absent).\n"
              "@return No return value.")
{
   // The argument count is tested first because argv[2] exists only when the flag was given. A
   // bare clearScene() therefore deletes the objects; a script that wants to keep them has to pass
   // false.
   object->clearScene(argc < 3 || dAtob(argv[2]));
}

//------------------------------------------------------------------ draw order

ConsoleMethod(k2dSceneGraph, setLayerDrawOrder, bool, 4, 4,
              "(object, orderCommand) Sets the Layer Draw Order for Specified Object.\n"
              "@param object A scene object of this scene.\n"
              "@param orderCommand \"FRONT\", \"BACK\", \"FORWARD\" or \"BACKWARD\" (any case), within its layer.\n"
              "@return Whether the order changed.")
{
   // Neither variable has a starting value. The && below reads them only after readDrawOrder has
   // returned true, and by then it has set both.
   k2dSceneObject* target;
   S32 command;
   // False covers a rejected call and also an order that was already as asked, such as FRONT for
   // the object that is already front-most in its layer. A script can't tell these apart from the
   // result alone.
   return readDrawOrder(argv, "setLayerDrawOrder", target, command) && object->setLayerDrawOrder(target, command);
}

ConsoleMethod(k2dSceneGraph, setSceneDrawOrder, bool, 4, 4,
              "(object, orderCommand) Sets the Scene Draw Order for Specified Object.\n"
              "@param object A scene object of this scene.\n"
              "@param orderCommand \"FRONT\", \"BACK\", \"FORWARD\" or \"BACKWARD\" (any case), across layers.\n"
              "@return Whether the order changed.")
{
   k2dSceneObject* target;
   S32 command;
   // Unlike the layer version, this can change the object's layer. Take FORWARD for the front-most
   // object of layer 5 when layer 4 holds one other object: it moves to the back of layer 4, then
   // steps past that object and ends in front of it. Layers without other objects are passed
   // through on the way, as far as layer 0.
   return readDrawOrder(argv, "setSceneDrawOrder", target, command) && object->setSceneDrawOrder(target, command);
}

//------------------------------------------------------------------ constant force

ConsoleMethod(k2dSceneGraph, setConstantForce, void, 3, 4,
              "(forceX / forceY, [gravitic]) Apply a continuous force.\n"
              "@param force \"x y\" followed by an optional gravitic flag, or x and y (then not gravitic).\n"
              "@param gravitic Whether the force is multiplied by each object's mass.\n"
              "@return No return value.")
{
   k2dVector force;
   bool gravitic = false;
   // The argument count can't tell the forms apart, since ("3 4", true) and (3, 4) both have argc
   // 4. The number of words in the first argument decides, and so whether argv[3] is the flag or
   // y.
   if (getStringElementCount(argv[2]) == 2)
   {
      force = getStringElementVector(argv[2]);
      gravitic = argc == 4 && dAtob(argv[3]);
   }
   else if (argc == 4)
      force.set(dAtof(argv[2]), dAtof(argv[3]));
   else
   {
      // A single argument that isn't two words ends here, for example setConstantForce(5). The
      // force already in effect stays as it was.
      Con::warnf("k2dSceneGraph::setConstantForce() - Invalid number of parameters!");
      return;
   }
   // Force and flag are passed together, so a call without the flag asks for a force that ignores
   // mass, whatever an earlier call had chosen.
   object->setConstantForce(force, gravitic);
}

ConsoleMethod(k2dSceneGraph, setConstantForcePolar, void, 4, 5,
              "(angle, force, [gravitic?]) Apply a continuous polar force.\n"
              "@param angle Degrees; 0 points up the screen, 90 to the right.\n"
              "@param force The force's magnitude.\n"
              "@param gravitic Whether the force is multiplied by each object's mass (false when absent).\n"
              "@return No return value.")
{
   // The angle is reduced to less than one full turn before conversion, and fmod keeps its sign:
   // 450 becomes 90 and -450 becomes -90. Sine and cosine take negative angles as they are.
   const F32 angle = mDegToRad((F32)std::fmod(dAtof(argv[2]), 360.0f));
   const F32 force = dAtof(argv[3]);
   // Sine goes to x and negated cosine to y because up the screen is negative y. With a force of
   // 10, angle 0 gives (0, -10), 90 gives (10, 0) and 180 gives (0, 10).
   object->setConstantForce(k2dVector(mSin(angle) * force, -mCos(angle) * force), argc == 5 && dAtob(argv[4]));
}

ConsoleMethod(k2dSceneGraph, getConstantForce, const char*, 2, 2,
              "() Gets the scene constant-force.\n"
              "@return \"x y\".")
{
   const k2dVector& force = object->getConstantForce();
   // The text has to outlive this call, so it is written to the console's return buffer and not to
   // a local array. The size is given again to dSprintf as its limit, and the two must stay equal.
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%f %f", force.x, force.y);
   return buffer;
}

ConsoleMethod(k2dSceneGraph, stopConstantForce, void, 2, 2,
              "() Stops any continuous force.\n"
              "@return No return value.")
{
   // Stopping has no state of its own: it is a zero force through the ordinary setter, with the
   // mass flag passed as false as well.
   object->setConstantForce(k2dVector(0.0f, 0.0f), false);
}

//------------------------------------------------------------------ pause, files and time

ConsoleMethod(k2dSceneGraph, setScenePause, void, 3, 3,
              "(status) Sets scene pause status.\n"
              "@param status Whether the scene stops ticking.\n"
              "@return No return value.")
{
   object->setScenePause(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneGraph, getScenePause, bool, 2, 2,
              "() Gets scene pause status.\n"
              "@return Whether the scene is paused.")
{
   return object->getScenePause();
}

ConsoleMethod(k2dSceneGraph, loadScene, bool, 3, 3,
              "(file) Loads a Scene from a Disk File.\n"
              "@param file The scene file.\n"
              "@return Whether the scene was read.")
{
   // The file name is handed over just as the script wrote it, with no path expansion at this
   // level.
   return object->loadScene(argv[2]);
}

ConsoleMethod(k2dSceneGraph, saveScene, bool, 3, 3,
              "(file) Saves a Scene to a Disk File.\n"
              "@param file The scene file, in a writeable place.\n"
              "@return Whether the scene was written.")
{
   return object->saveScene(argv[2]);
}

ConsoleMethod(k2dSceneGraph, getSceneTime, F32, 2, 2,
              "() Gets the Scene Graph Time.\n"
              "@return Seconds the scene has run.")
{
   return object->getSceneTime();
}

//------------------------------------------------------------------ objects

ConsoleMethod(k2dSceneGraph, getSceneObjectCount, S32, 2, 2,
              "() Gets the Scene Object-Count.\n"
              "@return The objects the scene ticks, its tile map and child objects included.")
{
   return (S32)object->getProcessObjectCount();
}

ConsoleMethod(k2dSceneGraph, getSceneObject, S32, 3, 3,
              "(objectIndex) Gets the selected Scene Object.\n"
              "@param objectIndex The index in tick order, from 0.\n"
              "@return The object's id, 0 when there is none at the index.")
{
   // The index stays signed until it has been checked. Cast at once, -1 would become 4294967295,
   // and the warning below could not show the number the script passed. Text that is no number
   // reads as 0 and so selects the first object.
   const S32 index = dAtoi(argv[2]);
   k2dSceneObject* found = index >= 0 ? object->getSceneObject((U32)index) : nullptr;
   if (!found)
   {
      Con::warnf("k2dSceneGraph::getSceneObject() - Cannot retrieve specified object index (%d)!", index);
      return 0;
   }
   return (S32)found->getId();
}

ConsoleMethod(k2dSceneGraph, getSceneObjectList, const char*, 2, 2,
              "() Gets the Scene Object-List.\n"
              "@return The ids of the objects in tick order, each followed by a space.")
{
   Vector<k2dSceneObject*> objects;
   const U32 count = object->getSceneObjectList(objects);
   // Room for every id and the terminator, even without objects.
   bool complete = true;
   // A 32-bit id has at most ten digits, so with its space it takes 11 characters and 12 leaves
   // one over. Three objects ask for 37 bytes, an empty list for 1. The size follows the scene,
   // unlike the fixed limit pickResult uses.
   const char* text = k2dWriteIdList(objects, count * 12 + 1, complete);
   if (!complete)
      Con::warnf("k2dSceneGraph::getSceneObjectList() - Not enough space to return all %d objects!", (S32)count);
   return text;
}

//------------------------------------------------------------------ debug modes

ConsoleMethod(k2dSceneGraph, setDebugOn, void, 3, 10,
              "(debugMask) Sets Debug On Mode(s).\n"
              "@param debugMask The modes (0 to 7) as the words of one argument or one per argument.\n"
              "@return No return value.")
{
   U32 bits;
   // New modes are merged with those already on: if 0 and 2 are on (mask 5), the argument "1 3"
   // gives bits 10 and the mask becomes 15. A call whose modes are all out of range gives bits 0
   // and changes nothing.
   if (readDebugModes(argc, argv, "setDebugOn", bits))
      object->mDebugMask |= bits;
}

ConsoleMethod(k2dSceneGraph, getDebugOn, bool, 3, 3,
              "(debugMode) Gets the state of the debug mode\n"
              "@param debugMode The mode.\n"
              "@return Whether the mode is on (false for anything outside 0 to 31).")
{
   const S32 mode = dAtoi(argv[2]);
   // The range is tested before the shift, as in readDebugModes, but up to 31, so bits the script
   // setters can't reach may still be queried. With mask 5, mode 2 tests 4 and is on, while mode 1
   // tests 2 and is off.
   return mode >= 0 && mode <= 31 && (object->mDebugMask & (1u << mode)) != 0;
}

ConsoleMethod(k2dSceneGraph, setDebugOff, void, 3, 10,
              "(debugMask) Sets Debug Off Mode(s).\n"
              "@param debugMask The modes (0 to 7) as the words of one argument or one per argument.\n"
              "@return No return value.")
{
   U32 bits;
   // Only the named modes are cleared: with mask 15, mode 1 gives bits 2 and leaves 13. Naming a
   // mode that is already off does no harm.
   if (readDebugModes(argc, argv, "setDebugOff", bits))
      object->mDebugMask &= ~bits;
}

//------------------------------------------------------------------ picks

ConsoleMethod(k2dSceneGraph, pickPoint, const char*, 3, 8,
              "(x / y, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) Picks objects intersecting "
              "point with optional group/layer masks.\n"
              "@param x/y The point: \"x y\" or x and y.\n"
              "@param groupMask,layerMask The graph groups and layers picked (all when absent).\n"
              "@param showInvisible Whether hidden objects are picked (false when absent).\n"
              "@param excludeObject A scene object left out.\n"
              "@return The ids picked, front-most first, each followed by a space.")
{
   k2dVector point;
   S32 next;
   // The one-argument form has at most seven arguments: the two leading ones, the point and four
   // options. Word count separates it from the other form, as ("10 20", 1) and (10, 20) both have
   // argc 4; the first reads 1 as the group mask, the second has no options.
   if (argc <= 7 && getStringElementCount(argv[2]) == 2)
   {
      point = getStringElementVector(argv[2]);
      next = 3;
   }
   else if (argc >= 4)
   {
      point.set(dAtof(argv[2]), dAtof(argv[3]));
      next = 4;
   }
   else
   {
      // A lone argument that isn't two words ends here. The empty text returned has no ids in it,
      // so the console warning is what tells a malformed call from a pick without hits.
      Con::warnf("k2dSceneGraph::pickPoint() - Invalid number of parameters!");
      return "";
   }
   PickOptions options;
   if (!readPickOptions(argc, argv, next, "pickPoint", options))
      return "";
   // The hits travel through the scene's pick list and not through a return value, so pickResult
   // has to follow directly: another pick in between would share that list.
   object->pickPoint(point, options.groupMask, options.layerMask, options.showInvisible, options.excluded, false);
   return pickResult(object, "pickPoint");
}

// The upper limit of 10 is the longest form: two leading arguments, four coordinates and four
// options. A further option needs this limit raised, and the one on pickRect too, since both use
// the same two readers.
ConsoleMethod(k2dSceneGraph, pickLine, const char*, 3, 10,
              "(startx/y, endx/y, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) Picks objects "
              "intersecting line with optional group/layer masks.\n"
              "@param startx/y,endx/y The ends: \"x1 y1 x2 y2\", \"x1 y1\" and \"x2 y2\", or four numbers.\n"
              "@param groupMask,layerMask The graph groups and layers picked (all when absent).\n"
              "@param showInvisible Whether hidden objects are picked (false when absent).\n"
              "@param excludeObject A scene object left out.\n"
              "@return The ids picked, each followed by a space.")
{
   k2dVector start, end;
   // The result does two jobs: zero rejects the call, and any other value tells readPickOptions
   // where to go on. For ("0 0", "10 0", 1) it is 4, so argv[4] becomes the group mask.
   const S32 next = readCorners(argc, argv, start, end);
   if (!next)
   {
      Con::warnf("k2dSceneGraph::pickLine() - Invalid number of parameters!");
      return "";
   }
   PickOptions options;
   if (!readPickOptions(argc, argv, next, "pickLine", options))
      return "";
   object->pickLine(start, end, options.groupMask, options.layerMask, options.showInvisible, options.excluded);
   return pickResult(object, "pickLine");
}

ConsoleMethod(k2dSceneGraph, pickRect, const char*, 3, 10,
              "(startx/y, endx/y, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) Picks objects "
              "intersecting rectangle with optional group/layer masks.\n"
              "@param startx/y,endx/y Two opposite corners: \"x1 y1 x2 y2\", \"x1 y1\" and \"x2 y2\", or four "
              "numbers.\n"
              "@param groupMask,layerMask The graph groups and layers picked (all when absent).\n"
              "@param showInvisible Whether hidden objects are picked (false when absent).\n"
              "@param excludeObject A scene object left out.\n"
              "@return The ids picked, front-most first, each followed by a space.")
{
   k2dVector a, b;
   const S32 next = readCorners(argc, argv, a, b);
   if (!next)
   {
      Con::warnf("k2dSceneGraph::pickRect() - Invalid number of parameters!");
      return "";
   }
   PickOptions options;
   if (!readPickOptions(argc, argv, next, "pickRect", options))
      return "";
   // The corners go on in the order the script gave them, with no sorting here: "10 10 0 0"
   // arrives as a = (10, 10) and b = (0, 0).
   object->pickRect(a, b, options.groupMask, options.layerMask, options.showInvisible, options.excluded, false);
   return pickResult(object, "pickRect");
}

ConsoleMethod(k2dSceneGraph, pickRadius, const char*, 4, 9,
              "(x / y, radius, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) Picks objects "
              "intersecting circle with optional group/layer masks.\n"
              "@param x/y The centre: \"x y\" or x and y.\n"
              "@param radius The radius, above 0.\n"
              "@param groupMask,layerMask The graph groups and layers picked (all when absent).\n"
              "@param showInvisible Whether hidden objects are picked (false when absent).\n"
              "@param excludeObject A scene object left out.\n"
              "@return The ids picked, each followed by a space.")
{
   k2dVector centre;
   // Radius and next start without a value. Both branches that carry on set them, and the third
   // returns before either is read.
   F32 radius;
   S32 next;
   const U32 words = getStringElementCount(argv[2]);
   // The call has at least four arguments, so argv[3] can be read without a further test. For ("5
   // 5", 2, 1) the radius is 2 and the group mask 1.
   if (argc <= 8 && words == 2)
   {
      centre = getStringElementVector(argv[2]);
      radius = dAtof(argv[3]);
      next = 4;
   }
   else if (words == 1 && argc >= 5)
   {
      // This form asks for exactly one word in argv[2], so a centre of three words is refused and
      // not cut down to its first number. It also needs argv[4] for the radius: (5, 5, 2) is the
      // shortest call that fits, while (5, 5) is turned away.
      centre.set(dAtof(argv[2]), dAtof(argv[3]));
      radius = dAtof(argv[4]);
      next = 5;
   }
   else
   {
      Con::warnf("k2dSceneGraph::pickRadius() - Invalid number of parameters!");
      return "";
   }
   PickOptions options;
   if (!readPickOptions(argc, argv, next, "pickRadius", options))
      return "";
   object->pickRadius(centre, radius, options.groupMask, options.layerMask, options.showInvisible, options.excluded);
   // Called only once the pick has run, since it both reads and empties the list the pick filled.
   return pickResult(object, "pickRadius");
}

ConsoleMethod(k2dSceneGraph, performPostInit, void, 2, 2,
              "() Performs mount and other post initialization tasks\n"
              "@return No return value.")
{
   object->performPostInit();
}
