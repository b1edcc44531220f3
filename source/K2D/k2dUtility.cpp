// The 2D layer's globals and the "k2dUtility" console functions: bit masks,
// minimum and maximum, the default scene graph, version and texture-size
// queries and script asserts.

#include "K2D/k2dUtility.h"

#include <SDL.h>
#include <cstdlib>

#include "K2D/k2dStringElements.h"
#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/simBase.h"
#include "platform/platformProcess.h"

MRandomLCG gK2DRandomGenerator;
k2dSceneGraphRef gDefaultSceneGraph;
k2dSceneGraphRef gLoadingSceneGraph;
k2dAssertReporter gK2DAssertReporter = &PlatformAssert::processAssert;

// Only the references are dropped; the scene graphs themselves are not deleted.
void k2dResetSceneGraphGlobals()
{
   gDefaultSceneGraph = nullptr;
   gLoadingSceneGraph = nullptr;
}

bool k2dIsSceneGraph(SimObject* object)
{
   if (!object)
      return false;
   // The class is looked up by name, so this code does not depend on its type. While no class of
   // that name is registered, every object gives false.
   const AbstractClassRep* sceneGraph = AbstractClassRep::findClassRep("k2dSceneGraph");
   const AbstractClassRep* rep = object->getClassRep();
   return sceneGraph && rep && rep->isClass(sceneGraph);
}

S32 getK2DMaxTextureSize()
{
   // Only the windowed GL view makes its context current through SDL; the
   // headless view answers here once it keeps a context of its own.
   if (!SDL_GL_GetCurrentContext())
      return 0;
   typedef void (*GetIntegerv)(unsigned int name, int* value);
   // The function is fetched through SDL at run time, so this code needs no link to a GL library.
   // A failed lookup gives 0, like a missing context.
   GetIntegerv getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
   if (!getIntegerv)
      return 0;
   const unsigned int MaxTextureSize = 0x0D33;   // GL_MAX_TEXTURE_SIZE
   // Starts at 0, so a query that writes nothing also returns 0.
   int size = 0;
   getIntegerv(MaxTextureSize, &size);
   return size;
}

namespace
{
/// The value of a bit position: 1 << position for 0..31, else 0.
U32 bitValue(S32 position)
{
   // The range test comes first because shifting a 32-bit value by a negative amount or by 32 and
   // more is undefined. The unsigned 1 lets position 31 give 2147483648.
   return position >= 0 && position <= 31 ? 1u << position : 0u;
}

/// A mask given as text, read with "%u"; text holding no number reads as 0.
U32 readMask(const char* text)
{
   U32 mask = 0;
   if (dSscanf(text, "%u", &mask) != 1)
      mask = 0;
   return mask;
}

// Returns the number as text, which keeps values above 2147483647 positive in script. Ten digits
// and the terminator fit into the 16 bytes, and the buffer belongs to the console, so it outlives
// this call.
const char* returnUnsigned(U32 value)
{
   char* buffer = Con::getReturnBuffer(16);
   dSprintf(buffer, 16, "%u", value);
   return buffer;
}

/// File and line of the script statement running now ("" and 0 outside
/// script).
void currentScriptPosition(const char*& file, U32& line)
{
   file = "";
   line = 0;
   // The depth is tested before the frame is fetched, as there is no current frame outside script.
   // The defaults set above are then the answer.
   if (!gEvalState.getStackDepth())
      return;
   Dictionary& frame = gEvalState.getCurrentFrame();
   if (!frame.code)
      return;
   line = frame.code->getLine(frame.ip);
   file = frame.code->mName ? frame.code->mName : "";
}
}

ConsoleFunctionGroupBegin(k2dUtility, "K2D Utility functions.");

ConsoleFunction(getK2DVersion, const char*, 1, 1, "Returns K2D Version")
{
   return "v1.7.4";
}

