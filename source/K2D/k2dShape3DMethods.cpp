// Script methods of the 3D shape object. Vector setters take "x y z" (or
// x, y, z) and store x z y; rotation and spin come in degrees.

#include "K2D/k2dShape3D.h"

#include "K2D/k2dStringElements.h"
#include "console/console.h"
#include "ts/tsShapeInstance.h"

#include <cmath>
#include <string>

namespace
{
using k2dStringElements::getStringElementCount;

/// The script point of a vector setter: one argument of three words, one of
/// one word when `single` (all three the same), or three arguments whose
/// first is one word. False for any other form.
bool readScriptPoint(S32 argc, const char** argv, bool single, Point3F& out)
{
   // argv[2] is the first script argument, after the method name and the object, so argc is 3 for
   // one argument and 5 for three. A call with "1 2 3" has argc 3 and 3 words; a call with 1, 2, 3
   // has argc 5 and 1 word.
   const U32 words = getStringElementCount(argv[2]);
   if (argc == 3 && words == 3)
   {
      out = k2dStringElements::getStringElementVector3D(argv[2]);
      return true;
   }
   if (argc == 3 && words == 1 && single)
   {
      // A single "2" becomes (2, 2, 2). setShapeScale is the caller that allows this form.
      const F32 v = dAtof(argv[2]);
      out.set(v, v, v);
      return true;
   }
   if (argc == 5 && words == 1)
   {
      // Only the first argument had its words counted; the other two are simply read as numbers,
      // and text that is no number gives 0.
      out.set(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]));
      return true;
   }
   // Two arguments (argc 4) end here, as does a string of two or four words. out is then left
   // unset, so callers must not use it after false.
   return false;
}

/// Degrees to radians in double precision.
F32 radians(F32 degrees)
{
   // 90 degrees gives about 1.570796. Rounding to F32 happens once, at the end.
   return (F32)((F64)degrees * M_PI / 180.0);
}

/// Script order to stored order: y and z exchanged.
Point3F stored(const Point3F& p)
{
   // (1, 2, 3) becomes (1, 3, 2). Applying it twice gives the script order back.
   return Point3F(p.x, p.z, p.y);
}

const char* formatPoint(const Point3F& p)
{
   // The text has to outlive this call, so it goes into the console's return buffer and not into a
   // local array. (1, 2.5, 0) reads "1.000000 2.500000 0.000000", and the size passed to dSprintf
   // limits longer text.
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%f %f %f", p.x, p.y, p.z);
   return buffer;
}

F32 optionalFloat(S32 argc, const char** argv, S32 index)
{
   // Index 3 is the second script argument: with argc 3 it is absent and gives 0, with argc 4 it
   // is read.
   return argc > index ? dAtof(argv[index]) : 0.0f;
}
}

ConsoleMethod(k2dShape3D, setShape, bool, 3, 3,
              "( shapeFile$ ) - Loads a shape into the object.@param shapeFile The file where shape is stored.@return "
              "Returns true on success and false otherwise.")
{
   return object->setShape(argv[2]);
}

ConsoleMethod(k2dShape3D, setSkin, bool, 4, 4,
              "( skinSet$, skinName$ ) - Changes the skin to the specified texture\n@param skinSet Set in which "
              "desired skin is located.\n@param Name of desired texture.\n@return Returns true on success, false "
              "otherwise.")
{
   return object->setSkin(argv[2], argv[3]);
}

ConsoleMethod(k2dShape3D, getTextureFileList, const char*, 2, 2,
              "() \n @return Retrieves a tab separated list of all textures used by this shape.")
{
   Vector<StringTableEntry> files;
   // No shape and a shape without any texture both give an empty string; only the first also logs
   // a warning.
   if (!object->getTextureFileList(files) || files.empty())
      return "";
   std::string list;
   for (U32 i = 0; i < files.size(); ++i)
   {
      // Tabs go between entries, with none at the end, so script can split the list into exactly
      // as many fields as there are files.
      if (i)
         list += '\t';
      list += files[i];
   }
   // The extra byte holds the terminator: "a.png" and "b.jpg" joined by a tab make 11 characters
   // and need 12. The copy is needed because list is destroyed on return.
   char* buffer = Con::getReturnBuffer((U32)list.size() + 1);
   dStrcpy(buffer, list.c_str());
   return buffer;
}

