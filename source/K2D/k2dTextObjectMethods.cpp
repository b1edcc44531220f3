// The text object's script methods: the sizes of its font list.

#include "K2D/k2dTextObject.h"
#include "console/console.h"

#include <cmath>

// Script calls that change a text object's font list arrive here as strings, are turned into
// numbers and go on to the object's own methods. The argument counts include the method's name and
// the object, so the first real argument is argv[2]. Only addAutoFontSize does work of its own: it
// turns a character height in world units into pixels, then adds that size as addFontSize does.
ConsoleMethod(k2dTextObject, addFontSize, bool, 3, 3,
              "(S32 fontSize)\n"
              "Adds a font size to the text object. Additional font sizes can make the font look better at more "
              "display sizes and resolutions.@param fontSize The font size to add to the text object.\n"
              "@return Whether or not the creation of the font was successful.")
{
   return object->addFontSize(dAtoi(argv[2]));
}

ConsoleMethod(k2dTextObject, removeFontSize, void, 3, 3,
              "(S32 fontSize)\n"
              "Removes a font from the text object.\n"
              "@param fontSize The font size to remove from the text object.\n"
              "@return No return value.")
{
   object->removeFontSize(dAtoi(argv[2]));
}

ConsoleMethod(k2dTextObject, removeAllFontSizes, void, 2, 2,
              "()\n"
              "Removes all of the font sizes from the text object. Effectively, all fonts will be removed, so, "
              "nothing will be rendered until a font size is added.\n"
              "@return No return value.")
{
   object->removeAllFontSizes();
}

ConsoleMethod(k2dTextObject, addAutoFontSize, bool, 5, 5,
              "(S32 screenHeight, F32 cameraHeight, F32 characterHeight)\n"
              "Adds a font size based on a screen height, camera height, and character height. The resulting font "
              "size is automatically calculated.\n"
              "@param screenHeight The height of the screen to generate the font for.\n"
              "@param cameraHeight The height of the camera to generate the font for.\n"
              "@param characterHeight The height of the text in world units to generate the size for.\n"
              "@return Whether or not the font was created successfully.")
{
   const S32 screenHeight = dAtoi(argv[2]);
   const F32 cameraHeight = dAtof(argv[3]);
   const F32 characterHeight = dAtof(argv[4]);
   // A size beyond the integers is refused like a bad argument.
   const F32 size = characterHeight / cameraHeight * (F32)screenHeight;
   // The comparisons are negated so that a NaN fails them too, and text that reads as 0 is refused
   // here. This has to come before the cast below, since converting a float beyond the integer
   // range is undefined.
   if (screenHeight <= 0 || !(cameraHeight > 0.0f) || !(characterHeight > 0.0f) || !std::isfinite(size) ||
       size >= 2147483648.0f)
   {
      Con::errorf("k2dTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight");
      return false;
   }
   // The cast drops the fraction: height 5 under a camera 75 high on a 768 pixel screen gives
   // 51.2, so size 51 is added.
   return object->addFontSize((S32)size);
}
