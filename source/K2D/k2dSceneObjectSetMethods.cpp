// The script interface of scene-object sets (and so of groups): placement,
// size, rotation, flips, layer and graph group of everything a set reaches.

#include "K2D/k2dSceneObjectSet.h"
#include "console/console.h"

// Translates script calls into calls on the set: argument text becomes numbers, and results go
// back as numbers or as text with two values. Setters for one axis read the other from the set and
// pass both on, so they share the code that changes the whole position or size. Position and size
// come from the set's stored rectangle, so they are as recent as its last recalculation, while
// layer and graph group are worked out from the objects at the time of the call.
ConsoleMethod(k2dSceneObjectSet, setPositionX, void, 3, 3,
              "(xpos) Set the x component of the position of the object\n"
              "@param xpos The x the set's centre moves to; the objects keep their places around it.\n"
              "@return No return value.")
{
   // Passing the centre's present y makes the shift along y zero, so the objects move along x
   // alone.
   object->setPosition(k2dVector(dAtof(argv[2]), object->getPosition().y));
}

ConsoleMethod(k2dSceneObjectSet, setPositionY, void, 3, 3,
              "(ypos) Set the y component of the position of the object\n"
              "@param ypos The y the set's centre moves to; the objects keep their places around it.\n"
              "@return No return value.")
{
   object->setPosition(k2dVector(object->getPosition().x, dAtof(argv[2])));
}

ConsoleMethod(k2dSceneObjectSet, setWidth, void, 3, 3,
              "(width) Set the width of the object\n"
              "@param width The set's new width; objects and their spacing scale with it.\n"
              "@return No return value.")
{
   // The present height goes in as the new height, which gives y a ratio of 1. For a set of 100 by
   // 40, a width of 50 asks for (50, 40) and halves x alone. The name is passed so that a refusal
   // warns about setWidth; the script itself gets no result.
   object->setSize(k2dVector(dAtof(argv[2]), object->getObjectRect().extent.y), "setWidth");
}

ConsoleMethod(k2dSceneObjectSet, setHeight, void, 3, 3,
              "(height) Set the height of the object\n"
              "@param height The set's new height; objects and their spacing scale with it.\n"
              "@return No return value.")
{
   object->setSize(k2dVector(object->getObjectRect().extent.x, dAtof(argv[2])), "setHeight");
}

ConsoleMethod(k2dSceneObjectSet, setRotation, void, 3, 3,
              "(angle) Set the rotation angle of the object\n"
              "@param angle Degrees, counted from the set's last membership change; the objects turn about the "
              "centre.\n"
              "@return No return value.")
{
   // The angle is a target, not a step: giving the same angle twice turns nothing the second time.
   object->setRotation(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObjectSet, setFlipX, void, 3, 3,
              "(flipX) Set the flipX flag\n"
              "@param flipX Not read: each call mirrors the set across its vertical centre line again.\n"
              "@return No return value.")
{
   // Two calls cancel out, since reflecting x twice about the same centre gives x again.
   object->flipX();
}

ConsoleMethod(k2dSceneObjectSet, setFlipY, void, 3, 3,
              "(flipY) Set the flipY flag\n"
              "@param flipY Not read: each call mirrors the set across its horizontal centre line again.\n"
              "@return No return value.")
{
   object->flipY();
}

ConsoleMethod(k2dSceneObjectSet, setGraphGroup, void, 3, 3,
              "(graphgroup) Sets the graphgroup of the set.\n"
              "@param graphgroup The graph group (0 to 31) every object gets; nothing when it is the set's already.\n"
              "@return No return value.")
{
   // The set compares with its stored group, which getGraphGroup also writes, before it passes the
   // new one to the objects.
   object->setGraphGroup(dAtoi(argv[2]));
}

ConsoleMethod(k2dSceneObjectSet, setLayer, void, 3, 3,
              "(layer) Sets the layer of the set.\n"
              "@param layer The layer (0 to 31) every object gets; nothing when it is the set's already.\n"
              "@return No return value.")
{
   object->setLayer(dAtoi(argv[2]));
}

ConsoleMethod(k2dSceneObjectSet, getPosition, const char*, 2, 2,
              "() Returns position.\n"
              "@return \"x y\" of the centre of the objects' rectangle.")
{
   const k2dVector centre = object->getPosition();
   // The text is written to a buffer from the console, not to a local array, because it must
   // outlive this function. The same size bounds dSprintf; a centre of (12.5, 3) reads "12.500000
   // 3.000000".
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%f %f", centre.x, centre.y);
   return buffer;
}

ConsoleMethod(k2dSceneObjectSet, getPositionX, F32, 2, 2,
              "() Returns x position.\n"
              "@return The centre's x.")
{
   return object->getPosition().x;
}

ConsoleMethod(k2dSceneObjectSet, getPositionY, F32, 2, 2,
              "() Returns y position.\n"
              "@return The centre's y.")
{
   return object->getPosition().y;
}

ConsoleMethod(k2dSceneObjectSet, getSize, const char*, 2, 2,
              "() Returns size.\n"
              "@return \"width height\" of the objects' rectangle.")
{
   // The extent is that of the upright rectangle round the objects, so turning the set can change
   // it without any object being resized.
   const RectF& rect = object->getObjectRect();
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%f %f", rect.extent.x, rect.extent.y);
   return buffer;
}

ConsoleMethod(k2dSceneObjectSet, getWidth, F32, 2, 2,
              "() Returns width.\n"
              "@return The width of the objects' rectangle.")
{
   return object->getObjectRect().extent.x;
}

ConsoleMethod(k2dSceneObjectSet, getHeight, F32, 2, 2,
              "() Returns height.\n"
              "@return The height of the objects' rectangle.")
{
   return object->getObjectRect().extent.y;
}

ConsoleMethod(k2dSceneObjectSet, getRotation, F32, 2, 2,
              "() Returns rotation.\n"
              "@return Degrees turned since the last membership change (a single object's own rotation).")
{
   return object->getRotation();
}

ConsoleMethod(k2dSceneObjectSet, getFlipX, bool, 2, 2,
              "() Returns flip x.\n"
              "@return Whether the set is mirrored across its vertical centre line.")
{
   // Counts the set's own flips: an object mirrored by itself does not show here, and adding or
   // removing members does not clear it.
   return object->mFlipX != 0;
}

ConsoleMethod(k2dSceneObjectSet, getFlipY, bool, 2, 2,
              "() Returns flip y.\n"
              "@return Whether the set is mirrored across its horizontal centre line.")
{
   return object->mFlipY != 0;
}

ConsoleMethod(k2dSceneObjectSet, getGraphGroup, S32, 2, 2,
              "() Returns the graph group.\n"
              "@return The objects' common graph group, 0 when they differ.")
{
   // This call also stores its result in the set. An empty set answers with the group stored last.
   return object->getGraphGroup();
}

ConsoleMethod(k2dSceneObjectSet, getLayer, S32, 2, 2,
              "() Returns the layer.\n"
              "@return The objects' common layer, 0 when they differ.")
{
   return object->getLayer();
}