ConsoleMethod(k2dShape3D, playAnimation, bool, 3, 5,
              "( animationName, [startTime], [transitionTime] ) - Plays an Animation by Sequence Name.\n@param "
              "animationName The internal name of the desired animation.\n@param startTime (optional) The start time "
              "to set (default 0.0f)\n@param transitionTime The transition time between animations (default "
              "0.0f)\n@return Returns true on success.")
{
   // Leaving out both times starts the sequence at its beginning with an immediate switch.
   return object->playAnimation(argv[2], optionalFloat(argc, argv, 3), optionalFloat(argc, argv, 4));
}

ConsoleMethod(k2dShape3D, playAnimationSequence, bool, 3, 5,
              "( sequence, [startTime], [transitionTime]  ) - Plays an Animation by Sequence Index.@param sequence "
              "Index of desired animation.\n@param startTime (optional) The start time to set (default 0.0f)\n@param "
              "transitionTime The transition time (default 0.0f)\n@return Returns true on success.")
{
   // Text that is no number converts to 0, so passing a sequence name here plays sequence 0; names
   // belong to playAnimation.
   return object->playAnimationSequence(dAtoi(argv[2]), optionalFloat(argc, argv, 3), optionalFloat(argc, argv, 4));
}

ConsoleMethod(k2dShape3D, setTimeScale, bool, 3, 3,
              "( timeScale ) Set the animation time-scale.\n@param timeScale Desired time scale value.\n@return "
              "Returns true on success.")
{
   return object->setTimeScale(dAtof(argv[2]));
}

ConsoleMethod(k2dShape3D, setShapeRotation, bool, 3, 5,
              "(x / y / z) - Sets Shape Rotation\n@param x/y/z Directional components either as (x,y,z) or (\"x y "
              "z\")\n@return Returns true on success.")
{
   Point3F p;
   if (!readScriptPoint(argc, argv, false, p))
   {
      Con::warnf("k2dShape3D::setShapeRotation() - Invalid number of parameters!");
      return false;
   }
   // Script "0 90 0" becomes (0, 1.570796, 0) in radians and is stored as (0, 0, 1.570796). The
   // setter cannot fail, so only the form of the arguments decides the result.
   object->setShapeRotation(stored(Point3F(radians(p.x), radians(p.y), radians(p.z))));
   return true;
}

ConsoleMethod(k2dShape3D, setShapeAngularVelocity, bool, 3, 5,
              "(x / y / z) - Sets Shape Angular Velocity.@param x/y/z Directional components either as (x,y,z) or "
              "(\"x y z\")\n@return Returns true on success.")
{
   Point3F p;
   if (!readScriptPoint(argc, argv, false, p))
   {
      Con::warnf("k2dShape3D::setShapeAngularVelocity() - Invalid number of parameters!");
      return false;
   }
   // Degrees per unit of the tick's elapsed time. Script "0 0 180" is stored as (0, 3.141593, 0),
   // and "0 0 0" stops the spin but leaves the orientation reached so far.
   object->setShapeAngularVelocity(stored(Point3F(radians(p.x), radians(p.y), radians(p.z))));
   return true;
}

ConsoleMethod(k2dShape3D, setShapeOffset, bool, 3, 5,
              "(x / y / z) - Sets Shape Offset.@param x/y/z Directional components either as (x,y,z) or (\"x y "
              "z\")\n@return Returns true on success.")
{
   Point3F p;
   if (!readScriptPoint(argc, argv, false, p))
   {
      Con::warnf("k2dShape3D::setShapeOffset() - Invalid number of parameters!");
      return false;
   }
   // Offsets are exchanged but not converted: "5 0 2" is stored as (5, 2, 0). The second script
   // number therefore lands in z, the component drawShape divides by the object's height.
   object->setShapeOffset(stored(p));
   return true;
}

ConsoleMethod(k2dShape3D, setShapeScale, bool, 3, 5,
              "(x [/ y / z]) - Sets Shape Offset.@param x/y/z Scale components either as (x,y,z) or (\"x y "
              "z\")\n@return Returns true on success.")
{
   Point3F p;
   // True allows the one-number form, which the rotation, velocity and offset setters refuse.
   if (!readScriptPoint(argc, argv, true, p))
   {
      Con::warnf("k2dShape3D::setShapeScale() - Invalid number of parameters!");
      return false;
   }
   // Here the setter can refuse, so its answer is passed on: "1 0 1" has the right form but
   // returns false because of the zero.
   return object->setShapeScale(stored(p));
}

