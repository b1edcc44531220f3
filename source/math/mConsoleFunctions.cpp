// Script-visible math: vectors and transforms as space-separated number texts,
// the random-number functions over gRandGen, and the general math functions.

#include "console/console.h"
#include "math/mMathFn.h"
#include "math/mQuat.h"
#include "math/mRandom.h"
#include "platform/platformTime.h"

namespace
{
// Also the limit passed to dSprintf, so it must cover the longest text built here. Nine %g floats
// of up to 12 characters each, with spaces, stay under 120.
const U32 ReturnBufferSize = 256;

/// Up to three numbers; missing ones are 0.
Point3F readVector(const char* text)
{
   // Fields that dSscanf finds no number for keep the value the constructor gave them, so the
   // promise of zeros rests on Point3F's default constructor. Parsing stops at the first field
   // that is not a number, and the fields after it stay untouched too.
   Point3F v;
   dSscanf(text, "%g %g %g", &v.x, &v.y, &v.z);
   return v;
}

// The text goes into a console buffer because a local array would be gone once the function
// returned. %g keeps six significant digits, so 1234.5678 reaches the script as 1234.57, and a
// chain of vector calls rounds again at each step.
const char* returnVector(const Point3F& v)
{
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g", v.x, v.y, v.z);
   return buffer;
}

/// A transform text: position x y z, rotation axis x y z, angle in radians.
MatrixF readTransform(const char* text)
{
   Point3F pos;
   AngAxisF aa;
   // The angle is taken as radians, which is what MatrixCreate and MatrixCreateFromEuler write, so
   // their results can be passed in directly.
   dSscanf(text, "%g %g %g %g %g %g %g", &pos.x, &pos.y, &pos.z, &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   MatrixF m;
   aa.setMatrix(&m);
   // The position goes in after the rotation, so nothing setMatrix writes to the translation slots
   // can replace it.
   m.setPosition(pos);
   return m;
}

/// The roots of a solver with the count first; slots beyond the count are 0.
const char* returnRoots(U32 count, const F32* x, U32 slots)
{
   // For x^2 - 3x + 2 = 0 the count is 2 and the slots hold 1 and 2, giving "2 1 2". Every slot is
   // printed whatever the count, so a script finds a fixed number of words and must use the first
   // one to tell a root of 0 from an unused slot.
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   // The number of characters written so far is both the place where the next root starts and the
   // amount taken off the space left, so it has to grow with each dSprintf call.
   S32 used = dSprintf(buffer, ReturnBufferSize, "%d", count);
   for (U32 i = 0; i < slots; i++)
      used += dSprintf(buffer + used, ReturnBufferSize - used, " %g", x[i]);
   return buffer;
}
}

//------------------------------------------------------------------ vectors

ConsoleFunctionGroupBegin(VectorMath, "Vector manipulation functions.");

ConsoleFunction(VectorAdd, const char*, 3, 3,
                "( vecA , vecB ) Use the VectorAdd function to add two vectors of up to three elements each to "
                "each other\n"
                "@param vecA A vector of up to three elements.\n"
                "@param vecB A vector of up to three elements.\n"
                "@return Returns the sum of vecA and vecB as a three-element vector.\n"
                "@sa VectorSub")
{
   return returnVector(readVector(argv[1]) + readVector(argv[2]));
}

ConsoleFunction(VectorSub, const char*, 3, 3,
                "( vecA , vecB ) Use the VectorSub function to subtract vecB from vecA.\n"
                "@param vecA Left side vector of up to three elements.\n"
                "@param vecB Right side vector of up to three elements.\n"
                "@return Returns vecA - vecB as a three-element vector.\n"
                "@sa VectorAdd")
{
   return returnVector(readVector(argv[1]) - readVector(argv[2]));
}

ConsoleFunction(VectorScale, const char*, 3, 3,
                "( vec , scale ) Use the VectorScale function to scale the vector vec by the scalar scale.\n"
                "@param vec A vector of up to three elements.\n"
                "@param scale A floating-point value to multiply every element of vec by.\n"
                "@return Returns the scaled vector as a three-element vector.\n"
                "@sa VectorNormalize")
{
   // The scale is parsed as one number and applied to all three components, so "1 2 3" scaled by 2
   // gives "2 4 6". A negative scale reverses the direction.
   return returnVector(readVector(argv[1]) * dAtof(argv[2]));
}

ConsoleFunction(VectorNormalize, const char*, 2, 2,
                "( vec ) Use the VectorNormalize function to calculated the unit vector equivalent of the vector "
                "vec.\n"
                "@param vec A vector of up to three elements.\n"
                "@return Returns the unit vector of vec; a zero-length vector is returned as it is.\n"
                "@sa VectorScale")
{
   Point3F v = readVector(argv[1]);
   F32 len = v.len();
   // Dividing by a zero length would turn the components into NaN, so a zero vector skips the
   // division. For "3 0 4" the length is 5 and the result is "0.6 0 0.8".
   if (len != 0.0f)
      v /= len;
   return returnVector(v);
}

ConsoleFunction(VectorDot, F32, 3, 3,
                "( vecA , vecB ) Use the VectorCross function to calculate the dot product of two unit vectors of "
                "up to three elements each.\n"
                "@param vecA A vector of up to three elements.\n"
                "@param vecB A vector of up to three elements.\n"
                "@return Returns the dot product of vecA and vecB.\n"
                "@sa VectorCross")
{
   // The inputs are not normalised, so the result is the cosine of the angle between them only
   // when both already have length 1. For "1 2 3" and "4 5 6" it is 4 + 10 + 18 = 32.
   return mDot(readVector(argv[1]), readVector(argv[2]));
}

ConsoleFunction(VectorCross, const char*, 3, 3,
                "( vecA , vecB ) Use the VectorCross function to calculate the cross product of two vectors of up "
                "to three elements each.\n"
                "@param vecA A vector of up to three elements.\n"
                "@param vecB A vector of up to three elements.\n"
                "@return Returns vecA x vecB as a three-element vector.\n"
                "@sa VectorDot")
{
   // The order of the arguments matters: "1 0 0" with "0 1 0" gives "0 0 1", and swapping them
   // gives "0 0 -1". Parallel vectors give a zero vector.
   return returnVector(mCross(readVector(argv[1]), readVector(argv[2])));
}

ConsoleFunction(VectorDist, F32, 3, 3,
                "( vecA , vecB ) Use the VectorDist function to calculate distance between two vectors of up to "
                "three elements each.\n"
                "@param vecA A vector of up to three elements.\n"
                "@param vecB A vector of up to three elements.\n"
                "@return Returns the length of vecA - vecB.\n"
                "@sa VectorLen")
{
   // The difference is taken before the length, so swapping the points changes nothing. From "1 2
   // 2" to "0 0 0" the distance is the square root of 1 + 4 + 4, which is 3.
   return (readVector(argv[1]) - readVector(argv[2])).len();
}

ConsoleFunction(VectorLen, F32, 2, 2,
                "( vec ) Use the VectorLen function to calculate the length of vector vec.\n"
                "@param vec A vector of up to three elements.\n"
                "@return Returns the length of vec.\n"
                "@sa VectorDist")
{
   return readVector(argv[1]).len();
}

ConsoleFunction(VectorOrthoBasis, const char*, 2, 2,
                "( vec ) Use the VectorOrthoBasis function to calculate a 3x3 Row-Major formated matrix "
                "representing the orthogonal basis for the vector vec.\n"
                "@param vec A rotation as an axis and an angle in radians (four elements).\n"
                "@return Returns the nine elements of the rotation's orthogonal basis, one column after the "
                "other.\n"
                "@sa MatrixCreate")
{
   AngAxisF aa;
   // This takes a bare rotation of four numbers, not a seven-number transform. Given a full
   // transform it would read the position as the axis.
   dSscanf(argv[1], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   MatrixF m;
   aa.setMatrix(&m);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   // Elements are stored row by row, so stepping the index by 4 walks down a column. Each group of
   // three is where the rotation takes the x, y and z axis in turn; the translation slots 3, 7 and
   // 11 are left out.
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g %g %g %g %g %g", m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6],
            m[10]);
   return buffer;
}

ConsoleFunctionGroupEnd(VectorMath);

//------------------------------------------------------------------ matrices

ConsoleFunctionGroupBegin(MatrixMath, "Matrix manipulation functions.");

ConsoleFunction(MatrixCreate, const char*, 3, 3,
                "( posVec , rotVec ) Use the matrixCreate function to create a transform matrix from a "
                "three-element floating-point translation vector and a four-element floating-point rotation "
                "vector.\n"
                "@param posVec A three-element translation vector.\n"
                "@param rotVec A four-element rotation vector: the rotation axis, then the angle in degrees.\n"
                "@return Returns a seven-element transform: the translation, the axis and the angle in radians.\n"
                "@sa MatrixCreateFromEuler")
{
   // No matrix is built here: the numbers are parsed and written out again, with only the angle
   // changed. The axis passes through as given, without being normalised.
   Point3F pos;
   AngAxisF aa;
   dSscanf(argv[1], "%g %g %g", &pos.x, &pos.y, &pos.z);
   dSscanf(argv[2], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   // The angle comes in as degrees but transform texts carry radians, so it is converted on the
   // way out. Position "1 2 3" with rotation "0 0 1 90" gives "1 2 3 0 0 1 1.5708". Passing that
   // angle through this function again would convert it twice.
   dSprintf(buffer, ReturnBufferSize - 1, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y,
            aa.axis.z, mDegToRad(aa.angle));
   return buffer;
}

ConsoleFunction(MatrixCreateFromEuler, const char*, 2, 2,
                " ( rotVec ) Use the MatrixCreateFromEuler function to calculate a transform matrix from a "
                "three-element floating-point rotation vector.\n"
                "@param rotVec Rotations about x, y and z in radians.\n"
                "@return Returns a seven-element transform with no translation: the rotation axis and the angle "
                "in radians.\n"
                "@sa MatrixCreate")
{
   // These angles are already in radians, unlike the degrees that MatrixCreate expects, so no
   // conversion follows.
   EulerF rot = readVector(argv[1]);
   AngAxisF aa;
   // The three rotations are combined into one quaternion first, which is then expressed as the
   // single axis and angle that a transform text holds.
   aa.set(QuatF(rot));
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   // The literal zeros fill the position fields, keeping the seven-number layout that
   // readTransform parses.
   dSprintf(buffer, ReturnBufferSize, "0 0 0 %g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
   return buffer;
}

ConsoleFunction(MatrixMultiply, const char*, 3, 3,
                "( transformA , transformB ) Use the MatrixMultiply function to multiply two seven-element "
                "transform matrices to produce a new seven element matrix.\n"
                "@param transformA A seven-element transform: position, rotation axis, angle in radians.\n"
                "@param transformB A seven-element transform: position, rotation axis, angle in radians.\n"
                "@return Returns transformA x transformB as a seven-element transform.\n"
                "@sa MatrixMulPoint, MatrixMulVector")
{
   // The left operand is held in product and multiplied in place. With A x B, a point goes through
   // transformB first and transformA second, so the arguments cannot be swapped freely.
   MatrixF product = readTransform(argv[1]);
   product.mul(readTransform(argv[2]));
   Point3F pos = product.getPosition();
   AngAxisF aa;
   // The product is a matrix, so its rotation has to be turned back into an axis and angle before
   // it can be written as a transform text. The position is read separately because the axis and
   // angle carry only the rotation.
   aa.set(product);
   aa.axis.normalize();
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y, aa.axis.z,
            aa.angle);
   return buffer;
}

ConsoleFunction(MatrixMulVector, const char*, 3, 3,
                "( transform , vector ) Use the MatrixMulVector function to multiply a seven-element transform "
                "matrix with a three-element matrix.\n"
                "@param transform A seven-element transform: position, rotation axis, angle in radians.\n"
                "@param vector A three-element vector.\n"
                "@return Returns the vector rotated by the transform (the translation is not applied).\n"
                "@sa MatrixMulPoint")
{
   Point3F v = readVector(argv[2]);
   // mulV changes v in place. Use this for directions and offsets: with a transform at "5 0 0" and
   // no rotation, "1 2 3" stays "1 2 3", while MatrixMulPoint would give "6 2 3".
   readTransform(argv[1]).mulV(v);
   return returnVector(v);
}

ConsoleFunction(MatrixMulPoint, const char*, 3, 3,
                "( transform , point ) Use the MatrixMulPoint function to multiply a seven element transform "
                "matrix by a three element point vector, producing a three element position vector.\n"
                "@param transform A seven-element transform: position, rotation axis, angle in radians.\n"
                "@param point A three-element point.\n"
                "@return Returns the point rotated and then moved by the transform.\n"
                "@sa MatrixMulVector")
{
   Point3F p = readVector(argv[2]);
   // mulP also works in place. The rotation is about the origin and the translation is added
   // afterwards, so the position in the transform is not itself rotated.
   readTransform(argv[1]).mulP(p);
   return returnVector(p);
}

ConsoleFunctionGroupEnd(MatrixMath);

ConsoleFunction(getBoxCenter, const char*, 2, 2,
                "( box ) Use the getBoxCenter function to find the centroid of a cube (box).\n"
                "@param box A six-element box: the minimum corner, then the maximum corner.\n"
                "@return Returns the centre of the box as a three-element vector.")
{
   Box3F box;
   dSscanf(argv[1], "%g %g %g %g %g %g", &box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y, &box.max.z);
   // The centre is the average of the two corners, so the result is the same even if they arrive
   // in the opposite order. "0 0 0 2 4 6" gives "1 2 3".
   return returnVector(box.getCenter());
}

//------------------------------------------------------------------ random numbers

ConsoleFunctionGroupBegin(RandomNumbers, "Functions relating to the generation of random numbers.");

ConsoleFunction(setRandomSeed, void, 1, 2,
                "( startSeed ) Use the setRandomSeed function to initialize the random number generator with the "
                "initial seed of startSeed.\n"
                "@param startSeed The new starting seed (an integer); without it the current real time in "
                "milliseconds is used.\n"
                "@return No return value.\n"
                "@sa getRandom, getRandomSeed")
{
   // argc counts the function name, so a value above 1 means a seed was passed. A negative seed
   // wraps to its unsigned equivalent, for example -1 to 4294967295. Without a seed, two calls
   // within the same millisecond start the same sequence.
   U32 seed = argc > 1 ? (U32)dAtoi(argv[1]) : Platform::getRealMilliseconds();
   MRandomLCG::setGlobalRandSeed(seed);
}

ConsoleFunction(getRandomSeed, S32, 1, 1,
                "() Use the getRandomSeed function to get the current seed for the random generator.\n"
                "@return Returns the generator's current seed; passing it to setRandomSeed later repeats the "
                "sequence from this point.\n"
                "@sa getRandom, setRandomSeed")
{
   // The result is signed, so a seed with its top bit set shows up as a negative number. The U32
   // cast in setRandomSeed turns that number back into the same bits.
   return gRandGen.getSeed();
}

ConsoleFunction(getRandom, F32, 1, 3,
                "([ min ],[ max ]) Use the getRandom function to get a random floating-point or integer value. "
                "This function comes in three forms.\n"
                "@param min The smallest integer to return (with max).\n"
                "@param max The largest integer to return; alone, the range is 0 to max.\n"
                "@return Without arguments a floating-point value from 0 up to, not including, 1; otherwise an "
                "integer within the range, both ends included.\n"
                "@sa setRandomSeed")
{
   // argc includes the function name, so 1 means no arguments. All three forms draw from the
   // shared gRandGen, so any other user of that generator affects which values a script sees after
   // seeding.
   if (argc == 1)
      return gRandGen.randF();
   if (argc == 2)
   {
      // A negative maximum is raised to 0 so that the range is never reversed; getRandom(-5)
      // therefore yields 0.
      S32 max = getMax(dAtoi(argv[1]), 0);
      return (F32)gRandGen.randI(0, max);
   }
   S32 a = dAtoi(argv[1]);
   S32 b = dAtoi(argv[2]);
   // The bounds are sorted first, so getRandom(10, 3) draws from the same range, 3 to 10, as
   // getRandom(3, 10).
   return (F32)gRandGen.randI(getMin(a, b), getMax(a, b));
}

ConsoleFunctionGroupEnd(RandomNumbers);

//------------------------------------------------------------------ general math

ConsoleFunctionGroupBegin(GeneralMath, "General math functions. Use these whenever possible, as they'll run much "
                                       "faster than script equivalents.");

ConsoleFunction(mSolveQuadratic, const char*, 4, 4,
                "(float a, float b, float c)Solve a quadratic equation of form a*x^2 + b*x + c = 0.\n"
                "@return Returns the number of real roots, then two root slots in ascending order; slots beyond "
                "the number of roots are 0.")
{
   // The solver leaves slots beyond its count alone, so these zeros are what the script sees
   // there. For x^2 + 1 = 0 there are no real roots and the text is "0 0 0".
   F32 x[2] = {0.0f, 0.0f};
   // Inside the body this name is the function pointer declared in mMathFn.h, so it must have been
   // set to a routine before a script calls this. The cubic and quartic functions below depend on
   // their pointers in the same way.
   U32 count = mSolveQuadratic(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]), x);
   return returnRoots(count, x, 2);
}

