/*
 * Moves animation threads through their sequences, blends from one sequence to the next and
 * switches trigger states on the way. Time enters through advanceTime, which turns it into a
 * fraction of a sequence or transition; advancePos applies that fraction, fires the triggers
 * passed and picks the keyframe pair. The shape instance owns the list of threads and keeps shared
 * state: dirty flags, trigger bits, the nodes in transition and a reference pose to blend from.
 * Whenever a sequence changes during transitions, the current pose must be computed first, because
 * updateTransitions copies it as the new reference.
 */
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>

#include "ts/tsShapeInstance.h"

namespace
{
/// The whole part of a position as a loop count (saturated, never
/// undefined for a far-off value).
S32 wholePart(F32 value)
{
   // 2147483520 is the largest float below 2^31, so larger values are cut to it before the cast. A
   // NaN is not equal to itself and becomes 0.
   const F32 whole = std::trunc(value);
   if (whole >= 2147483520.0f)
      return 2147483520;
   if (whole <= -2147483520.0f)
      return -2147483520;
   return whole == whole ? (S32)whole : 0;
}

/// A cyclic sequence never stands exactly at its end.
const F32 CyclicPosLimit = 0.9999f;
/// Deltas below this leave the dirty flags alone.
const F32 MinDelta = 0.00001f;

// A trigger's state word packs two switches above the state bits: the top bit says on or off, and
// the next one asks for the opposite when played backwards.
enum TriggerBits : U32
{
   TriggerOn = 0x80000000u,
   TriggerInvertBackwards = 0x40000000u,
   TriggerMask = 0x3FFFFFFFu
};
}

TSThread::TSThread(TSShapeInstance* owner)
   : priority(0), mShapeInstance(owner), sequence(0), pos(0.0f), timeScale(1.0f), keyNum1(0), keyNum2(0),
     keyPos(0.0f), makePath(false)
{
   // Reads sequence 0 straight away, so the shape must have at least one; addThread checks that.
   setSequence(0, 0.0f);
}

const TSShape::Sequence& TSThread::getSequence() const
{
   return mShapeInstance->mShape->sequences[sequence];
}

bool TSThread::before(const TSThread* a, const TSThread* b)
{
   // Threads that do not blend come first, and within each group the higher priority comes first.
   // Equal threads compare false both ways, as a sort requires.
   const bool blendA = a->isBlend(), blendB = b->isBlend();
   if (blendA != blendB)
      return !blendA;
   return a->priority > b->priority;
}

void TSThread::selectKeyframes(F32 toPos)
{
   // A sequence without keys, or a position that is not a number, selects key 0 without
   // interpolation.
   const S32 n = getSequence().numKeyframes;
   if (n <= 0 || !(toPos == toPos))
   {
      keyNum1 = keyNum2 = 0;
      keyPos = 0.0f;
      return;
   }
   if (getSequence().isCyclic())
   {
      // A cyclic sequence has n intervals, the last leading back to key 0: with 10 keys, position
      // 0.95 gives keys 9 and 0 at 0.5. The clamp is made on the float, before the cast, to keep
      // the key within the table.
      const F32 x = F32(n) * toPos;
      keyNum1 = (S32)std::min(std::max(x, 0.0f), F32(n - 1));
      keyNum2 = keyNum1 == n - 1 ? 0 : keyNum1 + 1;
      keyPos = x - F32(keyNum1);
   }
   else if (toPos == 1.0f)
   {
      keyNum1 = keyNum2 = n - 1;
      keyPos = 0.0f;
   }
   else
   {
      // Without a cycle there are only n - 1 intervals: with 10 keys, position 0.5 falls between
      // keys 4 and 5 at 0.5.
      const F32 x = F32(n - 1) * toPos;
      keyNum1 = (S32)std::min(std::max(x, 0.0f), F32(n - 1));
      // A one-key sequence has no second key to move to.
      keyNum2 = std::min(keyNum1 + 1, n - 1);
      keyPos = x - F32(keyNum1);
   }
}

void TSThread::selectSequence(S32 seq, F32 toPos)
{
   // The index must be stored first, because getSequence looks the sequence up through it.
   sequence = seq;
   const TSShape::Sequence& s = getSequence();
   priority = s.priority;
   makePath = s.testFlags(TSShape::Sequence::MakePath);
   pos = toPos;
   if (s.isCyclic() && pos > CyclicPosLimit)
      pos = CyclicPosLimit;
   selectKeyframes(pos);
}

