#ifndef _KORVANE_K2DGRAPHFIELD_H_
#define _KORVANE_K2DGRAPHFIELD_H_

// A keyed curve: (time, value) keys in ascending, unique time order over
// 0 .. max time, evaluated by linear interpolation between neighbours, with
// a value range, a default value (the single key every reset leaves at time
// 0), a value scale and a time repeat. Every tunable property of particle
// emitters and effects is one graph field; a base graph, its variation and
// optionally an effect scale graph together give a randomised value
// (calcGraphBV, calcGraphBVE). Streamed nested inside its owner as a "2DGF"
// block.

#include <cmath>

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "core/stream.h"
#include "core/tVector.h"
#include "platform/types.h"

class SimObject;

class k2dGraphField
{
public:
   struct tDataKeyNode
   {
      F32 mTime;
      F32 mValue;
   };

   enum : U32
   {
      StreamTag = k2dMakeStreamTag("2DGF")
   };

   /// The stream versions read (version 2 is written).
   static const k2dStreamFrame::Version serialEntryTable_k2dGraphField[2];

   k2dGraphField();
   virtual ~k2dGraphField() = default;

   /// The destination takes the bounds, scale and repeat; then every key is
   /// added to it (equal times replace, its other keys stay).
   virtual void copyTo(k2dGraphField& destination) const;
   /// Reads a "2DGF" block; the scene arguments are those of the owner's
   /// load and are not used here. A block cut short leaves what was reached.
   virtual bool loadStream(Stream& stream, SimObject* sceneGraph, void* objectList, bool flag);
   /// Writes a "2DGF" block, or nothing (and true) when this serialise id
   /// already wrote it.
   virtual bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey);

   /// The curve's value at a time, times the value scale (no range clamp).
   F32 getGraphValue(F32 time) const;

   /// Where a time falls on two or more keys: on key mKey, or, with mBlend,
   /// the fraction mFraction of the way from key mKey - 1 to key mKey.
   struct tKeyPosition
   {
      U32 mKey;
      F32 mFraction;
      bool mBlend;
   };
   /// The position getGraphValue finds for a time on keys (count >= 2)
   /// with a max time and a stored repeat.
   static tKeyPosition locateTime(const tDataKeyNode* keys, U32 count, F32 maxTime, F32 timeRepeat, F32 time);
   /// The value at a position, times a value scale.
   static F32 valueAt(const tDataKeyNode* keys, const tKeyPosition& position, F32 scale);

   /// The index of the new or replaced key; -1 above max time.
   S32 addDataKey(F32 time, F32 value);
   bool removeDataKey(U32 index);
   bool setDataKeyValue(U32 index, F32 value);
   U32 getDataKeyCount() const { return mDataKeys.size(); }
   F32 getDataKeyTime(U32 index) const;
   F32 getDataKeyValue(U32 index) const;
   /// The single key (0, default value).
   void resetDataKeys();
   void clearDataKeys() { resetDataKeys(); }

   /// Corrects and stores the bounds (with a warning for each correction),
   /// then resets the keys.
   void setValueBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue);
   bool setValueScale(F32 scale);
   /// Stores repeat + 1.
   bool setTimeRepeat(F32 repeat);

   F32 getMinValue() const { return mMinValue; }
   F32 getMaxValue() const { return mMaxValue; }
   F32 getMaxTime() const { return mMaxTime; }
   F32 getValueScale() const { return mValueScale; }
   /// The stored form: the repeat count plus one.
   F32 getTimeRepeat() const { return mTimeRepeat; }
   F32 getDefaultValue() const { return mDefaultValue; }
   const Vector<tDataKeyNode>& getDataKeys() const { return mDataKeys; }
   U32 getStreamHeaderID() const { return mStreamHeaderID; }

   /// Base plus a uniform offset within half the variation either way (one
   /// draw of the 2D generator); then fmod by the modulo value, or the clamp
   /// to the base graph's range.
   static F32 calcGraphBV(const k2dGraphField& base, const k2dGraphField& variation, F32 time, bool modulo = false,
                          F32 moduloValue = 0.0f);
   /// As calcGraphBV, the randomised base times the effect scale graph.
   static F32 calcGraphBVE(const k2dGraphField& base, const k2dGraphField& variation,
                           const k2dGraphField& effectScale, F32 time, bool modulo = false, F32 moduloValue = 0.0f);

