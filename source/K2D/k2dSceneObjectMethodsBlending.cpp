// The scene object's script interface for blending and debug overlays,
// copies, clones and copy files, the attached GUI control, the configuration
// datablock and behaviour lookup.
//
// An unknown blend factor name is stored as -1 and reads back as "": what
// the script asked for stays visible as wrong rather than silently replaced.

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dSceneObjectMethods.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dStringElements.h"
#include "component/behaviorTemplate.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "gui/core/guiControl.h"

using k2dStringElements::getStringElement;
using k2dStringElements::getStringElementCount;

namespace
{
/// The debug modes (0-7) named by setDebugOn/Off: the words of argument 2
/// with argc 3, else each argument read whole. False (with the method's
/// warning) when the word count is refused.
bool readDebugModes(S32 argc, const char** argv, U32 maxWords, const char* countWarning, const char* modeWarning,
                    U32& mask)
{
   // Counts the words of the first argument in both forms. In the one-per-argument form this only
   // shows that the first argument is not empty; the number of modes is then bounded by the
   // console method's own argument limit, 10 less the method name and the object.
   const U32 words = getStringElementCount(argv[2]);
   if (words < 1 || words > maxWords)
   {
      // The mask is still unset on this path, so a caller may read it only after a true result.
      Con::warnf("%s", countWarning);
      return false;
   }
   mask = 0;
   // The range test must come before the shift, which would be undefined for a negative or too
   // large mode. A bad mode is warned about and skipped while the others still count: "0 3 9"
   // warns about 9 and gives 1 | 8 = 9. A repeated mode sets the same bit again. modeWarning
   // serves as the format text, so it needs exactly one %d.
   auto addMode = [&](S32 mode) {
      if (mode < 0 || mode > 7)
         Con::warnf(modeWarning, mode);
      else
         mask |= (U32)1 << mode;
   };
   // With a single argument its words are the modes; with more, each argument gives one mode, and
   // dAtoi reads just the leading number of it.
   if (argc == 3)
      for (U32 i = 0; i < words; ++i)
         addMode(dAtoi(getStringElement(argv[2], i)));
   else
      for (S32 i = 2; i < argc; ++i)
         addMode(dAtoi(argv[i]));
   // True even if every mode was skipped: the mask is then 0 and changes nothing in either caller.
   return true;
}

// Shared by both spellings of the getter. The text lives in the console's return space, so the
// caller does not free it. Its order is the "r g b a" that setBlendColour takes as one argument,
// so a colour read here can be handed straight back.
const char* blendColourText(const ColorF& c)
{
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%f %f %f %f", c.red, c.green, c.blue, c.alpha);
   return buffer;
}
} // namespace

//------------------------------------------------------------------ blending

ConsoleMethod(k2dSceneObject, setBlendingStatus, void, 3, 3,
              "(bool blendStatus) Switches the object's blending on or off.\n"
              "@param blendStatus Whether the object blends with what is under it.\n"
              "@return No return value.")
{
   // The console passes the method name and the object first, so the script's own arguments start
   // at argv[2] and the counts in these declarations include those two. Both blend factors keep
   // their values.
   object->mBlending = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, getBlendingStatus, bool, 2, 2,
              "() Whether the object blends.\n"
              "@return The blending flag.")
{
   return object->mBlending;
}

ConsoleMethod(k2dSceneObject, setSrcBlendFactor, void, 3, 3,
              "(srcBlend) Sets the source blend factor.\n"
              "@param srcBlend ZERO, ONE, DST_COLOR, ONE_MINUS_DST_COLOR, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, "
              "DST_ALPHA, ONE_MINUS_DST_ALPHA or SRC_ALPHA_SATURATE.\n"
              "@return No return value.")
{
   // Nothing is checked or warned about here, unlike in setBlending, which replaces an unknown
   // name by its default.
   object->mSrcBlendFactor = k2dSceneObject::getSrcBlendFactorEnum(argv[2]);
}

ConsoleMethod(k2dSceneObject, setDstBlendFactor, void, 3, 3,
              "(dstBlend) Sets the destination blend factor.\n"
              "@param dstBlend ZERO, ONE, SRC_COLOR, ONE_MINUS_SRC_COLOR, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, "
              "DST_ALPHA or ONE_MINUS_DST_ALPHA.\n"
              "@return No return value.")
{
   // Source and destination names are looked up separately because the sets differ: SRC_COLOR is a
   // destination factor only, DST_COLOR and SRC_ALPHA_SATURATE are source factors only.
   object->mDstBlendFactor = k2dSceneObject::getDstBlendFactorEnum(argv[2]);
}

