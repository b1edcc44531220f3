// The scene window's script interface: its scene, the current and target
// camera views, moves and their interpolation, shake, the camera mount,
// view limits, what is drawn, mouse switches and filters, the debug banner,
// the pointer and point conversions.

#include <cmath>

#include "K2D/k2dMaskList.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"

using k2dStringElements::getStringElement;
using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

namespace
{
const char* pairText(F32 x, F32 y)
{
   // The text has to outlive this function, so it is written to a buffer of the console and not to
   // a local array.
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%f %f", x, y);
   return buffer;
}

/// Two corners as "x1 y1 x2 y2" (3 arguments), "x1 y1" and "x2 y2" (4) or
/// four numbers (6), ordered into the smaller and the larger; false (after
/// the method's warning) for any other form.
bool readArea(S32 argc, const char** argv, const char* method, k2dVector& min, k2dVector& max)
{
   // As in every console method, argv[2] is the script's first argument, so an argc of 3 means one
   // argument. The second number passed to getStringElementVector is the word at which the pair
   // starts.
   k2dVector a, b;
   if (argc == 3 && getStringElementCount(argv[2]) == 4)
   {
      a = getStringElementVector(argv[2], 0);
      b = getStringElementVector(argv[2], 2);
   }
   else if (argc == 4 && getStringElementCount(argv[2]) == 2 && getStringElementCount(argv[3]) == 2)
   {
      a = getStringElementVector(argv[2]);
      b = getStringElementVector(argv[3]);
   }
   else if (argc == 6)
   {
      a.set(dAtof(argv[2]), dAtof(argv[3]));
      b.set(dAtof(argv[4]), dAtof(argv[5]));
   }
   else
   {
      // Five entries in argv, or pairs with the wrong number of words, end here. min and max are
      // then left unset, so callers use them only after a true result.
      Con::warnf("k2dSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   // Sorted for each axis on its own, so any two opposite corners will do: "5 1 2 8" gives min (2,
   // 1) and max (5, 8).
   min.set(getMin(a.x, b.x), getMin(a.y, b.y));
   max.set(getMax(a.x, b.x), getMax(a.y, b.y));
   return true;
}

/// A centre and a size: "x y w h" or "x y" (3 arguments), "x y" and "w h"
/// or x and y (4), four numbers (6). Without a size the current view's
/// size. False (after the method's warning) for any other form.
bool readPosition(k2dSceneWindow* window, S32 argc, const char** argv, const char* method, k2dVector& centre,
                  k2dVector& size)
{
   const RectF& current = window->mCameraCurrent.mSourceArea;
   // The current view's size is filled in first, and the forms that carry a size overwrite it.
   // With a view of 80 by 60, "100 50" gives the centre (100, 50) and the size 80 by 60. The
   // target setter falls back on the current view's size too, not on the target's.
   size.set(current.extent.x, current.extent.y);
   const U32 words = getStringElementCount(argv[2]);
   if (argc == 3 && words == 4)
   {
      centre = getStringElementVector(argv[2], 0);
      size = getStringElementVector(argv[2], 2);
   }
   else if (argc == 4 && words == 2 && getStringElementCount(argv[3]) == 2)
   {
      centre = getStringElementVector(argv[2]);
      size = getStringElementVector(argv[3]);
   }
   else if (argc == 3 && words == 2)
      centre = getStringElementVector(argv[2]);
   else if (argc == 6)
   {
      // The order of the tests matters for four entries in argv: the form with two pairs is tried
      // above, and only what fails it is read below as a plain x and y.
      centre.set(dAtof(argv[2]), dAtof(argv[3]));
      size.set(dAtof(argv[4]), dAtof(argv[5]));
   }
   else if (argc == 4)
      centre.set(dAtof(argv[2]), dAtof(argv[3]));
   else
   {
      Con::warnf("k2dSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   return true;
}

/// A mask from a list of layer or group numbers (0 to 31); false (after
/// the method's warning) for an empty list. `what` is "layer" or "group".
bool readMask(S32 argc, const char** argv, const char* method, const char* what, U32& mask)
{
   // Cleared before reading, so callers may pass an uninitialised variable. They store the result
   // only when this function returns true, and an empty list therefore leaves their old mask in
   // place.
   mask = 0;
   const bool read = k2dReadMaskList(argc, argv, [&](S32 n) {
      // The range check also keeps the shift below defined, since a 32-bit value cannot be shifted
      // by 32 or more. A bad number is skipped without ending the list: 1, 40 and 3 give the bits
      // 2 and 8, a mask of 10.
      if (n < 0 || n > 31)
         Con::warnf("k2dSceneWindow::%s() - Invalid %s specified (%d); skipped!", method, what, n);
      else
         mask |= 1u << n;
   });
   if (!read)
      Con::warnf("k2dSceneWindow::%s() - Invalid number of parameters!", method);
   return read;
}

/// The point of a conversion: "x y" (3 arguments) or x and y (4); false
/// (after the method's warning) otherwise.
bool readPoint(S32 argc, const char** argv, const char* method, k2dVector& point)
{
   // One argument must hold exactly two words. With two arguments, each is read as a number
   // without a count of its words.
   if (argc == 3 && getStringElementCount(argv[2]) == 2)
      point = getStringElementVector(argv[2]);
   else if (argc == 4)
      point.set(dAtof(argv[2]), dAtof(argv[3]));
   else
   {
      Con::warnf("k2dSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   return true;
}

/// A colour from three or four words of one argument (alpha 1 when absent).
ColorF colourFromWords(const char* text)
{
   // Callers check for at least three words before calling; here only the fourth is optional, and
   // words after it are ignored.
   const U32 words = getStringElementCount(text);
   return ColorF(dAtof(getStringElement(text, 0)), dAtof(getStringElement(text, 1)),
                 dAtof(getStringElement(text, 2)), words >= 4 ? dAtof(getStringElement(text, 3)) : 1.0f);
}
} // namespace

//------------------------------------------------------------------ scene

ConsoleMethod(k2dSceneWindow, getWindowExtents, const char*, 2, 2,
              "() Fetch Window Extents (Position/Size).\n"
              "@return \"x y width height\" of the control.")
{
   const RectI& bounds = object->getBounds();
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%d %d %d %d", bounds.point.x, bounds.point.y, bounds.extent.x, bounds.extent.y);
   return buffer;
}

ConsoleMethod(k2dSceneWindow, getSceneGraph, const char*, 2, 2,
              "() - Returns the k2dSceneGraph associated with this window.\n"
              "@return The scene graph's id, \"\" when none is attached.")
{
   k2dSceneGraph* scene = object->getSceneGraph();
   if (!scene)
      return "";
   // Sixteen characters hold any 32-bit id with its sign and terminator.
   char* buffer = Con::getReturnBuffer(16);
   dSprintf(buffer, 16, "%d", (S32)scene->getId());
   return buffer;
}

ConsoleMethod(k2dSceneWindow, setSceneGraph, void, 2, 3,
              "(k2dSceneGraph) Associates k2dSceneGraph Object.\n"
              "@param k2dSceneGraph The scene to show; without it the window is detached.\n"
              "@return No return value.")
{
   // A call without an argument detaches, exactly as resetSceneGraph does. An argument that names
   // no scene does not: it warns below and leaves the present scene attached.
   if (argc < 3)
   {
      object->resetSceneGraph();
      return;
   }
   // The cast gives null both for an object that was not found and for one of another type, so a
   // single test covers the two cases.
   k2dSceneGraph* scene = dynamic_cast<k2dSceneGraph*>(Sim::findObject(argv[2]));
   if (!scene)
   {
      Con::warnf("k2dSceneWindow::setSceneGraph() - Couldn't find object '%s'.", argv[2]);
      return;
   }
   object->setSceneGraph(scene);
}

ConsoleMethod(k2dSceneWindow, resetSceneGraph, void, 2, 2,
              "() Detaches the window from any k2dSceneGraph Object.\n"
              "@return No return value.")
{
   object->resetSceneGraph();
}

//------------------------------------------------------------------ current and target views

ConsoleMethod(k2dSceneWindow, setCurrentCameraArea, void, 3, 6,
              "(x1 / y1 / x2 / y2) - Set current camera area.\n"
              "@param x1/y1/x2/y2 Two corners: \"x1 y1 x2 y2\", \"x1 y1\" and \"x2 y2\", or four numbers.\n"
              "@return No return value.")
{
   k2dVector min, max;
   // Turns the sorted corners into a position and an extent: (-10, -5) and (30, 15) become the
   // position (-10, -5) with the extent 40 by 20. Nothing changes when readArea fails.
   if (readArea(argc, argv, "setCurrentCameraArea", min, max))
      object->setCurrentCameraArea(RectF(min.x, min.y, max.x - min.x, max.y - min.y));
}

ConsoleMethod(k2dSceneWindow, getCurrentCameraArea, const char*, 2, 2,
              "() Get current camera Area.\n"
              "@return \"x1 y1 x2 y2\" of the current view.")
{
   const RectF& area = object->mCameraCurrent.mSourceArea;
   char* buffer = Con::getReturnBuffer(96);
   // Writes the far corner, not the extent, so the text has the form that setCurrentCameraArea
   // accepts.
   dSprintf(buffer, 96, "%f %f %f %f", area.point.x, area.point.y, area.point.x + area.extent.x,
            area.point.y + area.extent.y);
   return buffer;
}

ConsoleMethod(k2dSceneWindow, getCurrentCameraSize, const char*, 2, 2,
              "() Get current camera Size.\n"
              "@return \"width height\" of the current view.")
{
   const RectF& area = object->mCameraCurrent.mSourceArea;
   return pairText(area.extent.x, area.extent.y);
}

ConsoleMethod(k2dSceneWindow, setCurrentCameraPosition, void, 3, 6,
              "(x / y / [width / height]) - Set current camera position.\n"
              "@param x/y The centre: \"x y\" (with \"width height\" or alone), \"x y width height\", or numbers.\n"
              "@param width/height The view's size; the current size when absent.\n"
              "@return No return value.")
{
   k2dVector centre, size;
   // The centre and size go on separately, unlike the corner and extent that setCurrentCameraArea
   // passes.
   if (readPosition(object, argc, argv, "setCurrentCameraPosition", centre, size))
      object->setCurrentCameraPosition(centre, size.x, size.y);
}

ConsoleMethod(k2dSceneWindow, getCurrentCameraPosition, const char*, 2, 2,
              "() Get current camera Position.\n"
              "@return \"x y\" of the current view's centre.")
{
   const k2dVector centre = object->getCurrentCameraPosition();
   return pairText(centre.x, centre.y);
}

ConsoleMethod(k2dSceneWindow, setCurrentCameraZoom, void, 3, 3,
              "(zoomFactor) - Set current camera Zoom Factor.\n"
              "@param zoomFactor Above 1 shows less of the scene.\n"
              "@return No return value.")
{
   object->setCurrentCameraZoom(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneWindow, getCurrentCameraZoom, F32, 2, 2,
              "() Get current camera Zoom.\n"
              "@return The zoom factor.")
{
   return object->mCameraCurrent.mCameraZoom;
}

ConsoleMethod(k2dSceneWindow, setTargetCameraArea, void, 3, 6,
              "(x / y / width / height) - Set target camera area.\n"
              "@param x/y/width/height Two corners: \"x1 y1 x2 y2\", \"x1 y1\" and \"x2 y2\", or four numbers; the "
              "target is one unit wider and higher than the corners span.\n"
              "@return No return value.")
{
   k2dVector min, max;
   // The extra unit makes this differ from setCurrentCameraArea for the same corners: (-10, -5)
   // and (30, 15) give 41 by 21 here and 40 by 20 there.
   if (readArea(argc, argv, "setTargetCameraArea", min, max))
      object->setTargetCameraArea(RectF(min.x, min.y, max.x - min.x + 1.0f, max.y - min.y + 1.0f));
}

ConsoleMethod(k2dSceneWindow, setTargetCameraPosition, void, 3, 6,
              "(x / y / [width / height]) - Set target camera position.\n"
              "@param x/y The centre: \"x y\" (with \"width height\" or alone), \"x y width height\", or numbers.\n"
              "@param width/height The view's size; the current view's size when absent.\n"
              "@return No return value.")
{
   k2dVector centre, size;
   // When the script gives no size, readPosition supplies that of the current view, so the target
   // then keeps the size shown at the time of this call.
   if (readPosition(object, argc, argv, "setTargetCameraPosition", centre, size))
      object->setTargetCameraPosition(centre, size.x, size.y);
}

ConsoleMethod(k2dSceneWindow, setTargetCameraZoom, void, 3, 3,
              "(zoomFactor) - Set target camera Zoom Factor.\n"
              "@param zoomFactor The zoom a move ends at.\n"
              "@return No return value.")
{
   object->setTargetCameraZoom(dAtof(argv[2]));
}

//------------------------------------------------------------------ moves

ConsoleMethod(k2dSceneWindow, setCameraInterpolationTime, void, 3, 3,
              "(interpolationTime) - Set camera interpolation time.\n"
              "@param interpolationTime Seconds a move takes when none is given.\n"
              "@return No return value.")
{
   // Only stores the default that startCameraMove and undoCameraMove read when they are called
   // without a time; a time given to either of them does not change it.
   object->mCameraInterpolationTime = dAtof(argv[2]);
}

ConsoleMethod(k2dSceneWindow, setCameraInterpolationMode, void, 3, 3,
              "(interpolationMode) - Set camera interpolation mode.\n"
              "@param interpolationMode \"LINEAR\" (any case); any other text gives \"SIGMOID\".\n"
              "@return No return value.")
{
   // The comparison ignores case, and there is no warning for an unknown name: a misspelt "LINEAR"
   // selects SIGMOID.
   object->mCameraInterpolationMode =
      dStricmp(argv[2], "LINEAR") == 0 ? k2dSceneWindow::LINEAR : k2dSceneWindow::SIGMOID;
}

ConsoleMethod(k2dSceneWindow, startCameraMove, void, 2, 3,
              "([interpolationTime]) - Start Camera Move.\n"
              "@param interpolationTime Seconds to the target; the interpolation time when absent.\n"
              "@return No return value.")
{
   // The default is read at the time of the call, so setCameraInterpolationTime must come before
   // this to have an effect on the move.
   object->startCameraMove(argc == 3 ? dAtof(argv[2]) : object->mCameraInterpolationTime);
}

ConsoleMethod(k2dSceneWindow, stopCameraMove, void, 2, 2,
              "() Stops current camera movement\n"
              "@return No return value.")
{
   object->stopCameraMove();
}

ConsoleMethod(k2dSceneWindow, completeCameraMove, void, 2, 2,
              "() Moves camera directly to target.\n"
              "@return No return value.")
{
   object->completeCameraMove();
}

ConsoleMethod(k2dSceneWindow, undoCameraMove, void, 2, 3,
              "([interpolationTime]) - Reverses previous camera movement.\n"
              "@param interpolationTime Seconds back to the previous view; the interpolation time when absent.\n"
              "@return No return value.")
{
   // Takes its time in the same way as startCameraMove: the argument if there is one, otherwise
   // the stored interpolation time.
   object->undoCameraMove(argc == 3 ? dAtof(argv[2]) : object->mCameraInterpolationTime);
}

ConsoleMethod(k2dSceneWindow, getIsCameraMoving, bool, 2, 2,
              "() Check the camera moving status.\n"
              "@return Whether a move is running.")
{
   return object->mMovingCamera;
}

ConsoleMethod(k2dSceneWindow, getIsCameraMounted, bool, 2, 2,
              "() Check the camera mounted status.\n"
              "@return Whether the camera follows an object.")
{
   return object->mCameraMounted;
}

ConsoleMethod(k2dSceneWindow, startCameraShake, void, 4, 4,
              "(shakeMagnitude, time) - Starts the camera shaking.\n"
              "@param shakeMagnitude The largest offset in scene units.\n"
              "@param time Seconds the shake lasts (both 0 stop a shake).\n"
              "@return No return value.")
{
   object->startCameraShake(dAtof(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(k2dSceneWindow, stopCameraShake, void, 2, 2,
              "() Stops the camera shaking.\n"
              "@return No return value.")
{
   object->stopCameraShake();
}

//------------------------------------------------------------------ mount and limits

ConsoleMethod(k2dSceneWindow, mount, void, 3, 7,
              "(k2dSceneObject, [offsetX / offsetY], [mountForce], [sendToMount?]) - Mounts Camera onto a "
              "specified object.\n"
              "@param k2dSceneObject The object the camera follows.\n"
              "@param offsetX/offsetY Where on the object, in its local units: \"x y\" or x and y ((0, 0) when "
              "absent).\n"
              "@param mountForce How fast the camera catches up; 0 follows rigidly.\n"
              "@param sendToMount Whether the camera jumps to the object at once (true when absent).\n"
              "@return No return value.")
{
   // The object may be given by name or id. Null stands for both a missing object and one that is
   // not a scene object, and in either case an existing mount is left as it was.
   k2dSceneObject* target = dynamic_cast<k2dSceneObject*>(Sim::findObject(argv[2]));
   if (!target)
   {
      Con::warnf("k2dSceneWindow::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   k2dVector offset(0.0f, 0.0f);
   // Index of the first argument after the offset. It starts just past the object and moves on by
   // one or two places, depending on the form in which the offset is given.
   S32 next = 3;
   if (argc >= 4)
   {
      // The word count of the first offset argument tells the forms apart. In mount(obj, "1 2", 5,
      // false) it is 2, so the force is at argv[4]; in mount(obj, 1, 2, 5, false) it is 1 and the
      // force is at argv[5].
      const U32 words = getStringElementCount(argv[3]);
      // The pair form has at most six entries in argv, as the pair takes one place where separate
      // numbers take two. A seventh entry would have no meaning, so it is refused.
      if (words == 2 && argc <= 6)
      {
         offset = getStringElementVector(argv[3]);
         next = 4;
      }
      else if (words == 1 && argc >= 5)
      {
         offset.set(dAtof(argv[3]), dAtof(argv[4]));
         next = 5;
      }
      else
      {
         // An x without a y also ends here, since a single word needs at least one more argument.
         // To give a force, a script must therefore give the offset too.
         Con::warnf("k2dSceneWindow::mount() - Invalid number of parameters!");
         return;
      }
   }
   // Whatever is left out gets its default. With the object alone, next is 3 and argc is 3, so the
   // force is 0 and the camera is sent to the mount at once.
   const F32 force = next < argc ? dAtof(argv[next]) : 0.0f;
   const bool sendToMount = next + 1 < argc ? dAtob(argv[next + 1]) : true;
   object->mount(target, offset, force, sendToMount);
}

ConsoleMethod(k2dSceneWindow, dismount, void, 2, 2,
              "() Dismounts Camera from object.\n"
              "@return No return value.")
{
   object->dismount();
}

ConsoleMethod(k2dSceneWindow, setViewLimitOn, void, 3, 6,
              "([minX / minY / maxX / maxY]) - Set View Limit On.\n"
              "@param minX/minY/maxX/maxY Two corners: \"x1 y1 x2 y2\", \"x1 y1\" and \"x2 y2\", or four numbers.\n"
              "@return No return value.")
{
   k2dVector min, max;
   // The corners may come in any order, as readArea sorts them. They are passed on as two points,
   // not as a corner and an extent.
   if (readArea(argc, argv, "setViewLimitOn", min, max))
      object->setViewLimitOn(min, max);
}

ConsoleMethod(k2dSceneWindow, setViewLimitOff, void, 2, 2,
              "() Set View Limit Off.\n"
              "@return No return value.")
{
   object->setViewLimitOff();
}

//------------------------------------------------------------------ what is drawn

ConsoleMethod(k2dSceneWindow, setRenderGroups, void, 3, 34,
              "(groups$) - Sets the render group(s).\n"
              "@param groups The graph groups drawn (0 to 31), as the words of one argument or one per argument.\n"
              "@return No return value.")
{
   U32 mask;
   // The mask replaces the old one and is not merged with it: groups that are not listed are no
   // longer drawn. An empty list changes nothing.
   if (readMask(argc, argv, "setRenderGroups", "group", mask))
      object->mRenderGroupMask = mask;
}

ConsoleMethod(k2dSceneWindow, setRenderLayers, void, 3, 34,
              "(layers$) - Sets the render layers(s).\n"
              "@param layers The layers drawn (0 to 31), as the words of one argument or one per argument.\n"
              "@return No return value.")
{
   U32 mask;
   // Like setRenderGroups, this replaces the whole mask, so a script has to list each layer it
   // wants to keep.
   if (readMask(argc, argv, "setRenderLayers", "layer", mask))
      object->mRenderLayerMask = mask;
}

ConsoleMethod(k2dSceneWindow, setRenderMasks, void, 3, 4,
              "(layerMask, groupMask) - Sets the layer/group mask which control what is rendered.\n"
              "@param layerMask The layers drawn, one bit each.\n"
              "@param groupMask The graph groups drawn, one bit each (unchanged when absent).\n"
              "@return No return value.")
{
   // The layer mask comes first here, while setObjectMouseEventFilter takes the group mask first.
   // These are bits, not numbers as in setRenderLayers: 5 selects layers 0 and 2, and -1 selects
   // all 32.
   object->mRenderLayerMask = (U32)dAtoi(argv[2]);
   if (argc == 4)
      object->mRenderGroupMask = (U32)dAtoi(argv[3]);
}

ConsoleMethod(k2dSceneWindow, getRenderLayerMask, S32, 2, 2,
              "() - Gets the layer mask which controls what is rendered.\n"
              "@return The layer mask.")
{
   // Returned as a signed number, so a mask with every bit set reads as -1. Passing that back to
   // setRenderMasks restores the same bits.
   return (S32)object->mRenderLayerMask;
}

ConsoleMethod(k2dSceneWindow, getRenderGroupMask, S32, 2, 2,
              "() - Gets the group mask which controls what is rendered.\n"
              "@return The graph-group mask.")
{
   return (S32)object->mRenderGroupMask;
}

ConsoleMethod(k2dSceneWindow, getDontRenderObject, S32, 2, 2,
              "() Gets the object that won't be rendered in this scene window.\n"
              "@return The object's id, 0 when none.")
{
   k2dSceneObject* hidden = object->mDontRenderObject;
   return hidden ? (S32)hidden->getId() : 0;
}

ConsoleMethod(k2dSceneWindow, setDontRenderObject, bool, 3, 3,
              "(k2dSceneObject obj) - Sets obj as to not render in this scene window.\n"
              "@param obj A scene object; anything else clears the setting.\n"
              "@return True.")
{
   // The cast turns an unknown name or an object of another type into null, which clears the
   // setting. The result is true in that case as well, so it does not tell a script whether an
   // object was found.
   object->setDontRenderObject(dynamic_cast<k2dSceneObject*>(Sim::findObject(argv[2])));
   return true;
}

//------------------------------------------------------------------ mouse

ConsoleMethod(k2dSceneWindow, setUseWindowMouseEvents, void, 3, 3,
              "(mouseStatus) Sets whether mouses-events are monitored by the window.\n"
              "@param mouseStatus Whether the window's script hears pointer events.\n"
              "@return No return value.")
{
   // Read by dispatchMouseEvent for each event, independently of the switch for objects: either
   // may be on without the other.
   object->mUseWindowMouseEvents = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneWindow, getUseWindowMouseEvents, bool, 2, 2,
              "() Gets whether mouses-events are monitored by the window.\n"
              "@return The switch.")
{
   return object->mUseWindowMouseEvents;
}

ConsoleMethod(k2dSceneWindow, setUseObjectMouseEvents, void, 3, 3,
              "(mouseStatus) Sets whether mouses-events are monitored by the scene-Objects.\n"
              "@param mouseStatus Whether objects under the pointer hear pointer events.\n"
              "@return No return value.")
{
   // While this is off, dispatchMouseEvent does not call sendObjectMouseEvent, so the list of
   // objects last under the pointer stays as it was. The first event after switching back on is
   // compared with that old list.
   object->mUseObjectMouseEvents = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneWindow, getUseObjectMouseEvents, bool, 2, 2,
              "() Gets whether mouses-events are monitored by the scene-objects.\n"
              "@return The switch.")
{
   return object->mUseObjectMouseEvents;
}

ConsoleMethod(k2dSceneWindow, setObjectMouseEventGroupFilter, void, 3, 34,
              "(groups$) Sets the group filter to the specified mask.\n"
              "@param groups The graph groups that hear pointer events (0 to 31), as words or arguments.\n"
              "@return No return value.")
{
   U32 mask;
   // Used by the pick in sendObjectMouseEvent. An object under the pointer that the new filter
   // excludes is missing from the next pick and so gets onMouseLeave then. Objects that have
   // locked the mouse are not picked, so the filter does not hold events back from them.
   if (readMask(argc, argv, "setObjectMouseEventGroupFilter", "group", mask))
      object->mMouseEventGroupMaskFilter = mask;
}

ConsoleMethod(k2dSceneWindow, setObjectMouseEventLayerFilter, void, 3, 34,
              "(layers$) Sets the layer filter.\n"
              "@param layers The layers whose objects hear pointer events (0 to 31), as words or arguments.\n"
              "@return No return value.")
{
   U32 mask;
   // Combined with the group filter in the same pick. An empty list leaves the old filter in
   // place.
   if (readMask(argc, argv, "setObjectMouseEventLayerFilter", "layer", mask))
      object->mMouseEventLayerMaskFilter = mask;
}

ConsoleMethod(k2dSceneWindow, setObjectMouseEventInvisibleFilter, void, 3, 3,
              "(bool useInvisible) Sets the use invisible flag\n"
              "@param useInvisible Whether hidden objects hear pointer events.\n"
              "@return No return value.")
{
   object->mMouseEventInvisibleFilter = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneWindow, setObjectMouseEventFilter, void, 4, 5,
              "(groupMask, layerMask, [useInvisible?]) Sets Filter for Object Mouse-Events.\n"
              "@param groupMask,layerMask The graph groups and layers that hear pointer events, one bit each.\n"
              "@param useInvisible Whether hidden objects hear them (false when absent).\n"
              "@return No return value.")
{
   // The group mask comes first, the reverse of setRenderMasks.
   object->mMouseEventGroupMaskFilter = (U32)dAtoi(argv[2]);
   object->mMouseEventLayerMaskFilter = (U32)dAtoi(argv[3]);
   // Leaving the argument out sets the flag to false and does not keep its earlier value, unlike
   // the optional mask of setRenderMasks.
   object->mMouseEventInvisibleFilter = argc == 5 && dAtob(argv[4]);
}

ConsoleMethod(k2dSceneWindow, setLockMouse, void, 3, 3,
              "(bool lockSet) Sets the window mouse-lock status.\n"
              "@param lockSet Whether the window keeps the pointer while a button is down.\n"
              "@return No return value.")
{
   // Read by the press and release handlers of both buttons when their event arrives; setting it
   // does not itself lock or unlock the mouse.
   object->mLockMouse = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneWindow, getLockMouse, bool, 2, 2,
              "() Gets the window mouse-lock status.\n"
              "@return The lock switch.")
{
   return object->mLockMouse;
}

//------------------------------------------------------------------ banner

ConsoleMethod(k2dSceneWindow, setDebugBanner, void, 4, 12,
              "(fontName, fontSize, textR/G/B/[A]$, backgroundR/G/B/[A]$) - Set Debug "
              "Font/Size/textColour/backgroundColour\n"
              "@param fontName,fontSize The banner's font.\n"
              "@param textR/G/B/[A] The text colour, as the words of one argument or as numbers.\n"
              "@param backgroundR/G/B/[A] The banner colour, in the same form.\n"
              "@return No return value.")
{
   // Defaults for colours the script leaves out: opaque black text on a faint grey. The banner's
   // alpha of 0.2 applies only when no banner colour is given; one given without alpha is opaque.
   ColorF text(0.0f, 0.0f, 0.0f, 1.0f);
   ColorF banner(0.5f, 0.5f, 0.5f, 0.2f);
   if (argc >= 5)
   {
      const U32 words = getStringElementCount(argv[4]);
      // The word count separates the two forms: three or more words in one argument are a whole
      // colour, while a single word is the first of several numbers.
      if ((argc == 5 || argc == 6) && words >= 3)
      {
         text = colourFromWords(argv[4]);
         if (argc == 6)
         {
            if (getStringElementCount(argv[5]) < 3)
            {
               Con::warnf("k2dSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at "
                          "least three elements! (%s)",
                          argv[5]);
               // Nothing has been set yet, because the window is only changed by the call at the
               // end. A bad banner colour thus also discards the valid text colour and the font.
               return;
            }
            banner = colourFromWords(argv[5]);
         }
      }
      else if (words == 1 && argc >= 7)
      {
         // With separate numbers only argc shows whether the text has an alpha. The four entries
         // before the colours make 8 a text colour of four numbers, and 12 two colours of four. At
         // 11 the numbers are read as three for the text and four for the banner.
         const bool textAlpha = argc == 8 || argc == 12;
         text = ColorF(dAtof(argv[4]), dAtof(argv[5]), dAtof(argv[6]), textAlpha ? dAtof(argv[7]) : 1.0f);
         if (argc >= 10)
         {
            // The banner starts right after the text colour. For argc 10 and 11 that is argv[7],
            // and for 12 it is argv[8].
            const S32 first = textAlpha ? 8 : 7;
            // A banner alpha is present from 11 entries on and is then the last argument: argv[10]
            // for 11 and argv[11] for 12.
            banner = ColorF(dAtof(argv[first]), dAtof(argv[first + 1]), dAtof(argv[first + 2]),
                            argc >= 11 ? dAtof(argv[argc - 1]) : 1.0f);
         }
      }
      else
      {
         Con::warnf("k2dSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least "
                    "three elements! (%s)",
                    argv[4]);
         return;
      }
   }
   object->setDebugBanner(argv[2], (U32)dAtoi(argv[3]), text, banner);
}

//------------------------------------------------------------------ pointer and points

ConsoleMethod(k2dSceneWindow, setMousePosition, void, 3, 4,
              "(x/y) Sets Current Mouse Position.\n"
              "@param x/y The scene point: \"x y\" or x and y.\n"
              "@return No return value.")
{
   k2dVector point;
   // The point is in scene units. The window's method converts it to a canvas pixel and warns if
   // no scene is attached.
   if (readPoint(argc, argv, "setMousePosition", point))
      object->setMousePosition(point);
}

ConsoleMethod(k2dSceneWindow, getMousePosition, const char*, 2, 2,
              "() Gets Current Mouse Position.\n"
              "@return \"x y\" of the pointer in the scene.")
{
   // This recalculates the camera view before converting, which the point conversions below do
   // not.
   const k2dVector point = object->getMousePosition();
   return pairText(point.x, point.y);
}

ConsoleMethod(k2dSceneWindow, getWorldPoint, const char*, 3, 4,
              "(X / Y) - Returns World coordinate of Window coordinate.\n"
              "@param X/Y The window point: \"x y\" or x and y.\n"
              "@return \"x y\" in the scene, by the view as last calculated.")
{
   k2dVector windowPoint, scenePoint;
   // A wrong form returns an empty text, not "0 0", so a script can tell it from a real point.
   if (!readPoint(argc, argv, "getWorldPoint", windowPoint))
      return "";
   object->windowToSceneCoord(windowPoint, scenePoint);
   return pairText(scenePoint.x, scenePoint.y);
}

ConsoleMethod(k2dSceneWindow, getWindowPoint, const char*, 3, 4,
              "(X / Y) - Returns Window coordinate of World coordinate.\n"
              "@param X/Y The scene point: \"x y\" or x and y.\n"
              "@return \"x y\" in the window, by the view as last calculated.")
{
   k2dVector scenePoint, windowPoint;
   if (!readPoint(argc, argv, "getWindowPoint", scenePoint))
      return "";
   // Uses the view as it stands, so after a camera change the answer follows the old view until
   // the view is calculated again.
   object->sceneToWindowCoord(scenePoint, windowPoint);
   return pairText(windowPoint.x, windowPoint.y);
}

ConsoleMethod(k2dSceneWindow, getCanvasPoint, const char*, 3, 4,
              "(X / Y) - Returns Canvas coordinate of Window coordinate.\n"
              "@param X/Y The window point: \"x y\" or x and y.\n"
              "@return \"x y\" in whole canvas pixels.")
{
   k2dVector windowPoint;
   if (!readPoint(argc, argv, "getCanvasPoint", windowPoint))
      return "";
   // Fractions are dropped and huge values limited by windowToCanvasPixel, so the two numbers are
   // whole and fit the 32 characters even at the integer limits.
   const Point2I canvas = object->windowToCanvasPixel(windowPoint);
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d %d", canvas.x, canvas.y);
   return buffer;
}

ConsoleMethod(k2dSceneWindow, getIsWindowPoint, bool, 3, 4,
              "(X / Y) Checks if World coordinate is inside Window.\n"
              "@param X/Y The scene point: \"x y\" or x and y.\n"
              "@return Whether the point shows in the window, by the view as last calculated.")
{
   k2dVector scenePoint, windowPoint;
   if (!readPoint(argc, argv, "getIsWindowPoint", scenePoint))
      return false;
   object->sceneToWindowCoord(scenePoint, windowPoint);
   // The whole pixel, kept in doubles: any script number compares safely.
   const F64 x = std::floor((F64)windowPoint.x), y = std::floor((F64)windowPoint.y);
   const Point2I& extent = object->getExtent();
   // Floor matters at the left and top edges: -0.5 becomes -1 and is outside, where a cast would
   // give 0. The far edges are excluded, so with a width of 640, 639.9 is inside and 640 is not.
   // Not-a-number fails the comparisons and counts as outside.
   return x >= 0.0 && x < (F64)extent.x && y >= 0.0 && y < (F64)extent.y;
}
