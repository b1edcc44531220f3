/*
 * Edits keyed curves, mixes them into randomised values, groups them for evaluation and moves them
 * to and from a stream. Keys get in through addDataKey, or through the reset that leaves the
 * single default key, and both keep them in ascending time order, which the lookup walk relies on.
 * Bounds come before keys: addDataKey refuses times above the max time, and setValueBounds throws
 * the present keys away. Copying and loading follow the same order. The batch reads the key arrays
 * by pointer, so it holds only while its graphs stay unchanged.
 */
#include "K2D/k2dGraphField.h"

#include <cmath>

#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "math/mMathFn.h"

// A further stream version needs a row here, the larger array size in the header, a new
// CurrentVersion and a matching branch in loadBody.
const k2dStreamFrame::Version k2dGraphField::serialEntryTable_k2dGraphField[2] = {{1, false}, {2, false}};

namespace
{
const S32 CurrentVersion = 2;
const k2dStreamFrame gFrame("k2dGraphField", k2dGraphField::StreamTag, CurrentVersion,
                            k2dGraphField::serialEntryTable_k2dGraphField, 2);
} // namespace

// A new graph has no keys and a max time of 0, so it evaluates to 0 and addDataKey refuses times
// above 0 until setValueBounds has run. The repeat of 1 is the stored form of a single run.
k2dGraphField::k2dGraphField()
   : mValueScale(1.0f), mTimeRepeat(1.0f), mMaxTime(0.0f), mMinValue(0.0f), mMaxValue(0.0f), mDefaultValue(0.0f),
     mLastSerialiseID(0), mStreamHeaderID(StreamTag)
{
}

//----------------------------------------------------------------------------
// Evaluation

F32 k2dGraphField::calcGraphBV(const k2dGraphField& base, const k2dGraphField& variation, F32 time, bool modulo,
                               F32 moduloValue)
{
   F32 value = base.getGraphValue(time);
   const F32 half = variation.getGraphValue(time) * 0.5f;
   const F32 r = gK2DRandomGenerator.randF();
   // With a variation of 4, half is 2; a draw of 0.75 gives -2 + 2 * 2 * 0.75, an offset of +1.
   value += -half + 2.0f * half * r;
   // The modulo replaces the clamp, so the base graph's range is not applied here. fmod keeps the
   // sign of the value: -30 by 360 stays -30.
   if (modulo)
      return (F32)std::fmod((F64)value, (F64)moduloValue);
   return mClampF(value, base.mMinValue, base.mMaxValue);
}

F32 k2dGraphField::calcGraphBVE(const k2dGraphField& base, const k2dGraphField& variation,
                                const k2dGraphField& effectScale, F32 time, bool modulo, F32 moduloValue)
{
   const F32 baseValue = base.getGraphValue(time);
   const F32 half = variation.getGraphValue(time) * 0.5f;
   const F32 scale = effectScale.getGraphValue(time);
   const F32 r = gK2DRandomGenerator.randF();
   // The scale multiplies base and offset together, before the clamp: base 10, variation 4, draw
   // 0.75 and scale 2 give 2 * (10 - 2 + 3) = 22, which is then held to the base graph's own
   // range.
   const F32 value = scale * (baseValue - half + 2.0f * half * r);
   if (modulo)
      return (F32)std::fmod((F64)value, (F64)moduloValue);
   return mClampF(value, base.mMinValue, base.mMaxValue);
}

//----------------------------------------------------------------------------
// Batches

U32 k2dGraphFieldBatch::add(const k2dGraphField& graph)
{
   // Constants and members share one numbering, so slots follow the order of the add calls
   // whichever kind a graph is.
   const U32 slot = mMemberCount + mConstantCount;
   AssertFatal(slot < MaxGraphs, "k2dGraphFieldBatch::add() - too many graphs");
   const Vector<tDataKeyNode>& keys = graph.getDataKeys();
   const U32 count = keys.size();
   // Fewer than two keys give the same value at any time, so it is worked out now, scale included;
   // a graph without keys counts as 0.
   if (count < 2)
   {
      mConstants[mConstantCount++] = tConstant{count ? keys[0].mValue * graph.getValueScale() : 0.0f, slot};
      return slot;
   }

   U32 group = 0;
   for (; group < mGroupCount; ++group)
   {
      const tGroup& candidate = mGroups[group];
      // The comparisons are exact because one located position serves the whole group. Key values
      // and scales may differ, since each member keeps its own.
      if (candidate.mCount != count || candidate.mMaxTime != graph.getMaxTime() ||
          candidate.mTimeRepeat != graph.getTimeRepeat())
         continue;
      U32 i = 0;
      while (i < count && candidate.mKeys[i].mTime == keys[i].mTime)
         ++i;
      if (i == count)
         break;
   }
   // A new group starts with an empty run at the end of the members, so the shift below moves
   // nothing for it.
   if (group == mGroupCount)
      mGroups[mGroupCount++] = tGroup{keys.address(), count, graph.getMaxTime(), graph.getTimeRepeat(), mMemberCount};
   // Joins the end of its group's run of members.
   const U32 at = mGroups[group].mMemberEnd;
   // Moves later groups' members up by one. With run ends 2 and 3, joining the first group moves
   // member 2 to 3, puts the new one at 2 and makes the ends 3 and 4.
   for (U32 i = mMemberCount; i > at; --i)
      mMembers[i] = mMembers[i - 1];
   mMembers[at] = tMember{keys.address(), graph.getValueScale(), slot};
   ++mMemberCount;
   // evaluate walks the members in one pass and takes each run's start from the previous end, so
   // the ends of this group and those after it must grow together.
   for (U32 i = group; i < mGroupCount; ++i)
      ++mGroups[i].mMemberEnd;
   return slot;
}