ConsoleMethod(k2dSceneObject, getSrcBlendFactor, const char*, 2, 2,
              "() The source blend factor.\n"
              "@return Its name; \"\" after an unknown name was set.")
{
   return k2dSceneObject::getSrcBlendFactorDescription(object->mSrcBlendFactor);
}

ConsoleMethod(k2dSceneObject, getDstBlendFactor, const char*, 2, 2,
              "() The destination blend factor.\n"
              "@return Its name; \"\" after an unknown name was set.")
{
   return k2dSceneObject::getDstBlendFactorDescription(object->mDstBlendFactor);
}

ConsoleMethod(k2dSceneObject, setBlending, void, 3, 5,
              "(bool blendStatus?, [srcBlendFactor = GL_SRC_ALPHA], [dstBlendFactor = GL_ONE_MINUS_SRC_ALPHA]) "
              "Sets blending and both factors.\n"
              "@param blendStatus Whether the object blends.\n"
              "@param srcBlendFactor The source factor; SRC_ALPHA when left out or unknown.\n"
              "@param dstBlendFactor The destination factor; ONE_MINUS_SRC_ALPHA when left out or unknown.\n"
              "@return No return value.")
{
   // Looked up by name so that the defaults go through the same conversion as the script's
   // arguments. A factor left out is reset to its default rather than kept: setBlending(true)
   // after a custom pair of factors gives SRC_ALPHA and ONE_MINUS_SRC_ALPHA.
   const S32 srcDefault = k2dSceneObject::getSrcBlendFactorEnum("SRC_ALPHA");
   const S32 dstDefault = k2dSceneObject::getDstBlendFactorEnum("ONE_MINUS_SRC_ALPHA");
   S32 src = srcDefault;
   S32 dst = dstDefault;
   if (argc >= 4)
   {
      src = k2dSceneObject::getSrcBlendFactorEnum(argv[3]);
      // A negative value is the lookup's sign for an unknown name; it must not reach the object
      // from here.
      if (src < 0)
      {
         Con::warnf("k2dSceneObject::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!", argv[3]);
         src = srcDefault;
      }
   }
   if (argc >= 5)
   {
      dst = k2dSceneObject::getDstBlendFactorEnum(argv[4]);
      // Each factor falls back by itself, so a wrong destination name does not discard a valid
      // source.
      if (dst < 0)
      {
         Con::warnf("k2dSceneObject::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
                    argv[4]);
         dst = dstDefault;
      }
   }
   // The object is written only after both factors are settled, so the three values change
   // together.
   object->mBlending = dAtob(argv[2]);
   object->mSrcBlendFactor = src;
   object->mDstBlendFactor = dst;
}

ConsoleMethod(k2dSceneObject, getBlending, const char*, 2, 2,
              "() Blending and both factors.\n"
              "@return \"status srcFactor dstFactor\".")
{
   char* buffer = Con::getReturnBuffer(128);
   // An unknown factor prints as empty text but its separating space stays: with an unknown source
   // and ONE as destination, the result is "1", two spaces, "ONE". A script that splits this text
   // must allow for the empty place.
   dSprintf(buffer, 128, "%d %s %s", object->mBlending,
            k2dSceneObject::getSrcBlendFactorDescription(object->mSrcBlendFactor),
            k2dSceneObject::getDstBlendFactorDescription(object->mDstBlendFactor));
   return buffer;
}

ConsoleMethod(k2dSceneObject, setBlendColour, void, 3, 6,
              "(float red, float green, float blue, [float alpha = 1.0]) Sets the colour the object is tinted with.\n"
              "@param red,green,blue The components 0-1, as one \"r g b [a]\" argument or one per argument.\n"
              "@param alpha The opacity 0-1.\n"
              "@return No return value.")
{
   // The whole argument list is passed on, count included, because the colour may come as one text
   // or as separate components and setBlendColourString has to tell them apart.
   object->setBlendColourString(argc, argv);
}

