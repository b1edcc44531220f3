/*
 * Fills a table of per-material properties from script calls and answers lookups by name. The
 * console function finds the map object in the simulation and passes its arguments on; addMapping
 * then finds or appends the entry and lets each argument's prefix decide which fields it sets.
 * Names are interned in StringTable, so entries hold plain pointers and free nothing. Lookups walk
 * the entries in order and ignore case.
 */
#include "dgl/materialPropertyMap.h"

#include "console/console.h"
#include "console/simBase.h"

IMPLEMENT_CONOBJECT(MaterialPropertyMap);

namespace
{
/// The text after a prefix (compared without case) with leading tabs and
/// spaces skipped, or null when the argument has another prefix.
const char* afterPrefix(const char* argument, const char* prefix)
{
   const U32 length = dStrlen(prefix);
   // A nonzero result means the texts differ within the prefix length, so the argument belongs to
   // another kind of map.
   if (dStrnicmp(argument, prefix, length))
      return nullptr;
   const char* rest = argument + length;
   while (*rest == ' ' || *rest == '\t')
      rest++;
   return rest;
}

/// The text up to the next space (or the end), interned.
StringTableEntry wordUpToSpace(const char* text, const char** after)
{
   const char* space = dStrchr(text, ' ');
   const U32 length = space ? (U32)(space - text) : dStrlen(text);
   char buffer[256];
   // A word longer than 255 bytes is cut to fit the buffer with its terminator, but *after is
   // computed from the full length, so the caller still continues behind the whole word.
   const U32 kept = length < sizeof(buffer) - 1 ? length : (U32)sizeof(buffer) - 1;
   dMemcpy(buffer, text, kept);
   buffer[kept] = 0;
   *after = space ? space + 1 : text + length;
   return StringTable->insert(buffer);
}
}

const MaterialPropertyMap::MapEntry* MaterialPropertyMap::getMapEntry(const char* name) const
{
   // The pointer returned leads into the vector, so it must not be kept across an addMapping call:
   // appending an entry can move them all.
   for (const MapEntry& entry : mMapEntries)
      if (!dStricmp(entry.name, name))
         return &entry;
   return nullptr;
}

MaterialPropertyMap::MapEntry* MaterialPropertyMap::getNCMapEntry(const char* name)
{
   return const_cast<MapEntry*>(getMapEntry(name));
}

bool MaterialPropertyMap::addMapping(S32 argc, const char** argv)
{
   const StringTableEntry materialName = StringTable->insert(argv[0]);
   MapEntry* entry = getNCMapEntry(materialName);
   if (entry)
      Con::warnf("Warning, overwriting material properties for: %s", materialName);
   else
   {
      mMapEntries.emplace_back();
      entry = &mMapEntries.back();
      entry->name = materialName;
   }
   // For an existing entry only these four fields are reset. Its environmentFactor, sound and
   // puffColor keep their earlier values unless an argument of this call sets them.
   entry->detailMapName = nullptr;
   entry->environMapName = nullptr;
   entry->reservedA = 0;
   entry->reservedB = 0;

   for (S32 i = 1; i < argc; i++)
   {
      const char* argument = argv[i];
      const char* rest;
      // A matching prefix gives a non-null pointer even when nothing follows it, so the chain
      // stops at the first match. Empty arguments are skipped silently, and unknown ones only
      // cause a warning.
      if ((rest = afterPrefix(argument, "detail:")))
         entry->detailMapName = StringTable->insert(rest);
      else if ((rest = afterPrefix(argument, "environment:")))
      {
         // Without a space after the map name the whole rest is the name and
         // the amount reads from the empty remainder (0).
         const char* amount;
         // "environment: shiny 0.25" gives the name "shiny" and leaves amount pointing at "0.25".
         entry->environMapName = wordUpToSpace(rest, &amount);
         entry->environmentFactor = dAtof(amount);
      }
      else if ((rest = afterPrefix(argument, "color:")))
      {
         // The numbers stand between runs of spaces, however long.
         F32 numbers[5] = {0, 0, 0, 0, 0};
         const char* at = rest;
         for (int n = 0; n < 5 && *at; n++)
         {
            numbers[n] = dAtof(at);
            const char* space = dStrchr(at, ' ');
            if (!space)
               break;
            for (at = space; *at == ' '; at++)
               ;
         }
         // The first three numbers go to both puff colours, the fourth is the alpha of the first
         // and the fifth that of the second. Numbers left out count as 0, the alphas too: "color:
         // 1 0.5 0" gives both colours 1, 0.5, 0 with alpha 0.
         for (int c = 0; c < 3; c++)
            entry->puffColor[0][c] = entry->puffColor[1][c] = numbers[c];
         entry->puffColor[0][3] = numbers[3];
         entry->puffColor[1][3] = numbers[4];
      }
      else if ((rest = afterPrefix(argument, "sound:")))
      {
         const char* after;
         entry->sound = dAtoi(wordUpToSpace(rest, &after));
      }
      else if (argument[0])
         Con::warnf("Warning, misunderstood material parameter: %s in materialEntry %s", argument, materialName);
   }
   return true;
}

ConsoleFunction(addMaterialMapping, bool, 2, 99,
                "( materialName, map0 [ , ...-map97 ]) Use the addMaterialMapping function to create a new material "
                "map instance. These maps are used by terrain and interiors for creating proper footstep sounds and "
                "dust puffs when an avatar treads upon a terrain block or interior surface using the associated "
                "texture.\n"
                "There are fewer mapping types than the maximum number of maps this function will accept\n"
                "@param materialName The unadorned texture name this map is associated with. For example, "
                "\"sand.jpg\" would have the material name \"sand\".\n"
                "@param map0 At least one (required) map. See map chart below for format of these maps.\n"
                "@param ... ap97 \xE2\x80\x93 Up to 96 additional maps.\n"
                "@return No return value.")
{
   // The cast gives null both when no object has this name and when the object is of another
   // class, so one test covers both.
   MaterialPropertyMap* map = dynamic_cast<MaterialPropertyMap*>(Sim::findObject("MaterialPropertyMap"));
   if (!map)
   {
      Con::errorf("Error, cannot find the global material map object");
      return false;
   }
   // Dropping the function name makes argv[0] the material name, as addMapping expects.
   return map->addMapping(argc - 1, argv + 1);
}