ConsoleFunction(mSolveCubic, const char*, 5, 5,
                "(float a, float b, float c, float d)Solve a cubic equation of form a*x^3 + b*x^2 + c*x + d = 0.\n"
                "@return Returns the number of real roots, then three root slots in ascending order; slots "
                "beyond the number of roots are 0.")
{
   // One slot per possible root, zeroed for the same reason as in the quadratic case. x^3 + x = 0
   // has the single real root 0 and gives "1 0 0 0", where only the leading count shows that one
   // of the zeros is a root.
   F32 x[3] = {0.0f, 0.0f, 0.0f};
   U32 count = mSolveCubic(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]), x);
   return returnRoots(count, x, 3);
}

ConsoleFunction(mSolveQuartic, const char*, 6, 6,
                "(float a, float b, float c, float d, float e)Solve a quartic equation of form a*x^4 + b*x^3 + "
                "c*x^2 + d*x + e = 0.\n"
                "@return Returns the number of real roots, then four root slots in ascending order; slots "
                "beyond the number of roots are 0.")
{
   F32 x[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   U32 count = mSolveQuartic(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]), dAtof(argv[5]), x);
   // The slot count must match the array size, because returnRoots reads that many entries
   // whatever the root count is.
   return returnRoots(count, x, 4);
}