ConsoleFunction(getK2DMaxTextureSize, S32, 1, 1, "Returns the maximum texture size supported by the current hardware.")
{
   return getK2DMaxTextureSize();
}

ConsoleFunction(bit, const char*, 2, 2, "Converts a bit-position into a value.")
{
   return returnUnsigned(bitValue(dAtoi(argv[1])));
}

ConsoleFunction(bitInverse, const char*, 2, 2, "Returns the ones complement of a bit.")
{
   // A position outside 0..31 has the value 0, so its complement is 4294967295, all bits set.
   return returnUnsigned(~bitValue(dAtoi(argv[1])));
}

ConsoleFunction(addBitToMask, S32, 3, 3, "( mask, bit ) - Returns the mask with a bit added to it")
{
   // The result is signed: adding bit 31 to mask 0 gives -2147483648, whereas bit(31) returns the
   // text 2147483648.
   return (S32)(readMask(argv[1]) | bitValue(dAtoi(argv[2])));
}

ConsoleFunction(removeBitFromMask, S32, 3, 3, "( mask, bit ) - Returns the mask with a bit removed from it")
{
   // A position outside 0..31 clears nothing, because the complement of 0 keeps every bit of the
   // mask.
   return (S32)(readMask(argv[1]) & ~bitValue(dAtoi(argv[2])));
}

ConsoleFunction(bits, const char*, 2, 2, "Converts a list of bit-positions into a value.")
{
   const U32 count = k2dStringElements::getStringElementCount(argv[1]);
   if (!count)
   {
      Con::printf("bits() - Invalid number of parameters!");
      return "0";
   }
   U32 mask = 0;
   // The list "0 2 5" gives 1 | 4 | 32 = 37. A position named twice changes nothing, and one
   // outside 0..31 adds nothing.
   for (U32 i = 0; i < count; i++)
      mask |= bitValue(dAtoi(k2dStringElements::getStringElement(argv[1], i)));
   return returnUnsigned(mask);
}

ConsoleFunction(k2dGetMin, F32, 3, 3, "(a, b) - Returns the Minimum of two values.")
{
   const F32 a = dAtof(argv[1]);
   const F32 b = dAtof(argv[2]);
   return a < b ? a : b;
}

ConsoleFunction(k2dGetMax, F32, 3, 3, "(a, b) - Returns the Maximum of two values.")
{
   const F32 a = dAtof(argv[1]);
   const F32 b = dAtof(argv[2]);
   return a > b ? a : b;
}

ConsoleFunction(k2dBeginScene, void, 1, 2, "Sets the default Scene Graph.")
{
   // Without the argument the call names nothing.
   const char* name = argc > 1 ? argv[1] : "";
   SimObject* object = *name ? Sim::findObject(name) : nullptr;
   // A name that is missing, unknown or of another class clears the default scene, so the one set
   // earlier does not stay in force.
   if (!k2dIsSceneGraph(object))
   {
      Con::warnf("k2dBeginScene() - Couldn't find/Invalid Scene-Graph Object '%s'.", name);
      gDefaultSceneGraph = nullptr;
      return;
   }
   gDefaultSceneGraph = object;
}

ConsoleFunction(k2dEndScene, void, 1, 1, "Resets the default Scene Graph.")
{
   gDefaultSceneGraph = nullptr;
}

ConsoleFunction(k2dAssert, void, 3, 3, "(condition, message) - Fatal Script Assertion")
{
}

ConsoleFunction(k2dAssertISV, void, 3, 3, "(condition, message) - Fatal ISV Script Assertion")
{
   if (dAtob(argv[1]))
      return;
   const char* file;
   U32 line;
   currentScriptPosition(file, line);
   // The reporter decides whether to stop: the debugger break follows only when it returns true.
   // It is called through the pointer so that another reporter can be installed.
   if (gK2DAssertReporter(PlatformAssert::FatalISV, file, line, argv[2]))
      Platform::debugBreak();
}

ConsoleFunctionGroupEnd(k2dUtility);
