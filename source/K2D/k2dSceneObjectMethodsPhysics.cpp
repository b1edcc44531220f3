// The scene object's script interface for physics and movement: position
// and rotation targets, forward-only movement, impulse and constant forces,
// linear and angular velocities with their limits, and the body's mass
// properties and switches.
//
// Polar forms take an angle in degrees and a magnitude: 0 points to -y, 90 to
// +x.

#include <cmath>

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectMethods.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"

using k2dMethodText::optionalBool;
using k2dMethodText::optionalFloat;
using k2dMethodText::pair;
using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

namespace
{
/// (m sin a, -m cos a), the angle taken modulo 360 and turned to radians in
/// double precision.
k2dVector polarVector(const char* angleText, const char* magnitudeText)
{
   // Reducing to one turn before the conversion keeps the argument of sin and cos small. fmod
   // keeps the sign of its first operand, so 450 becomes 90 and -450 becomes -90, which points the
   // same way as 270.
   const F64 angle = std::fmod((F64)dAtof(angleText), 360.0) * M_PI_D / 180.0;
   const F64 magnitude = dAtof(magnitudeText);
   // The sine goes to x and the negated cosine to y because 0 degrees means -y. An angle of 90
   // with magnitude 10 gives x = 10 and a y within rounding of 0; 180 gives x near 0 and y = 10.
   // The products are formed in double and narrowed to F32 last.
   return k2dVector((F32)(magnitude * std::sin(angle)), (F32)(-magnitude * std::cos(angle)));
}

/// A point given as one "x y" argument with at most `maxTwoWordArgc`
/// arguments in the call, or as x and y with at least `minOneWordArgc`.
/// `next` is where the arguments after the point start.
bool readPoint(S32 argc, const char** argv, S32 minOneWordArgc, S32 maxTwoWordArgc, k2dVector& point, S32& next)
{
   // The word count of the first argument decides the form, since "10 20" and 10, 20 can lead to
   // the same argc once options follow. A count other than one or two fits neither branch and is
   // refused.
   const U32 words = getStringElementCount(argv[2]);
   // Both limits are compared with argc, which includes the two entries ahead of the first script
   // argument at argv[2]. With a limit of 4, a lone "10" arrives with argc 3 and is refused, so
   // argv[3] is not read when it does not exist.
   if (words == 1 && argc >= minOneWordArgc)
   {
      point.set(dAtof(argv[2]), dAtof(argv[3]));
      next = 4;
      return true;
   }
   // The two-word form uses one argument fewer than the one-word form, so its upper limit is one
   // below the largest argc the console method accepts. Without this test a surplus argument after
   // the last option would pass unnoticed.
   if (words == 2 && argc <= maxTwoWordArgc)
   {
      point = getStringElementVector(argv[2]);
      next = 3;
      return true;
   }
   // On failure point and next keep whatever they held. The callers in this file leave next
   // uninitialised, so they have to return before using either one.
   return false;
}

/// The four target options from `index` on: autoStop, callback, snap, margin.
struct TargetOptions
{
   // The three switches and the margin are passed on in this same order to the target setters and
   // to moveTo and rotateTo.
   bool autoStop, callback, snap;
   F32 margin;

   // The options are positional: to give a margin, a script must also give the three switches
   // before it. An index at or past argc yields the default written here. These defaults are
   // repeated in the help text of the four methods that build a TargetOptions, so change both
   // together.
   TargetOptions(S32 argc, const char** argv, S32 index)
      : autoStop(optionalBool(argc, argv, index, true)), callback(optionalBool(argc, argv, index + 1, false)),
        snap(optionalBool(argc, argv, index + 2, true)), margin(optionalFloat(argc, argv, index + 3, 0.1f))
   {
   }
};
} // namespace

//------------------------------------------------------------------ targets