ConsoleFunction(mFloor, S32, 2, 2,
                "( val ) Use the mFloor function to calculate the next lowest integer value from val.\n"
                "@param val A floating-point value.\n"
                "@return Returns the largest integer not above val.\n"
                "@sa mCeil, mRound")
{
   // Floor goes towards minus infinity, so -2.5 gives -3, where a plain cast would give -2.
   // Saturation keeps the conversion defined: 3000000000 gives 2147483647 and NaN gives 0.
   return mSaturateS32(std::floor((F64)dAtof(argv[1])));
}

ConsoleFunction(mRound, S32, 2, 2,
                "(float v) Rounds a number. 0.5 is rounded up.\n"
                "@param v A floating-point value.\n"
                "@return Returns the integer nearest v; a fraction of exactly one half rounds up.\n"
                "@sa mFloor, mCeil")
{
   // Adding one half before the floor sends ties upwards: 2.5 gives 3 and -2.5 gives -2. The sum
   // is done in F64 because in F32 a value just below one half, such as 0.49999997, would reach
   // 1.0 when 0.5 is added and round to 1 instead of 0.
   return mSaturateS32(std::floor((F64)dAtof(argv[1]) + 0.5));
}

ConsoleFunction(mCeil, S32, 2, 2,
                "( val ) Use the mCeil function to calculate the next highest integer value from val.\n"
                "@param val A floating-point value.\n"
                "@return Returns the smallest integer not below val.\n"
                "@sa mFloor, mRound")
{
   // Ceil goes towards plus infinity, so 2.1 gives 3 and -2.5 gives -2. Results outside the S32
   // range saturate as in mFloor.
   return mSaturateS32(std::ceil((F64)dAtof(argv[1])));
}

