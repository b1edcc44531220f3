// The scene object's script interface for its state and placement: scene
// membership, enabling, visibility, pause, mouse use, the update callback,
// the timer and lifetime, safe deletion, layer and graph group, position, rotation, flips, sort
// point, size, automatic rotation, world limits and the point queries.
//
// Methods that move, turn, flip or resize the object refresh its spatial
// configuration afterwards so that its area is current when they return;
// setArea, setSizeX and setSizeY deliberately do not.

#include "K2D/k2dArguments.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectMethods.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"

using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

using k2dMethodText::pair;

namespace
{
/// A point that must be the call's last argument(s): one "x y" argument or
/// two one-word arguments. False when neither form fits exactly.
bool readLastPoint(S32 argc, const char** argv, k2dVector& point)
{
   // Index 2 is the first script argument; the two entries before it are counted in argc as well.
   // The reader reports where the point ended in arg.next.
   const k2dPointArgument arg = k2dReadPointArgument(argc, argv, 2);
   // Requiring the point to end exactly at argc refuses surplus arguments: "10 20" must come with
   // argc 3, and 10, 20 with argc 4. A call such as ("10 20", 5) fails because one argument is
   // left over.
   if (!arg.isValid() || arg.next != argc)
      return false;
   // The output is written only after both checks, so on failure the caller's vector is untouched
   // and the caller has to return without using it.
   point = arg.point;
   return true;
}
}

//------------------------------------------------------------------ state