ConsoleMethod(k2dSceneObject, setPositionTarget, void, 3, 8,
              "(k2dVector positionTarget, [bool autoStop = true], [bool callback = false], [bool snap = true], "
              "[float targetMargin = 0.1]) Watches for the object reaching a position.\n"
              "@param positionTarget The position, as \"x y\" or as two numbers.\n"
              "@param autoStop Whether the object stops there.\n"
              "@param callback Whether \"onPositionTarget\" is called there.\n"
              "@param snap Whether the object is put exactly on the target.\n"
              "@param targetMargin How near counts as there.\n"
              "@return No return value.")
{
   k2dVector target;
   S32 next;
   // The smallest one-word call is x and y, argc 4. The largest two-word call is the point plus
   // four options, argc 3 + 4 = 7; argc 8 can therefore only be x, y and four options.
   if (!readPoint(argc, argv, 4, 7, target, next))
   {
      Con::warnf("k2dSceneObject::setPositionTarget() - Invalid number of parameters!");
      return;
   }
   // The options begin where the point ended: at argv[3] after "10 20", at argv[4] after 10, 20. A
   // fixed index would read y as autoStop in the second form.
   const TargetOptions options(argc, argv, next);
   // No speed is passed, so this sets up the watch alone and the object needs a velocity or force
   // from elsewhere to get there. moveTo is the variant that takes a speed as well.
   object->getParentPhysics().setPositionTarget(target, options.autoStop, options.callback, options.snap,
                                                options.margin);
}

ConsoleMethod(k2dSceneObject, setPositionTargetOff, void, 2, 2,
              "() Stops watching for the position target.\n"
              "@return No return value.")
{
   object->getParentPhysics().setPositionTargetOff();
}

ConsoleMethod(k2dSceneObject, setRotationTarget, void, 3, 7,
              "(float rotationTarget, [bool autoStop = true], [bool callback = false], [bool snap = true], "
              "[float targetMargin = 0.1]) Watches for the object reaching a rotation.\n"
              "@param rotationTarget The rotation in degrees.\n"
              "@param autoStop Whether the object stops turning there.\n"
              "@param callback Whether \"onRotationTarget\" is called there.\n"
              "@param snap Whether the object is turned exactly to the target.\n"
              "@param targetMargin How near in degrees counts as there.\n"
              "@return No return value.")
{
   // A rotation is a single argument, so there is no point to read and the options sit at the
   // fixed index 3.
   const TargetOptions options(argc, argv, 3);
   object->getParentPhysics().setRotationTarget(dAtof(argv[2]), options.autoStop, options.callback, options.snap,
                                                options.margin);
}

ConsoleMethod(k2dSceneObject, setRotationTargetOff, void, 2, 2,
              "() Stops watching for the rotation target.\n"
              "@return No return value.")
{
   object->getParentPhysics().setRotationTargetOff();
}

ConsoleMethod(k2dSceneObject, moveTo, void, 4, 9,
              "(k2dVector positionTarget, float linearSpeed, [bool autoStop = true], [bool callback = false], "
              "[bool snap = true], [float targetMargin = 0.1]) Moves the object towards a position.\n"
              "@param positionTarget The position, as \"x y\" or as two numbers.\n"
              "@param linearSpeed The speed in units per second.\n"
              "@param autoStop Whether the object stops there.\n"
              "@param callback Whether \"onPositionTarget\" is called there.\n"
              "@param snap Whether the object is put exactly on the target.\n"
              "@param targetMargin How near counts as there.\n"
              "@return No return value.")
{
   k2dVector target;
   S32 next;
   // Both limits are one higher than in setPositionTarget because the speed is required: x, y and
   // speed make argc 5, and "x y", speed and four options make argc 8.
   if (!readPoint(argc, argv, 5, 8, target, next))
   {
      Con::warnf("k2dSceneObject::moveTo() - Invalid number of parameters!");
      return;
   }
   // This element exists in both forms. After x and y, next is 4 and readPoint has required argc
   // 5; after "x y", next is 3 and the console method itself demands at least argc 4.
   const F32 speed = dAtof(argv[next]);
   // The options follow the speed. For moveTo("10 20", 5, false), argc is 5 and next is 3, so the
   // speed is argv[3], autoStop is argv[4], and the other three options take their defaults.
   const TargetOptions options(argc, argv, next + 1);
   object->moveTo(target, speed, options.autoStop, options.callback, options.snap, options.margin);
}

