// The script surface of tagged strings.

#include "console/console.h"
#include "platform/platform.h"
#include "sim/netStringTable.h"

namespace
{
/// The id of a tag text, with or without its marker byte.
U32 tagId(const char* tag)
{
   // The marker followed by "12" and a plain "12" both give 12. Text without leading digits gives
   // 0, an id the table never treats as live.
   if (tag[0] == StringTagPrefixByte)
      tag++;
   return (U32)dAtoi(tag);
}

enum : U32
{
   // Room for the marker, eight digits and the terminator.
   TagBufferSize = 10,
   BuildBufferSize = 512
};
}

const char gNetFunctionGroupUsage[] = "Functions for use with the network; tagged strings and remote commands.";

ConsoleFunctionGroupBegin(Net, gNetFunctionGroupUsage);

ConsoleFunction(addTaggedString, const char*, 2, 2,
                "( string ) Use the addTaggedString function to tag a new string and add it to the NetStringTable.\n"
                "@param string The string to tagged and placed in the NetStringTable. Tagging ignores case, so "
                "tagging the same string (excluding case differences) will be ignored as a duplicated tag.\n"
                "@return Returns a string (containing a numeric value) equivalent to the string ID for the newly "
                "tagged string")
{
   // The script's reference replaces the engine's one addString took.
   U32 id = GameAddTaggedString(argv[1]);
   // The order matters: a new text has one engine reference and no script reference, so dropping
   // the engine's first would free the entry, and the script count would then find a dead id.
   gNetStringTable->incStringRefScript(id);
   gNetStringTable->removeString(id);
   char* result = Con::getReturnBuffer(TagBufferSize);
   dSprintf(result, TagBufferSize, "%c%u", StringTagPrefixByte, id);
   return result;
}

ConsoleFunction(removeTaggedString, void, 2, 2,
                "( tag ) Use the removeTaggedSTring function to remove a previously tagged string from the "
                "NetStringTable.\n@param tag A number tag ID.\n@return No return value")
{
   // Drops a script reference only; the engine's holders keep theirs.
   if (gNetStringTable)
      gNetStringTable->removeString(tagId(argv[1]), true);
}

ConsoleFunction(getTaggedString, const char*, 2, 2,
                "( tag ) Use the getTaggedString function to convert a tag to a string. This is not the same a "
                "detag() which can only be used within the context of a function that receives a tag. This "
                "function can be used any time and anywhere to convert a tag to a string.\n@param tag A numeric "
                "tag ID.\n@return Returns the string corresponding to the tag ID")
{
   const char* text = gNetStringTable ? gNetStringTable->lookupString(tagId(argv[1])) : nullptr;
   // An unknown or freed tag, or a table not made yet, reads as an empty string.
   return text ? Con::getReturnBuffer(text) : "";
}

ConsoleFunction(buildTaggedString, const char*, 2, 11,
                "( format , <arg1, ...arg9> ) Use the buildTaggedString function to build a tagged string using "
                "the specified format.\n@param enable A boolean value. If set to true, network packet logging is "
                "enabled, otherwise it is disabled.\n@return No return value")
{
   // The format is copied piece by piece, a piece being one character or one whole argument. "%1
   // has %2" with "Red" and "3" gives "Red has 3".
   char* result = Con::getReturnBuffer(BuildBufferSize);
   result[0] = 0;
   const char* format = gNetStringTable ? gNetStringTable->lookupString(tagId(argv[1])) : nullptr;
   if (!format)
      return result;

   const U32 limit = BuildBufferSize - 1;
   // argv[0] is the function and argv[1] the tag, so the 11 allowed entries leave nine arguments
   // for %1 to %9.
   const U32 givenArgs = (U32)argc - 2;
   U32 pos = 0;
   for (const char* walk = format; *walk;)
   {
      const char* piece = walk;
      U32 length = 1;
      // A '%' without a digit from 1 to 9 behind it is copied as it stands, where expandString
      // would drop it. Looking one character ahead reads the terminator at worst.
      if (walk[0] == '%' && walk[1] >= '1' && walk[1] <= '9')
      {
         U32 index = (U32)(walk[1] - '1');
         // A reference past the given arguments ends the result here; expandString skips it and
         // goes on.
         if (index >= givenArgs)
            break;
         piece = argv[index + 2];
         length = dStrlen(piece);
         walk += 2;
      }
      else
         walk++;
      // A piece that does not fit is left out whole: at position 505, ten more characters would
      // reach 515, past the limit of 511, so the result stays at 505.
      if (pos + length > limit)
         break;
      dMemcpy(result + pos, piece, length);
      pos += length;
   }
   result[pos] = 0;
   return result;
}

ConsoleFunctionGroupEnd(Net);