ConsoleMethod(k2dSceneObject, addToScene, void, 3, 3,
              "(k2dSceneGraph scenegraph) Adds the object to a scene.\n"
              "@param scenegraph The scene graph (name, id or path).\n"
              "@return No return value.")
{
   // dynamic_cast gives null both for a null pointer and for an object of another class, so one
   // test below covers a name that finds nothing and a name that finds something other than a
   // scene graph.
   k2dSceneGraph* scene = dynamic_cast<k2dSceneGraph*>(Sim::findObject(argv[2]));
   if (!scene)
   {
      Con::warnf("k2dSceneObject::addToScene() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   scene->addToScene(object, true);
}

ConsoleMethod(k2dSceneObject, removeFromScene, void, 2, 2,
              "() Takes the object out of its scene.\n"
              "@return No return value.")
{
   k2dSceneGraphBase* scene = object->getSceneGraph();
   // An object outside a scene has nothing to be removed from; returning here keeps the call below
   // from going through a null pointer.
   if (!scene)
   {
      Con::warnf("k2dSceneObject::removeFromScene() - Object is not in Scene! (%d)", object->getId());
      return;
   }
   // The scene carries out the removal and is given the object, as in addToScene, so the
   // membership is changed from the scene's side in both directions.
   scene->removeFromScene(object);
}

ConsoleMethod(k2dSceneObject, getSceneGraph, S32, 2, 2,
              "() The scene the object is in.\n"
              "@return The scene graph's id, or 0 when in none.")
{
   SimObject* scene = object->mSceneGraph;
   // Scripts get an id and not a pointer. 0 stands for no scene, which lets a script test the
   // result as a condition.
   return scene ? (S32)scene->getId() : 0;
}

ConsoleMethod(k2dSceneObject, setEnabled, void, 3, 3,
              "(bool status) Enables or disables the object.\n"
              "@param status Whether the object takes part in its scene.\n"
              "@return No return value.")
{
   object->setEnabled(dAtob(argv[2]));
   // Enabling does not move the object, yet the spatial configuration is refreshed here too, so
   // its area is current as soon as the object takes part again.
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, setVisible, void, 3, 3,
              "(bool status) Shows or hides the object.\n"
              "@param status Whether the object is drawn.\n"
              "@return No return value.")
{
   // Hiding changes neither position nor size, so no spatial refresh follows, in contrast to
   // setEnabled.
   object->setVisible(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getVisible, bool, 2, 2,
              "() Whether the object is drawn.\n"
              "@return The visibility flag.")
{
   return object->getVisible();
}

ConsoleMethod(k2dSceneObject, setPaused, void, 3, 3,
              "(bool status) Pauses or resumes the object.\n"
              "@param status Whether the object stops updating.\n"
              "@return No return value.")
{
   object->setPaused(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getPaused, bool, 2, 2,
              "() Whether the object is paused.\n"
              "@return The pause flag.")
{
   // The flag is read straight from the field, while setPaused goes through a setter. A new place
   // that pauses the object should use the setter as well.
   return object->mPaused;
}

ConsoleMethod(k2dSceneObject, setMouseLocked, void, 3, 3,
              "(bool status) Locks the mouse to the object: it receives every mouse event of its scene.\n"
              "@param status Whether the object holds the mouse.\n"
              "@return No return value.")
{
   // Locking also goes through a setter. It is a separate switch from setUseMouseEvents, which
   // writes its own field below.
   object->setMouseLocked(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getMouseLocked, bool, 2, 2,
              "() Whether the object holds the mouse.\n"
              "@return The mouse-lock flag.")
{
   return object->mMouseLocked;
}

ConsoleMethod(k2dSceneObject, getIsChild, bool, 2, 2,
              "() Whether the object belongs to another (such as a particle of an effect).\n"
              "@return The child flag.")
{
   return object->getIsChild();
}

ConsoleMethod(k2dSceneObject, setUseMouseEvents, void, 3, 3,
              "(bool mouseStatus) Lets the object receive mouse events from its scene windows.\n"
              "@param mouseStatus Whether mouse events reach the object.\n"
              "@return No return value.")
{
   // A bare flag assignment: it takes effect when the mouse code next reads the field, and it
   // leaves a mouse lock as it is.
   object->mUseMouseEvents = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, getUseMouseEvents, bool, 2, 2,
              "() Whether the object receives mouse events.\n"
              "@return The mouse-events flag.")
{
   return object->mUseMouseEvents;
}

ConsoleMethod(k2dSceneObject, enableUpdateCallback, void, 2, 2,
              "() Calls the object's \"onUpdate\" after each of its integrations.\n"
              "@return No return value.")
{
   // This turns the callback on and calls nothing itself; the first "onUpdate" comes with a later
   // integration. Calling it twice has the same effect as calling it once.
   object->mUpdateCallback = true;
}

ConsoleMethod(k2dSceneObject, disableUpdateCallback, void, 2, 2,
              "() Stops the object's \"onUpdate\" calls.\n"
              "@return No return value.")
{
   object->mUpdateCallback = false;
}

ConsoleMethod(k2dSceneObject, setTimerOn, void, 3, 3,
              "(float timePeriod) Calls the object's \"onTimer\" every period, replacing any running timer.\n"
              "@param timePeriod The period in milliseconds.\n"
              "@return No return value.")
{
   // The period is in milliseconds, while setLifetime below counts in seconds: two seconds are
   // 2000 here and 2 there.
   object->setTimerOn(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, setTimerOff, void, 2, 2,
              "() Stops the object's timer.\n"
              "@return No return value.")
{
   object->setTimerOff();
}

ConsoleMethod(k2dSceneObject, setLifetime, void, 3, 3,
              "(float lifetime) Deletes the object after a time.\n"
              "@param lifetime Seconds left to live; 0 or less lets it live on.\n"
              "@return No return value.")
{
   // A later call sets a new remaining time, and 0 cancels a deletion that was planned.
   // getLifetime returns 0 for an object that lives on.
   object->setLifetime(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getLifetime, F32, 2, 2,
              "() The time the object has left.\n"
              "@return Seconds, 0 when it lives on.")
{
   return object->getLifetime();
}

ConsoleMethod(k2dSceneObject, safeDelete, void, 2, 2,
              "() Deletes the object where it is safe: at the next scene tick, or at once outside a scene.\n"
              "@return No return value.")
{
   // This has to stay the last use of object in the method, since outside a scene the object may
   // already be gone when the call returns.
   object->safeDelete();
}

ConsoleMethod(k2dSceneObject, setLayer, void, 3, 3,
              "(integer layer) Moves the object to a scene layer.\n"
              "@param layer The layer, 0 to 31.\n"
              "@return No return value.")
{
   // The cast turns a negative number into a very large one: -1 arrives as 4294967295. An upper
   // bound test on the unsigned value is therefore enough to recognise everything outside 0 to 31.
   object->setLayer((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dSceneObject, getLayer, S32, 2, 2,
              "() The object's scene layer.\n"
              "@return The layer, 0 to 31.")
{
   return (S32)object->getLayer();
}

ConsoleMethod(k2dSceneObject, setGraphGroup, void, 3, 3,
              "(integer group) Moves the object to a graph group.\n"
              "@param group The group, 0 to 31.\n"
              "@return No return value.")
{
   // The same unsigned conversion as for the layer. Layer and graph group are separate numbers,
   // each with its own range of 0 to 31, and setting one does not pass the other.
   object->setGraphGroup((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dSceneObject, getGraphGroup, S32, 2, 2,
              "() The object's graph group.\n"
              "@return The group, 0 to 31.")
{
   return (S32)object->getGraphGroup();
}

ConsoleMethod(k2dSceneObject, getAttachedToPath, S32, 2, 2,
              "() The path the object follows.\n"
              "@return The path's id, or 0 when it follows none.")
{
   // The pointer is tested before the id is read, since an object need not follow a path. The
   // result 0 means none, as in getSceneGraph.
   return object->mAttachedPath ? (S32)object->mAttachedPath->getId() : 0;
}

//------------------------------------------------------------------ area

ConsoleMethod(k2dSceneObject, setArea, void, 3, 6,
              "(float x1, float y1, float x2, float y2) Places the object unrotated over the box of two corners.\n"
              "@param x1,y1 One corner: as \"x1 y1 x2 y2\", as \"x1 y1\" and \"x2 y2\", or as four numbers.\n"
              "@param x2,y2 The opposite corner.\n"
              "@return No return value.")
{
   k2dVector a, b;
   // Each of the three forms has its own argc, 3, 4 or 6, so the order of the branches does not
   // decide between them. The word counts then make sure that the strings hold the right number of
   // values.
   if (argc == 3 && getStringElementCount(argv[2]) == 4)
   {
      a = getStringElementVector(argv[2], 0);
      // The second argument is the index of the first word to read: 0 takes words 0 and 1, 2 takes
      // words 2 and 3. For "1 2 30 40", a is (1, 2) and b is (30, 40).
      b = getStringElementVector(argv[2], 2);
   }
   else if (argc == 4 && getStringElementCount(argv[2]) == 2 && getStringElementCount(argv[3]) == 2)
   {
      a = getStringElementVector(argv[2]);
      b = getStringElementVector(argv[3]);
   }
   else if (argc == 6)
   {
      // With four separate arguments the count alone identifies the form, and the single values
      // are parsed without counting words.
      a = k2dVector(dAtof(argv[2]), dAtof(argv[3]));
      b = k2dVector(dAtof(argv[4]), dAtof(argv[5]));
   }
   else
   {
      // An argc of 5 ends up here, as does a string with the wrong number of words. The object
      // keeps its area, because nothing has been passed to it yet.
      Con::warnf("k2dSceneObject::setArea() - Invalid number of parameters!");
      return;
   }
   // No refresh follows, so getArea called straight afterwards can still report the earlier
   // rectangle until the spatial configuration is next updated.
   object->setArea(a, b);
}

ConsoleMethod(k2dSceneObject, getArea, const char*, 2, 2,
              "() The object's world clip rectangle.\n"
              "@return \"left top right bottom\".")
{
   const RectF& r = object->getWorldClipRectangle();
   // The text is built in a buffer from the console, not in a local array, because the pointer is
   // returned and must outlive this method. The size asked for here and the one given to dSprintf
   // have to stay equal.
   char* buffer = Con::getReturnBuffer(64);
   // The rectangle is stored as a corner and an extent, so the far corner is their sum: a corner
   // of (10, 20) and an extent of (30, 40) give 10, 20, 40 and 60, printed with six decimals.
   dSprintf(buffer, 64, "%f %f %f %f", r.point.x, r.point.y, r.point.x + r.extent.x, r.point.y + r.extent.y);
   return buffer;
}

ConsoleMethod(k2dSceneObject, getAreaMin, const char*, 2, 2,
              "() The top-left corner of the object's world clip rectangle.\n"
              "@return \"left top\".")
{
   const RectF& r = object->getWorldClipRectangle();
   // The stored corner is already the minimum, so no calculation is needed; getAreaMax adds the
   // extent to the same corner.
   return pair(r.point.x, r.point.y);
}

ConsoleMethod(k2dSceneObject, getAreaMax, const char*, 2, 2,
              "The bottom-right corner of the object's world clip rectangle.\n"
              "@return \"right bottom\".")
{
   const RectF& r = object->getWorldClipRectangle();
   return pair(r.point.x + r.extent.x, r.point.y + r.extent.y);
}

//------------------------------------------------------------------ position

ConsoleMethod(k2dSceneObject, setPosition, void, 3, 4,
              "(float x, float y) Moves the object.\n"
              "@param x,y The position, as \"x y\" or as two numbers.\n"
              "@return No return value.")
{
   k2dVector position;
   // Either "10 20" or 10, 20 is accepted. A wrong call returns before setPosition, so the object
   // stays where it was.
   if (!readLastPoint(argc, argv, position))
   {
      Con::warnf("k2dSceneObject::setPosition() - Invalid number of parameters!");
      return;
   }
   object->setPosition(position);
   // The refresh must come after the move, as it works from the object's current placement. In the
   // opposite order the area would still describe the old position.
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, getPosition, const char*, 2, 2,
              "() The object's position.\n"
              "@return \"x y\".")
{
   return pair(object->getParentPhysics().getPosition());
}

ConsoleMethod(k2dSceneObject, getRenderPosition, const char*, 2, 2,
              "() The position the object is drawn at, between ticks.\n"
              "@return \"x y\".")
{
   // This is the body's render tick position, which can differ from getPosition while the object
   // is moving. Game logic should use getPosition; this one suits things that must line up with
   // what is drawn.
   return pair(object->getParentPhysics().getRenderTickPosition());
}

ConsoleMethod(k2dSceneObject, setPositionX, void, 3, 3,
              "(float x) Moves the object horizontally.\n"
              "@param x The new x position.\n"
              "@return No return value.")
{
   const k2dVector& p = object->getParentPhysics().getPosition();
   // The setter takes a full position, so y is carried over from the current one. The new vector
   // is finished before the setter runs: at "3 4", setPositionX(10) passes "10 4".
   object->setPosition(k2dVector(dAtof(argv[2]), p.y));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, setPositionY, void, 3, 3,
              "(float y) Moves the object vertically.\n"
              "@param y The new y position.\n"
              "@return No return value.")
{
   const k2dVector& p = object->getParentPhysics().getPosition();
   // The mirror of setPositionX. Using both in turn refreshes the spatial configuration twice,
   // while one setPosition call does it once.
   object->setPosition(k2dVector(p.x, dAtof(argv[2])));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, getPositionX, F32, 2, 2,
              "() The object's x position.\n"
              "@return The x position.")
{
   return object->getParentPhysics().getPosition().x;
}

ConsoleMethod(k2dSceneObject, getPositionY, F32, 2, 2,
              "() The object's y position.\n"
              "@return The y position.")
{
   return object->getParentPhysics().getPosition().y;
}

//------------------------------------------------------------------ rotation and flips

ConsoleMethod(k2dSceneObject, setRotation, void, 3, 3,
              "(float rotation) Turns the object.\n"
              "@param rotation The rotation in degrees.\n"
              "@return No return value.")
{
   object->setRotation(dAtof(argv[2]));
   // Turning the object can change the box it covers in the world even though its size stays the
   // same, so the area needs a refresh here as well.
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, getRotation, F32, 2, 2,
              "() The object's rotation.\n"
              "@return The rotation in degrees.")
{
   return object->getParentPhysics().getRotation();
}

ConsoleMethod(k2dSceneObject, getRenderRotation, F32, 2, 2,
              "() The rotation the object is drawn at, between ticks.\n"
              "@return The rotation in degrees.")
{
   // The counterpart of getRenderPosition: the value belongs to the drawing between ticks, and
   // getRotation returns the body's own rotation.
   return object->getParentPhysics().getRenderTickRotation();
}

ConsoleMethod(k2dSceneObject, setFlipX, void, 3, 3,
              "(bool flipX) Mirrors the object horizontally.\n"
              "@param flipX Whether the object is mirrored left to right.\n"
              "@return No return value.")
{
   object->setFlipX(dAtob(argv[2]));
   // A flip leaves the size alone but still counts as a change of placement, so the refresh
   // follows here and in the two methods below.
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, setFlipY, void, 3, 3,
              "(bool flipY) Mirrors the object vertically.\n"
              "@param flipY Whether the object is mirrored top to bottom.\n"
              "@return No return value.")
{
   object->setFlipY(dAtob(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, setFlip, void, 4, 4,
              "(bool flipX, bool flipY) Mirrors the object on both axes.\n"
              "@param flipX Whether the object is mirrored left to right.\n"
              "@param flipY Whether the object is mirrored top to bottom.\n"
              "@return No return value.")
{
   // Both flips are passed in one call, so a script changing the two needs a single refresh
   // instead of the two that setFlipX and setFlipY would make.
   object->setFlip(dAtob(argv[2]), dAtob(argv[3]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, getFlipX, bool, 2, 2,
              "() Whether the object is mirrored left to right.\n"
              "@return The horizontal flip.")
{
   return object->getFlipX();
}

ConsoleMethod(k2dSceneObject, getFlipY, bool, 2, 2,
              "() Whether the object is mirrored top to bottom.\n"
              "@return The vertical flip.")
{
   return object->getFlipY();
}

ConsoleMethod(k2dSceneObject, getFlip, const char*, 2, 2,
              "() Both of the object's flips.\n"
              "@return \"flipX flipY\" as 0 or 1 each.")
{
   return k2dMethodText::flags(object->getFlipX(), object->getFlipY());
}

//------------------------------------------------------------------ sort point

ConsoleMethod(k2dSceneObject, setSortPoint, void, 3, 4,
              "(float x, float y) Sets the point the layer sort reads, local to the object.\n"
              "@param x,y The sort point, as \"x y\" or as two numbers.\n"
              "@return No return value.")
{
   k2dVector point;
   if (!readLastPoint(argc, argv, point))
   {
      Con::warnf("k2dSceneObject::setSortPoint() - Invalid number of parameters!");
      return;
   }
   // The sort point is stored in the object's own space and is not part of its area. Assigning it
   // needs no spatial refresh, and moving the object does not require setting it again.
   object->mSortPoint = point;
}

ConsoleMethod(k2dSceneObject, setSortPointX, void, 3, 3,
              "(float x) Sets the x of the sort point.\n"
              "@param x The local x.\n"
              "@return No return value.")
{
   // One component can be written in place because the sort point is a plain field. The position
   // and size setters take whole vectors instead and have to carry the other component over.
   object->mSortPoint.x = dAtof(argv[2]);
}

ConsoleMethod(k2dSceneObject, setSortPointY, void, 3, 3,
              "(float y) Sets the y of the sort point.\n"
              "@param y The local y.\n"
              "@return No return value.")
{
   object->mSortPoint.y = dAtof(argv[2]);
}

ConsoleMethod(k2dSceneObject, getSortPoint, const char*, 2, 2,
              "() The object's sort point.\n"
              "@return \"x y\".")
{
   return pair(object->mSortPoint);
}

ConsoleMethod(k2dSceneObject, getSortPointX, F32, 2, 2,
              "() The x of the sort point.\n"
              "@return The local x.")
{
   return object->mSortPoint.x;
}

ConsoleMethod(k2dSceneObject, getSortPointY, F32, 2, 2,
              "() The y of the sort point.\n"
              "@return The local y.")
{
   return object->mSortPoint.y;
}

//------------------------------------------------------------------ size

ConsoleMethod(k2dSceneObject, setSize, void, 3, 4,
              "(float width, float height) Resizes the object.\n"
              "@param width,height The size, as \"width height\", as two numbers, or one number for a square.\n"
              "@return No return value.")
{
   k2dVector size;
   // The shared point reader is not used here because a single number is valid for a size: it
   // means a square, where for a point it would be an incomplete call.
   const U32 words = getStringElementCount(argv[2]);
   // Both argc and the word count are needed. With argc 3, "30 20" gives 30 by 20 and "30" gives
   // 30 by 30; with argc 4 the first argument must be one word, so ("30 20", 5) is refused instead
   // of losing a value.
   if (argc == 3 && words == 2)
      size = getStringElementVector(argv[2]);
   else if (argc == 3 && words == 1)
      size = k2dVector(dAtof(argv[2]), dAtof(argv[2]));
   else if (argc == 4 && words == 1)
      size = k2dVector(dAtof(argv[2]), dAtof(argv[3]));
   else
   {
      Con::warnf("k2dSceneObject::setSize() - Invalid number of parameters!");
      return;
   }
   object->setSize(size);
   // The size feeds into the area, so the refresh comes after it; without it getArea could still
   // return the box of the old size.
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, getSize, const char*, 2, 2,
              "() The object's size.\n"
              "@return \"width height\".")
{
   return pair(object->getParentPhysics().getSize());
}

ConsoleMethod(k2dSceneObject, setSizeX, void, 3, 3,
              "(float width) Sets the width; the area is brought up to date at the next refresh.\n"
              "@param width The new width.\n"
              "@return No return value.")
{
   // The height is read back and passed on unchanged. Apart from the missing refresh this is the
   // same as setWidth, so a script that needs the area at once should call setWidth.
   object->setSize(k2dVector(dAtof(argv[2]), object->getParentPhysics().getSize().y));
}

ConsoleMethod(k2dSceneObject, setSizeY, void, 3, 3,
              "(float height) Sets the height; the area is brought up to date at the next refresh.\n"
              "@param height The new height.\n"
              "@return No return value.")
{
   // The width is carried over in the same way; setHeight is the version that also refreshes.
   object->setSize(k2dVector(object->getParentPhysics().getSize().x, dAtof(argv[2])));
}

ConsoleMethod(k2dSceneObject, getSizeX, F32, 2, 2,
              "() The object's width.\n"
              "@return The width.")
{
   return object->getParentPhysics().getSize().x;
}

ConsoleMethod(k2dSceneObject, getSizeY, F32, 2, 2,
              "() The object's height.\n"
              "@return The height.")
{
   return object->getParentPhysics().getSize().y;
}

ConsoleMethod(k2dSceneObject, setWidth, void, 3, 3,
              "Sets the width and brings the area up to date.\n"
              "@param width The new width.\n"
              "@return No return value.")
{
   // The current height is kept: a size of "30 20" with setWidth(50) becomes "50 20", and the
   // refresh below brings the area in line with it.
   object->setSize(k2dVector(dAtof(argv[2]), object->getParentPhysics().getSize().y));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, setHeight, void, 3, 3,
              "(float height) Sets the height and brings the area up to date.\n"
              "@param height The new height.\n"
              "@return No return value.")
{
   object->setSize(k2dVector(object->getParentPhysics().getSize().x, dAtof(argv[2])));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, getWidth, F32, 2, 2,
              "The object's width.\n"
              "@return The width.")
{
   return object->getParentPhysics().getSize().x;
}

ConsoleMethod(k2dSceneObject, getHeight, F32, 2, 2,
              "() The object's height.\n"
              "@return The height.")
{
   return object->getParentPhysics().getSize().y;
}

//------------------------------------------------------------------ automatic rotation

ConsoleMethod(k2dSceneObject, setAutoRotation, void, 3, 3,
              "(float autoRotationSpeed) Turns the object continuously.\n"
              "@param autoRotationSpeed Degrees per second; off below 0.0001 in magnitude.\n"
              "@return No return value.")
{
   // A speed is set here, not an angle, so the rotation does not jump and no refresh is made.
   // Passing 0 turns the automatic rotation off.
   object->setAutoRotation(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getAutoRotation, F32, 2, 2,
              "() The object's automatic rotation speed.\n"
              "@return Degrees per second.")
{
   return object->getParentPhysics().getAutoRotation();
}

//------------------------------------------------------------------ world limits

ConsoleMethod(k2dSceneObject, setWorldLimit, void, 3, 8,
              "(limitMode, [float minX / float minY / float maxX / float maxY], [bool callback?]) "
              "Sets what happens when the object leaves a box.\n"
              "@param limitMode OFF, NULL, RIGID, BOUNCE, CLAMP, STICKY or KILL.\n"
              "@param minX,minY,maxX,maxY The box: as \"minX minY maxX maxY\", as \"minX minY\" and \"maxX maxY\", "
              "or as four numbers (needed for every mode but OFF).\n"
              "@param callback Whether \"onWorldLimit\" is called (false when left out).\n"
              "@return No return value.")
{
   const k2dSceneObject::eWorldLimit mode = k2dSceneObject::getWorldLimitEnum(argv[2]);
   // A mode outside the range from NULL to KILL, OFF among them, needs no box. It is handled
   // before the arguments are counted so that setWorldLimit(OFF) works alone; box arguments given
   // with it are ignored.
   if (mode < k2dSceneObject::WORLD_LIMIT_NULL || mode > k2dSceneObject::WORLD_LIMIT_KILL)
   {
      // The box is cleared to zero and the callback switched off together with the mode, so
      // turning a limit back on means giving the box again.
      object->setWorldLimit(mode, k2dVector(0.0f, 0.0f), k2dVector(0.0f, 0.0f), false);
      return;
   }
   // From here on the mode needs a box. This test also guarantees that argv[3] exists before its
   // words are counted below, and returning leaves the present limit in force.
   if (argc == 3)
   {
      Con::warnf("k2dSceneObject::setWorldLimit() - Must specify bounds with this limit mode!");
      return;
   }

   k2dVector min, max;
   S32 flagIndex;
   // One string holds the whole box, so argc is 4 without the callback flag and 5 with it. More
   // arguments than that do not fit this form.
   if (getStringElementCount(argv[3]) == 4 && argc <= 5)
   {
      min = getStringElementVector(argv[3], 0);
      // The index counts words, so 2 skips the minimum: in "-50 -40 50 40" the minimum is (-50,
      // -40) and the maximum is (50, 40).
      max = getStringElementVector(argv[3], 2);
      // The flag's position depends on the form: 4 after one string, 5 after two pairs and 7 after
      // four numbers. Each branch sets it, and the remaining branch returns, so it is not read
      // unset.
      flagIndex = 4;
   }
   else if (argc >= 5 && argc <= 6 && getStringElementCount(argv[3]) == 2 && getStringElementCount(argv[4]) == 2)
   {
      min = getStringElementVector(argv[3]);
      max = getStringElementVector(argv[4]);
      flagIndex = 5;
   }
   else if (argc >= 7)
   {
      // With argc 7 or 8 the box must be four separate numbers, as the other forms end at 5 and 6.
      // The largest argc, 8, leaves exactly one place for the flag at argv[7].
      min = k2dVector(dAtof(argv[3]), dAtof(argv[4]));
      max = k2dVector(dAtof(argv[5]), dAtof(argv[6]));
      flagIndex = 7;
   }
   else
   {
      Con::warnf("k2dSceneObject::setWorldLimit() - Invalid number of parameters!");
      return;
   }
   // The index test comes first so that a missing flag is not read past the end. For
   // setWorldLimit(CLAMP, "0 0 9 9"), argc and flagIndex are both 4 and the callback is false.
   const bool callback = flagIndex < argc ? dAtob(argv[flagIndex]) : false;
   // Mode, box and flag are replaced in one call, so repeating the call with a new box but no flag
   // also turns the callback off.
   object->setWorldLimit(mode, min, max, callback);
}

ConsoleMethod(k2dSceneObject, getWorldLimit, const char*, 2, 2,
              "() The object's world limit.\n"
              "@return \"mode minX minY maxX maxY callback\", the callback as true or false.")
{
   return object->getWorldLimit();
}

ConsoleMethod(k2dSceneObject, setDefaultWorldLimit, void, 2, 2,
              "() Sets the world limit box to 25 times the object's size around its position, "
              "keeping the mode and callback.\n"
              "@return No return value.")
{
   // The box is worked out from the size and position at the time of the call, so a script should
   // call this after placing and sizing the object.
   object->setDefaultWorldLimit();
}

//------------------------------------------------------------------ point queries

ConsoleMethod(k2dSceneObject, getLocalPoint, const char*, 3, 4,
              "(float worldX, float worldY) Converts a world point into the object's space.\n"
              "@param worldX,worldY The world point, as \"x y\" or as two numbers.\n"
              "@return \"x y\" local to the object, or \"\" on a bad call.")
{
   k2dVector point;
   if (!readLastPoint(argc, argv, point))
   {
      Con::warnf("k2dSceneObject::getLocalPoint() - Invalid number of parameters!");
      return "";
   }
   // The conversion depends on the object's current placement, so a result kept by a script goes
   // out of date when the object moves. getWorldPoint converts in the other direction.
   return pair(object->getLocalPoint(point));
}

ConsoleMethod(k2dSceneObject, getWorldPoint, const char*, 3, 4,
              "(float localX, float localY) Converts a point of the object's space into the world.\n"
              "@param localX,localY The local point, as \"x y\" or as two numbers.\n"
              "@return \"x y\" in the world, or \"\" on a bad call.")
{
   k2dVector point;
   if (!readLastPoint(argc, argv, point))
   {
      Con::warnf("k2dSceneObject::getWorldPoint() - Invalid number of parameters!");
      return "";
   }
   // This is useful for finding where a spot fixed to the object, such as its sort point,
   // currently lies in the world.
   return pair(object->getWorldPoint(point));
}

ConsoleMethod(k2dSceneObject, getIsPointInObject, bool, 3, 4,
              "(worldX, worldY) Whether a world point lies on the object.\n"
              "@param worldX,worldY The world point, as \"x y\" or as two numbers.\n"
              "@return True when the point is inside the object's collision shape.")
{
   k2dVector point;
   if (!readLastPoint(argc, argv, point))
   {
      Con::warnf("k2dSceneObject::getIsPointInObject() - Invalid number of parameters!");
      // A malformed call gives the same answer as a miss; the warning on the console is what tells
      // them apart.
      return false;
   }
   // The point is in world space and is passed on without conversion, so a script must not run it
   // through getLocalPoint first. The test uses the collision shape, which can be smaller than the
   // rectangle that getArea reports.
   return object->getIsPointInObject(point);
}
