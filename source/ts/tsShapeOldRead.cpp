// Shape files of version 18 and older: one stream of counted sections,
// converted here into the three word buffers (with their guard words) and
// the sequence records that newer files hold, so that one assembler builds
// every shape. Records are spread to their newer sizes, derived counts are
// computed, and old mesh bodies are laid out as the mesh reader takes them.
//
// Every count is checked against the bytes left in the file before any
// buffer grows, and a section that the stream cannot deliver whole fails the
// conversion.

#include <algorithm>
#include <cstring>

#include "core/stream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

namespace
{
/// The conversion's buffers, used counts and guard values (one old file is
/// converted at a time).
struct OldAlloc
{
   S32* buff32 = nullptr;
   S16* buff16 = nullptr;
   S8* buff8 = nullptr;
   S32 sz32 = 0, sz16 = 0, sz8 = 0;
   S32 cnt32 = 0, cnt16 = 0, cnt8 = 0;
   S32 guard32 = 0, guard16 = 0, guard8 = 0;
   /// A request beyond what any file can need; the conversion fails.
   bool failed = false;

   void release()
   {
      delete[] buff32;
      delete[] buff16;
      delete[] buff8;
      *this = OldAlloc();
   }
};

OldAlloc gOld;

/// Buffers grow in steps of this many elements.
const S32 kGrowStep = 25000;
/// No buffer grows beyond this many elements.
const S64 kMaxElements = 0x3FFFFFFF;

/// Reserves count elements (cleared) at the end of a buffer and gives the
/// index of the first; -1 (failed) when it cannot grow.
template <class T> S32 oldAlloc(T*& buffer, S32& size, S32& used, S64 count)
{
   if (gOld.failed || count < 0 || used + count > kMaxElements)
   {
      gOld.failed = true;
      return -1;
   }
   if (used + count > size)
   {
      const S64 grown = ((used + count) / kGrowStep) * kGrowStep + kGrowStep;
      T* bigger = new T[(size_t)grown];
      if (used)
         std::memcpy(bigger, buffer, (size_t)used * sizeof(T));
      std::memset(bigger + used, 0, (size_t)(grown - used) * sizeof(T));
      delete[] buffer;
      buffer = bigger;
      size = (S32)grown;
   }
   const S32 at = used;
   used += (S32)count;
   return at;
}

S32 oldAlloc32(S64 count)
{
   return oldAlloc(gOld.buff32, gOld.sz32, gOld.cnt32, count);
}
S32 oldAlloc16(S64 count)
{
   return oldAlloc(gOld.buff16, gOld.sz16, gOld.cnt16, count);
}
S32 oldAlloc8(S64 count)
{
   return oldAlloc(gOld.buff8, gOld.sz8, gOld.cnt8, count);
}

void oldAllocGuard()
{
   const S32 at32 = oldAlloc32(1), at16 = oldAlloc16(1), at8 = oldAlloc8(1);
   if (gOld.failed)
      return;
   gOld.buff32[at32] = gOld.guard32++;
   gOld.buff16[at16] = (S16)gOld.guard16++;
   gOld.buff8[at8] = (S8)gOld.guard8++;
}

/// The 16- and 8-bit counts in whole 32-bit words.
S32 getDWordCount16(S32 count)
{
   return (count + 1) / 2;
}
S32 getDWordCount8(S32 count)
{
   return (count - 1) / 4 + 1;
}

/// Reads the stream for the conversion: every read either delivers all its
/// bytes or clears ok, and counts are checked against what is left.
class OldReader
{
public:
   explicit OldReader(Stream& stream) : mStream(stream), mOk(true) {}

   bool ok() const { return mOk && !gOld.failed; }
   void fail() { mOk = false; }
   /// A section ends: the stream must have delivered everything.
   bool sectionOk()
   {
      const Stream::Status status = mStream.getStatus();
      if (status != Stream::Ok && status != Stream::EOS)
         mOk = false;
      return ok();
   }

   S32 word()
   {
      S32 value = 0;
      if (mOk && !mStream.read(&value))
         mOk = false;
      return mOk ? value : 0;
   }
   S16 half()
   {
      S16 value = 0;
      if (mOk && !mStream.read(&value))
         mOk = false;
      return mOk ? value : 0;
   }
   U8 byte()
   {
      U8 value = 0;
      if (mOk && !mStream.read(&value))
         mOk = false;
      return mOk ? value : 0;
   }
   bool bytes(void* to, U64 count)
   {
      if (!count)
         return mOk;
      if (!mOk || !fits(count) || !mStream.read((U32)count, to) || mStream.isShortRead())
         mOk = false;
      return mOk;
   }