ConsoleMethod(k2dSceneObject, rotateTo, void, 4, 8,
              "(float rotationTarget, float angularSpeed, [bool autoStop = true], [bool callback = false], "
              "[bool snap = true], [float targetMargin = 0.1]) Turns the object the short way towards a rotation.\n"
              "@param rotationTarget The rotation in degrees.\n"
              "@param angularSpeed The speed in degrees per second (its sign is ignored).\n"
              "@param autoStop Whether the object stops turning there.\n"
              "@param callback Whether \"onRotationTarget\" is called there.\n"
              "@param snap Whether the object is turned exactly to the target.\n"
              "@param targetMargin How near in degrees counts as there.\n"
              "@return No return value.")
{
   // The rotation is at argv[2] and the speed at argv[3], both single arguments, so the options
   // start at 4.
   const TargetOptions options(argc, argv, 4);
   // The sign is dropped because the direction comes from the short way to the target, not from
   // the speed: -90 and 90 both ask for 90 degrees per second.
   object->rotateTo(dAtof(argv[2]), mFabs(dAtof(argv[3])), options.autoStop, options.callback, options.snap,
                    options.margin);
}

ConsoleMethod(k2dSceneObject, setForwardMovementOnly, void, 3, 3,
              "(bool forwardMovementOnly) Makes the object move only along its heading.\n"
              "@param forwardMovementOnly Whether only forward movement is kept.\n"
              "@return No return value.")
{
   object->getParentPhysics().setForwardMovementOnly(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getForwardMovementOnly, bool, 2, 2,
              "() Whether the object moves only along its heading.\n"
              "@return The forward-only flag.")
{
   return object->getParentPhysics().getForwardMovementOnly();
}

ConsoleMethod(k2dSceneObject, setForwardSpeed, void, 3, 3,
              "(float forwardSpeed) Sets the speed along the heading of a forward-only object.\n"
              "@param forwardSpeed The speed, 0 or more.\n"
              "@return No return value.")
{
   // This goes through the object, while the forward-only switch above is set on the physics body
   // directly. The speed is meant for an object that already has that switch on.
   object->setForwardSpeed(dAtof(argv[2]));
}

//------------------------------------------------------------------ forces

ConsoleMethod(k2dSceneObject, setImpulseForce, void, 3, 5,
              "(float impulseForceX / float impulseForceY, [bool gravitic? = false]) Pushes the object once.\n"
              "@param impulseForceX,impulseForceY The force, as \"x y\" or as two numbers.\n"
              "@param gravitic Whether the force is scaled by the mass (the same change of velocity for any mass).\n"
              "@return No return value.")
{
   k2dVector force;
   S32 next;
   // An argc of 4 has two readings, "3 4" with a gravitic flag or 3 and 4 without one, and the
   // word count of argv[2] separates them. That is why both limits are 4. An argc of 5 is left to
   // x, y and the flag.
   if (!readPoint(argc, argv, 4, 4, force, next))
   {
      Con::warnf("k2dSceneObject::setImpulseForce() - Invalid number of parameters!");
      return;
   }
   // The flag is looked for right after the point, at argv[3] or argv[4], and is false when the
   // call ends there.
   object->setImpulseForce(force, optionalBool(argc, argv, next, false));
}

ConsoleMethod(k2dSceneObject, setImpulseForcePolar, void, 4, 5,
              "(float angle, float force, [bool gravitic? = false]) Pushes the object once in a direction.\n"
              "@param angle The direction in degrees (0 up, 90 right).\n"
              "@param force The force's magnitude.\n"
              "@param gravitic Whether the force is scaled by the mass.\n"
              "@return No return value.")
{
   // Angle and magnitude are always two separate arguments, so the flag has the fixed index 4 and
   // no check of the form is needed.
   object->setImpulseForce(polarVector(argv[2], argv[3]), optionalBool(argc, argv, 4, false));
}

ConsoleMethod(k2dSceneObject, setConstantForce, void, 3, 5,
              "(float forceX / float forceY, [gravitic? = false]) Pushes the object continuously.\n"
              "@param forceX,forceY The force, as \"x y\" or as two numbers.\n"
              "@param gravitic Whether the force is scaled by the mass.\n"
              "@return No return value.")
{
   k2dVector force;
   S32 next;
   // The accepted forms are the same as for setImpulseForce.
   if (!readPoint(argc, argv, 4, 4, force, next))
   {
      Con::warnf("k2dSceneObject::setConstantForce() - Invalid number of parameters!");
      return;
   }
   // The force and its flag are set together. Leaving the flag out passes false, so a later
   // setConstantForce(3, 4) also turns off a gravitic flag that an earlier call had set.
   object->setConstantForce(force, optionalBool(argc, argv, next, false));
}

ConsoleMethod(k2dSceneObject, setConstantForcePolar, void, 4, 5,
              "(float angle, float force, [bool gravitic? = false]) Pushes the object continuously in a direction.\n"
              "@param angle The direction in degrees (0 up, 90 right).\n"
              "@param force The force's magnitude.\n"
              "@param gravitic Whether the force is scaled by the mass.\n"
              "@return No return value.")
{
   // Polar input is turned into x and y first, so the getters report it as components: angle 90
   // with force 5 reads back as about "5 0".
   object->setConstantForce(polarVector(argv[2], argv[3]), optionalBool(argc, argv, 4, false));
}

ConsoleMethod(k2dSceneObject, setConstantForceX, void, 3, 3,
              "(float forceX) Sets the x of the constant force.\n"
              "@param forceX The new x.\n"
              "@return No return value.")
{
   // The object's setter takes the whole force and the flag, so the parts that should stay are
   // read back from the body first.
   const k2dPhysics& physics = object->getParentPhysics();
   // Passing the current flag matters here. With a constant such as false, changing x alone would
   // also switch a gravitic force to a plain one.
   object->setConstantForce(k2dVector(dAtof(argv[2]), physics.getConstantForce().y),
                            physics.getGraviticConstantForce());
}

ConsoleMethod(k2dSceneObject, setConstantForceY, void, 3, 3,
              "(float forceY) Sets the y of the constant force.\n"
              "@param forceY The new y.\n"
              "@return No return value.")
{
   const k2dPhysics& physics = object->getParentPhysics();
   // The mirror of setConstantForceX: with a force of "3 4", setConstantForceY(9) passes "3 9" and
   // the unchanged flag.
   object->setConstantForce(k2dVector(physics.getConstantForce().x, dAtof(argv[2])),
                            physics.getGraviticConstantForce());
}

ConsoleMethod(k2dSceneObject, setGraviticConstantForce, void, 3, 3,
              "(bool gravitic) Whether the constant force is scaled by the mass.\n"
              "@param gravitic The gravitic flag.\n"
              "@return No return value.")
{
   // This setter takes the flag without a force, so a script can switch the scaling without
   // restating x and y.
   object->setConstantForceGravitic(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, stopConstantForce, void, 2, 2,
              "() Removes the constant force and its gravitic flag.\n"
              "@return No return value.")
{
   // The flag is cleared with the force, so a later setConstantForceX or setConstantForceY, which
   // carry over the current flag, starts from a plain force.
   object->setConstantForce(k2dVector(0.0f, 0.0f), false);
}

ConsoleMethod(k2dSceneObject, getConstantForce, const char*, 2, 2,
              "() The constant force.\n"
              "@return \"x y\".")
{
   // The text comes from the shared pair helper, and the result has the "x y" shape that
   // setConstantForce accepts as one argument. The gravitic flag is not part of it and has its own
   // getter.
   return pair(object->getParentPhysics().getConstantForce());
}

ConsoleMethod(k2dSceneObject, getConstantForceX, F32, 2, 2,
              "() The x of the constant force.\n"
              "@return The x.")
{
   return object->getParentPhysics().getConstantForce().x;
}

ConsoleMethod(k2dSceneObject, getConstantForceY, F32, 2, 2,
              "() The y of the constant force.\n"
              "@return The y.")
{
   return object->getParentPhysics().getConstantForce().y;
}

ConsoleMethod(k2dSceneObject, getGraviticConstantForce, bool, 2, 2,
              "() Whether the constant force is scaled by the mass.\n"
              "@return The gravitic flag.")
{
   return object->getParentPhysics().getGraviticConstantForce();
}

ConsoleMethod(k2dSceneObject, setForceScale, void, 3, 3,
              "(float scale) Scales every force applied to the object.\n"
              "@param scale The scale.\n"
              "@return No return value.")
{
   // The scale is kept apart from the forces themselves, so getForceScale returns it separately
   // from getConstantForce.
   object->setForceScale(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getForceScale, F32, 2, 2,
              "() The scale of the forces applied to the object.\n"
              "@return The scale.")
{
   return object->getParentPhysics().getForceScale();
}

//------------------------------------------------------------------ velocities

ConsoleMethod(k2dSceneObject, setLinearVelocity, void, 3, 4,
              "(float velocityX, float velocityY) Sets the object's velocity.\n"
              "@param velocityX,velocityY Units per second, as \"x y\" or as two numbers.\n"
              "@return No return value.")
{
   k2dVector velocity;
   S32 next;
   // The order of the two tests matters: next is unset when readPoint fails, and the short circuit
   // keeps it from being read then. The second test demands that the velocity ends the call, as
   // there are no options. It holds for both accepted forms now and would catch a surplus argument
   // if the limit of 4 were raised.
   if (!readPoint(argc, argv, 4, 3, velocity, next) || next != argc)
   {
      Con::warnf("k2dSceneObject::setLinearVelocity - Invalid number of parameters!");
      return;
   }
   object->setLinearVelocity(velocity);
}

ConsoleMethod(k2dSceneObject, setLinearVelocityPolar, void, 4, 4,
              "(float angle, float speed) Sets the object's velocity as a direction and a speed.\n"
              "@param angle The direction in degrees (0 up, 90 right).\n"
              "@param speed Units per second.\n"
              "@return No return value.")
{
   // The same conversion as for the polar forces: angle 0 with speed 10 moves the object towards
   // -y, about "0 -10".
   object->setLinearVelocity(polarVector(argv[2], argv[3]));
}

ConsoleMethod(k2dSceneObject, getLinearVelocityPolar, const char*, 2, 2,
              "() The object's velocity as a direction and a speed.\n"
              "@return \"angle speed\", the angle in degrees (0 up, 90 right).")
{
   const k2dVector& v = object->getParentPhysics().getGrossLinearVelocity();
   // The inverse of polarVector: with x = m sin a and y = -m cos a, atan2(x, -y) gives back a. A
   // velocity of (10, 0) reads as 90 and a speed of 10. The angle lies between -180 and 180, so a
   // direction set as 270 is returned as -90.
   return pair(mRadToDeg((F32)std::atan2((F64)v.x, -(F64)v.y)), v.len());
}

ConsoleMethod(k2dSceneObject, getLinearVelocity, const char*, 2, 2,
              "() The object's velocity.\n"
              "@return \"x y\" in units per second.")
{
   return pair(object->getParentPhysics().getGrossLinearVelocity());
}

ConsoleMethod(k2dSceneObject, getLinearVelocityX, F32, 2, 2,
              "() The x of the object's velocity.\n"
              "@return Units per second.")
{
   return object->getParentPhysics().getGrossLinearVelocity().x;
}

ConsoleMethod(k2dSceneObject, getLinearVelocityY, F32, 2, 2,
              "() The y of the object's velocity.\n"
              "@return Units per second.")
{
   return object->getParentPhysics().getGrossLinearVelocity().y;
}

ConsoleMethod(k2dSceneObject, setLinearVelocityX, void, 3, 3,
              "(float velocityX) Sets the x of the object's velocity.\n"
              "@param velocityX Units per second.\n"
              "@return No return value.")
{
   // The setter needs a complete velocity, so the component that should stay is taken from the
   // current one.
   const k2dVector& v = object->getParentPhysics().getGrossLinearVelocity();
   // The new vector is complete before setLinearVelocity runs, so a change made by the setter
   // cannot affect the y that was read. With "3 4", setLinearVelocityX(7) passes "7 4".
   object->setLinearVelocity(k2dVector(dAtof(argv[2]), v.y));
}

ConsoleMethod(k2dSceneObject, setLinearVelocityY, void, 3, 3,
              "(float velocityY) Sets the y of the object's velocity.\n"
              "@param velocityY Units per second.\n"
              "@return No return value.")
{
   const k2dVector& v = object->getParentPhysics().getGrossLinearVelocity();
   // x is carried over here. Calling setLinearVelocityX and then setLinearVelocityY therefore ends
   // with both new components, provided the first setter took effect as given.
   object->setLinearVelocity(k2dVector(v.x, dAtof(argv[2])));
}

ConsoleMethod(k2dSceneObject, setAngularVelocity, void, 3, 3,
              "(float velocity) Sets how fast the object turns.\n"
              "@param velocity Degrees per second.\n"
              "@return No return value.")
{
   object->setAngularVelocity(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getAngularVelocity, F32, 2, 2,
              "() How fast the object turns.\n"
              "@return Degrees per second.")
{
   return object->getParentPhysics().getGrossAngularVelocity();
}

ConsoleMethod(k2dSceneObject, setMinLinearVelocity, void, 3, 3,
              "(float minLinearVelocity) Sets the speed below which the object stops.\n"
              "@param minLinearVelocity Units per second.\n"
              "@return No return value.")
{
   // The minimum and the maximum are set by separate calls and this method does not compare them,
   // so a script that sets both has to keep this one below the maximum.
   object->setMinLinearVelocity(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getMinLinearVelocity, F32, 2, 2,
              "() The speed below which the object stops.\n"
              "@return Units per second.")
{
   return object->getParentPhysics().getMinLinearVelocity();
}

ConsoleMethod(k2dSceneObject, setMaxLinearVelocity, void, 3, 3,
              "(float maxLinearVelocity) Sets the object's top speed.\n"
              "@param maxLinearVelocity Units per second.\n"
              "@return No return value.")
{
   // The limit is a speed, not a vector, so it has no x or y forms like the velocity itself has.
   object->setMaxLinearVelocity(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getMaxLinearVelocity, F32, 2, 2,
              "() The object's top speed.\n"
              "@return Units per second.")
{
   return object->getParentPhysics().getMaxLinearVelocity();
}

ConsoleMethod(k2dSceneObject, setMinAngularVelocity, void, 3, 3,
              "(float minAngularVelocity) Sets the turning speed below which the object stops turning.\n"
              "@param minAngularVelocity Degrees per second.\n"
              "@return No return value.")
{
   // The turning limits are independent of the linear ones; a script that wants both kinds of
   // movement to settle sets both minimums.
   object->setMinAngularVelocity(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getMinAngularVelocity, F32, 2, 2,
              "() The turning speed below which the object stops turning.\n"
              "@return Degrees per second.")
{
   return object->getParentPhysics().getMinAngularVelocity();
}

ConsoleMethod(k2dSceneObject, setMaxAngularVelocity, void, 3, 3,
              "(float maxAngularVelocity) Sets the object's top turning speed.\n"
              "@param maxAngularVelocity Degrees per second.\n"
              "@return No return value.")
{
   object->setMaxAngularVelocity(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getMaxAngularVelocity, F32, 2, 2,
              "() The object's top turning speed.\n"
              "@return Degrees per second.")
{
   return object->getParentPhysics().getMaxAngularVelocity();
}

ConsoleMethod(k2dSceneObject, setAtRest, void, 2, 2,
              "() Stops the object moving and turning.\n"
              "@return No return value.")
{
   // This is sent to the body, whereas getAtRest below asks the object.
   object->getParentPhysics().setAtRest();
}

ConsoleMethod(k2dSceneObject, getAtRest, bool, 2, 2,
              "() Whether the object is neither moving nor turning.\n"
              "@return True at rest.")
{
   return object->getAtRest();
}

//------------------------------------------------------------------ body properties and switches

ConsoleMethod(k2dSceneObject, setFriction, void, 3, 3,
              "(float friction) Sets the object's friction.\n"
              "@param friction The friction, 0 or more.\n"
              "@return No return value.")
{
   // The script's single friction value is the body's dynamic friction, and getFriction reads that
   // same value back.
   object->setDynamicFriction(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getFriction, F32, 2, 2,
              "() The object's friction.\n"
              "@return The friction.")
{
   return object->getParentPhysics().getDynamicFriction();
}

ConsoleMethod(k2dSceneObject, setRestitution, void, 3, 3,
              "(float restitution) Sets how much the object bounces.\n"
              "@param restitution 0 to 1.\n"
              "@return No return value.")
{
   object->setRestitution(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getRestitution, F32, 2, 2,
              "() How much the object bounces.\n"
              "@return The restitution.")
{
   return object->getParentPhysics().getRestitution();
}

ConsoleMethod(k2dSceneObject, setDensity, void, 3, 3,
              "(float density) Sets the object's density (its mass follows while computed automatically).\n"
              "@param density The density, above 0.\n"
              "@return No return value.")
{
   // The density affects the mass only while the automatic flag is on; a script that has chosen
   // its own mass can still change the density without disturbing it.
   object->setDensity(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getDensity, F32, 2, 2,
              "() The object's density.\n"
              "@return The density.")
{
   return object->getParentPhysics().getDensity();
}

ConsoleMethod(k2dSceneObject, setAutoMassInertia, void, 3, 3,
              "(bool status?) Whether mass and inertia follow from the size and density.\n"
              "@param status The automatic flag.\n"
              "@return No return value.")
{
   // This flag decides whether size and density or the script's own setMass and setInertialMoment
   // determine the body's mass properties.
   object->getParentPhysics().setAutoMassInertia(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getAutoMassInertia, bool, 2, 2,
              "() Whether mass and inertia follow from the size and density.\n"
              "@return The automatic flag.")
{
   return object->getParentPhysics().getAutoMassInertia();
}

ConsoleMethod(k2dSceneObject, setMass, void, 3, 3,
              "(float mass) Sets the object's mass (0 makes it immovable).\n"
              "@param mass The mass.\n"
              "@return No return value.")
{
   // Zero is a meaningful mass here and not an error. Text that does not start with a number also
   // parses as 0 and so asks for the immovable mass.
   object->setMass(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getMass, F32, 2, 2,
              "() The object's mass.\n"
              "@return The mass.")
{
   return object->getParentPhysics().getMass();
}

ConsoleMethod(k2dSceneObject, setInertialMoment, void, 3, 3,
              "(float inertia) Sets the object's inertial moment.\n"
              "@param inertia The inertial moment.\n"
              "@return No return value.")
{
   object->setInertialMoment(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getInertialMoment, F32, 2, 2,
              "() The object's inertial moment.\n"
              "@return The inertial moment.")
{
   return object->getParentPhysics().getInertialMoment();
}

ConsoleMethod(k2dSceneObject, setDamping, void, 3, 3,
              "(float damping) Sets how fast the object's movement dies away.\n"
              "@param damping The damping, 0 or more.\n"
              "@return No return value.")
{
   object->setDamping(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getDamping, F32, 2, 2,
              "() How fast the object's movement dies away.\n"
              "@return The damping.")
{
   return object->getParentPhysics().getDamping();
}

ConsoleMethod(k2dSceneObject, setImmovable, void, 2, 3,
              "(bool status) Makes the object immovable (collisions do not move it).\n"
              "@param status The immovable flag; true when left out.\n"
              "@return No return value.")
{
   // The argument may be left out, unlike in the other switches of this group: argc is then 2,
   // index 2 is past the end, and the default true applies. setImmovable() and setImmovable(true)
   // are the same call.
   object->getParentPhysics().setImmovable(optionalBool(argc, argv, 2, true));
}

ConsoleMethod(k2dSceneObject, getImmovable, bool, 2, 2,
              "() Whether the object is immovable (a mass of 0 counts as immovable).\n"
              "@return The effective immovable flag.")
{
   const k2dPhysics& physics = object->getParentPhysics();
   // The stored flag is combined with the mass, so this can be true after setImmovable(false) if
   // the mass is 0. The tolerance counts a tiny mass as zero: 0.00005 is immovable, 0.001 is not.
   // Code that needs the bare flag has to ask the body.
   return physics.getImmovable() || mFabs(physics.getMass()) < 0.0001f;
}

ConsoleMethod(k2dSceneObject, setPhysicsSuppress, void, 3, 3,
              "(bool status?) Suspends the object's physics; suppressing also puts it at rest.\n"
              "@param status The suppress flag.\n"
              "@return No return value.")
{
   // Suppressing has a side effect on the movement, so it goes through a setter; lifting it again
   // is not described as restoring the earlier velocities, and a script should set them anew.
   object->getParentPhysics().setPhysicsSuppress(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getPhysicsSuppress, bool, 2, 2,
              "() Whether the object's physics is suspended.\n"
              "@return The suppress flag.")
{
   return object->getParentPhysics().getPhysicsSuppress();
}

ConsoleMethod(k2dSceneObject, setUsesPhysics, void, 3, 3,
              "(bool update) Whether the object's body is stepped by its scene.\n"
              "@param update The flag.\n"
              "@return No return value.")
{
   // A plain field on the object is written here, not the body's suppress switch. The two are
   // separate flags, so clearing one says nothing about the other, and assigning this one does not
   // itself stop the object.
   object->mUsesPhysics = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, getUsesPhysics, bool, 2, 2,
              "() Whether the object's body is stepped by its scene.\n"
              "@return The flag.")
{
   return object->mUsesPhysics;
}