ConsoleMethod(k2dShape3D, setTriggerActive, bool, 3, 3,
              "(status) Sets Trigger active/inactive.\n@param status Boolean. Set true for active, false for "
              "inactive.\n@return Returns true on success.")
{
   return object->setTriggerActive(dAtob(argv[2]));
}

ConsoleMethod(k2dShape3D, setDetailLevel, bool, 3, 4,
              "(detailLevel, [intraDetail] ) Sets Current Detail Level.\n@param detailLevel The detail level to "
              "display. It must be defined within the dts shape.\n@param intraDetail (optional) The intra detail "
              "level. This is the percentage to the next detail level. (default 1.0f)\n@return Returns true on "
              "success. False otherwise.")
{
   return object->setDetailLevel(dAtoi(argv[2]), optionalFloat(argc, argv, 3));
}

ConsoleMethod(k2dShape3D, getDetailLevelCount, S32, 2, 2,
              "() Gets the number of detail levels defined in the dts shape.\n@return Return the count as a "
              "nonnegative integer. Returns 0 on failure.")
{
   // The instance pointer is null without a shape, so each getter that reads through it has to
   // test hasShape first.
   if (!object->hasShape())
   {
      Con::printf("k2dShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!");
      return 0;
   }
   return object->getShapeInstance()->getNumDetails();
}

ConsoleMethod(k2dShape3D, getCurrentDetailLevel, S32, 2, 2,
              "() Get the current detail level.\n@return Returns the detail level as a integer.")
{
   if (!object->hasShape())
   {
      Con::printf("k2dShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!");
      // 0 is also a real detail level, so script that needs to tell the two apart should check
      // that getDetailLevelCount is above 0.
      return 0;
   }
   // This is the level the instance was last given, by setShape or by drawShape. setDetailLevel
   // fills only mDetailLevel, so a new level shows here after the next draw.
   return object->getShapeInstance()->getCurrentDetail();
}

ConsoleMethod(k2dShape3D, getCurrentIntraDetailLevel, F32, 2, 2,
              "() Get current Intra-Detail-Level.\n@return Returns the intra-detail level as a floating point value "
              "between 0.0 and 1.0 (0.0 is return on failure)")
{
   if (!object->hasShape())
   {
      Con::printf("k2dShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!");
      return 0.0f;
   }
   return object->getShapeInstance()->getCurrentIntraDetail();
}

ConsoleMethod(k2dShape3D, getShapeAngularVelocity, const char*, 2, 2,
              "() \n @return Returns the angular velocity as a string formatted as \"val.x val.y val.z\"")
{
   // Values come back as stored, in radians with y and z exchanged: after setting "0 0 180" this
   // returns "0.000000 3.141593 0.000000".
   return formatPoint(object->mShapeAngularVelocity);
}

ConsoleMethod(k2dShape3D, getShapeAngularRotation, const char*, 2, 2,
              "() \n @return Returns the angular rotation as a string formatted as \"axis.x axis.y axis.z angle\"")
{
   AngAxisF rotation;
   // Taken from the live orientation, so the result follows the spin from tick to tick, while
   // getShapeRotation keeps returning the angles last set. The angle is in radians.
   rotation.set(object->mShapeOrientation);
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%f %f %f %f", rotation.axis.x, rotation.axis.y, rotation.axis.z, rotation.angle);
   return buffer;
}

ConsoleMethod(k2dShape3D, getShapeRotation, const char*, 2, 2,
              "()  \n @return Returns the shape rotation as a string formatted as \"val.x val.y val.z\"")
{
   // The result is not in the form setShapeRotation takes: feeding it back would exchange y and z
   // again and treat radians as degrees.
   return formatPoint(object->mShapeRotation);
}

ConsoleMethod(k2dShape3D, getShapeOffset, const char*, 2, 2,
              "()  \n @return Returns the shape's offset as a string formatted as \"val.x val.y val.z\"")
{
   return formatPoint(object->mShapeOffset);
}

ConsoleMethod(k2dShape3D, getShapeScale, const char*, 2, 2,
              "()  \n @return Returns the shape's scale as a string formatted as \"val.x val.y val.z\"")
{
   // A scale set as "1 2 3" reads back as "1.000000 3.000000 2.000000", in stored order.
   return formatPoint(object->mShapeScale);
}