private:
   bool loadBody(Stream& stream, S32 version);

   Vector<tDataKeyNode> mDataKeys;
   F32 mValueScale;
   F32 mTimeRepeat;
   F32 mMaxTime;
   F32 mMinValue, mMaxValue;
   F32 mDefaultValue;
   U32 mLastSerialiseID;
   U32 mStreamHeaderID;
};

// Evaluated about ten times per particle per tick: inline.
inline k2dGraphField::tKeyPosition k2dGraphField::locateTime(const tDataKeyNode* keys, U32 count, F32 maxTime,
                                                             F32 timeRepeat, F32 time)
{
   // Not finite (a NaN time): evaluated as time 0.
   if (!(mFabs(time) >= 0.0001f) || !std::isfinite(time))
      return tKeyPosition{0, 0.0f, false};

   F32 t = time < 0.0f ? 0.0f : (time > maxTime ? maxTime : time);
   // A single run never needs the wrap: the clamped time is already below
   // max time plus the margin.
   if (timeRepeat != 1.0f)
   {
      t = (F32)std::fmod((F64)t * (F64)timeRepeat, (F64)maxTime + 0.0001);
      // An endless repeat gives no time at all.
      if (!std::isfinite(t))
         return tKeyPosition{0, 0.0f, false};
   }

   if (t >= keys[count - 1].mTime)
      return tKeyPosition{count - 1, 0.0f, false};

   // The last key's time is above t: the walk ends on a key.
   U32 i = 0;
   while (keys[i].mTime < t)
      ++i;
   const tDataKeyNode& key = keys[i];
   if (i == 0 || mFabs(key.mTime - t) < 0.0001f)
      return tKeyPosition{i, 0.0f, false};
   const tDataKeyNode& previous = keys[i - 1];
   return tKeyPosition{i, (t - previous.mTime) / (key.mTime - previous.mTime), true};
}

inline F32 k2dGraphField::valueAt(const tDataKeyNode* keys, const tKeyPosition& position, F32 scale)
{
   const tDataKeyNode& key = keys[position.mKey];
   if (!position.mBlend)
      return key.mValue * scale;
   const F32 f = position.mFraction;
   return (f * key.mValue + (1.0f - f) * keys[position.mKey - 1].mValue) * scale;
}

inline F32 k2dGraphField::getGraphValue(F32 time) const
{
   const U32 count = mDataKeys.size();
   if (count == 0)
      return 0.0f;
   const tDataKeyNode* keys = mDataKeys.address();
   if (count < 2)
      return keys[0].mValue * mValueScale;
   return valueAt(keys, locateTime(keys, count, mMaxTime, mTimeRepeat, time), mValueScale);
}

/// Graphs evaluated together at one time (a particle's life fraction), each
/// value exactly as its getGraphValue gives it. Graphs whose keys sit at the
/// same times, with the same max time and repeat, locate the time once;
/// graphs of fewer than two keys are read once, when added. It points into
/// the graphs' keys: fill a fresh batch after any graph changes.
class k2dGraphFieldBatch
{
public:
   enum : U32
   {
      MaxGraphs = 16
   };

   /// The graph's place in the values (below MaxGraphs graphs).
   U32 add(const k2dGraphField& graph);
   /// Writes the values of the graphs of fewer than two keys; evaluate
   /// leaves them alone.
   void fillConstants(F32* values) const;
   /// Writes the values of the other graphs at a time.
   void evaluate(F32 time, F32* values) const;

private:
   typedef k2dGraphField::tDataKeyNode tDataKeyNode;
   /// Graphs sharing key times, max time and repeat; their members end
   /// before mMemberEnd (members are kept in group order).
   struct tGroup
   {
      const tDataKeyNode* mKeys;
      U32 mCount;
      F32 mMaxTime;
      F32 mTimeRepeat;
      U32 mMemberEnd;
   };
   struct tMember
   {
      const tDataKeyNode* mKeys;
      F32 mScale;
      U32 mSlot;
   };
   struct tConstant
   {
      F32 mValue;
      U32 mSlot;
   };

