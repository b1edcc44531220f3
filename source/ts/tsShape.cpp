/*
 * Turns the raw tables of a loaded shape into the linked and derived data that its users read, and
 * tears it all down again. init() expects filled tables: it links nodes, objects and decals by
 * index, then derives fade values, polygon counts, merge buffer offsets and translucency, with
 * later steps relying on earlier ones. fixupOldSkins() adds objects that init() has to link and
 * count, so it must come first. readIflMaterials() must come after init(), which clears the flag
 * that keeps frames from being appended twice. Billboard objects are built on demand from values
 * packed into the detail records.
 */
#include "ts/tsShape.h"

#include <string>

#include "core/stream.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"

S32 TSShape::smReadVersion = -1;
S32 TSShape::smNumSkipLoadDetails = 0;
bool TSShape::smInitOnRead = true;
F32 TSShape::smAlphaInDefault = -1.0f;
F32 TSShape::smAlphaOutDefault = -1.0f;
F32 TSShape::smAlphaInBillboard = 0.15f;
F32 TSShape::smAlphaOutBillboard = 0.1f;
F32 TSShape::smAlphaOutLastDetail = -1.0f;
TSShapeAlloc TSShape::alloc;

// Unpacks, from the low bit up: 7 bits equator steps, 6 polar steps, 6 polar angle, 4 detail
// level, 8 dimension and 1 for the poles. For example 0x20000104 gives 4 equator steps, 2 polar
// steps, angle 0, level 0, dimension 64 and no poles.
TSBillboardParams TSBillboardParams::decode(U32 packed)
{
   TSBillboardParams p;
   p.equatorSteps = packed & 0x7F;
   p.polarSteps = (packed >> 7) & 0x3F;
   // Six bits reach 63 at most, so the angle stays just below a quarter turn (63/128 of pi).
   p.polarAngle = F32((packed >> 13) & 0x3F) * F32(M_PI) / 128.0f;
   p.detailLevel = (S32)((packed >> 19) & 0xF);
   p.dimension = (packed >> 23) & 0xFF;
   p.includePoles = (packed >> 31) != 0;
   return p;
}

TSShape::TSShape()
   : mMemoryBlock(nullptr), materialList(nullptr), radius(0.0f), tubeRadius(0.0f), center(0, 0, 0),
     bounds(0, 0, 0, 0, 0, 0), mExporterVersion(0), mSmallestVisibleSize(0.0f), mSmallestVisibleDL(0),
     mReadVersion(-1), mFlags(0), mSequencesConstructed(false), mMergedDetail(false), mMergeBufferSize(0)
{
}

TSShape::~TSShape()
{
   delete materialList;
   // Must precede freeing the block: the pointer array walked here and the meshes it points to
   // both lie in that block.
   destroyMeshes();
   for (TSLastDetail* billboard : billboardDetails)
      delete billboard;
   billboardDetails.clear();
   TSShapeAlloc::freeShapeBlock(mMemoryBlock);
}

void TSShape::destroyMeshes()
{
   // Meshes live in the block: destroyed in place, the block freed after.
   if (!meshes.address)
      return;
   for (S32 i = 0; i < meshes.count; i++)
      if (meshes[i])
      {
         // Only the destructor is run, since delete would hand memory inside the block to the
         // heap. Clearing the slot keeps a second call from destroying the mesh again.
         meshes[i]->~TSMesh();
         meshes[i] = nullptr;
      }
}

//---------------------------------------------------------------- look-ups

S32 TSShape::findName(const char* name) const
{
   // Case is ignored and the first match wins, so of two names differing only in case the later
   // one is never returned.
   for (U32 i = 0; i < names.size(); i++)
      if (!dStricmp(names[i], name))
         return (S32)i;
   return -1;
}

S32 TSShape::findNode(S32 nameIndex) const
{
   for (S32 i = 0; i < nodes.count; i++)
      if (nodes[i].nameIndex == nameIndex)
         return i;
   return -1;
}

S32 TSShape::findSequence(S32 nameIndex) const
{
   for (U32 i = 0; i < sequences.size(); i++)
      if (sequences[i].nameIndex == nameIndex)
         return (S32)i;
   return -1;
}

S32 TSShape::findDetail(S32 nameIndex) const
{
   for (S32 i = 0; i < details.count; i++)
      if (details[i].nameIndex == nameIndex)
         return i;
   return -1;
}

//---------------------------------------------------------------- skipping details