void TSThread::setSequence(S32 seq, F32 toPos)
{
   // The old transition has to end while this thread still has its old sequence, since
   // clearTransition may compute the current pose from it.
   mShapeInstance->clearTransition(this);
   selectSequence(seq, toPos);
}

void TSThread::transitionToSequence(S32 seq, F32 toPos, F32 duration, bool continuePlay)
{
   const TSShape::Sequence& current = getSequence();
   TransitionData& t = transitionData;
   if (t.inTransition)
   {
      // If a transition is interrupted, the nodes of the sequences before it may still be
      // blending, so the sets are extended and not replaced.
      t.oldRotationNodes.overlap(current.rotationMatters);
      t.oldTranslationNodes.overlap(current.translationMatters);
      t.oldScaleNodes.overlap(current.scaleMatters);
   }
   else
   {
      t.oldRotationNodes = current.rotationMatters;
      t.oldTranslationNodes = current.translationMatters;
      t.oldScaleNodes = current.scaleMatters;
   }
   t.pos = 0.0f;
   // The old sequence and position must be saved before selectSequence overwrites them; advancePos
   // returns to them if the transition is played back past its start.
   t.oldSequence = sequence;
   t.oldPos = pos;
   // The direction makes progress positive for either sign of the time scale. At scale -1 the
   // deltas are negative, and -1 times them counts up; reversing the scale midway runs the
   // transition back.
   t.direction = timeScale > 0.0f ? 1.0f : -1.0f;
   t.inTransition = true;
   t.duration = duration;
   t.targetScale = continuePlay ? 1.0f : 0.0f;
   selectSequence(seq, toPos);
}

void TSThread::advanceTime(F32 delta)
{
   if (transitionData.inTransition)
   {
      // Written as a negated comparison so that a NaN ends up here too, not only zero and negative
      // lengths.
      if (!(transitionData.duration > 0.0f))
      {
         // A transition of no length ends at once; the new sequence stays
         // where it was put.
         mShapeInstance->clearTransition(this);
         return;
      }
      advancePos(timeScale * delta / transitionData.duration);
      return;
   }
   const F32 duration = getSequence().duration;
   if (!(duration > 0.0f))
      return;
   // Positions run from 0 to 1, so time is divided by the length: 0.1 seconds of a 2 second
   // sequence is 0.05.
   advancePos(timeScale * delta / duration);
}

void TSThread::advancePos(F32 delta)
{
   TSShapeInstance* owner = mShapeInstance;
   if (std::fabs(delta) > MinDelta)
   {
      // During a transition nodes move even if the new sequence animates none of them, so the
      // transform flag is added.
      const U32 dirty = getSequence().dirtyFlags | (transitionData.inTransition ? (U32)TSShapeInstance::TransformDirty : 0u);
      owner->setDirty(dirty);
   }

   if (transitionData.inTransition)
   {
      transitionData.pos += delta * transitionData.direction;
      if (transitionData.pos < 0.0f || transitionData.pos >= 1.0f)
      {
         // Falling below 0 means the transition was played backwards to its start, so the thread
         // returns to the old sequence where it left off. Reaching 1 just ends the blend and keeps
         // the new one.
         const bool undone = transitionData.pos < 0.0f;
         const S32 oldSequence = transitionData.oldSequence;
         const F32 oldPos = transitionData.oldPos;
         owner->clearTransition(this);
         if (undone)
            owner->setSequence(this, oldSequence, oldPos);
      }
      // From here on delta must be a fraction of the sequence now selected. With a transition of
      // 0.5 seconds and a sequence of 2, a delta of 0.2 becomes 0.05. A targetScale of 0 holds the
      // new sequence still while it blends in.
      const F32 duration = getSequence().duration;
      delta = duration > 0.0f ? delta * transitionData.targetScale * transitionData.duration / duration : 0.0f;
   }

   const bool cyclic = getSequence().isCyclic();
   if (makePath)
   {
      path.start = pos;
      pos += delta;
      if (cyclic)
      {
         // Rounds towards the lower whole number for most negative positions: -0.3 gives -1, so
         // the position becomes 0.7 and the loop count -1, while 2.25 gives 2 and 0.25.
         const F32 whole = std::trunc(pos) - (pos < 0.0f ? 1.0f : 0.0f);
         path.loop = wholePart(whole);
         pos -= whole;
         if (pos < 0.0f)
            pos += 1.0f;
         if (pos >= 1.0f)
            pos -= 1.0f;
      }
      else
      {
         pos = std::min(std::max(pos, 0.0f), 1.0f);
         path.loop = 0;
      }
      // Start, loop and end must all be set before the triggers run, as animateTriggers works from
      // the path alone.
      path.end = pos;
      animateTriggers();
   }
   else
   {
      pos += delta;
      if (cyclic)
      {
         pos -= std::trunc(pos);
         if (pos < 0.0f)
            pos += 1.0f;
         // Adding 1 to a tiny negative position such as -1e-9 rounds to exactly 1, which belongs
         // to the start of the next round.
         if (pos >= 1.0f)
            pos -= 1.0f;
      }
      else
         pos = std::min(std::max(pos, 0.0f), 1.0f);
   }
   selectKeyframes(pos);
}