ConsoleFunction(mFloatLength, const char*, 3, 3,
                "( val , numDecimals ) Use the mFloatLength function to limit the number of decimal places in val "
                "to numDecimals.\n"
                "@param val A floating-point value.\n"
                "@param numDecimals The number of decimal places, 0 to 9; any other value means 9.\n"
                "@return Returns val as text with that many decimal places.")
{
   S32 decimals = dAtoi(argv[2]);
   // Negative counts are treated like large ones: both -1 and 12 become 9 decimals.
   if (decimals < 0 || decimals > 9)
      decimals = 9;
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   // The star takes the precision from the decimals argument. The value is rounded to that many
   // places and trailing zeros are kept, so 3.14159 with 2 gives "3.14" and 2 with 3 gives
   // "2.000". Returning text rather than a number is what preserves those zeros.
   dSprintf(buffer, ReturnBufferSize - 1, "%.*f", decimals, (F64)dAtof(argv[1]));
   return buffer;
}

ConsoleFunction(mAbs, F32, 2, 2,
                "( val ) Use the mAbs function to get the magnitude of val.\n"
                "@param val A floating-point value.\n"
                "@return Returns the absolute value of val.")
{
   return mFabs(dAtof(argv[1]));
}

ConsoleFunction(mSqrt, F32, 2, 2,
                "( val ) Use the mSqrt function to calculated the square root of val.\n"
                "@param val A floating-point value.\n"
                "@return Returns the square root of val.\n"
                "@sa mPow")
{
   // A negative input gives NaN, not an error.
   return mSqrt(dAtof(argv[1]));
}