bool TSShape::checkSkip(S32 meshIndex, S32& curObject, S32& curDecal, S32 skipDL) const
{
   // Level 0 has nothing finer than itself, so it skips nothing, just like a level outside the
   // table.
   if (skipDL <= 0 || skipDL >= details.count || !details.address)
      return false;
   const S32 subShape = details[skipDL].subShapeNum;
   const S32 detailNum = details[skipDL].objectDetailNum;
   // A billboard level has a negative sub-shape and no meshes to compare with, so nothing is
   // skipped for it.
   if (subShape < 0 || subShape >= subShapeFirstObject.count)
      return false;
   const bool lastSubShape = subShape + 1 >= subShapeFirstObject.count;

   // The cursors never move back, so callers must pass mesh slots in ascending order while they
   // keep the same cursors. Objects are tried first; a slot in front of the current object's
   // range, or behind all objects, falls through to the decals.
   while (curObject < objects.count)
   {
      const Object& o = objects[curObject];
      if (meshIndex < o.startMeshIndex)
         break;   // on to the decals
      // The sum is taken in 64 bits so that a large start plus count cannot overflow.
      if (meshIndex >= (S64)o.startMeshIndex + o.numMeshes)
      {
         curObject++;
         continue;
      }
      // Objects of earlier sub-shapes are skipped whole; those of later sub-shapes are kept whole
      // further down.
      if (curObject < subShapeFirstObject[subShape])
         return true;
      // Within the level's own sub-shape the position in the object's mesh run decides. With a
      // start of 10, three meshes and detailNum 2, slots 10 and 11 are skipped and 12 is kept.
      if (lastSubShape || curObject < subShapeFirstObject[subShape + 1])
         return (S64)meshIndex - o.startMeshIndex < detailNum;
      return false;
   }
   while (curDecal < decals.count)
   {
      const Decal& d = decals[curDecal];
      if (meshIndex < d.startMeshIndex)
         return false;
      if (meshIndex >= (S64)d.startMeshIndex + d.numMeshes)
      {
         curDecal++;
         continue;
      }
      if (curDecal < subShapeFirstDecal[subShape])
         return true;
      if (lastSubShape || curDecal < subShapeFirstDecal[subShape + 1])
         return (S64)meshIndex - d.startMeshIndex < detailNum;
      return false;
   }
   return false;
}

//---------------------------------------------------------------- after reading

