// Sequence files: the animation sequences of one shape, with the node names
// they animate and their node transform tables, appended to another shape.
//
// The whole file is read and checked before the shape changes, so a refused
// file leaves the shape exactly as it was.

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "ts/tsShape.h"

namespace
{
/// The longest name a shape or sequence file may hold.
const S32 kMaxNameLength = 255;

/// Reads from a stream, failing once a read falls short or a count needs
/// more bytes than remain.
class ImportReader
{
public:
   explicit ImportReader(Stream& stream) : mStream(stream), mOk(true) {}

   // Also asks the stream for its status, since records read directly through stream() do not
   // update mOk.
   bool ok() const { return mOk && mStream.getStatus() == Stream::Ok; }
   void fail() { mOk = false; }

   // After a failure the stream is no longer touched and zero values come back, so callers can
   // read several fields and test ok() once.
   template <class T> T get()
   {
      T value{};
      if (mOk && !mStream.read(&value))
         mOk = false;
      return value;
   }
   /// A count of elements of the given size that must fit the rest of the
   /// stream; -1 (and failure) otherwise.
   S32 count(U32 elementBytes)
   {
      const S32 n = get<S32>();
      if (!mOk)
         return -1;
      const U32 position = mStream.getPosition();
      const U32 size = mStream.getStreamSize();
      // Testing position first keeps size - position from wrapping. The product is 64-bit, so a
      // large count cannot slip past: 3 elements of 12 bytes need 36 bytes left. This also bounds
      // the memory that callers reserve from the count.
      if (n < 0 || position > size || (U64)n * elementBytes > (U64)(size - position))
      {
         mOk = false;
         return -1;
      }
      return n;
   }
   /// A counted name (empty for length 0); longer than 255 bytes fails.
   bool name(std::string& out)
   {
      const S32 length = get<S32>();
      // The assignment is also the return value, so the failure is recorded and false is returned
      // together. out keeps its old content in that case.
      if (!mOk || length < 0 || length > kMaxNameLength)
         return mOk = false;
      char buffer[kMaxNameLength + 1];
      if (length && !mStream.read((U32)length, buffer))
         return mOk = false;
      out.assign(buffer, (size_t)length);
      return true;
   }
   void quat(Quat16& q)
   {
      q.x = get<S16>();
      q.y = get<S16>();
      q.z = get<S16>();
      q.w = get<S16>();
   }
   void point(Point3F& p)
   {
      p.x = get<F32>();
      p.y = get<F32>();
      p.z = get<F32>();
   }
   bool quats(std::vector<Quat16>& out, S32 n)
   {
      // A count of -1 from count() becomes an empty table, and ok() then reports the failure that
      // count() recorded.
      out.resize(n < 0 ? 0 : (size_t)n);
      for (Quat16& q : out)
         quat(q);
      return ok();
   }
   bool points(std::vector<Point3F>& out, S32 n)
   {
      out.resize(n < 0 ? 0 : (size_t)n);
      for (Point3F& p : out)
         point(p);
      return ok();
   }

