// The scene object's script interface for collisions: the active and physics
// switches (read back as they take effect), group and layer masks and lists,
// the callback and suppress switches, detection and response modes, the
// circle and polygon shapes, the material, and the casts that ask ahead of
// time what the object would hit.

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectMethods.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"

using k2dStringElements::getStringElement;
using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

namespace
{
/// The bits named by a list of numbers 0-31: the words of argument 2 when it
/// is the only argument, else each argument read whole. Others are skipped
/// with the warning (its "%d" takes the value).
U32 readBitList(S32 argc, const char** argv, const char* warning)
{
   // Bits gather by OR, so order and duplicates make no difference, and a skipped number leaves
   // the others in force. The text "0 3 31" gives 1 + 8 + 2^31, which is 0x80000009. When no
   // number is in range the result is 0, a mask that names no group or layer.
   U32 mask = 0;
   // The range test has to come before the shift: shifting a 32-bit value by a negative count, or
   // by 32 or more, is undefined in C++. The 1 is cast to U32 so that bit 31 can be set without
   // running into the sign bit of an int.
   auto addBit = [&](S32 bit) {
      if (bit < 0 || bit > 31)
         Con::warnf(warning, bit);
      else
         mask |= (U32)1 << bit;
   };
   // argc also counts the method name and the object, so 3 means a single script argument, which
   // may hold several words. With more arguments nothing is split and each one stands for one
   // number. The calls ("1 4") and (1, 4) both give 2 + 16 = 18.
   if (argc == 3)
   {
      // A text without words leaves the loop unentered and the mask at 0, which is how the two
      // setters below clear their masks.
      const U32 words = getStringElementCount(argv[2]);
      for (U32 i = 0; i < words; ++i)
         addBit(dAtoi(getStringElement(argv[2], i)));
   }
   else
      for (S32 i = 2; i < argc; ++i)
         addBit(dAtoi(argv[i]));
   return mask;
}

/// The numbers of the set bits, ascending, single spaces between.
const char* bitListText(U32 mask)
{
   // The longest result fits in 128 characters: with 32 bits set there are 10 one-digit and 22
   // two-digit numbers, so 54 digits, 31 spaces and the ending zero make 86. It is the console's
   // return buffer and not a local array because the text is read after this function has
   // returned.
   char* buffer = Con::getReturnBuffer(128);
   // The length is both the write position and the mark for the first number: while it is 0 the
   // format without a leading space is used. Mask 9 is written as "0" and then " 3". The zero
   // stored in buffer[0] is what an empty mask returns, since the loop then writes nothing.
   U32 length = 0;
   buffer[0] = '\0';
   for (U32 bit = 0; bit < 32; ++bit)
      if (mask & ((U32)1 << bit))
         length += (U32)dSprintf(buffer + length, 128 - length, length ? " %u" : "%u", bit);
   return buffer;
}
} // namespace

//------------------------------------------------------------------ active and physics switches