void k2dGraphFieldBatch::fillConstants(F32* values) const
{
   for (U32 i = 0; i < mConstantCount; ++i)
      values[mConstants[i].mSlot] = mConstants[i].mValue;
}

//----------------------------------------------------------------------------
// Keys

S32 k2dGraphField::addDataKey(F32 time, F32 value)
{
   // Only the time is checked. The value may lie outside the value range, which is applied later
   // by calcGraphBV and calcGraphBVE.
   if (time > mMaxTime)
   {
      Con::warnf("k2dGraphField::addDataKey() - Time is out of bounds! (time:%f)", time);
      return -1;
   }
   const U32 count = mDataKeys.size();
   for (U32 i = 0; i < count; ++i)
   {
      // With keys at 0, 0.5 and 1, adding time 0.5 overwrites key 1, while 0.7 is inserted as key
      // 2 and pushes the old key 2 to index 3. Indices held from before an insert may therefore be
      // out of date.
      if (mDataKeys[i].mTime == time)
      {
         mDataKeys[i].mValue = value;
         return (S32)i;
      }
      if (mDataKeys[i].mTime > time)
      {
         mDataKeys.insert(i, tDataKeyNode{time, value});
         return (S32)i;
      }
   }
   mDataKeys.push_back(tDataKeyNode{time, value});
   return (S32)count;
}

bool k2dGraphField::removeDataKey(U32 index)
{
   // Keeping the first key means removal can never empty the curve.
   if (index == 0)
   {
      Con::warnf("removeDataKey() - Cannot remove first Data-Key!");
      return false;
   }
   if (index >= mDataKeys.size())
   {
      Con::warnf("removeDataKey() - Index out of range! (%d of %d)", index, (S32)mDataKeys.size() - 1);
      return false;
   }
   mDataKeys.erase(index);
   return true;
}

bool k2dGraphField::setDataKeyValue(U32 index, F32 value)
{
   if (index >= mDataKeys.size())
   {
      Con::warnf("setDataKeyValue() - Index out of range! (%d of %d)", index, (S32)mDataKeys.size() - 1);
      return false;
   }
   mDataKeys[index].mValue = value;
   return true;
}

F32 k2dGraphField::getDataKeyTime(U32 index) const
{
   if (index >= mDataKeys.size())
   {
      Con::warnf("getDataKeyTime() - Index out of range! (%d of %d)", index, (S32)mDataKeys.size() - 1);
      return 0.0f;
   }
   return mDataKeys[index].mTime;
}

F32 k2dGraphField::getDataKeyValue(U32 index) const
{
   if (index >= mDataKeys.size())
   {
      Con::warnf("getDataKeyValue() - Index out of range! (%d of %d)", index, (S32)mDataKeys.size() - 1);
      return 0.0f;
   }
   return mDataKeys[index].mValue;
}

void k2dGraphField::resetDataKeys()
{
   // The clear must be followed by the push, or the curve would have no key and evaluate to 0
   // instead of its default value.
   mDataKeys.clear();
   mDataKeys.push_back(tDataKeyNode{0.0f, mDefaultValue});
}

//----------------------------------------------------------------------------
// Bounds, scale and repeat

void k2dGraphField::setValueBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue)
{
   if (maxTime <= 0.0f)
   {
      Con::warnf("k2dGraphField::setBounds() - Max Time is not valid! (maxTime:%f", maxTime);
      maxTime = 1.0f;
   }
   // The corrections build on each other: the range is put in order or widened first (5 to 5
   // becomes 5 to 5.001), so the default value is tested against the final range.
   if (minValue > maxValue)
   {
      Con::warnf("k2dGraphField::setBounds() - Value Range is not normalised! (minValue:%f / maxValue:%f)", minValue,
                 maxValue);
      const F32 swap = minValue;
      minValue = maxValue;
      maxValue = swap;
   }
   else if (minValue == maxValue)
   {
      Con::warnf("k2dGraphField::setBounds() - Value Range has no scale! (minValue:%f / maxValue:%f)", minValue,
                 maxValue);
      maxValue = minValue + 0.001f;
   }
   if (defaultValue < minValue || defaultValue > maxValue)
   {
      Con::warnf("k2dGraphField::setBounds() - Default Value is out of range! (minValue:%f / maxValue:%f / "
                 "defaultValue:%f)",
                 minValue, maxValue, defaultValue);
      defaultValue = minValue;
   }
   mMaxTime = maxTime;
   mMinValue = minValue;
   mMaxValue = maxValue;
   mDefaultValue = defaultValue;
   // Comes last because the reset key takes its value from mDefaultValue.
   resetDataKeys();
}