ConsoleFunction(mPow, F32, 3, 3,
                "( val , power ) Use the mPow function to calculated val raised to the power of power.\n"
                "@param val The base.\n"
                "@param power The exponent.\n"
                "@return Returns val raised to power.\n"
                "@sa mSqrt")
{
   // The power is computed in F64 and then narrowed to F32. A negative base works with a whole
   // exponent, so -2 to the power 3 is -8, but with a fractional exponent it gives NaN.
   return mPow(dAtof(argv[1]), dAtof(argv[2]));
}

ConsoleFunction(mLog, F32, 2, 2,
                "( val ) Use the mLog function to calculate the natural logarithm of val.\n"
                "@param val A floating-point value.\n"
                "@return Returns the natural logarithm of val.")
{
   // Zero gives minus infinity and a negative value gives NaN.
   return mLog(dAtof(argv[1]));
}

ConsoleFunction(mSin, F32, 2, 2,
                "( val ) Use the mSin function to get the sine of the radian angle val.\n"
                "@param val An angle in radians.\n"
                "@return Returns the sine of val.\n"
                "@sa mAsin")
{
   return mSin(dAtof(argv[1]));
}

ConsoleFunction(mCos, F32, 2, 2,
                "( val ) Use the mCos function to get the cosine of the radian angle val.\n"
                "@param val An angle in radians.\n"
                "@return Returns the cosine of val.\n"
                "@sa mAcos")
{
   return mCos(dAtof(argv[1]));
}