void TSShape::init()
{
   // 1. Node chains.
   for (S32 i = 0; i < nodes.count; i++)
      nodes[i].firstObject = nodes[i].firstChild = nodes[i].nextSibling = -1;
   for (S32 i = 0; i < nodes.count; i++)
   {
      const S32 parent = nodes[i].parentIndex;
      if (parent < 0)
         continue;
      // Walks to the end of the chain before linking, so siblings stay in ascending index order.
      // The links must all have been reset to -1 beforehand, or this walk would follow stale
      // indices.
      S32* link = &nodes[parent].firstChild;
      while (*link >= 0)
         link = &nodes[*link].nextSibling;
      *link = i;
   }

   // 2. Object and decal chains.
   for (S32 i = 0; i < objects.count; i++)
      objects[i].nextSibling = objects[i].firstDecal = -1;
   for (S32 i = 0; i < objects.count; i++)
   {
      const S32 node = objects[i].nodeIndex;
      if (node < 0)
         continue;
      // firstObject was reset along with the nodes in step 1, so this chain starts out empty.
      S32* link = &nodes[node].firstObject;
      while (*link >= 0)
         link = &objects[*link].nextSibling;
      *link = i;
   }
   for (S32 i = 0; i < decals.count; i++)
      decals[i].nextSibling = -1;
   for (S32 i = 0; i < decals.count; i++)
   {
      const S32 object = decals[i].objectIndex;
      if (object < 0)
         continue;
      S32* link = &objects[object].firstDecal;
      while (*link >= 0)
         link = &decals[*link].nextSibling;
      *link = i;
   }

   // 3. Scale kinds.
   mFlags = 0;
   // The scale bits have the same values in sequences and shape, and a larger value is the more
   // general kind, so the numeric maximum wins. Sequences with 1, 4 and 2 leave the shape with 4,
   // not 7.
   for (const Sequence& seq : sequences)
      if ((seq.flags & AnyScale) > (mFlags & AnyScale))
         mFlags = (mFlags & ~AnyScale) | (seq.flags & AnyScale);

   // 4. Fading between levels.
   for (S32 i = 0; i < details.count; i++)
   {
      // A negative size marks a level that takes no part in fading.
      if (details[i].size < 0.0f)
      {
         alphaIn[i] = alphaOut[i] = 0.0f;
      }
      else if (i + 1 == details.count || details[i + 1].size < 0.0f)
      {
         // The last level of non-negative size has no coarser one to blend into, so it gets a
         // fade-out value of its own.
         alphaIn[i] = 0.0f;
         alphaOut[i] = smAlphaOutLastDetail;
      }
      else if (details[i + 1].subShapeNum < 0)
      {
         // The next level is a billboard. This looks at the sub-shape numbers before step 5
         // overwrites any of them.
         alphaIn[i] = smAlphaInBillboard;
         alphaOut[i] = smAlphaOutBillboard;
      }
      else
      {
         alphaIn[i] = smAlphaInDefault;
         alphaOut[i] = smAlphaOutDefault;
      }
   }

   // 5. Levels whose meshes were not loaded borrow the next coarser level's.
   for (S64 i = std::min<S64>(mSmallestVisibleDL, details.count) - 1; i >= 0; i--)
      if (i < smNumSkipLoadDetails && i + 1 < details.count)
      {
         // Running from coarse to fine lets a borrowed value travel on. With mSmallestVisibleDL 3
         // and two skipped levels, level 1 copies level 2, then level 0 copies level 1 and so ends
         // up with level 2's meshes as well. The polygon counts below then describe the borrowed
         // meshes.
         details[i].subShapeNum = details[i + 1].subShapeNum;
         details[i].objectDetailNum = details[i + 1].objectDetailNum;
      }

   // 6. Polygon counts.
   for (S32 i = 0; i < details.count; i++)
   {
      Detail& detail = details[i];
      detail.polyCount = 0;
      const S32 ss = detail.subShapeNum;
      // Billboard levels keep a count of 0; their objectDetailNum holds packed parameters and must
      // not be used as a mesh index.
      if (ss < 0)
         continue;
      const S32 od = detail.objectDetailNum;
      const S32 start = subShapeFirstObject[ss];
      const S32 end = start + subShapeNumObjects[ss];
      for (S32 j = start; j < end; j++)
      {
         const Object& o = objects[j];
         // An object with too few meshes for this level, or with an empty slot there, adds
         // nothing.
         if (o.numMeshes > od && meshes[o.startMeshIndex + od])
            detail.polyCount += meshes[o.startMeshIndex + od]->getNumPolys();
      }
   }

   // 7. Merge buffer.
   S32 total = 0;
   for (S32 i = 0; i < objects.count; i++)
   {
      const Object& o = objects[i];
      S32 largest = 0;
      for (S32 j = 0; j < o.numMeshes; j++)
      {
         TSMesh* mesh = meshes[o.startMeshIndex + j];
         if (!mesh)
            continue;
         // All meshes of one object share a start, and the object reserves room for its largest
         // mesh only. Objects with index counts 30, 20, 10 and then 12, 6 start at 0 and 30, for a
         // total of 42.
         mesh->mergeBufferStart = total;
         if (mesh->mergeIndices.count > largest)
            largest = mesh->mergeIndices.count;
      }
      total += largest;
   }
   mMergeBufferSize = total;

   // 8.
   initMaterialList();
}

void TSShape::initMaterialList()
{
   bool found = false;
   for (S32 ss = 0; ss < subShapeFirstObject.count; ss++)
   {
      const S32 start = subShapeFirstObject[ss];
      const S32 end = start + subShapeNumObjects[ss];
      // One past the sub-shape's last object stands for no translucent object recorded.
      subShapeFirstTranslucentObject[ss] = end;
      for (S32 i = start; i < end && !found; i++)
      {
         const Object& o = objects[i];
         for (S32 j = 0; j < o.numMeshes && !found; j++)
         {
            const TSMesh* mesh = meshes[o.startMeshIndex + j];
            if (!mesh)
               continue;
            for (S32 k = 0; k < mesh->primitives.count; k++)
            {
               const U32 word = mesh->primitives[k].matIndex;
               // Such a primitive carries no usable material index, so the flag has to be tested
               // before the masked lookup.
               if (word & TSDrawPrimitive::NoMaterial)
                  continue;
               // Without a material list every primitive counts as opaque.
               const U32 flags = materialList ? materialList->getFlags(word & TSDrawPrimitive::MaterialMask) : 0;
               // Auxiliary maps do not count, even when they are flagged translucent.
               if ((flags & TSMaterialList::AuxiliaryMap) || !(flags & TSMaterialList::Translucent))
                  continue;
               mFlags |= HasTranslucency;
               subShapeFirstTranslucentObject[ss] = i;
               found = true;
               break;
            }
         }
      }
   }
}