   tGroup mGroups[MaxGraphs];
   tMember mMembers[MaxGraphs];
   tConstant mConstants[MaxGraphs];
   U32 mGroupCount = 0;
   U32 mMemberCount = 0;
   U32 mConstantCount = 0;
};

inline void k2dGraphFieldBatch::evaluate(F32 time, F32* values) const
{
   const tMember* member = mMembers;
   for (U32 i = 0; i < mGroupCount; ++i)
   {
      const tGroup& group = mGroups[i];
      const tMember* const end = mMembers + group.mMemberEnd;
      const k2dGraphField::tKeyPosition position =
         k2dGraphField::locateTime(group.mKeys, group.mCount, group.mMaxTime, group.mTimeRepeat, time);
      const U32 key = position.mKey;
      if (!position.mBlend)
      {
         for (; member != end; ++member)
            values[member->mSlot] = member->mKeys[key].mValue * member->mScale;
         continue;
      }
      // valueAt's blend, its fraction and complement taken once.
      const F32 f = position.mFraction, g = 1.0f - f;
      for (; member != end; ++member)
         values[member->mSlot] = (f * member->mKeys[key].mValue + g * member->mKeys[key - 1].mValue) * member->mScale;
   }
}
/// One graph (the effect's scale graphs).
class k2dGraphField_B
{
public:
   k2dGraphField mBase;
   virtual ~k2dGraphField_B() = default;
   virtual void copyTo(k2dGraphField_B& destination) const { mBase.copyTo(destination.mBase); }
};

/// A base graph and its random variation.
class k2dGraphField_BV
{
public:
   k2dGraphField mBase;
   k2dGraphField mVariation;
   virtual ~k2dGraphField_BV() = default;
   virtual void copyTo(k2dGraphField_BV& destination) const
   {
      mBase.copyTo(destination.mBase);
      mVariation.copyTo(destination.mVariation);
   }
};

/// A base graph, its variation and its change over a particle's life.
class k2dGraphField_BVL
{
public:
   k2dGraphField mBase;
   k2dGraphField mVariation;
   k2dGraphField mLife;
   virtual ~k2dGraphField_BVL() = default;
   virtual void copyTo(k2dGraphField_BVL& destination) const
   {
      mBase.copyTo(destination.mBase);
      mVariation.copyTo(destination.mVariation);
      mLife.copyTo(destination.mLife);
   }
};

/// Reads the graph block emitters and effects share: a count, each graph's
/// selection name with its "2DGF" block, then the selected graph's name when
/// one was selected. An unknown name warns as the frame's class; false ends
/// the owner's load.
template <class Owner>
bool k2dReadGraphBlock(Owner& owner, Stream& stream, k2dStreamReader& read, char (&text)[256],
                       const k2dStreamFrame& frame)
{
   S32 graphCount = 0;
   read(graphCount);
   if (!read.ok())
      return frame.reportShortRead();
   for (S32 i = 0; i < graphCount; ++i)
   {
      read.string(text);
      if (!read.ok())
         return frame.reportShortRead();
      k2dGraphField* graph = owner.findGraphSelection(text);
      if (!graph)
      {
         Con::warnf("%s::loadStream() - Unknown graph '%s'!", frame.getClassName(), text);
         return false;
      }
      if (!graph->loadStream(stream, nullptr, nullptr, false))
         return false;
   }
   bool selected = false;
   read(selected);
   if (selected)
   {
      read.string(text);
      if (read.ok())
         owner.selectGraph(text);
   }
   return true;
}

#endif