ConsoleFunction(mTan, F32, 2, 2,
                "( val ) Use the mTan function to get the tangent of the radian angle val.\n"
                "@param val An angle in radians.\n"
                "@return Returns the tangent of val.\n"
                "@sa mAtan")
{
   return mTan(dAtof(argv[1]));
}

ConsoleFunction(mAsin, F32, 2, 2,
                "( val ) Use the mAsin function to get the inverse sine of val in radians.\n"
                "@param val A value from -1 to 1.\n"
                "@return Returns the arc sine of val in radians.\n"
                "@sa mSin")
{
   // The result lies between -pi/2 and pi/2. An input even slightly outside -1 to 1, for example
   // from rounding in a dot product, gives NaN.
   return mAsin(dAtof(argv[1]));
}

ConsoleFunction(mAcos, F32, 2, 2,
                "( val ) Use the mAcos function to get the inverse cosine of val in radians.\n"
                "@param val A value from -1 to 1.\n"
                "@return Returns the arc cosine of val in radians.\n"
                "@sa mCos")
{
   // The result lies between 0 and pi, with the same limits on the input as mAsin.
   return mAcos(dAtof(argv[1]));
}

ConsoleFunction(mAtan, F32, 3, 3,
                "( val ) Use the mAtan function to get the inverse tangent of rise/run in radians.\n"
                "@param rise The vertical part.\n"
                "@param run The horizontal part.\n"
                "@return Returns the angle of (run, rise) in radians, from -pi to pi.\n"
                "@sa mTan")
{
   // Rise comes first, matching the y, x order of atan2. Taking both parts instead of their
   // quotient keeps the quadrant and allows a run of 0: a rise of 1 and a run of -1 give 3pi/4,
   // whereas the quotient -1 alone would give -pi/4.
   return mAtan(dAtof(argv[1]), dAtof(argv[2]));
}