   /// count items of bytesEach bytes remain in the file; a negative count
   /// or one beyond the file fails the read.
   bool fits(S64 count, U64 bytesEach = 1)
   {
      const U32 size = mStream.getStreamSize();
      const U32 position = mStream.getPosition();
      const U64 left = position <= size ? size - position : 0;
      if (count < 0 || (bytesEach && (U64)count > left / bytesEach))
         mOk = false;
      return ok();
   }
   /// Reads a count that needs bytesEach bytes per item from the file.
   S32 count(U64 bytesEach)
   {
      const S32 value = word();
      return fits(value, bytesEach) ? value : 0;
   }

   Stream& stream() { return mStream; }

private:
   Stream& mStream;
   bool mOk;
};

/// Reads count words of the file and appends them; the index of the first.
S32 readAlloc32(OldReader& in, S64 count)
{
   if (!in.fits(count, 4))
      return -1;
   const S32 at = oldAlloc32(count);
   if (at < 0 || !in.bytes(gOld.buff32 + at, (U64)count * 4))
      return -1;
   return at;
}

/// Reads one word and appends it; the word.
S32 readAlloc32(OldReader& in)
{
   const S32 value = in.word();
   const S32 at = oldAlloc32(1);
   if (at >= 0)
      gOld.buff32[at] = value;
   return value;
}

/// Appends count 16-bit values read as s16, or as words truncated.
S32 readAlloc16(OldReader& in, S64 count, bool fromWords)
{
   if (!in.fits(count, fromWords ? 4 : 2))
      return -1;
   const S32 at = oldAlloc16(count);
   if (at < 0)
      return -1;
   if (!fromWords)
      in.bytes(gOld.buff16 + at, (U64)count * 2);
   else
      for (S64 i = 0; i < count && in.ok(); i++)
         gOld.buff16[at + i] = (S16)in.word();
   return in.ok() ? at : -1;
}

S32 readAlloc8(OldReader& in, S64 count)
{
   if (!in.fits(count, 1))
      return -1;
   const S32 at = oldAlloc8(count);
   if (at < 0 || !in.bytes(gOld.buff8 + at, (U64)count))
      return -1;
   return at;
}

/// Reads count records of fileWords words and spreads them, from the last
/// to the first, into records of recordWords words whose extra words take
/// fill. The records' first index.
S32 readSpread(OldReader& in, S32 count, S32 fileWords, S32 recordWords, const S32* fill)
{
   if (!in.fits(count, 4 * (U64)fileWords))
      return -1;
   const S32 at = oldAlloc32((S64)count * recordWords);
   if (at < 0 || !in.bytes(gOld.buff32 + at, (U64)count * fileWords * 4))
      return -1;
   S32* base = gOld.buff32 + at;
   for (S32 i = count - 1; i >= 0; i--)
   {
      std::memmove(base + (size_t)i * recordWords, base + (size_t)i * fileWords, (size_t)fileWords * 4);
      for (S32 k = fileWords; k < recordWords; k++)
         base[(size_t)i * recordWords + k] = fill[k - fileWords];
   }
   return at;
}

/// Reads a counted array of words and appends the count and the words.
bool readCounted32(OldReader& in)
{
   const S32 count = in.count(4);
   const S32 at = oldAlloc32(1);
   if (!in.ok() || at < 0)
      return false;
   gOld.buff32[at] = count;
   return readAlloc32(in, count) >= 0 || count == 0;
}

/// Skips a counted array of words.
bool skipCounted32(OldReader& in)
{
   const S32 count = in.count(4);
   for (S32 i = 0; i < count && in.ok(); i++)
      in.word();
   return in.ok();
}

/// The header words of the converted 32-bit buffer, in the assembler's
/// order for these versions.
enum HeaderWord
{
   HeaderNodes,
   HeaderObjects,
   HeaderDecals,
   HeaderSubShapes,
   HeaderIflMaterials,
   HeaderNodeStates,
   HeaderObjectStates,
   HeaderDecalStates,
   HeaderTriggers,
   HeaderDetails,
   HeaderMeshes,
   HeaderSkins,
   HeaderNames,
   HeaderSmallestSize,
   HeaderSmallestLevel,
   HeaderWords
};

/// The counts that follow from count first indices: each is the next first
/// less its own, the last counting up to total.
void countsFromFirsts(const S32* first, S32* counts, S32 count, S32 total)
{
   for (S32 i = 0; i < count; i++)
   {
      const S64 end = i + 1 < count ? first[i + 1] : total;
      counts[i] = (S32)std::max<S64>(INT32_MIN, std::min<S64>(INT32_MAX, end - first[i]));
   }
}

/// A block of count elements from first lies within size.
bool blockFits(S64 first, S64 count, S64 size)
{
   return count <= 0 || (first >= 0 && first + count <= size);
}
}