ConsoleMethod(k2dSceneObject, setCollisionActive, void, 4, 4,
              "(bool send, bool receive) Switches the object's collision checks on or off.\n"
              "@param send Whether the object checks for collisions as it moves.\n"
              "@param receive Whether moving objects can collide with it.\n"
              "@return No return value.")
{
   // The active switches go through the object's setters, while the physics flags further down are
   // written straight into its fields. The getters read the stored active flags directly and mix
   // in the suppress flag themselves.
   object->setCollisionActive(dAtob(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(k2dSceneObject, setCollisionActiveSend, void, 3, 3,
              "(bool send) Switches the object's own collision checks on or off.\n"
              "@param send Whether the object checks for collisions as it moves.\n"
              "@return No return value.")
{
   object->setCollisionActiveSend(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getCollisionActiveSend, bool, 2, 2,
              "Whether the object checks for collisions (false while collisions are suppressed).\n"
              "@return The effective send flag.")
{
   // Suppression is applied on reading and the stored flag is left alone. A script that saves this
   // value while collisions are suppressed and later passes it to the setter therefore stores
   // false, whatever the switch was before.
   return object->mCollisionActiveSend && !object->mCollisionSuppress;
}

ConsoleMethod(k2dSceneObject, setCollisionActiveReceive, void, 3, 3,
              "(bool receive) Lets moving objects collide with this one, or not.\n"
              "@param receive Whether other objects can collide with it.\n"
              "@return No return value.")
{
   object->setCollisionActiveReceive(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getCollisionActiveReceive, bool, 2, 2,
              "Whether other objects can collide with this one (false while collisions are suppressed).\n"
              "@return The effective receive flag.")
{
   // This stays false while suppress is on, even when the stored receive flag is true; the stored
   // value shows through again once suppress is turned off.
   return object->mCollisionActiveReceive && !object->mCollisionSuppress;
}

ConsoleMethod(k2dSceneObject, getCollisionActive, const char*, 2, 2,
              "() Both collision directions as they take effect.\n"
              "@return \"send receive\" as 0 or 1 each.")
{
   // This must agree with the two single getters above, which apply the same suppress rule on
   // their own. A change to what counts as active has to be made in all three.
   const bool on = !object->mCollisionSuppress;
   return k2dMethodText::flags(object->mCollisionActiveSend && on, object->mCollisionActiveReceive && on);
}

ConsoleMethod(k2dSceneObject, setCollisionPhysics, void, 4, 4,
              "(bool send, bool receive) Whether collisions move this object.\n"
              "@param send Whether it takes a physical response when it hits something.\n"
              "@param receive Whether it takes one when something hits it.\n"
              "@return No return value.")
{
   // Both flags are stored as given, without asking whether physics is suppressed, so values set
   // during suppression take effect when it ends. The two single-direction setters behave
   // differently, because they also rewrite the flag they are not named after.
   object->mCollisionPhysicsSend = dAtob(argv[2]);
   object->mCollisionPhysicsReceive = dAtob(argv[3]);
}

ConsoleMethod(k2dSceneObject, setCollisionPhysicsSend, void, 3, 3,
              "(bool send) Whether hitting something moves this object. The receive flag keeps only its effective "
              "value: set while physics is suppressed, it is cleared.\n"
              "@param send The send flag.\n"
              "@return No return value.")
{
   object->mCollisionPhysicsSend = dAtob(argv[2]);
   // The other direction is replaced by its effective value. With both flags set and physics
   // suppressed, setCollisionPhysicsSend(true) turns the stored receive flag to false, and it
   // stays false after the suppression ends. Without suppression the receive flag keeps its value.
   object->mCollisionPhysicsReceive =
      object->mCollisionPhysicsReceive && !object->getParentPhysics().getPhysicsSuppress();
}

ConsoleMethod(k2dSceneObject, getCollisionPhysicsSend, bool, 2, 2,
              "() Whether hitting something moves this object (false while physics is suppressed).\n"
              "@return The effective flag.")
{
   // The suppress state asked here belongs to the object's physics and is separate from
   // mCollisionSuppress, so suppressing collisions alone leaves this answer unchanged.
   return object->mCollisionPhysicsSend && !object->getParentPhysics().getPhysicsSuppress();
}

ConsoleMethod(k2dSceneObject, setCollisionPhysicsReceive, void, 3, 3,
              "(bool receive) Whether being hit moves this object. The send flag keeps only its effective value.\n"
              "@param receive The receive flag.\n"
              "@return No return value.")
{
   object->mCollisionPhysicsReceive = dAtob(argv[2]);
   // This mirrors setCollisionPhysicsSend, so the order of calls matters while physics is
   // suppressed: setting send and then receive to true ends with receive true and send false. Use
   // setCollisionPhysics to store both at such a time.
   object->mCollisionPhysicsSend = object->mCollisionPhysicsSend && !object->getParentPhysics().getPhysicsSuppress();
}

ConsoleMethod(k2dSceneObject, getCollisionPhysicsReceive, bool, 2, 2,
              "() Whether being hit moves this object (false while physics is suppressed).\n"
              "@return The effective flag.")
{
   return object->mCollisionPhysicsReceive && !object->getParentPhysics().getPhysicsSuppress();
}

ConsoleMethod(k2dSceneObject, getCollisionPhysics, const char*, 2, 2,
              "() Both physics directions as they take effect.\n"
              "@return \"send receive\" as 0 or 1 each.")
{
   const bool on = !object->getParentPhysics().getPhysicsSuppress();
   return k2dMethodText::flags(object->mCollisionPhysicsSend && on, object->mCollisionPhysicsReceive && on);
}

//------------------------------------------------------------------ masks, groups and layers

ConsoleMethod(k2dSceneObject, setCollisionMasks, void, 3, 4,
              "(groupMask, [layerMask]) Sets which graph groups and layers the object collides with.\n"
              "@param groupMask One bit per graph group.\n"
              "@param layerMask One bit per layer; every layer when left out.\n"
              "@return No return value.")
{
   // The masks are read as signed numbers and their bits kept, so -1 means all 32 groups and 9
   // means groups 0 and 3. This matches the signed form in which getCollisionMasks prints them.
   object->mCollisionGroups = (U32)dAtoi(argv[2]);
   // Leaving out the layer mask does not keep the current one: the stored layers are overwritten
   // with all 32 bits, so an earlier setCollisionLayers is lost.
   object->mCollisionLayers = argc > 3 ? (U32)dAtoi(argv[3]) : 0xFFFFFFFFu;
}

ConsoleMethod(k2dSceneObject, getCollisionMasks, const char*, 2, 2,
              "The graph groups and layers the object collides with.\n"
              "@return \"groupMask layerMask\" as signed numbers (-1 for all).")
{
   char* buffer = Con::getReturnBuffer(32);
   // Two signed 32-bit numbers take at most 11 characters each, so with the space and the ending
   // zero 24 of the 32 are used. A mask with bit 31 set prints as negative: bits 0, 3 and 31 give
   // -2147483639.
   dSprintf(buffer, 32, "%d %d", (S32)object->mCollisionGroups, (S32)object->mCollisionLayers);
   return buffer;
}

ConsoleMethod(k2dSceneObject, setCollisionAgainst, void, 3, 4,
              "(k2dSceneObject object, [clearMasks? = false]) Makes the object collide with another's group and "
              "layer.\n"
              "@param object The other scene object (name, id or path).\n"
              "@param clearMasks Whether its group and layer become the only ones.\n"
              "@return No return value.")
{
   // The cast gives null both for a failed lookup and for an object of another class, so the one
   // test below covers both cases and the masks stay as they were.
   k2dSceneObject* other = dynamic_cast<k2dSceneObject*>(Sim::findObject(argv[2]));
   if (!other)
   {
      Con::warnf("k2dSceneObject::setCollisionAgainst() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   // Without the second argument the other object's group and layer are added to what the masks
   // already hold; passing true drops the earlier entries.
   object->setCollisionAgainst(other, argc > 3 ? dAtob(argv[3]) : false);
}

// The limit of 34 arguments is the method name, the object and 32 numbers, one for each bit of the
// mask.
ConsoleMethod(k2dSceneObject, setCollisionGroups, void, 3, 34,
              "(groups$) Sets the graph groups the object collides with.\n"
              "@param groups Numbers 0-31, as one list or one per argument; \"\" for none.\n"
              "@return No return value.")
{
   // The new mask replaces the old one and is not merged with it. Skipped numbers do not cancel
   // the call: ("2 40") warns about 40 and leaves group 2 as the only one.
   object->mCollisionGroups =
      readBitList(argc, argv, "k2dSceneObject::setCollisionGroups() - Invalid group specified (%d); skipped!");
}

ConsoleMethod(k2dSceneObject, setCollisionLayers, void, 3, 34,
              "(layers$) Sets the layers the object collides with.\n"
              "@param layers Numbers 0-31, as one list or one per argument; \"\" for none.\n"
              "@return No return value.")
{
   // The warning must keep exactly one "%d", because readBitList passes it the rejected number and
   // nothing else.
   object->mCollisionLayers =
      readBitList(argc, argv, "k2dSceneObject::setCollisionLayers() - Invalid layer specified (%d); skipped!");
}

ConsoleMethod(k2dSceneObject, getCollisionGroups, const char*, 2, 2,
              "() The graph groups the object collides with.\n"
              "@return The group numbers, ascending.")
{
   // The text can go back to setCollisionGroups as its single argument: mask 18 reads as "1 4",
   // which parses to 18 again.
   return bitListText(object->mCollisionGroups);
}

ConsoleMethod(k2dSceneObject, getCollisionLayers, const char*, 2, 2,
              "() The layers the object collides with.\n"
              "@return The layer numbers, ascending.")
{
   return bitListText(object->mCollisionLayers);
}

//------------------------------------------------------------------ callback, suppress and modes

ConsoleMethod(k2dSceneObject, setCollisionCallback, void, 3, 3,
              "(bool status?) Calls the object's \"onCollision\" for each of its collisions.\n"
              "@param status Whether the callback is made.\n"
              "@return No return value.")
{
   object->mCollisionCallback = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, getCollisionCallback, bool, 2, 2,
              "() Whether the object's \"onCollision\" is called.\n"
              "@return The callback flag.")
{
   // This is the flag as stored. Unlike the active getters it does not take suppression into
   // account, so true here does not mean that collisions are being looked for at the moment.
   return object->mCollisionCallback;
}

ConsoleMethod(k2dSceneObject, setCollisionSuppress, void, 3, 3,
              "(bool status?) Suspends the object's collisions in both directions, keeping its switches.\n"
              "@param status Whether collisions are suppressed.\n"
              "@return No return value.")
{
   // This is a plain flag and not a counter: after two calls with true, a single call with false
   // ends the suppression. Scripts that suppress from several places have to agree on who lifts
   // it.
   object->mCollisionSuppress = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, getCollisionSuppress, bool, 2, 2,
              "() Whether the object's collisions are suppressed.\n"
              "@return The suppress flag.")
{
   return object->mCollisionSuppress;
}

ConsoleMethod(k2dSceneObject, setCollisionDetection, void, 3, 3,
              "(detectionMode) Sets how collisions are found.\n"
              "@param detectionMode FULL, CIRCLE, POLYGON or CUSTOM.\n"
              "@return No return value.")
{
   // The mode's name is turned into the enum first; the object's method of the same name then
   // takes the enum value, not the text.
   object->setCollisionDetection(k2dPhysics::getCollisionDetectionEnum(argv[2]));
}

ConsoleMethod(k2dSceneObject, getCollisionDetection, const char*, 2, 2,
              "() How collisions are found.\n"
              "@return The detection mode's name.")
{
   // The mode is set through the scene object but read from its physics part, then turned from the
   // enum back into a name.
   return k2dPhysics::getCollisionDetectionDescription(object->getParentPhysics().getCollisionDetectionMode());
}

ConsoleMethod(k2dSceneObject, setCollisionResponse, void, 3, 3,
              "(responseMode) Sets how the object answers its collisions.\n"
              "@param responseMode RIGID, BOUNCE, CLAMP, STICKY, KILL or CUSTOM.\n"
              "@return No return value.")
{
   object->setCollisionResponse(k2dPhysics::getCollisionResponseEnum(argv[2]));
}

ConsoleMethod(k2dSceneObject, getCollisionResponse, const char*, 2, 2,
              "() How the object answers its collisions.\n"
              "@return The response mode's name.")
{
   return k2dPhysics::getCollisionResponseDescription(object->getParentPhysics().getCollisionResponseMode());
}

ConsoleMethod(k2dSceneObject, setCollisionMaxIterations, void, 3, 3,
              "(iterationCount) Sets how many collisions the object resolves in one step.\n"
              "@param iterationCount The count (the stepping loop runs 1 to 1000 rounds whatever is stored).\n"
              "@return No return value.")
{
   // The count is stored without a range check here. A negative one wraps on the way in and back
   // on the way out: -5 is handed over as 4294967291, and the getter's cast to S32 shows -5 again.
   object->getParentPhysics().setCollisionMaxIterations((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dSceneObject, getCollisionMaxIterations, S32, 2, 2,
              "() How many collisions the object resolves in one step.\n"
              "@return The stored count.")
{
   return (S32)object->getParentPhysics().getCollisionMaxIterations();
}

//------------------------------------------------------------------ shapes

ConsoleMethod(k2dSceneObject, setCollisionCircleSuperscribed, void, 3, 3,
              "(superscribeMode?) Whether the collision circle encloses the object's box or fits inside it.\n"
              "@param superscribeMode True for the enclosing circle.\n"
              "@return No return value.")
{
   object->setCollisionCircleSuperscribed(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getCollisionCircleSuperscribed, bool, 2, 2,
              "() Whether the collision circle encloses the object's box.\n"
              "@return The superscribed flag.")
{
   return object->getParentPhysics().getCollisionCircleSuperscribed();
}

ConsoleMethod(k2dSceneObject, setCollisionCircleScale, void, 3, 3,
              "(float scale) Scales the collision circle.\n"
              "@param scale The scale, above 0.\n"
              "@return No return value.")
{
   // The limit in the description is not tested here; the parsed number goes to the object as it
   // is.
   object->setCollisionCircleScale(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getCollisionCircleScale, F32, 2, 2,
              "The collision circle's scale.\n"
              "@return The scale.")
{
   return object->getParentPhysics().getCollisionCircleScale();
}

ConsoleMethod(k2dSceneObject, setCollisionPolyScale, void, 3, 4,
              "(float widthScale / [float heightScale]) Scales the collision polygon within the object's box.\n"
              "@param widthScale The width scale, above 0 and at most 1; or \"width height\".\n"
              "@param heightScale The height scale; the width scale when left out.\n"
              "@return No return value.")
{
   // The number of words in the first argument tells the two call forms apart. No word at all, or
   // three and more, matches neither form and is refused.
   const U32 words = getStringElementCount(argv[2]);
   k2dVector scale;
   // A "width height" pair is accepted only as the sole argument. "0.5 0.8" gives both scales,
   // while the same text followed by a further number falls through to the warning, since it would
   // be unclear which height counts.
   if (argc == 3 && words == 2)
      scale = getStringElementVector(argv[2]);
   else if (words == 1)
   {
      scale.x = dAtof(argv[2]);
      // A lone number scales both axes: 0.5 becomes (0.5, 0.5), while 0.5 and 0.8 as two arguments
      // become (0.5, 0.8).
      scale.y = argc == 4 ? dAtof(argv[3]) : scale.x;
   }
   else
   {
      Con::warnf("k2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!");
      return;
   }
   object->setCollisionPolyScale(scale);
}

ConsoleMethod(k2dSceneObject, getCollisionPolyScale, const char*, 2, 2,
              "() The collision polygon's scales.\n"
              "@return \"widthScale heightScale\".")
{
   return k2dMethodText::pair(object->getParentPhysics().getCollisionPolyScale());
}

ConsoleMethod(k2dSceneObject, setCollisionPolyPrimitive, void, 3, 3,
              "(integer poly-count) Makes the collision polygon a regular polygon.\n"
              "@param poly-count The number of edges, 1 to 64.\n"
              "@return No return value.")
{
   const S32 count = dAtoi(argv[2]);
   // A negative count reads as a huge one: refused like any count above 64.
   object->setCollisionPolyPrimitive((U32)count);
}

ConsoleMethod(k2dSceneObject, setCollisionPolyCustom, void, 4, 67,
              "(integer poly-count, poly-Definition$) Sets a convex collision polygon in the object's box.\n"
              "@param poly-count The number of vertices, 1 to 64.\n"
              "@param poly-Definition The vertices from -1 to 1: as one list \"x0 y0 x1 y1 ...\", as one \"x y\" "
              "argument per vertex, or as one number per argument.\n"
              "@return No return value.")
{
   const S32 maximum = k2dPhysics::MaxCollisionPolyVertices;
   const S32 count = dAtoi(argv[2]);
   // This check has to come first: the count is used below as the index limit for a fixed array
   // and is finally cast to unsigned, so a negative or too large value must not get past here.
   if (count > maximum || count < 0)
   {
      Con::warnf("k2dSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 count, maximum);
      return;
   }
   // The call needs at least four arguments, so argv[3] exists. Its word count alone chooses the
   // form: one word means a number per argument, two mean a pair per argument, and more mean a
   // single list.
   const S32 words = (S32)getStringElementCount(argv[3]);
   if (count == 0 || words == 0)
   {
      Con::warnf("k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", 0);
      return;
   }

   // The array has room for the largest count accepted above, so the loops below, which stop at
   // count, stay inside it.
   k2dVector points[k2dPhysics::MaxCollisionPolyVertices];
   if (words == 1)
   {
      // The name, the object and the count take three places and every vertex two more, so a
      // triangle needs argc 9. The method's limit of 67 leaves room for 64 numbers, which is 32
      // vertices in this form; larger polygons need one of the other two.
      if (argc != 2 * count + 3)
      {
         Con::warnf("k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                    argc - 3, 2 * count);
         return;
      }
      // For the last vertex of a triangle, i = 2, this reads argv[7] and argv[8], exactly the end
      // of the 9 arguments. The equality test above is what keeps these indices inside argv.
      for (S32 i = 0; i < count; ++i)
         points[i].set(dAtof(argv[3 + 2 * i]), dAtof(argv[4 + 2 * i]));
   }
   else if (words == 2)
   {
      // With one argument per vertex the full 64 vertices need 64 + 3 = 67 arguments, the method's
      // limit. A polygon of a single vertex "x y" also comes through here, with argc 4.
      if (argc != count + 3)
      {
         Con::warnf("k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '%d'; expected '%d'!",
                    argc - 3, count);
         return;
      }
      for (S32 i = 0; i < count; ++i)
      {
         // So far only the first argument has had its words counted, so the others are checked as
         // they are reached. Returning here drops the vertices already read and leaves the
         // object's polygon as it was. The index in the warning counts from 0.
         if (getStringElementCount(argv[3 + i]) != 2)
         {
            Con::warnf("k2dSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '%d'", i);
            return;
         }
         points[i] = getStringElementVector(argv[3 + i]);
      }
   }
   else
   {
      // In the list form a triangle needs six words, as in "0 -1 1 1 -1 1". An odd or short list
      // is refused before anything is read, so the loop does not run past the last word.
      if (words != 2 * count)
      {
         Con::warnf("k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                    words, 2 * count);
         return;
      }
      // The second argument is the word at which the vector starts, not the vertex number, hence
      // the doubling: vertex 2 is read from words 4 and 5.
      for (S32 i = 0; i < count; ++i)
         points[i] = getStringElementVector(argv[3], 2 * i);
   }
   // The object is changed only here, after the whole input has been read, so a refused call has
   // no partial effect. The count is at least 1 by now. Neither the -1 to 1 range nor convexity
   // has been looked at in this method.
   object->setCollisionPolyCustom((U32)count, points);
}

ConsoleMethod(k2dSceneObject, getCollisionPolyCount, S32, 2, 2,
              "The number of vertices of the collision polygon.\n"
              "@return The vertex count.")
{
   return (S32)object->getParentPhysics().getCollisionPolyBasis().size();
}

ConsoleMethod(k2dSceneObject, getCollisionPoly, const char*, 2, 2,
              "The vertices of the collision polygon in the object's units.\n"
              "@return \"x0 y0 x1 y1 ... \"; cut after the last whole vertex that fits 18 characters a vertex.")
{
   return object->getCollisionPoly();
}

ConsoleMethod(k2dSceneObject, setCollisionMaterial, void, 3, 3,
              "(collisionMaterial) Applies a collision material's friction, restitution and mass properties.\n"
              "@param collisionMaterial A k2dCollisionMaterialDatablock; \"\" does nothing.\n"
              "@return No return value.")
{
   object->setCollisionMaterial(argv[2]);
}

//------------------------------------------------------------------ casts

ConsoleMethod(k2dSceneObject, castCollision, const char*, 3, 3,
              "(float elapsedTime) The first collision the object would have moving for a time.\n"
              "@param elapsedTime The time ahead in seconds.\n"
              "@return \"id time x y normalX normalY\": the object hit, the time of impact, where this object is "
              "then and the collision normal; \"\" when it would hit nothing.")
{
   k2dPhysics::cCollisionStatus status;
   // Two things can end the query with "": the cast reporting failure, or a status that is not
   // marked as collided. The fields of the status are used only after both tests have passed.
   if (!object->castCollision(dAtof(argv[2]), status) || !status.mCollided)
      return "";
   const k2dPhysics& physics = object->getParentPhysics();
   const F32 time = status.mCollisionTimeReal;
   // The position is carried along a straight line at the current velocity. From (10, 0) with
   // velocity (20, 0) and an impact at 0.25 seconds it is (15, 0). For a time of 0 or less the
   // present position is given, so the object is not moved backwards.
   const k2dVector position =
      time > 0.0f ? physics.getPosition() + physics.getGrossLinearVelocity() * time : physics.getPosition();
   // A collision may come without a physics partner; the id is then written as 0, so the text
   // still has its six fields.
   SimObject* hit = status.mDstPhysics ? status.mDstPhysics->getOwner() : nullptr;
   char* buffer = Con::getReturnBuffer(128);
   dSprintf(buffer, 128, "%d %f %f %f %f %f", hit ? (S32)hit->getId() : 0, time, position.x, position.y,
            status.mCollisionNormal.x, status.mCollisionNormal.y);
   return buffer;
}

ConsoleMethod(k2dSceneObject, castCollisionList, const char*, 3, 3,
              "(float elapsedTime) Every collision the object would have moving for a time.\n"
              "@param elapsedTime The time ahead in seconds.\n"
              "@return The ids of the objects hit, earliest first; \"\" for none.")
{
   // The cast leaves its results in the object's own mCollisionStatusList, which the loop below
   // reads. That list is shared state on the object, not a private copy for this call.
   if (!object->castCollisionList(dAtof(argv[2])))
      return "";
   k2dIdListWriter list("k2dSceneObject::castCollisionList() - Too many collisions to return to scripts!");
   for (const k2dPhysics::cCollisionStatus& status : object->mCollisionStatusList)
   {
      SimObject* hit = status.mDstPhysics ? status.mDstPhysics->getOwner() : nullptr;
      // Entries without a physics partner are written as 0 too. When the writer takes no more ids
      // the loop stops, and the ids written up to then are still returned.
      if (!list.add(hit ? (S32)hit->getId() : 0))
         break;
   }
   // The results are emptied out so that they do not stay behind in the object's list after the
   // query. This has to follow the loop, which still reads them; the ids are already in the writer
   // by now.
   object->mCollisionStatusList.clear();
   return list.text();
}