ConsoleFunction(mRadToDeg, F32, 2, 2,
                "( val ) Use the mRadToDeg function to convert radians to degrees.\n"
                "@param val An angle in radians.\n"
                "@return Returns the angle in degrees.\n"
                "@sa mDegToRad")
{
   return mRadToDeg(dAtof(argv[1]));
}

ConsoleFunction(mDegToRad, F32, 2, 2,
                "( val ) Use the mDegToRad function to convert degrees to radians.\n"
                "@param val An angle in degrees.\n"
                "@return Returns the angle in radians.\n"
                "@sa mRadToDeg")
{
   // The multiplication and division are done in F64 and only the result is narrowed, so 180 gives
   // pi to F32 precision.
   return mDegToRad(dAtof(argv[1]));
}

ConsoleFunction(mClamp, F32, 4, 4,
                "(float number, float min, float max) Clamp a value between two other values.\n"
                "@param number The value to clamp.\n"
                "@param min The lower limit.\n"
                "@param max The upper limit.\n"
                "@return Returns number limited to max and then raised to min (min wins when it exceeds max).")
{
   F32 value = dAtof(argv[1]);
   F32 min = dAtof(argv[2]);
   F32 max = dAtof(argv[3]);
   // The upper limit is applied first so that the lower one has the last word: 20 with min 10 and
   // max 1 drops to 1 and then rises to 10. mClampF would return 1 for the same input, so it is
   // not a drop-in replacement. A NaN value fails both comparisons and is returned unchanged.
   if (value > max)
      value = max;
   if (value < min)
      value = min;
   return value;
}

ConsoleFunctionGroupEnd(GeneralMath);
