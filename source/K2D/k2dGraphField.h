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
inline F32 k2dGraphField::getGraphValue(F32 time) const
{
   const U32 count = mDataKeys.size();
   if (count == 0)
      return 0.0f;
   const tDataKeyNode* keys = mDataKeys.address();
   // Not finite (a NaN time): evaluated as time 0.
   if (count < 2 || !(mFabs(time) >= 0.0001f) || !std::isfinite(time))
      return keys[0].mValue * mValueScale;

   F32 t = time < 0.0f ? 0.0f : (time > mMaxTime ? mMaxTime : time);
   // A single run never needs the wrap: the clamped time is already below
   // max time plus the margin.
   if (mTimeRepeat != 1.0f)
   {
      t = (F32)std::fmod((F64)t * (F64)mTimeRepeat, (F64)mMaxTime + 0.0001);
      // An endless repeat gives no time at all.
      if (!std::isfinite(t))
         return keys[0].mValue * mValueScale;
   }

   const tDataKeyNode& lastKey = keys[count - 1];
   if (t >= lastKey.mTime)
      return lastKey.mValue * mValueScale;

   // The last key's time is above t: the walk ends on a key.
   U32 i = 0;
   while (keys[i].mTime < t)
      ++i;
   const tDataKeyNode& key = keys[i];
   if (i == 0 || mFabs(key.mTime - t) < 0.0001f)
      return key.mValue * mValueScale;
   const tDataKeyNode& previous = keys[i - 1];
   const F32 f = (t - previous.mTime) / (key.mTime - previous.mTime);
   return (f * key.mValue + (1.0f - f) * previous.mValue) * mValueScale;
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