ConsoleMethod(k2dSceneObject, setBlendColor, void, 3, 6,
              "(float red, float green, float blue, [float alpha = 1.0]) Sets the colour the object is tinted with "
              "(the same as setBlendColour).\n"
              "@param red,green,blue The components 0-1, as one \"r g b [a]\" argument or one per argument.\n"
              "@param alpha The opacity 0-1.\n"
              "@return No return value.")
{
   // Must stay the same call as in setBlendColour, so that both spellings accept the same forms.
   object->setBlendColourString(argc, argv);
}

ConsoleMethod(k2dSceneObject, setBlendAlpha, void, 3, 3,
              "(float alpha) Sets the opacity of the blend colour.\n"
              "@param alpha The opacity 0-1.\n"
              "@return No return value.")
{
   // Text that is not a number reads as 0 through dAtof, which means fully transparent.
   object->setBlendAlpha(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getBlendColour, const char*, 2, 2,
              "() The colour the object is tinted with.\n"
              "@return \"red green blue alpha\".")
{
   return blendColourText(object->mBlendColour);
}

ConsoleMethod(k2dSceneObject, getBlendColor, const char*, 2, 2,
              "The colour the object is tinted with (the same as getBlendColour).\n"
              "@return \"red green blue alpha\".")
{
   return blendColourText(object->mBlendColour);
}

ConsoleMethod(k2dSceneObject, getBlendAlpha, F32, 2, 2,
              "() The opacity of the blend colour.\n"
              "@return The alpha.")
{
   return object->mBlendColour.alpha;
}

//------------------------------------------------------------------ debug overlays

ConsoleMethod(k2dSceneObject, setDebugOn, void, 3, 10,
              "(debugMode) Switches debug overlays of the object on.\n"
              "@param debugMode One to eight modes 0-7, as one list or one per argument.\n"
              "@return No return value.")
{
   // Left without a value on purpose: readDebugModes fills it whenever it returns true, and it is
   // read only then.
   U32 mask;
   // Adds to the overlays already on: with mode 2 on (mask 4), "0 3" gives 4 | 9 = 13. At most
   // eight words are taken, one for each mode.
   if (readDebugModes(argc, argv, 8, "k2dSceneObject::setDebugOn() - Invalid number of parameters!",
                      "k2dSceneObject::setDebugOn() - Invalid debug mode specified (%d); skipped!", mask))
      object->mDebugMask |= mask;
}

ConsoleMethod(k2dSceneObject, setDebugOff, void, 3, 10,
              "(debugMask) Switches debug overlays of the object off.\n"
              "@param debugMask Modes 0-7, as one list or one per argument.\n"
              "@return No return value.")
{
   U32 mask;
   // The word limit is the largest U32, so a list of any length is accepted and only an empty one
   // is refused. Clearing leaves the other overlays on: from mask 13, "0 3" leaves 13 & ~9 = 4.
   if (readDebugModes(argc, argv, 0xFFFFFFFFu, "k2dSceneObject::setDebugOff() - Invalid number of parameters!",
                      "k2dSceneObject::setDebugOff() - Invalid debug mode specified (%d); skipped!", mask))
      object->mDebugMask &= ~mask;
}

//------------------------------------------------------------------ copies

ConsoleMethod(k2dSceneObject, clone, S32, 2, 3,
              "(bool copyFields? = false) Makes a copy of the object in its scene.\n"
              "@param copyFields Whether the dynamic fields are copied too.\n"
              "@return The copy's id, 0 when none could be made (outside a scene, for one).")
{
   k2dSceneObject* made = nullptr;
   // Both the result and the pointer are tested, as the id is read through the pointer; either
   // failure gives the script 0.
   if (!object->clone(made, argc > 2 ? dAtob(argv[2]) : false) || !made)
      return 0;
   return (S32)made->getId();
}

ConsoleMethod(k2dSceneObject, cloneWithBehaviors, S32, 2, 3,
              "(bool disable? = false) Makes a copy of the object with its fields and behaviours.\n"
              "@param disable Whether the copy is left as it is instead of enabled.\n"
              "@return The copy's id, 0 when none could be made.")
{
   k2dSceneObject* made = object->clone();
   if (!made)
      return 0;
   // Leaving the argument out enables the copy. With true the copy is not switched off here, it
   // just keeps the state that clone() gave it.
   if (!(argc > 2 && dAtob(argv[2])))
      made->setEnabled(true);
   return (S32)made->getId();
}

ConsoleMethod(k2dSceneObject, copy, bool, 3, 4,
              "(k2dSceneObject object, [copyFields? = false]) Makes this object a copy of another of its class.\n"
              "@param object The scene object copied (name, id or path).\n"
              "@param copyFields Whether the dynamic fields are copied too.\n"
              "@return True on success.")
{
   // The cast gives null both for a name that finds nothing and for an object of another kind, so
   // one warning covers the two cases.
   k2dSceneObject* source = dynamic_cast<k2dSceneObject*>(Sim::findObject(argv[2]));
   if (!source)
   {
      Con::warnf("k2dSceneObject::copy() - Couldn't find/Invalid object '%s'.", argv[2]);
      return false;
   }
   // The optional flag sits at argv[3], as the source object takes argv[2].
   return object->copy(source, argc > 3 ? dAtob(argv[3]) : false);
}

ConsoleMethod(k2dSceneObject, saveCopy, bool, 3, 3,
              "(objectFile$) Writes the object to a copy file.\n"
              "@param objectFile The file, within the writeable paths.\n"
              "@return True on success.")
{
   return object->saveCopy(argv[2]);
}

ConsoleMethod(k2dSceneObject, loadCopy, bool, 3, 3,
              "(objectFile$) Makes the object a copy of the one in a copy file.\n"
              "@param objectFile The file written by saveCopy.\n"
              "@return True on success.")
{
   return object->loadCopy(argv[2]);
}

//------------------------------------------------------------------ GUI, configuration and behaviours

ConsoleMethod(k2dSceneObject, attachGui, void, 4, 5,
              "(guiControl guiObject, k2dSceneWindow window, [sizeControl? = false]) Keeps a GUI control over the "
              "object in a scene window.\n"
              "@param guiObject The control (name, id or path).\n"
              "@param window The scene window that shows the object's scene.\n"
              "@param sizeControl Whether the control takes the object's size, not only its place.\n"
              "@return No return value.")
{
   // Both objects are looked up before anything is attached, so a wrong name for either leaves an
   // existing attachment as it was.
   GuiControl* control = dynamic_cast<GuiControl*>(Sim::findObject(argv[2]));
   if (!control)
   {
      Con::warnf("k2dSceneObject::attachGui() - Couldn't find GuiControl %s!", argv[2]);
      return;
   }
   k2dSceneWindow* window = dynamic_cast<k2dSceneWindow*>(Sim::findObject(argv[3]));
   if (!window)
   {
      Con::warnf("k2dSceneObject::attachGui() - Couldn't find k2dSceneWindow %s!", argv[3]);
      return;
   }
   object->attachGui(control, window, argc > 4 ? dAtob(argv[4]) : false);
}

ConsoleMethod(k2dSceneObject, detachGui, void, 2, 2,
              "() Lets go of the attached GUI control.\n"
              "@return No return value.")
{
   object->detachGui();
}

ConsoleMethod(k2dSceneObject, getConfigDatablock, const char*, 2, 2,
              "() The object's configuration datablock.\n"
              "@return Its name; \"\" for none.")
{
   k2dSceneObjectDatablock* config = object->getConfigDatablock();
   // A datablock may lack a name, and there may be no datablock at all; both read as "" so that
   // the console never gets a null text. A script cannot tell the two apart by this result.
   const char* name = config ? config->getName() : nullptr;
   return name ? name : "";
}

ConsoleMethod(k2dSceneObject, setConfigDatablock, void, 2, 3,
              "(configDatablock) Applies a configuration datablock to the object.\n"
              "@param configDatablock A k2dSceneObjectDatablock; left out or \"NONE\" removes it.\n"
              "@return No return value.")
{
   // The count is tested first because argv[2] does not exist when the argument is left out. The
   // comparison ignores letter case, so "none" removes the datablock too.
   const bool none = argc < 3 || dStricmp(argv[2], "NONE") == 0;
   object->setConfigDatablock(none ? nullptr : argv[2]);
}

ConsoleMethod(k2dSceneObject, behavior, S32, 3, 3,
              "(string behaviorName) Finds one of the object's behaviours by its template's name.\n"
              "@param behaviorName The template name (any letter case).\n"
              "@return The behaviour instance's id, 0 when there is none.")
{
   // The name is interned before the lookup. The string table ignores case by default, so every
   // spelling of a name leads to the same entry, which is why any letter case finds the behaviour.
   BehaviorInstance* instance = object->behavior(StringTable->insert(argv[2]));
   return instance ? (S32)instance->getId() : 0;
}
