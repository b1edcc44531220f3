// The vector shape's script interface: polygon, colours and fill mode.
// setFillColour sets the LINE colour, as it always has; setFillColor sets
// the fill colour. Scripts written against either rely on that.

#include "K2D/k2dShapeVector.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"

using k2dStringElements::getStringElement;
using k2dStringElements::getStringElementCount;

namespace
{
// The text lives in a console return buffer, which the console reuses, so a caller that wants to
// keep it must copy it. Components within 0 to 1 take seven characters each, so four with their
// spaces and the terminator need 32 of the 64 bytes.
const char* colourText(const ColorF& colour)
{
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%0.5f %0.5f %0.5f %0.5f", colour.red, colour.green, colour.blue, colour.alpha);
   return buffer;
}
} // namespace

// These macros are plain string literals that the compiler joins to the literal before them, which
// is why the usage strings that use them end in a newline.
#define K2D_COLOUR_SETTER_DOCS                                                                                    \
   "@param R/G/B/[A] Color values (0.0f - 1.0f) formatted as (\"Red Green Blue [Alpha]\"). Alpha is optional.\n"  \
   "@return No return value."
#define K2D_COLOUR_GETTER_DOCS "@return Returns the fill color as a string formatted with \"Red Green Blue Alpha\""

ConsoleMethod(k2dShapeVector, setPolyScale, void, 3, 3,
              "(widthScale / [heightScale]) - Sets the polygon scale.\n"
              "@param width/heightScale The scale values of the given polygon. If no height is specified, the "
              "widthScale value is repeated.\n"
              "@return No return value.")
{
   // argv[0] and argv[1] hold the method name and the object, so the first script argument is
   // argv[2]. Both scales arrive in that one string, as in "0.5 0.25".
   const U32 count = getStringElementCount(argv[2]);
   if (count == 0)
   {
      Con::warnf("k2dShapeVector::setPolyScale() - Invalid number of parameters!");
      return;
   }
   const F32 width = dAtof(getStringElement(argv[2], 0));
   // Only a count of exactly two supplies a height; otherwise the width serves for both axes, so
   // "0.5" gives 0.5 by 0.5. The range check is left to the class.
   const F32 height = count == 2 ? dAtof(getStringElement(argv[2], 1)) : width;
   object->setPolyScale(k2dVector(width, height));
}

ConsoleMethod(k2dShapeVector, setPolyPrimitive, void, 3, 3,
              "(vertexCount) Sets a regular polygon primitive.\n"
              "@return No return value.")
{
   // A negative count is no count at all (not four billion vertices).
   const S32 count = dAtoi(argv[2]);
   // Zero is refused by the class with a warning, so a negative count, or text that holds no
   // number, leaves the current polygon in place.
   object->setPolyPrimitive(count < 0 ? 0u : (U32)count);
}

ConsoleMethod(k2dShapeVector, setPolyCustom, void, 4, 4,
              "(poly-count, poly-Definition$) Sets Custom Polygon.\n"
              "@return No return value.")
{
   // The count has to agree with the list: 3 goes with six words such as "0 0 1 0 1 1". Nothing is
   // returned, so a script learns of a refusal only from the console warning.
   object->setPolyCustom((U32)dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(k2dShapeVector, getPoly, const char*, 2, 2,
              "() Gets Polygon.\n"
              "@return (poly-Definition) The vertices of the polygon in object space.")
{
   // These are the basis points, before size, polygon scale and flips are applied, so resizing the
   // object does not change the text.
   return object->getPoly();
}

ConsoleMethod(k2dShapeVector, setLineColour, void, 3, 3,
              "(R / G / B / [A]) Sets the Rendering Line Colour (identical to setLineColor).\n" K2D_COLOUR_SETTER_DOCS)
{
   // A string with fewer than three words warns and keeps the old colour.
   object->setLineColourString(argv[2]);
}

ConsoleMethod(k2dShapeVector, setLineColor, void, 3, 3,
              "(R / G / B / [A]) - Sets the Rendering Line Color(identical to setLineColour).\n" K2D_COLOUR_SETTER_DOCS)
{
   object->setLineColourString(argv[2]);
}

ConsoleMethod(k2dShapeVector, getLineColor, const char*, 2, 2,
              "() Gets the Rendering Line Color.\n" K2D_COLOUR_GETTER_DOCS)
{
   return colourText(object->getLineColour());
}

ConsoleMethod(k2dShapeVector, setLineAlpha, void, 3, 3,
              "(alpha) Sets the Rendering Line Alpha (transparency).\n"
              "@param alpha The alpha value.\n"
              "@return No return value.")
{
   // Changes alpha alone and does not clamp it. A later setLineColor with three words puts alpha
   // back to 1, so a script using both should set the alpha last.
   object->setLineAlpha(dAtof(argv[2]));
}

ConsoleMethod(k2dShapeVector, setFillColour, void, 3, 3,
              "(R / G / B / [A]) Sets the Rendering Fill Colour (identical to setFillColor).\n" K2D_COLOUR_SETTER_DOCS)
{
   // Sets the line colour (see the file's head).
   object->setLineColourString(argv[2]);
}

ConsoleMethod(k2dShapeVector, setFillColor, void, 3, 3,
              "(R / G / B / [A]) - Sets the Rendering Fill Color (identical to setFillColour).\n"
              K2D_COLOUR_SETTER_DOCS)
{
   // This is the script method that reaches the fill colour's red, green and blue; the other
   // spelling above does not.
   object->setFillColourString(argv[2]);
}

ConsoleMethod(k2dShapeVector, getFillColor, const char*, 2, 2,
              "() Gets the Rendering Fill Color.\n" K2D_COLOUR_GETTER_DOCS)
{
   return colourText(object->getFillColour());
}

ConsoleMethod(k2dShapeVector, setFillAlpha, void, 3, 3,
              "(alpha) Sets the Rendering Fill Alpha (transparency).\n"
              "@param alpha The alpha value.\n"
              "@return No return value.")
{
   // As with the line, a three-word setFillColor afterwards resets this alpha to 1.
   object->setFillAlpha(dAtof(argv[2]));
}

ConsoleMethod(k2dShapeVector, setFillMode, void, 3, 3,
              "(fillMode?) Sets the Rendering Fill Mode.\n"
              "@return No return value.")
{
   // The mode shows only on polygons of three or more points; the outline is drawn either way.
   object->setFillMode(dAtob(argv[2]));
}

ConsoleMethod(k2dShapeVector, getFillMode, bool, 2, 2,
              "() Gets the Rendering Fill Mode.\n"
              "@return The fill mode as a boolean value.")
{
   return object->getFillMode();
}