void TSThread::animateTriggers()
{
   if (!getSequence().numTriggers)
      return;
   const S32 loop = path.loop;
   if (loop == 0)
      activateTriggers(path.start, path.end);
   else if (loop == 1)
   {
      // The path crosses the end once, so it is split there: from 0.8 to 0.3 runs as 0.8 to 1 and
      // then 0 to 0.3.
      activateTriggers(path.start, 1.0f);
      activateTriggers(0.0f, path.end);
   }
   else if (loop == -1)
   {
      activateTriggers(path.start, 0.0f);
      activateTriggers(1.0f, path.end);
   }
   else if (loop > 1)
   {
      // After more than one round one full cycle is enough, because only the last switch of a
      // state counts. Starting it at path.end leaves the triggers nearest the final position to
      // act last.
      activateTriggers(path.end, 1.0f);
      activateTriggers(0.0f, path.end);
   }
   else
   {
      activateTriggers(path.end, 0.0f);
      activateTriggers(1.0f, path.end);
   }
}

void TSThread::activateTriggers(F32 from, F32 to)
{
   const TSShape* shape = mShapeInstance->mShape;
   const TSShape::Sequence& seq = getSequence();
   // The range is cut to the trigger table, so the loops below stay inside it.
   const S32 first = std::max(seq.firstTrigger, 0);
   const S32 last = std::min(seq.firstTrigger + seq.numTriggers, (S32)shape->triggers.size());
   if (first >= last)
      return;

   // The first trigger t with previous position < value <= position of t.
   auto indexOf = [&](F32 value) {
      // Starting at -1 lets position 0 match the first trigger. The search expects positions in
      // ascending order.
      F32 previous = -1.0f;
      for (S32 i = first; i < last; i++)
      {
         const F32 p = shape->triggers[i].pos;
         if (previous < value && value <= p)
            return i;
         previous = p;
      }
      return last;
   };
   const S32 fromIndex = indexOf(from);
   const S32 toIndex = indexOf(to);

   if (toIndex < fromIndex)
   {
      // Playing backwards: invertible triggers switch the other way.
      for (S32 i = fromIndex - 1; i >= toIndex; i--)
      {
         const U32 state = shape->triggers[i].state;
         const bool on = (state & TriggerOn) != 0;
         const bool invert = (state & TriggerInvertBackwards) != 0;
         // The comparison flips the switch for invertible triggers: on becomes off, off becomes
         // on.
         mShapeInstance->setTriggerStateBit(state & TriggerMask, on != invert);
      }
   }
   else
   {
      // Forwards, a trigger acts when its position is at or after from and before to, so two steps
      // that meet at a trigger do not fire it twice.
      for (S32 i = fromIndex; i < toIndex; i++)
      {
         const U32 state = shape->triggers[i].state;
         mShapeInstance->setTriggerStateBit(state & TriggerMask, (state & TriggerOn) != 0);
      }
   }
}

//---------------------------------------------------------------- the instance's threads

TSThread* TSShapeInstance::addThread()
{
   if (!mShape || mShape->sequences.empty())
      return nullptr;
   TSThread* thread = new TSThread(this);
   mThreadList.push_back(thread);
   setDirty(AllDirtyMask);
   checkScaleCurrentlyAnimated();
   return thread;
}