void TSShape::setupBillboardDetails(TSShapeInstance* instance)
{
   // The first call that creates an entry settles the table; later calls, with whatever instance,
   // leave it alone.
   if (!billboardDetails.empty())
      return;
   for (S32 i = 0; i < details.count; i++)
   {
      if (details[i].subShapeNum >= 0)
         continue;
      // Null padding keeps billboardDetails indexed like details. If only level 3 is a billboard,
      // entries 0 to 2 are null, so readers must check for null.
      while (billboardDetails.size() <= (U32)i)
         billboardDetails.push_back(nullptr);
      const TSBillboardParams p = TSBillboardParams::decode((U32)details[i].objectDetailNum);
      billboardDetails[i] = new TSLastDetail(instance, p.equatorSteps, p.polarSteps, p.polarAngle, p.includePoles,
                                             p.detailLevel, (S32)p.dimension);
   }
}

//---------------------------------------------------------------- animated texture lists

namespace
{
/// Reads one line of at most size - 1 characters (the rest of a longer line
/// is dropped). False when the stream had nothing left.
bool readIflLine(Stream& stream, char* line, U32 size)
{
   U32 count = 0;
   bool any = false;
   for (;;)
   {
      U8 c;
      if (!stream.read(&c))
         break;
      // Set for a bare line break too, so a blank line in the middle of a list does not look like
      // the end of the stream.
      any = true;
      if (c == '\n')
         break;
      if (c == '\r')
         continue;
      // Keeps one place free for the terminator; size must therefore be at least 1.
      if (count + 1 < size)
         line[count++] = (char)c;
   }
   line[count] = 0;
   return any;
}
}

void TSShape::readIflMaterials(const char* shapePath)
{
   // Without a material list the flag stays unset, so a later call can still do the work once
   // there is one.
   if ((mFlags & IflInit) || !materialList)
      return;
   for (S32 i = 0; i < iflMaterials.count; i++)
   {
      IflMaterial& ifl = iflMaterials[i];
      // Frames are appended to the shared list, so its present size is the index of this
      // material's first frame. The same holds for the off times below.
      ifl.firstFrame = (S32)materialList->size();
      ifl.firstFrameOffTimeIndex = (S32)iflFrameOffTimes.size();
      ifl.numFrames = 0;

      // Works on a copy, because the slashes are changed and the name table entry must stay as it
      // is.
      std::string name = getName(ifl.nameIndex);
      for (char& c : name)
         if (c == '\\')
            c = '/';
      const std::string file = std::string(shapePath ? shapePath : "") + "/" + name;
      Stream* stream = ResourceManager ? ResourceManager->openStream(file.c_str()) : nullptr;
      if (!stream || stream->getStatus() != Stream::Ok)
      {
         // No list: the material slot is its only frame.
         if (stream)
            ResourceManager->closeStream(stream);
         // numFrames stays 0 here, and firstFrame points at the material that is already in the
         // list.
         ifl.firstFrame = ifl.materialSlot;
         continue;
      }

      // Starts again for each material, so its off times count from the start of its own
      // animation.
      S32 totalTicks = 0;
      char line[512];
      while (readIflLine(*stream, line, sizeof(line)))
      {
         for (char* c = line; *c; c++)
            if (*c == '\t')
               *c = ' ';
         char* word = line;
         while (*word == ' ')
            word++;
         char* rest = word;
         while (*rest && *rest != ' ')
            rest++;
         if (*rest)
            *rest++ = 0;
         while (*rest == ' ')
            rest++;
         if (!*word)
            continue;
         // A missing, zero, negative or unreadable duration becomes one tick, so each frame ends
         // later than the one before.
         S32 ticks = dAtoi(rest);
         if (ticks <= 0)
            ticks = 1;
         // Cuts at the first dot, so the line "fire01.png 3" appends "fire01" for 3 ticks.
         char* dot = dStrchr(word, '.');
         if (dot)
            *dot = 0;
         materialList->push_back(word, TSMaterialList::IflFrame);
         totalTicks += ticks;
         // Stores the running end time in seconds, at 30 ticks a second. Durations 2, 3 and none
         // give 2/30, 5/30 and 6/30.
         iflFrameOffTimes.push_back(F32(totalTicks) / 30.0f);
         ifl.numFrames++;
      }
      ResourceManager->closeStream(stream);
   }
   initMaterialList();
   mFlags |= IflInit;
}