bool TSShape::readAllocMesh(Stream& stream, S32 type)
{
   if (type < (S32)TSMesh::StandardMeshType || type > (S32)TSMesh::SortedMeshType)
      return true;   // no mesh: nothing in the file
   OldReader in(stream);
   const S32 version = smReadVersion;
   const bool wordHalves = version < 18;

   // The standard part, between two guards.
   oldAllocGuard();
   readAlloc32(in, 2);   // frame count, material frame count
   const S32 parentAt = oldAlloc32(1);
   if (parentAt >= 0)
      gOld.buff32[parentAt] = -1;
   oldAlloc32(10);   // bounds, centre, radius: computed from the vertices
   const S32 numVerts = readAlloc32(in);
   readAlloc32(in, (S64)numVerts * 3);
   const S32 numTVerts = readAlloc32(in);
   readAlloc32(in, (S64)numTVerts * 2);
   const S32 numNorms = in.word();
   if (!in.ok() || numVerts < 0 || numTVerts < 0 || numNorms != numVerts)
      return false;   // the reader takes one normal per vertex
   readAlloc32(in, (S64)numNorms * 3);

   const S32 numPrims = readAlloc32(in);
   if (!in.fits(numPrims, wordHalves ? 12 : 8))
      return false;
   const S32 prims16 = oldAlloc16(2 * (S64)numPrims);
   const S32 materials = oldAlloc32(numPrims);
   for (S32 i = 0; i < numPrims && in.ok() && prims16 >= 0 && materials >= 0; i++)
   {
      gOld.buff16[prims16 + 2 * i] = wordHalves ? (S16)in.word() : in.half();
      gOld.buff16[prims16 + 2 * i + 1] = wordHalves ? (S16)in.word() : in.half();
      gOld.buff32[materials + i] = in.word();
   }
   const S32 numIndices = readAlloc32(in);
   readAlloc16(in, numIndices, wordHalves);
   const S32 mergeAt = oldAlloc32(1);   // no merge indices
   if (mergeAt >= 0)
      gOld.buff32[mergeAt] = 0;
   readAlloc32(in, 2);   // vertices per frame, flags
   oldAllocGuard();
   if (!in.sectionOk())
      return false;

   switch (type)
   {
   case TSMesh::SkinMeshType: {
      const S32 numInitial = readAlloc32(in);
      readAlloc32(in, (S64)numInitial * 3);
      const S32 numInitialNorms = in.word();
      if (!in.ok() || numInitialNorms != numInitial)
         return false;
      readAlloc32(in, (S64)numInitialNorms * 3);
      const S32 numTransforms = readAlloc32(in);
      readAlloc32(in, (S64)numTransforms * 16);
      const S32 numInfluences = readAlloc32(in);
      readAlloc32(in, numInfluences);
      const S32 numBones = in.word();
      if (!in.ok() || numBones != numInfluences)
         return false;
      readAlloc32(in, numBones);
      // The weights come last in the file and before the node indices in
      // the buffer.
      const S32 weightsAt = oldAlloc32(numBones);
      const S32 numNodeIndices = readAlloc32(in);
      readAlloc32(in, numNodeIndices);
      const S32 numWeights = in.word();
      if (!in.ok() || numWeights != numInfluences || weightsAt < 0 ||
          !in.bytes(gOld.buff32 + weightsAt, (U64)numWeights * 4))
         return false;
      break;
   }
   case TSMesh::SortedMeshType: {
      const S32 numClusters = readAlloc32(in);
      readAlloc32(in, (S64)numClusters * 8);
      for (S32 i = 0; i < 4 && in.ok(); i++)
         readCounted32(in);   // start clusters, first vertices, vertex counts, first texture coordinates
      const S32 depthAt = oldAlloc32(1);
      const U8 alwaysWriteDepth = in.byte();
      if (depthAt >= 0)
         gOld.buff32[depthAt] = alwaysWriteDepth;
      break;
   }
   case TSMesh::DecalMeshType:
      // The decal reader skips the standard part's first fifteen words,
      // which holds no vertices or texture coordinates.
      if (numVerts || numTVerts)
         return false;
      readCounted32(in);   // start primitives
      if (version > 16)
      {
         skipCounted32(in);
         skipCounted32(in);
      }
      readAlloc32(in);   // material
      break;
   default:
      return in.sectionOk();   // the standard mesh ends with its second guard
   }
   oldAllocGuard();
   return in.sectionOk();
}