void TSShapeInstance::destroyThread(TSThread* thread)
{
   if (!thread)
      return;
   // Takes the thread out of the transition list, which would otherwise keep a pointer to it after
   // the delete.
   clearTransition(thread);
   for (U32 i = 0; i < mThreadList.size(); i++)
      if (mThreadList[i] == thread)
      {
         mThreadList.erase(i);
         break;
      }
   delete thread;
   setDirty(AllDirtyMask);
   checkScaleCurrentlyAnimated();
}

void TSShapeInstance::setSequence(TSThread* thread, S32 seq, F32 pos)
{
   // The pose has to be computed while the old sequence is still set; updateTransitions then lets
   // the running transitions continue from it.
   if (!mTransitionThreads.empty())
      animateNodeSubtrees(true);
   thread->setSequence(seq, pos);
   setDirty(AllDirtyMask);
   // The scan over all threads is needed only when the flag might drop; a sequence with scales
   // settles it at once.
   const bool scales = mShape->sequences[seq].testFlags(TSShape::Sequence::AnyScale);
   if (mScaleCurrentlyAnimated && !scales)
      checkScaleCurrentlyAnimated();
   else if (!mScaleCurrentlyAnimated && scales)
      mScaleCurrentlyAnimated = true;
   updateTransitions();
}

void TSShapeInstance::transitionToSequence(TSThread* thread, S32 seq, F32 pos, F32 duration, bool continuePlay)
{
   // The pose shown now is where the blend begins, so it must be computed before the thread
   // changes its sequence.
   animateNodeSubtrees(true);
   thread->transitionToSequence(seq, pos, duration, continuePlay);
   setDirty(AllDirtyMask);
   const TSShape::Sequence& s = mShape->sequences[seq];
   const bool scales = s.testFlags(TSShape::Sequence::AnyScale);
   if (mScaleCurrentlyAnimated && !scales)
      checkScaleCurrentlyAnimated();
   else if (!mScaleCurrentlyAnimated && scales)
      mScaleCurrentlyAnimated = true;

   const TSThread::TransitionData& t = thread->transitionData;
   // Nodes are only added here, which is enough when a transition starts; both the nodes being
   // left and those being entered have to blend.
   mTransitionRotationNodes.overlap(t.oldRotationNodes);
   mTransitionRotationNodes.overlap(s.rotationMatters);
   mTransitionTranslationNodes.overlap(t.oldTranslationNodes);
   mTransitionTranslationNodes.overlap(s.translationMatters);
   mTransitionScaleNodes.overlap(t.oldScaleNodes);
   mTransitionScaleNodes.overlap(s.scaleMatters);

   // A thread that starts a new transition during an old one is already listed and must not appear
   // twice.
   if (!mTransitionThreads.contains(thread))
      mTransitionThreads.push_back(thread);
   updateTransitions();
}

void TSShapeInstance::setTimeScale(TSThread* thread, F32 scale)
{
   thread->timeScale = scale;
}

void TSShapeInstance::advanceTime(F32 delta, TSThread* thread)
{
   thread->advanceTime(delta);
}

void TSShapeInstance::rebuildTransitionSets()
{
   // Rebuilt from nothing, because a node of the thread that left may also belong to another
   // transition.
   mTransitionRotationNodes.clearAll();
   mTransitionTranslationNodes.clearAll();
   mTransitionScaleNodes.clearAll();
   for (TSThread* th : mTransitionThreads)
   {
      const TSShape::Sequence& s = th->getSequence();
      mTransitionRotationNodes.overlap(th->transitionData.oldRotationNodes);
      mTransitionRotationNodes.overlap(s.rotationMatters);
      mTransitionTranslationNodes.overlap(th->transitionData.oldTranslationNodes);
      mTransitionTranslationNodes.overlap(s.translationMatters);
      mTransitionScaleNodes.overlap(th->transitionData.oldScaleNodes);
      mTransitionScaleNodes.overlap(s.scaleMatters);
   }
}

void TSShapeInstance::clearTransition(TSThread* thread)
{
   if (!thread->transitionData.inTransition)
      return;
   // Other transitions go on after this one, so the pose is taken while this thread still takes
   // part; otherwise they would jump.
   if (mTransitionThreads.size() > 1)
      animateNodeSubtrees(true);
   thread->transitionData.inTransition = false;
   for (U32 i = 0; i < mTransitionThreads.size(); i++)
      if (mTransitionThreads[i] == thread)
      {
         mTransitionThreads.erase(i);
         break;
      }
   rebuildTransitionSets();
   setDirty(ThreadDirty);
   updateTransitions();
}