//---------------------------------------------------------------- old skins

void TSShape::fixupOldSkins(S32 numMeshes, S32 numSkins, S32 numDetails, const S32* detailFirstSkin,
                            const S32* detailNumSkins)
{
   // The skins sit in the mesh slots right behind the ordinary meshes. Objects, meshes and object
   // states are all extended in place here, so their arrays must already have room behind their
   // counts.
   TSMesh** skins = meshes.address + numMeshes;
   S32 nullSkins = 0;
   for (S32 i = 0; i < numSkins; i++)
      if (!skins[i])
         nullSkins++;
   const S32 toPlace = numSkins - nullSkins;

   Vector<TSMesh*> gathered;
   const S32 oldObjectCount = objects.count;
   S32 placed = 0;
   while (placed < toPlace)
   {
      // Each pass builds one object from the first unclaimed skin of every level. With 10 meshes,
      // skins A and B in level 0 and C in level 1, the first object gets A and C from slot 10, the
      // second gets B from slot 12.
      Object object;
      object.nameIndex = 0;
      object.numMeshes = 0;
      object.startMeshIndex = numMeshes + (S32)gathered.size();
      object.nodeIndex = -1;
      object.nextSibling = -1;
      object.firstDecal = -1;
      const S32 placedBefore = placed;
      for (S32 d = 0; d < numDetails; d++)
      {
         TSMesh* found = nullptr;
         const S32 first = detailFirstSkin[d];
         const S64 end = std::min<S64>((S64)first + detailNumSkins[d], numSkins);
         // A negative first skin marks a level without skins.
         for (S64 k = first; first >= 0 && k < end; k++)
            if (skins[k])
            {
               found = skins[k];
               // Clearing the slot marks the skin as claimed, so overlapping level ranges cannot
               // hand it out twice.
               skins[k] = nullptr;
               break;
            }
         // A level without a skin still gets a null entry, because an object's mesh position is
         // its detail number.
         gathered.push_back(found);
         object.numMeshes++;
         if (found)
            placed++;
      }
      // Only trailing nulls can go; dropping an inner one would shift the coarser meshes to the
      // wrong level.
      while (object.numMeshes && !gathered.last())
      {
         gathered.pop_back();
         object.numMeshes--;
      }
      if (!object.numMeshes || placed == placedBefore)
         break;   // skins outside every level's range stay unplaced
      objects.address[objects.count++] = object;
   }
   // Skins no level claimed are not reachable from any object.
   for (S32 i = 0; i < numSkins; i++)
      if (skins[i])
         skins[i]->~TSMesh();
   // Must come after the unclaimed skins are destroyed, since it overwrites their slots and would
   // lose the last pointers to them.
   for (U32 i = 0; i < gathered.size(); i++)
      skins[i] = gathered[i];
   meshes.count = numMeshes + (S32)gathered.size();

   const S32 added = objects.count - oldObjectCount;
   // With a single sub-shape the objects just appended fall at the end of its range, so raising
   // the count takes them in.
   if (subShapeNumObjects.count == 1)
      subShapeNumObjects[0] += added;

   // The leading states run parallel to the objects, so the new ones go in right behind the old
   // objects' states. With 5 objects, 12 states and 2 added, states 5 to 11 move to 7 to 13.
   const S32 at = std::min(oldObjectCount, objectStates.count);
   // Copies from the back, because the ranges overlap and a forward copy would overwrite states
   // not yet moved.
   for (S32 i = objectStates.count - 1; i >= at; i--)
      objectStates[i + added] = objectStates[i];
   for (S32 i = 0; i < added; i++)
   {
      // The new objects start fully visible on their first frame.
      objectStates[at + i].vis = 1.0f;
      objectStates[at + i].frameIndex = 0;
      objectStates[at + i].matFrameIndex = 0;
   }
   objectStates.count += added;
   // The sequences' states lie behind the inserted ones and have moved by the same amount. The
   // sequences must therefore be read before this runs.
   for (Sequence& seq : sequences)
      seq.baseObjectState += added;
}