bool k2dGraphField::setValueScale(F32 scale)
{
   if (scale < 0.0f)
   {
      Con::warnf("k2dGraphField::setValueScale() - Invalid Value Scale! (%f)", scale);
      return false;
   }
   mValueScale = scale;
   return true;
}

bool k2dGraphField::setTimeRepeat(F32 repeat)
{
   if (repeat < 0.0f)
   {
      Con::warnf("k2dGraphField::setTimeRepeat() - Invalid Time Repeat! (%f)", repeat);
      return false;
   }
   // locateTime multiplies the time by this number. A repeat of 2 is stored as 3, so over a max
   // time of 1 the time 0.5 becomes 1.5 and wraps to about 0.5, halfway through the second run.
   mTimeRepeat = repeat + 1.0f;
   return true;
}

void k2dGraphField::copyTo(k2dGraphField& destination) const
{
   // The max time must be in place before the keys are added, as the destination's addDataKey
   // tests against it. The destination's serialise id is left alone.
   destination.mTimeRepeat = mTimeRepeat;
   destination.mValueScale = mValueScale;
   destination.mMaxTime = mMaxTime;
   destination.mMinValue = mMinValue;
   destination.mMaxValue = mMaxValue;
   destination.mDefaultValue = mDefaultValue;
   for (const tDataKeyNode& key : mDataKeys)
      destination.addDataKey(key.mTime, key.mValue);
}

//----------------------------------------------------------------------------
// Stream

bool k2dGraphField::saveStream(Stream& stream, U32 serialiseId, U32 /*serialiseKey*/)
{
   bool skip = false;
   if (!gFrame.beginSave(stream, mLastSerialiseID, serialiseId, skip))
      return false;
   if (skip)
      return true;
   // The order and types must match what loadBody reads. The repeat is written in its stored form,
   // already one higher than the count given to setTimeRepeat.
   if (!stream.write(mTimeRepeat) || !stream.write(mValueScale) || !stream.write(mMaxTime) ||
       !stream.write(mMinValue) || !stream.write(mMaxValue) || !stream.write(mDefaultValue) ||
       !stream.write((S32)mDataKeys.size()))
      return false;
   for (const tDataKeyNode& key : mDataKeys)
      if (!stream.write(key.mTime) || !stream.write(key.mValue))
         return false;
   return true;
}

bool k2dGraphField::loadStream(Stream& stream, SimObject* /*sceneGraph*/, void* /*objectList*/, bool /*flag*/)
{
   S32 version = 0;
   if (!gFrame.beginLoad(stream, version))
      return false;
   return loadBody(stream, version);
}

bool k2dGraphField::loadBody(Stream& stream, S32 version)
{
   k2dStreamReader read(stream);
   F32 repeat = 1.0f, scale = 1.0f, maxTime = 0.0f, minValue = 0.0f, maxValue = 0.0f, defaultValue = 0.0f;
   read(repeat);
   // Version 1 blocks carry no value scale, so it keeps the 1 set above.
   if (version >= 2)
      read(scale);
   read(maxTime);
   read(minValue);
   read(maxValue);
   read(defaultValue);
   if (!read.ok())
      return gFrame.reportShortRead();
   // Non-finite bounds would poison every clamp and evaluation.
   if (!std::isfinite(repeat) || !std::isfinite(scale) || !std::isfinite(maxTime) || !std::isfinite(minValue) ||
       !std::isfinite(maxValue) || !std::isfinite(defaultValue))
   {
      Con::warnf("k2dGraphField::loadStream() - Graph bounds are not finite numbers!");
      return false;
   }
   // Must run before the keys are read: it sets the max time they are tested against and clears
   // the old curve. The fields below are set directly, since setTimeRepeat would add one to a
   // repeat that already includes it.
   setValueBounds(maxTime, minValue, maxValue, defaultValue);
   mTimeRepeat = repeat;
   mValueScale = scale;

   S32 count = 0;
   read(count);
   if (!read.ok())
      return gFrame.reportShortRead();
   for (S32 i = 0; i < count; ++i)
   {
      F32 time = 0.0f, value = 0.0f;
      read(time);
      read(value);
      if (!read.ok())
         return gFrame.reportShortRead();
      // A non-finite time would break the key order.
      if (!std::isfinite(time))
      {
         Con::warnf("k2dGraphField::loadStream() - Data-Key time is not a finite number!");
         return false;
      }
      // The result is ignored: a key above the max time is dropped with a warning and the load
      // goes on. A key at time 0 replaces the default key left by the reset.
      addDataKey(time, value);
   }
   return true;
}