void TSShapeInstance::updateTransitions()
{
   if (mTransitionThreads.empty())
      return;
   const U32 nodeCount = (U32)mShape->nodes.size();
   // The scratch pose is the source; make sure it covers every node.
   if (smNodeCurrentRotations.size() < nodeCount)
      animateNodeSubtrees(true);

   mNodeReferenceRotations.setSize(nodeCount);
   mNodeReferenceTranslations.setSize(nodeCount);
   for (U32 n = mTransitionRotationNodes.start(); n < nodeCount; mTransitionRotationNodes.next(n))
      mNodeReferenceRotations[n].set(smNodeCurrentRotations[n]);
   for (U32 n = mTransitionTranslationNodes.start(); n < nodeCount; mTransitionTranslationNodes.next(n))
      mNodeReferenceTranslations[n] = smNodeCurrentTranslations[n];

   // One kind of scale is kept per shape, the most general its flags name.
   const U32 kind = mShape->mFlags & TSShape::AnyScale;
   if (kind && mScaleCurrentlyAnimated && smNodeCurrentUniformScales.size() >= nodeCount)
   {
      mNodeReferenceUniformScales.setSize(nodeCount);
      mNodeReferenceScaleFactors.setSize(nodeCount);
      mNodeReferenceArbitraryScaleRots.setSize(nodeCount);
      for (U32 n = mTransitionScaleNodes.start(); n < nodeCount; mTransitionScaleNodes.next(n))
      {
         if (kind & TSShape::ArbitraryScale)
         {
            mNodeReferenceScaleFactors[n] = smNodeCurrentArbitraryScales[n].scale;
            mNodeReferenceArbitraryScaleRots[n].set(smNodeCurrentArbitraryScales[n].rotate);
         }
         else if (kind & TSShape::AlignedScale)
            mNodeReferenceScaleFactors[n] = smNodeCurrentAlignedScales[n];
         else
            mNodeReferenceUniformScales[n] = smNodeCurrentUniformScales[n];
      }
   }

   for (TSThread* th : mTransitionThreads)
   {
      // The new reference pose makes each transition start again at 0, so its length is cut to
      // what was left: 2 seconds at 0.25 become 1.5.
      th->transitionData.duration *= 1.0f - th->transitionData.pos;
      th->transitionData.pos = 0.0f;
   }
}

void TSShapeInstance::checkScaleCurrentlyAnimated()
{
   mScaleCurrentlyAnimated = false;
   for (TSThread* th : mThreadList)
      if (th->getSequence().testFlags(TSShape::Sequence::AnyScale))
      {
         mScaleCurrentlyAnimated = true;
         return;
      }
}

void TSShapeInstance::setDirty(U32 dirty)
{
   if (!mDirtyFlags)
      return;
   // There is one flag word per subshape, and a change is marked in all of them.
   for (S32 i = 0; i < mShape->subShapeFirstNode.size(); i++)
      mDirtyFlags[i] |= dirty;
}

void TSShapeInstance::clearDirty(U32 dirty)
{
   if (!mDirtyFlags)
      return;
   for (S32 i = 0; i < mShape->subShapeFirstNode.size(); i++)
      mDirtyFlags[i] &= ~dirty;
}

void TSShapeInstance::setTriggerStateBit(U32 stateBit, bool on)
{
   // stateBit is a mask, not a number, so one trigger can switch several states.
   if (on)
      mTriggerStates |= stateBit;
   else
      mTriggerStates &= ~stateBit;
}

bool TSShapeInstance::getTriggerState(U32 stateNum, bool clearState)
{
   if (stateNum < 1 || stateNum > 32)
      return false;
   // States are numbered from 1: state 1 is bit 0 and state 32 is bit 31. Clearing on reading lets
   // a caller see each switch-on once.
   const U32 bit = 1u << (stateNum - 1);
   const bool result = (mTriggerStates & bit) != 0;
   if (clearState)
      mTriggerStates &= ~bit;
   return result;
}

void TSShapeInstance::sortThreads()
{
   // The sort is stable, so threads of equal rank keep their order. Both lists use the same rule.
   std::stable_sort(mThreadList.begin(), mThreadList.end(), TSThread::before);
   std::stable_sort(mTransitionThreads.begin(), mTransitionThreads.end(), TSThread::before);
}
