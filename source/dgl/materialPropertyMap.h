#ifndef _KORVANE_MATERIALPROPERTYMAP_H_
#define _KORVANE_MATERIALPROPERTYMAP_H_

// Per-material properties filled from scripts ("addMaterialMapping"): detail
// and environment maps, a footstep sound and two puff colours. Scripts create
// one object of this class named "MaterialPropertyMap".

#include <vector>

#include "console/simObject.h"
#include "core/stringTable.h"

class MaterialPropertyMap : public SimObject
{
   typedef SimObject Parent;

public:
   struct MapEntry
   {
      StringTableEntry name = nullptr;
      StringTableEntry detailMapName = nullptr;
      StringTableEntry environMapName = nullptr;
      S32 reservedA = 0;
      S32 reservedB = 0;
      F32 environmentFactor = 0.0f;
      S32 sound = -1;
      F32 puffColor[2][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
   };

   MaterialPropertyMap() {}

   /// The entry of a material name (compared without case), or null.
   const MapEntry* getMapEntry(const char* name) const;
   MapEntry* getNCMapEntry(const char* name);

   /// argv[0] is the material name, the rest its "prefix: value" maps.
   bool addMapping(S32 argc, const char** argv);

   DECLARE_CONOBJECT(MaterialPropertyMap);

private:
   std::vector<MapEntry> mMapEntries;
};

#endif