bool TSShape::readOldShape(Stream& stream, S32*& buff32, S16*& buff16, S8*& buff8, S32& count32, S32& count16,
                           S32& count8)
{
   const S32 version = smReadVersion;
   OldReader in(stream);
   const S32 none[] = {-1, -1, -1};

   // 1. The header words, filled section by section.
   gOld.release();
   const S32 header = oldAlloc32(HeaderWords);
   auto setHeader = [&](HeaderWord word, S32 value) { gOld.buff32[header + word] = value; };
   oldAllocGuard();

   // 2. Bounds.
   readAlloc32(in, 11);
   oldAllocGuard();
   bool ok = in.sectionOk();

   // 3. Nodes: name and parent from the file, the links rebuilt by init.
   const S32 numNodes = in.count(8);
   if (ok && in.ok())
   {
      setHeader(HeaderNodes, numNodes);
      if (version < 17)
      {
         if (!in.fits(numNodes, 9))
            ok = false;
         for (S32 i = 0; i < numNodes && in.ok(); i++)
         {
            readAlloc32(in, 2);
            in.byte();
            const S32 links = oldAlloc32(3);
            if (links >= 0)
               std::fill(gOld.buff32 + links, gOld.buff32 + links + 3, -1);
         }
      }
      else
         readSpread(in, numNodes, 2, 5, none);
   }
   oldAllocGuard();
   ok = ok && in.sectionOk();

   // 4-6. Objects, decals and animated texture lists.
   const S32 zeros[] = {0, 0, 0};
   const struct
   {
      HeaderWord header;
      S32 fileWords, recordWords;
      const S32* fill;
   } records[] = {{HeaderObjects, 4, 6, none}, {HeaderDecals, 4, 5, none}, {HeaderIflMaterials, 2, 5, zeros}};
   S32 recordCounts[3] = {0, 0, 0};
   for (U32 r = 0; r < 3 && ok; r++)
   {
      const S32 count = in.count(4 * (U64)records[r].fileWords);
      recordCounts[r] = count;
      if (in.ok())
      {
         setHeader(records[r].header, count);
         readSpread(in, count, records[r].fileWords, records[r].recordWords, records[r].fill);
      }
      oldAllocGuard();
      ok = in.sectionOk();
   }
   const S32 numObjects = recordCounts[0];
   const S32 numDecals = recordCounts[1];

   // 7. Subshapes: their first node, object and decal; the counts follow.
   const S32 numSubShapes = ok ? in.count(12) : 0;
   ok = ok && in.ok();
   if (ok)
   {
      setHeader(HeaderSubShapes, numSubShapes);
      const S32 firstNodes = readAlloc32(in, numSubShapes);
      in.word();
      const S32 firstObjects = readAlloc32(in, numSubShapes);
      in.word();
      const S32 firstDecals = readAlloc32(in, numSubShapes);
      oldAllocGuard();
      const S32 counts = oldAlloc32(3 * (S64)numSubShapes);
      ok = in.sectionOk();
      if (ok && numSubShapes)
      {
         countsFromFirsts(gOld.buff32 + firstNodes, gOld.buff32 + counts, numSubShapes, numNodes);
         countsFromFirsts(gOld.buff32 + firstObjects, gOld.buff32 + counts + numSubShapes, numSubShapes,
                          numObjects);
         countsFromFirsts(gOld.buff32 + firstDecals, gOld.buff32 + counts + 2 * numSubShapes, numSubShapes,
                          numDecals);
      }
      oldAllocGuard();
   }

   // 8. The mesh slots of files of version 15 and older.
   if (ok && version < 16)
   {
      const S32 numIndices = readAlloc32(in);
      readAlloc32(in, numIndices);
      ok = in.sectionOk() && numIndices >= 0;
   }

   // 9. Keyframes of files of version 16 and older.
   keyframes.clear();
   if (ok && version < 17)
   {
      const S32 numKeyframes = in.count(12);
      ok = in.ok();
      if (ok)
         keyframes.setSize((U32)numKeyframes);
      for (S32 i = 0; ok && i < numKeyframes; i++)
         ok = keyframes[(U32)i].read(stream);
      ok = ok && in.sectionOk();
   }

   // 10. Node states (the nodes' defaults first): rotations to the 16-bit
   // buffer, translations to the 32-bit buffer.
   S32 numNodeStates = 0, nodeStates16 = -1, nodeStates32 = -1;
   if (ok)
   {
      numNodeStates = in.count(20);
      setHeader(HeaderNodeStates, numNodeStates);
      nodeStates16 = oldAlloc16(4 * (S64)numNodeStates);
      nodeStates32 = oldAlloc32(3 * (S64)numNodeStates);
      for (S32 i = 0; i < numNodeStates && in.ok() && nodeStates16 >= 0 && nodeStates32 >= 0; i++)
      {
         in.bytes(gOld.buff16 + nodeStates16 + 4 * i, 8);
         in.bytes(gOld.buff32 + nodeStates32 + 3 * i, 12);
      }
      oldAllocGuard();
      ok = in.sectionOk();
   }

   // 11. Object states.
   S32 numObjectStates = 0, objectStates32 = -1;
   if (ok)
   {
      numObjectStates = in.count(12);
      setHeader(HeaderObjectStates, numObjectStates);
      objectStates32 = readAlloc32(in, 3 * (S64)numObjectStates);
      oldAllocGuard();
      ok = in.sectionOk();
   }

   // 12. Decal states; files of version 13 and older leave out the decals'
   // default states, which are -1.
   S32 numDecalStates = 0, decalStates32 = -1;
   if (ok)
   {
      numDecalStates = in.count(4);
      S32 defaults = 0;
      if (version < 14 && in.ok())
      {
         defaults = numDecals;
         decalStates32 = oldAlloc32(defaults);
         if (decalStates32 >= 0)
            std::fill(gOld.buff32 + decalStates32, gOld.buff32 + decalStates32 + defaults, -1);
      }
      const S32 read = readAlloc32(in, numDecalStates);
      if (decalStates32 < 0)
         decalStates32 = read;
      numDecalStates += defaults;
      setHeader(HeaderDecalStates, numDecalStates);
      oldAllocGuard();
      ok = in.sectionOk();
   }

   // 13. Triggers.
   if (ok)
   {
      const S32 numTriggers = in.count(8);
      setHeader(HeaderTriggers, numTriggers);
      readAlloc32(in, 2 * (S64)numTriggers);
      oldAllocGuard();
      ok = in.sectionOk();
   }

   // 14. Detail levels, with unknown errors and polygon counts; the smallest
   // visible size is the last level chosen by size.
   S32 numDetails = 0;
   if (ok)
   {
      numDetails = in.count(16);
      setHeader(HeaderDetails, numDetails);
      const F32 unknownError = -1.0f;
      S32 unknown;
      std::memcpy(&unknown, &unknownError, 4);
      const S32 detailFill[] = {unknown, unknown, 0};
      const S32 at = readSpread(in, numDetails, 4, 7, detailFill);
      S32 smallestSize = 0, smallestLevel = 0;
      for (S32 i = 0; at >= 0 && i < numDetails; i++)
      {
         F32 size;
         std::memcpy(&size, gOld.buff32 + at + 7 * i + 3, 4);
         if (!(size > -1.0f))
            continue;   // negative, or not a number
         smallestSize = size >= 2147483647.0f ? INT32_MAX : (S32)size;
         smallestLevel = i;
      }
      setHeader(HeaderSmallestSize, smallestSize);
      setHeader(HeaderSmallestLevel, smallestLevel);
      oldAllocGuard();
      ok = in.sectionOk();
   }

   // 15. Sequences; old ones name their first keyframe.
   kfStart.clear();
   sequences.clear();
   if (ok)
   {
      const S32 numSequences = in.count(4);
      ok = in.ok();
      for (S32 i = 0; ok && i < numSequences; i++)
      {
         Sequence sequence;
         ok = sequence.read(stream) && in.fits(0);
         if (ok)
            sequences.push_back(sequence);
      }
   }

   // 16. Meshes, each after its type word.
   if (ok)
   {
      const S32 numMeshes = in.count(4);
      setHeader(HeaderMeshes, numMeshes);
      for (S32 i = 0; i < numMeshes && ok; i++)
         ok = readAllocMesh(stream, readAlloc32(in)) && in.ok();
      oldAllocGuard();
      ok = ok && in.sectionOk();
   }

   // 17. Names, each NUL-terminated in the 8-bit buffer.
   if (ok)
   {
      const S32 numNames = in.count(4);
      setHeader(HeaderNames, numNames);
      for (S32 i = 0; i < numNames && in.ok(); i++)
      {
         const S32 length = in.word();
         readAlloc8(in, length);
         const S32 end = oldAlloc8(1);
         if (end >= 0)
            gOld.buff8[end] = 0;
      }
      oldAllocGuard();
      ok = in.sectionOk();
   }

   // 18. The material list. Without one the shape gets an empty list, so
   // every material index reads as untextured with no flags.
   delete materialList;
   materialList = new TSMaterialList;
   if (ok)
   {
      const S32 hasList = in.word();
      ok = in.ok() && (!hasList || materialList->read(stream));
      if (ok && hasList && mExporterVersion <= 115)
         for (U32 i = 0; i < materialList->size(); i++)
            if ((materialList->getFlags(i) & 7) == TSMaterialList::Translucent)
               materialList->setFlags(i, materialList->getFlags(i) | TSMaterialList::MipMap_ZeroBorder);
      ok = ok && in.sectionOk();
   }

   // 19-21. Skins: the first skin of each detail level, the counts from it.
   if (ok)
   {
      const S32 detailSkins = oldAlloc32(2 * (S64)numDetails);
      oldAllocGuard();
      const S32 numSkins = in.count(4);
      setHeader(HeaderSkins, numSkins);
      for (S32 i = 0; i < numSkins && ok; i++)
         ok = readAllocMesh(stream, TSMesh::SkinMeshType) && in.ok();
      oldAllocGuard();
      if (ok && numSkins && detailSkins >= 0)
      {
         in.word();
         S32* firstSkin = gOld.buff32 + detailSkins;
         ok = in.bytes(firstSkin, 4 * (U64)numDetails);
         if (ok)
            countsFromFirsts(firstSkin, firstSkin + numDetails, numDetails, numSkins);
      }
      oldAllocGuard();
      ok = ok && in.sectionOk();
   }

   // 22. Keyframe data stored keyframe by keyframe becomes member by member.
   if (ok && version < 17)
   {
      for (U32 i = 0; ok && i < sequences.size(); i++)
      {
         Sequence& seq = sequences[i];
         if (seq.numKeyframes <= 0)
            continue;
         const S32 first = i < kfStart.size() ? kfStart[i] : -1;
         if (first < 0 || (U32)first >= keyframes.size())
         {
            ok = false;
            break;
         }
         TSIntegerSet objectSet = seq.visMatters;
         objectSet.overlap(seq.frameMatters);
         objectSet.overlap(seq.matFrameMatters);
         const Keyframe& k = keyframes[(U32)first];
         const S64 frames = seq.numKeyframes;
         ok = blockFits(k.firstNodeState, frames * seq.rotationMatters.count(), numNodeStates) &&
              blockFits(k.firstObjectState, frames * objectSet.count(), numObjectStates) &&
              blockFits(k.firstDecalState, frames * seq.decalMatters.count(), numDecalStates) &&
              rearrangeKeyframeData(seq, first, gOld.buff16 + std::max(nodeStates16, 0),
                                    gOld.buff32 + std::max(nodeStates32, 0),
                                    gOld.buff32 + std::max(objectStates32, 0),
                                    gOld.buff32 + std::max(decalStates32, 0), 8, 12, 12, 4);
      }
   }

   ok = ok && in.ok() && !gOld.failed;
   if (ok)
   {
      // Whole 32-bit words of each buffer, the padding cleared.
      if (gOld.cnt16 % 2)
         oldAlloc16(1);
      while (gOld.cnt8 % 4)
         oldAlloc8(1);
      ok = !gOld.failed;
   }
   keyframes.clear();
   kfStart.clear();
   if (!ok)
   {
      gOld.release();
      return false;
   }
   buff32 = gOld.buff32;
   buff16 = gOld.buff16;
   buff8 = gOld.buff8;
   count32 = gOld.cnt32;
   count16 = getDWordCount16(gOld.cnt16);
   count8 = getDWordCount8(gOld.cnt8);
   gOld = OldAlloc();
   return true;
}