   Stream& stream() { return mStream; }

private:
   Stream& mStream;
   bool mOk;
};

/// Everything a sequence file holds.
struct SequenceFile
{
   S32 version = 0;
   std::vector<std::string> nodeNames;
   // Subtracted from the shape's own object state count to shift the state numbers in old
   // keyframes.
   S32 objectStateCount = 0;
   std::vector<TSShape::Keyframe> keyframes;   ///< version 16 and older
   std::vector<S32> firstKeyframes;            ///< per sequence, same versions
   std::vector<Quat16> rotations;
   std::vector<Point3F> translations;
   std::vector<F32> uniformScales;
   std::vector<Point3F> alignedScales;
   std::vector<Quat16> arbitraryScaleRots;
   std::vector<Point3F> arbitraryScaleFactors;
   std::vector<Point3F> groundTranslations;
   std::vector<Quat16> groundRotations;
   std::vector<std::string> sequenceNames;
   std::vector<TSShape::Sequence> sequences;
   std::vector<TSShape::Trigger> triggers;
};

/// The bytes of one serialized sequence record at its smallest.
const U32 kMinSequenceBytes = 40;

// Reads the sections strictly in file order, with the layout chosen by file.version, which must be
// set beforehand. On failure the file is left partly filled and has to be discarded.
bool readSequenceFile(ImportReader& in, SequenceFile& file)
{
   // Each name takes at least its 4-byte length, so that is the smallest size a node can need.
   const S32 nodeCount = in.count(4);
   for (S32 i = 0; i < nodeCount && in.ok(); i++)
   {
      std::string name;
      in.name(name);
      file.nodeNames.push_back(name);
   }
   // The word is read only to step over it; its value is not used.
   in.get<S32>();
   file.objectStateCount = in.get<S32>();
   if (!in.ok())
      return false;
   if (file.version < 17)
   {
      const S32 keyframeCount = in.count(12);
      for (S32 i = 0; i < keyframeCount && in.ok(); i++)
      {
         TSShape::Keyframe k;
         if (!k.read(in.stream()))
            return false;
         file.keyframes.push_back(k);
      }
      if (!in.ok())
         return false;
   }

   if (file.version > 21)
   {
      // The && runs left to right, so each count is read just before its own table. A rotation is
      // four 16-bit words, 8 bytes, and a translation three floats, 12 bytes.
      if (!in.quats(file.rotations, in.count(8)) || !in.points(file.translations, in.count(12)))
         return false;
      const S32 uniform = in.count(4);
      file.uniformScales.resize(uniform < 0 ? 0 : (size_t)uniform);
      for (F32& s : file.uniformScales)
         s = in.get<F32>();
      if (!in.points(file.alignedScales, in.count(12)))
         return false;
      // One count serves two tables stored one after the other, so an element needs 8 + 12 = 20
      // bytes. The ground tables below share a count the same way, but with translations first.
      const S32 arbitrary = in.count(20);
      if (!in.quats(file.arbitraryScaleRots, arbitrary) || !in.points(file.arbitraryScaleFactors, arbitrary))
         return false;
      const S32 ground = in.count(20);
      if (!in.points(file.groundTranslations, ground) || !in.quats(file.groundRotations, ground))
         return false;
   }
   else
   {
      // Older files interleave each rotation with its translation, so both tables get the same
      // length. The scale and ground tables stay empty.
      const S32 pairs = in.count(20);
      file.rotations.resize(pairs < 0 ? 0 : (size_t)pairs);
      file.translations.resize(file.rotations.size());
      for (size_t i = 0; i < file.rotations.size(); i++)
      {
         in.quat(file.rotations[i]);
         in.point(file.translations[i]);
      }
   }
   if (!in.ok())
      return false;

   in.get<S32>();
   const S32 sequenceCount = in.count(kMinSequenceBytes);
   // kfStart is static and may still hold entries from a read that ended early, so it is emptied
   // before the sequences are read and copied out right after.
   TSShape::kfStart.clear();
   for (S32 i = 0; i < sequenceCount && in.ok(); i++)
   {
      std::string name;
      if (!in.name(name))
         return false;
      TSShape::Sequence sequence;
      if (!sequence.read(in.stream(), false))
         return false;
      file.sequenceNames.push_back(name);
      file.sequences.push_back(sequence);
   }
   if (!in.ok())
      return false;
   for (U32 i = 0; i < TSShape::kfStart.size(); i++)
      file.firstKeyframes.push_back(TSShape::kfStart[i]);
   TSShape::kfStart.clear();

   // Files of version 8 or older leave the trigger table empty, so a sequence that claims triggers
   // is refused later by fits.
   if (file.version > 8)
   {
      const S32 triggerCount = in.count(8);
      for (S32 i = 0; i < triggerCount && in.ok(); i++)
      {
         TSShape::Trigger trigger;
         trigger.state = in.get<U32>();
         trigger.pos = in.get<F32>();
         file.triggers.push_back(trigger);
      }
   }
   return in.ok();
}

bool fits(S64 first, U64 count, U64 size)
{
   // An empty range fits wherever it starts, even at a negative index. Otherwise with size 16,
   // first 10 and count 6 passes, while first 11 does not.
   return !count || (first >= 0 && (U64)first + count <= size);
}

/// Rewrites a set of file node numbers to shape node numbers; false when a
/// member has no node in the file or its shape node cannot be a member.
bool mapNodeSet(TSIntegerSet& set, const std::vector<S32>& nodeMap)
{
   // The result is built apart, so set is unchanged when false is returned. With file nodes 0 and
   // 1 mapped to shape nodes 3 and 7, {0, 1} becomes {3, 7}.
   TSIntegerSet mapped;
   mapped.clearAll();
   for (U32 i = set.start(); i < set.end(); set.next(i))
   {
      if (i >= nodeMap.size() || nodeMap[i] < 0 || (U32)nodeMap[i] >= TSIntegerSet::MaxIndex)
         return false;
      mapped.set((U32)nodeMap[i]);
   }
   set = mapped;
   return true;
}
}

// Returns an index into names, or -1 when the read fails, the name is empty, or it is unknown and
// addName is false. New names go at the end, so existing indexes stay valid.
S32 TSShape::readName(Stream& stream, bool addName)
{
   ImportReader in(stream);
   std::string name;
   if (!in.name(name) || name.empty())
      return -1;
   S32 index = findName(name.c_str());
   if (index < 0 && addName)
   {
      names.push_back(StringTable->insert(name.c_str()));
      index = (S32)names.size() - 1;
   }
   return index;
}

// Works in four stages: read the file into a SequenceFile, match its nodes to shape nodes, shift
// and check the numbers in each sequence, then append. Up to the last stage only local data is
// changed, so a new check belongs before the append.
bool TSShape::importSequences(Stream& stream, const char* fileName)
{
   // The name is used only in error messages, so null is accepted.
   if (!fileName)
      fileName = "";
   ImportReader in(stream);
   SequenceFile file;
   file.version = in.get<S32>();
   if (!in.ok())
   {
      Con::errorf("Sequence import failed: \"%s\" is not a sequence file.", fileName);
      return false;
   }
   if (file.version > smVersion)
   {
      Con::errorf("Sequence import failed:  shape exporter newer than running executable.");
      return false;
   }
   // smReadVersion is static, so the file's version is set only around the read and put back
   // before the result is tested; the failure path restores it too.
   const S32 savedReadVersion = smReadVersion;
   smReadVersion = file.version;
   const bool read = readSequenceFile(in, file);
   smReadVersion = savedReadVersion;
   if (!read)
   {
      Con::errorf("Sequence import failed: \"%s\" is damaged or short.", fileName);
      return false;
   }

   // The node map: the k-th occurrence of a name is the k-th shape node of
   // that name.
   std::vector<S32> nodeMap;
   for (size_t i = 0; i < file.nodeNames.size(); i++)
   {
      const char* name = file.nodeNames[i].c_str();
      // An empty file name keeps index -1, which matches shape nodes whose nameIndex is -1.
      const S32 nameIndex = file.nodeNames[i].empty() ? -1 : findName(name);
      S32 node = -1;
      // Every name mapped so far took a node of its own, so these loops
      // run at most once per shape node before the map fails.
      S32 occurrence = 0;
      // A name the shape does not know is kept out of the search, as its -1 would otherwise match
      // nameless nodes.
      if (nameIndex >= 0 || file.nodeNames[i].empty())
      {
         // Counts earlier file nodes of the same name without regard to case, so "Arm" and "arm"
         // are two occurrences of one name.
         for (size_t j = 0; j < i; j++)
            if (!dStricmp(file.nodeNames[j].c_str(), name))
               occurrence++;
         // The countdown runs only on nodes whose name matches. For the second occurrence it
         // starts at 1, so the first match is passed over and the second is taken.
         for (S32 n = 0; n < nodes.count; n++)
            if (nodes[n].nameIndex == nameIndex && occurrence-- == 0)
            {
               node = n;
               break;
            }
      }
      if (node < 0)
      {
         // Picks the message: if the name came up earlier in the file and the shape has such a
         // node, the shape has too few of them; otherwise the node is not there at all.
         if (i > 0 && std::count_if(file.nodeNames.begin(), file.nodeNames.begin() + (std::ptrdiff_t)i,
                                    [&](const std::string& s) { return !dStricmp(s.c_str(), name); }) > 0 &&
             findNode(nameIndex) >= 0)
            Con::errorf("Sequence import failed: sequence node \"%s\" duplicated more in sequence than in shape.",
                        name);
         else
            Con::errorf("Sequence import failed:  sequence node \"%s\" not found in base shape.", name);
         return false;
      }
      nodeMap.push_back(node);
   }

   // Offsets into the shape's tables.
   const S64 fileNodes = (S64)file.nodeNames.size();
   // Offsets are signed and 64-bit because the version adjustment can make them negative and file
   // values are added to them before any range check.
   S64 rotationOffset = (S64)nodeRotations.size();
   S64 translationOffset = (S64)nodeTranslations.size();
   const S64 uniformOffset = (S64)nodeUniformScales.size();
   const S64 alignedOffset = (S64)nodeAlignedScales.size();
   const S64 arbitraryOffset = (S64)nodeArbitraryScaleFactors.size();
   S64 groundOffset = (S64)groundTranslations.size();
   if (file.version < 22)
   {
      // Base numbers in these files start counting one entry per file node before the file's own
      // rows. With 50 rotations in the shape and 10 file nodes the offset is 40, so file number 10
      // lands on row 50, the first one appended.
      rotationOffset -= fileNodes;
      translationOffset -= fileNodes;
      groundOffset = 0;
   }
   // These are the table sizes after the append, since sequences are checked while their rows are
   // still only in file.
   const U64 rotationSize = nodeRotations.size() + file.rotations.size();
   const U64 translationSize = nodeTranslations.size() + file.translations.size();
   const U64 uniformSize = nodeUniformScales.size() + file.uniformScales.size();
   const U64 alignedSize = nodeAlignedScales.size() + file.alignedScales.size();
   const U64 arbitrarySize = nodeArbitraryScaleFactors.size() + file.arbitraryScaleFactors.size();
   const S64 triggerOffset = (S64)triggers.size();
   // Old keyframes name states of the file's tables and of the shape the
   // sequences were made for.
   const S64 objectStateOffset = (S64)objectStates.count - file.objectStateCount;
   for (Keyframe& k : file.keyframes)
   {
      // Clamping keeps the sum within 32 bits. A number shifted below zero becomes -1, which fits
      // refuses for any sequence that uses it.
      k.firstNodeState = (S32)std::max<S64>(-1, std::min<S64>((S64)k.firstNodeState + rotationOffset, 0x7FFFFFFF));
      k.firstObjectState =
         (S32)std::max<S64>(-1, std::min<S64>((S64)k.firstObjectState + objectStateOffset, 0x7FFFFFFF));
   }

   // Adjust and check every sequence against the tables it will use.
   std::vector<Point3F> newGroundTranslations;
   std::vector<Quat16> newGroundRotations;
   for (size_t index = 0; index < file.sequences.size(); index++)
   {
      Sequence& s = file.sequences[index];
      // A negative count becomes 0 here so that it does not turn into a huge unsigned number; the
      // next line rejects the sequence.
      const U64 keys = s.numKeyframes < 0 ? 0 : (U64)s.numKeyframes;
      bool ok = s.numKeyframes >= 0 && s.numGroundFrames >= 0 && s.numTriggers >= 0;
      // Triggers are checked against the file's own table, before triggerOffset is added.
      ok = ok && fits(s.firstTrigger, (U64)s.numTriggers, file.triggers.size());
      S64 baseRotation = (S64)s.baseRotation + rotationOffset;
      S64 baseTranslation = (S64)s.baseTranslation + translationOffset;
      S64 baseObjectState = s.baseObjectState, baseDecalState = s.baseDecalState;
      // The three sets share one run of object states starting at baseObjectState, so they are
      // checked as one.
      TSIntegerSet objectSet = s.visMatters;
      objectSet.overlap(s.frameMatters);
      objectSet.overlap(s.matFrameMatters);
      if (file.version < 17)
      {
         // The bases come from the sequence's first keyframe.
         baseRotation = baseTranslation = baseObjectState = baseDecalState = 0;
         if (ok && s.numKeyframes > 0)
         {
            // A sequence with keyframes but no recorded first keyframe gets -1 and is refused on
            // the next line.
            const S32 first = index < file.firstKeyframes.size() ? file.firstKeyframes[index] : -1;
            ok = first >= 0 && (size_t)first < file.keyframes.size();
            if (ok)
            {
               const Keyframe& k = file.keyframes[(size_t)first];
               // Old keyframes hold a single node state number, which serves as the base for both
               // rotations and translations.
               baseRotation = baseTranslation = s.rotationMatters.count() ? k.firstNodeState : 0;
               baseObjectState = objectSet.count() ? k.firstObjectState : 0;
               baseDecalState = s.decalMatters.count() ? k.firstDecalState : 0;
            }
         }
      }
      // Each keyframe has one row per member: 10 keyframes over 3 nodes need 30 rows from the
      // base.
      ok = ok && fits(baseRotation, keys * s.rotationMatters.count(), rotationSize) &&
           fits(baseTranslation, keys * s.translationMatters.count(), translationSize);
      S64 baseScale = s.baseScale;
      // With no scale flag, or in older files, the size stays 0, so a sequence with keyframes that
      // still lists scaled nodes is refused.
      U64 scaleSize = 0;
      if (file.version > 21)
      {
         if (s.flags & Sequence::UniformScale)
            baseScale += uniformOffset, scaleSize = uniformSize;
         else if (s.flags & Sequence::AlignedScale)
            baseScale += alignedOffset, scaleSize = alignedSize;
         else if (s.flags & Sequence::ArbitraryScale)
            baseScale += arbitraryOffset, scaleSize = arbitrarySize;
      }
      ok = ok && fits(baseScale, keys * s.scaleMatters.count(), scaleSize);
      // Object, decal and ifl numbers are not remapped, so they must already exist in this shape.
      // The file brings no object or decal states, so those ranges must lie within the shape's
      // present tables.
      ok = ok && objectSet.end() <= (U32)objects.count && s.decalMatters.end() <= (U32)decals.count &&
           s.iflMatters.end() <= (U32)iflMaterials.count &&
           fits(baseObjectState, keys * objectSet.count(), (U64)objectStates.count) &&
           fits(baseDecalState, keys * s.decalMatters.count(), (U64)decalStates.count);
      // Mapping comes after the row checks and rewrites only the copy held in file.
      ok = ok && mapNodeSet(s.rotationMatters, nodeMap) && mapNodeSet(s.translationMatters, nodeMap) &&
           mapNodeSet(s.scaleMatters, nodeMap);
      S64 firstGround = (S64)s.firstGroundFrame + groundOffset;
      if (ok && file.version < 22)
      {
         // Ground frames kept among the node transforms move to the ground
         // tables.
         const S64 first = (S64)s.firstGroundFrame + translationOffset;
         const S64 firstRotation = (S64)s.firstGroundFrame + rotationOffset;
         ok = fits(first, (U64)s.numGroundFrames, translationSize) &&
              fits(firstRotation, (U64)s.numGroundFrames, rotationSize);
         // Frames moved for earlier sequences come first: with 4 ground frames in the shape and 3
         // already collected, this sequence starts at 7.
         firstGround = (S64)groundTranslations.size() + (S64)newGroundTranslations.size();
         for (S32 k = 0; ok && k < s.numGroundFrames; k++)
         {
            // The index runs over the shape's rows followed by the file's. With 50 translations in
            // the shape, 52 reads file.translations[2].
            const U64 t = (U64)(first + k), r = (U64)(firstRotation + k);
            newGroundTranslations.push_back(t < nodeTranslations.size()
                                               ? nodeTranslations[(U32)t]
                                               : file.translations[(size_t)(t - nodeTranslations.size())]);
            newGroundRotations.push_back(r < nodeRotations.size()
                                            ? nodeRotations[(U32)r]
                                            : file.rotations[(size_t)(r - nodeRotations.size())]);
         }
      }
      else
         ok = ok && fits(firstGround, (U64)s.numGroundFrames,
                         groundTranslations.size() + file.groundTranslations.size());
      // Nothing has been appended yet, so one bad sequence refuses the whole file.
      if (!ok)
      {
         Con::errorf("Sequence import failed: \"%s\" does not fit the base shape.", fileName);
         return false;
      }
      // The shifted bases are stored only now, after the checks above, which need the 64-bit
      // values.
      s.baseRotation = (S32)baseRotation;
      s.baseTranslation = (S32)baseTranslation;
      s.baseScale = (S32)baseScale;
      s.firstTrigger = (S32)(s.firstTrigger + triggerOffset);
      s.firstGroundFrame = (S32)firstGround;
   }

   // Everything fits: append.
   const U32 firstNew = sequences.size();
   for (size_t i = 0; i < file.sequences.size(); i++)
   {
      Sequence s = file.sequences[i];
      // The index from the file is dropped; the name is looked up or added in this shape, and a
      // nameless sequence keeps -1.
      s.nameIndex = -1;
      if (!file.sequenceNames[i].empty())
      {
         s.nameIndex = findName(file.sequenceNames[i].c_str());
         if (s.nameIndex < 0)
         {
            names.push_back(StringTable->insert(file.sequenceNames[i].c_str()));
            s.nameIndex = (S32)names.size() - 1;
         }
      }
      sequences.push_back(s);
   }
   // The stored bases count on these tables having the sizes measured above, so nothing may be
   // added to them between the checks and these loops.
   for (const Quat16& q : file.rotations)
      nodeRotations.push_back(q);
   for (const Point3F& p : file.translations)
      nodeTranslations.push_back(p);
   for (F32 f : file.uniformScales)
      nodeUniformScales.push_back(f);
   for (const Point3F& p : file.alignedScales)
      nodeAlignedScales.push_back(p);
   for (const Quat16& q : file.arbitraryScaleRots)
      nodeArbitraryScaleRots.push_back(q);
   for (const Point3F& p : file.arbitraryScaleFactors)
      nodeArbitraryScaleFactors.push_back(p);
   for (const Point3F& p : file.groundTranslations)
      groundTranslations.push_back(p);
   for (const Quat16& q : file.groundRotations)
      groundRotations.push_back(q);
   // Only files before version 22 collect frames here, and their own ground tables are empty, so
   // these rows land exactly where firstGround placed them.
   for (size_t i = 0; i < newGroundTranslations.size(); i++)
   {
      groundTranslations.push_back(newGroundTranslations[i]);
      groundRotations.push_back(newGroundRotations[i]);
   }
   if (file.version > 8)
      for (const Trigger& t : file.triggers)
         triggers.push_back(t);
   if (file.version < 17)
   {
      // Old keyframe data, stored keyframe by keyframe, to member order.
      keyframes.clear();
      // The shape's table holds the file's keyframes only while the data is rearranged. It starts
      // empty, so the numbers in firstKeyframes apply without a shift.
      for (const Keyframe& k : file.keyframes)
         keyframes.push_back(k);
      // If the shape had 5 sequences before the import, file sequence 0 is sequences[5].
      for (size_t i = 0; i < file.sequences.size(); i++)
         rearrangeKeyframeData(sequences[firstNew + (U32)i], file.firstKeyframes[i]);
      keyframes.clear();
   }
   // Comes last, once all tables have their final size and old keyframe data is in its new order.
   if (smInitOnRead)
      init();
   return true;
}
