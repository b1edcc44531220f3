// Node and object-state animation of shape instances: the threads' poses
// combined by priority, transitions blended from a captured pose, blend
// sequences multiplied on top, visibility, frames and IFL frames.

#include <algorithm>
#include <cmath>

#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

// Working pose shared by all instances and indexed by shape node. animateNodes refills the range
// it computes, so the values mean something only during that call, and two instances cannot be
// posed at once on different threads.
Vector<QuatF> TSShapeInstance::smNodeCurrentRotations;
Vector<Point3F> TSShapeInstance::smNodeCurrentTranslations;
Vector<F32> TSShapeInstance::smNodeCurrentUniformScales;
Vector<Point3F> TSShapeInstance::smNodeCurrentAlignedScales;
Vector<TSScale> TSShapeInstance::smNodeCurrentArbitraryScales;
// The thread that set each node's part, null where the default stands; handleTransitionNodes picks
// the controlling thread from it.
Vector<TSThread*> TSShapeInstance::smRotationThreads;
Vector<TSThread*> TSShapeInstance::smTranslationThreads;
Vector<TSThread*> TSShapeInstance::smScaleThreads;

namespace
{
enum ScaleKind : U32
{
   UniformKind = 0,
   AlignedKind = 1,
   ArbitraryKind = 2,
   NoScaleKind = 3
};

/// The most general scale kind among the flags.
ScaleKind scaleKind(U32 flags)
{
   // Tested from the most general down, so flags with both the aligned and the uniform bit give
   // the aligned kind.
   if (flags & TSShape::ArbitraryScale)
      return ArbitraryKind;
   if (flags & TSShape::AlignedScale)
      return AlignedKind;
   if (flags & TSShape::UniformScale)
      return UniformKind;
   return NoScaleKind;
}

/// The shape's own kind; uniform when no sequence scales.
ScaleKind shapeScaleKind(const TSShape* shape)
{
   // Callers use the result to choose one of three scale arrays, so it must name one even when no
   // flag is set.
   const ScaleKind k = scaleKind(shape->mFlags);
   return k == NoScaleKind ? UniformKind : k;
}

/// A sequence without keyframes has nothing to read: it animates nothing.
bool hasKeys(const TSShape::Sequence& seq)
{
   return seq.numKeyframes > 0;
}

TSScale identityScale()
{
   TSScale s;
   s.rotate.identity();
   s.scale.set(1, 1, 1);
   return s;
}

/// The value of one scale member of the sequence, interpolated between the
/// thread's keys, in the sequence's own kind, given as aligned factors and
/// a rotation.
TSScale sequenceScale(const TSShape* shape, const TSShape::Sequence& seq, ScaleKind kind, const TSThread* th, S32 j)
{
   // Starting from identity keeps the rotation neutral for the uniform and aligned kinds, which
   // fill in factors only.
   TSScale s = identityScale();
   switch (kind)
   {
   case UniformKind:
   {
      const F32 u = TSTransform::interpolate(shape->getUniformScale(seq, th->keyNum1, j),
                                             shape->getUniformScale(seq, th->keyNum2, j), th->keyPos);
      s.scale.set(u, u, u);
      break;
   }
   case AlignedKind:
      TSTransform::interpolate(shape->getAlignedScale(seq, th->keyNum1, j), shape->getAlignedScale(seq, th->keyNum2, j),
                               th->keyPos, &s.scale);
      break;
   case ArbitraryKind:
      TSTransform::interpolate(shape->getArbitraryScale(seq, th->keyNum1, j),
                               shape->getArbitraryScale(seq, th->keyNum2, j), th->keyPos, &s);
      break;
   default:
      break;
   }
   return s;
}
}

//---------------------------------------------------------------- driving

void TSShapeInstance::animate(S32 dl)
{
   if (dl < 0 || dl >= mShape->details.size())
      return;
   const S32 ss = mShape->details[dl].subShapeNum;
   if (ss < 0 || ss >= mShape->subShapeFirstNode.size())
      return;
   // A copy, so the steps below are chosen by the flags as they stood on entry, even though
   // animateIfls clears its own bit on the way.
   const U32 dirty = mDirtyFlags[ss];
   // Comes first because the later steps depend on the order of mThreadList: the earlier thread
   // wins a node or object.
   if (dirty & ThreadDirty)
      sortThreads();
   if (dirty & IflDirty)
      animateIfls();
   if (dirty & TransformDirty)
      animateNodes(ss);
   if (dirty & VisDirty)
      animateVisibility(ss);
   if (dirty & FrameDirty)
      animateFrame(ss);
   if (dirty & MatFrameDirty)
      animateMatFrame(ss);
   // Clears this subshape only; the others keep their marks until a detail of theirs is animated.
   mDirtyFlags[ss] = 0;
}

void TSShapeInstance::animateSubtrees(bool forceFull)
{
   if (forceFull)
      setDirty(AllDirtyMask);
   for (S32 dl = 0; dl < mShape->details.size(); dl++)
   {
      // Several details may share a subshape. The first one clears its flags in animate, so the
      // rest skip it.
      const S32 ss = mShape->details[dl].subShapeNum;
      if (ss >= 0 && ss < mShape->subShapeFirstNode.size() && (mDirtyFlags[ss] & TransformDirty))
         animate(dl);
   }
}

void TSShapeInstance::animateNodeSubtrees(bool forceFull)
{
   if (forceFull)
      setDirty(TransformDirty);
   for (S32 ss = 0; ss < mShape->subShapeFirstNode.size(); ss++)
      if (mDirtyFlags[ss] & TransformDirty)
      {
         animateNodes(ss);
         // Only the node work is done, so visibility and frame marks stay for a later animate.
         mDirtyFlags[ss] &= ~TransformDirty;
      }
}

//---------------------------------------------------------------- nodes

void TSShapeInstance::animateNodes(S32 ss)
{
   // The pose is built in stages: defaults, non-blend threads, transitions, then matrices, scale,
   // blends and last the parents. Each stage reads what the one before it left, so the order is
   // fixed.
   const TSShape* shape = mShape;
   const U32 nodeCount = (U32)shape->nodes.size();
   if (!nodeCount)
      return;
   const S32 a = shape->subShapeFirstNode[ss];
   const S32 b = a + shape->subShapeNumNodes[ss];

   // Sized for the whole shape although only a to b - 1 is filled, because the arrays are indexed
   // by shape node number, not by position in the subshape.
   smNodeCurrentRotations.setSize(nodeCount);
   smNodeCurrentTranslations.setSize(nodeCount);
   smNodeCurrentUniformScales.setSize(nodeCount);
   smNodeCurrentAlignedScales.setSize(nodeCount);
   smNodeCurrentArbitraryScales.setSize(nodeCount);
   smRotationThreads.setSize(nodeCount);
   smTranslationThreads.setSize(nodeCount);
   smScaleThreads.setSize(nodeCount);

   // Nodes no non-blend thread animates keep their defaults.
   TSIntegerSet rotBeenSet, tranBeenSet, scaleBeenSet;
   // A set bit means the node needs nothing more from a thread. The sets start full, and the loop
   // below takes out what non-blend threads animate. With nodes 0 to 3 and one thread moving 1 and
   // 2, bits 0 and 3 remain and get defaults; setting node 1 later sets its bit, which shuts out
   // threads further down the list.
   rotBeenSet.setAll(nodeCount);
   tranBeenSet.setAll(nodeCount);
   scaleBeenSet.setAll(nodeCount);
   // Stays at the list's size when there is no blend thread. The split relies on non-blend threads
   // standing before blend threads: any thread behind the first blend is handled as a blend.
   U32 firstBlend = mThreadList.size();
   for (U32 i = 0; i < mThreadList.size(); i++)
   {
      const TSThread* th = mThreadList[i];
      if (th->isBlend())
      {
         firstBlend = i;
         break;
      }
      const TSShape::Sequence& seq = th->getSequence();
      // Must match the test in the evaluation loop below. Taking nodes away for a sequence that is
      // then skipped would leave them with values from an earlier call.
      if (!hasKeys(seq))
         continue;
      rotBeenSet.takeAway(seq.rotationMatters);
      tranBeenSet.takeAway(seq.translationMatters);
      scaleBeenSet.takeAway(seq.scaleMatters);
   }

   for (S32 i = a; i < b; i++)
   {
      if (rotBeenSet.test(i))
      {
         shape->defaultRotations[i].getQuatF(&smNodeCurrentRotations[i]);
         smRotationThreads[i] = nullptr;
      }
      if (tranBeenSet.test(i))
      {
         smNodeCurrentTranslations[i] = shape->defaultTranslations[i];
         smTranslationThreads[i] = nullptr;
      }
   }
   // Default scales are written even while nothing scales, so that a
   // transition into a scaling sequence starts from them.
   handleDefaultScale(a, b, scaleBeenSet);

   for (U32 t = 0; t < firstBlend; t++)
   {
      TSThread* th = mThreadList[t];
      const TSShape::Sequence& seq = th->getSequence();
      if (!hasKeys(seq))
         continue;
      // j counts the sequence's members, not nodes, because the keys are stored by member. With
      // rotationMatters holding 2, 5 and 7, node 7 reads member 2. It advances in the loop header,
      // so skipped nodes still count.
      S32 j = 0;
      for (U32 n = seq.rotationMatters.start(); n < (U32)b; seq.rotationMatters.next(n), j++)
      {
         // Skips nodes of earlier subshapes and nodes a thread higher in the list has already set.
         if ((S32)n < a || rotBeenSet.test(n))
            continue;
         TSTransform::interpolate(shape->getRotation(seq, th->keyNum1, j), shape->getRotation(seq, th->keyNum2, j),
                                  th->keyPos, &smNodeCurrentRotations[n]);
         rotBeenSet.set(n);
         smRotationThreads[n] = th;
      }
      // Translations have their own member numbering, so the count starts again.
      j = 0;
      for (U32 n = seq.translationMatters.start(); n < (U32)b; seq.translationMatters.next(n), j++)
      {
         if ((S32)n < a || tranBeenSet.test(n))
            continue;
         TSTransform::interpolate(shape->getTranslation(seq, th->keyNum1, j),
                                  shape->getTranslation(seq, th->keyNum2, j), th->keyPos,
                                  &smNodeCurrentTranslations[n]);
         tranBeenSet.set(n);
         smTranslationThreads[n] = th;
      }
      if (mScaleCurrentlyAnimated)
         handleAnimatedScale(th, a, b, scaleBeenSet);
   }

   // Runs after all non-blend threads, since their finished pose is what a transition moves
   // toward.
   if (!mTransitionThreads.empty())
      handleTransitionNodes(a, b);

   for (S32 i = a; i < b; i++)
      TSTransform::setMatrix(smNodeCurrentRotations[i], smNodeCurrentTranslations[i], &mNodeTransforms[i]);

   if (mScaleCurrentlyAnimated)
   {
      // handleAnimatedScale picks its array by this same kind; a different choice here would read
      // an array the threads did not write.
      const ScaleKind kind = shapeScaleKind(shape);
      for (S32 i = a; i < b; i++)
      {
         if (kind == UniformKind)
            TSTransform::applyScale(smNodeCurrentUniformScales[i], &mNodeTransforms[i]);
         else if (kind == AlignedKind)
            TSTransform::applyScale(smNodeCurrentAlignedScales[i], &mNodeTransforms[i]);
         else
            TSTransform::applyScale(smNodeCurrentArbitraryScales[i], &mNodeTransforms[i]);
      }
   }

   // Blends multiply matrices that are still relative to the parent, so they must run before the
   // parents are applied.
   for (U32 t = firstBlend; t < mThreadList.size(); t++)
      handleBlendSequence(mThreadList[t], a, b);

   // Reads each parent's matrix as final, which needs parents to come before their children in the
   // node list.
   for (S32 i = a; i < b; i++)
   {
      const S32 parent = shape->nodes[i].parentIndex;
      if (parent >= 0)
      {
         // A copy, because the product is written over the matrix it is made from.
         MatrixF local = mNodeTransforms[i];
         mNodeTransforms[i].mul(mNodeTransforms[parent], local);
      }
   }
}

void TSShapeInstance::handleDefaultScale(S32 a, S32 b, TSIntegerSet& scaleBeenSet)
{
   const TSScale identity = identityScale();
   for (S32 i = a; i < b; i++)
      if (scaleBeenSet.test(i))
      {
         // All three forms are written, so whichever array the shape's kind selects holds a
         // neutral scale.
         smNodeCurrentUniformScales[i] = 1.0f;
         smNodeCurrentAlignedScales[i].set(1, 1, 1);
         smNodeCurrentArbitraryScales[i] = identity;
         smScaleThreads[i] = nullptr;
      }
}

// Reads the scale in the sequence's own kind and stores it in the shape's kind. A uniform 2 in a
// shape with arbitrary scale becomes the factors 2, 2, 2 with an identity rotation.
void TSShapeInstance::handleAnimatedScale(TSThread* th, S32 a, S32 b, TSIntegerSet& scaleBeenSet)
{
   const TSShape::Sequence& seq = th->getSequence();
   const ScaleKind seqKind = scaleKind(seq.flags);
   if (seqKind == NoScaleKind)
      return;
   const ScaleKind kind = shapeScaleKind(mShape);
   S32 j = 0;
   for (U32 n = seq.scaleMatters.start(); n < (U32)b; seq.scaleMatters.next(n), j++)
   {
      if ((S32)n < a || scaleBeenSet.test(n))
         continue;
      const TSScale s = sequenceScale(mShape, seq, seqKind, th, j);
      // Narrowing to one factor, or dropping the rotation, loses nothing as long as the shape's
      // flags cover the kinds its sequences use.
      if (kind == UniformKind)
         smNodeCurrentUniformScales[n] = s.scale.x;
      else if (kind == AlignedKind)
         smNodeCurrentAlignedScales[n] = s.scale;
      else
         smNodeCurrentArbitraryScales[n] = s;
      scaleBeenSet.set(n);
      smScaleThreads[n] = th;
   }
}

// Moves each node in transition from the captured reference pose toward the pose the threads just
// gave, by the controlling thread's transition position. Rotation, translation and scale are
// decided separately, so different threads may control them on one node.
void TSShapeInstance::handleTransitionNodes(S32 a, S32 b)
{
   // The transition thread that decides a node: the one that set it when it
   // is in transition, else the first whose old or new set holds it.
   auto controller = [&](TSThread* th, U32 n, TSIntegerSet TSThread::TransitionData::*oldSet,
                         TSIntegerSet TSShape::Sequence::*newSet) -> TSThread* {
      if (th && th->transitionData.inTransition)
         return th;
      // Needed for nodes that only the old sequence moved: no thread sets them now, yet they must
      // still pass from the reference to their default instead of jumping.
      for (TSThread* t : mTransitionThreads)
         if ((t->transitionData.*oldSet).test(n) || (t->getSequence().*newSet).test(n))
            return t;
      return nullptr;
   };

   // The reference arrays may be shorter than the node list, so nodes without a captured value are
   // left as they are.
   const U32 end = std::min((U32)b, (U32)mNodeReferenceRotations.size());
   for (U32 n = mTransitionRotationNodes.start(); n < end; mTransitionRotationNodes.next(n))
   {
      if ((S32)n < a)
         continue;
      const TSThread* th = controller(smRotationThreads[n], n, &TSThread::TransitionData::oldRotationNodes,
                                      &TSShape::Sequence::rotationMatters);
      if (!th)
         continue;
      const QuatF reference = mNodeReferenceRotations[n].getQuatF();
      // Copied first, because the result is written to the element it is read from.
      const QuatF current = smNodeCurrentRotations[n];
      TSTransform::interpolate(reference, current, th->transitionData.pos, &smNodeCurrentRotations[n]);
   }

   const U32 endT = std::min((U32)b, (U32)mNodeReferenceTranslations.size());
   for (U32 n = mTransitionTranslationNodes.start(); n < endT; mTransitionTranslationNodes.next(n))
   {
      if ((S32)n < a)
         continue;
      const TSThread* th = controller(smTranslationThreads[n], n, &TSThread::TransitionData::oldTranslationNodes,
                                      &TSShape::Sequence::translationMatters);
      if (!th)
         continue;
      const Point3F current = smNodeCurrentTranslations[n];
      TSTransform::interpolate(mNodeReferenceTranslations[n], current, th->transitionData.pos,
                               &smNodeCurrentTranslations[n]);
   }

   // animateNodes applies no scale in this state, so blending it would have no effect.
   if (!mScaleCurrentlyAnimated)
      return;
   const ScaleKind kind = shapeScaleKind(mShape);
   // Bounded by the factor array alone, although the uniform and rotation arrays are read with the
   // same n; they must be at least as long.
   const U32 endS = std::min((U32)b, (U32)mNodeReferenceScaleFactors.size());
   for (U32 n = mTransitionScaleNodes.start(); n < endS; mTransitionScaleNodes.next(n))
   {
      if ((S32)n < a)
         continue;
      const TSThread* th = controller(smScaleThreads[n], n, &TSThread::TransitionData::oldScaleNodes,
                                      &TSShape::Sequence::scaleMatters);
      if (!th)
         continue;
      const F32 t = th->transitionData.pos;
      if (kind == UniformKind)
         smNodeCurrentUniformScales[n] =
            TSTransform::interpolate(mNodeReferenceUniformScales[n], smNodeCurrentUniformScales[n], t);
      else if (kind == AlignedKind)
      {
         const Point3F current = smNodeCurrentAlignedScales[n];
         TSTransform::interpolate(mNodeReferenceScaleFactors[n], current, t, &smNodeCurrentAlignedScales[n]);
      }
      else
      {
         TSScale reference;
         reference.rotate = mNodeReferenceArbitraryScaleRots[n].getQuatF();
         reference.scale = mNodeReferenceScaleFactors[n];
         const TSScale current = smNodeCurrentArbitraryScales[n];
         TSTransform::interpolate(reference, current, t, &smNodeCurrentArbitraryScales[n]);
      }
   }
}

// Builds one matrix for each node from the sequence's keys and multiplies it onto the node's
// matrix, on top of whatever the earlier threads gave. Unlike the non-blend pass, an earlier
// thread does not shut out a later one: each blend adds to the last.
void TSShapeInstance::handleBlendSequence(TSThread* th, S32 a, S32 b)
{
   const TSShape* shape = mShape;
   const TSShape::Sequence& seq = th->getSequence();
   if (!hasKeys(seq))
      return;
   // The union of the three sets, so a node that only rotates is visited as well.
   TSIntegerSet nodes = seq.translationMatters;
   nodes.overlap(seq.rotationMatters);
   nodes.overlap(seq.scaleMatters);
   const ScaleKind seqKind = scaleKind(seq.flags);

   // One count for each part, since each part's keys are stored for its own members only. With
   // translation on node 2 and rotation on 2 and 5, node 5 reads rotation member 1.
   S32 jrot = 0, jtrans = 0, jscale = 0;
   for (U32 n = nodes.start(); n < (U32)b; nodes.next(n))
   {
      const bool rot = seq.rotationMatters.test(n);
      const bool trans = seq.translationMatters.test(n);
      const bool scale = seq.scaleMatters.test(n);
      if ((S32)n >= a)
      {
         // Starts as identity, so a part the sequence does not animate changes nothing.
         MatrixF mat(true);
         if (rot)
         {
            QuatF q;
            TSTransform::interpolate(shape->getRotation(seq, th->keyNum1, jrot),
                                     shape->getRotation(seq, th->keyNum2, jrot), th->keyPos, &q);
            q.setMatrix(&mat);
         }
         if (trans)
         {
            Point3F p;
            TSTransform::interpolate(shape->getTranslation(seq, th->keyNum1, jtrans),
                                     shape->getTranslation(seq, th->keyNum2, jtrans), th->keyPos, &p);
            mat.setColumn(3, p);
         }
         if (scale && seqKind != NoScaleKind)
         {
            // Read in the sequence's own kind (its table is the one filled).
            const TSScale s = sequenceScale(shape, seq, seqKind, th, jscale);
            if (seqKind == ArbitraryKind)
               TSTransform::applyScale(s, &mat);
            else
               TSTransform::applyScale(s.scale, &mat);
         }
         mNodeTransforms[n].mul(mat);
      }
      // Adds 1 where the part has this node and 0 elsewhere. Done for nodes below a too, or the
      // counts would fall out of step with the keys.
      jrot += rot;
      jtrans += trans;
      jscale += scale;
   }
}

//---------------------------------------------------------------- object state

namespace
{
enum ObjectStateKind : U32
{
   VisKind,
   FrameKind,
   MatFrameKind
};
}

// Does the work for visibility, frame and material frame; kind selects the sequence's set and the
// field written. As with nodes, the first thread in the list wins an object and the rest get
// defaults, but here blend threads take part like the others.
void TSShapeInstance::animateObjectState(S32 ss, U32 kind)
{
   const U32 objectCount = (U32)mMeshObjects.size();
   if (!objectCount)
      return;
   const TSShape* shape = mShape;
   const S32 a = shape->subShapeFirstObject[ss];
   const S32 b = a + shape->subShapeNumObjects[ss];
   auto matters = [kind](const TSShape::Sequence& seq) -> const TSIntegerSet& {
      return kind == VisKind ? seq.visMatters : kind == FrameKind ? seq.frameMatters : seq.matFrameMatters;
   };

   TSIntegerSet beenSet;
   beenSet.setAll(objectCount);
   for (TSThread* th : mThreadList)
      if (hasKeys(th->getSequence()))
         beenSet.takeAway(matters(th->getSequence()));

   for (S32 i = a; i < b; i++)
   {
      if (!beenSet.test(i))
         continue;
      const TSShape::ObjectState& state = shape->objectStates[i];
      MeshObjectInstance& obj = mMeshObjects[i];
      if (kind == VisKind)
         obj.visible = state.vis;
      else if (kind == FrameKind)
         obj.frame = state.frameIndex;
      else
         obj.matFrame = state.matFrameIndex;
   }

   const S32 stateCount = shape->objectStates.size();
   for (TSThread* th : mThreadList)
   {
      const TSShape::Sequence& seq = th->getSequence();
      if (!hasKeys(seq))
         continue;
      const TSIntegerSet& own = matters(seq);
      // Object states are stored once for each object that any of the three sets names, so j must
      // count the union even when only one kind is wanted. With frames on object 1 and visibility
      // on object 3, object 3 is member 1.
      TSIntegerSet all = seq.frameMatters;
      all.overlap(seq.matFrameMatters);
      all.overlap(seq.visMatters);
      S32 j = 0;
      for (U32 o = all.start(); o < (U32)b; all.next(o), j++)
      {
         if ((S32)o < a || beenSet.test(o) || !own.test(o))
            continue;
         // With baseObjectState 20, 10 keyframes, member 1 and key 4, the state is 20 + 10 + 4 =
         // 34.
         const S32 i1 = seq.baseObjectState + j * seq.numKeyframes + th->keyNum1;
         const S32 i2 = seq.baseObjectState + j * seq.numKeyframes + th->keyNum2;
         // The object is not marked as set, so a later thread may still provide a value; otherwise
         // it keeps the one it had.
         if (i1 < 0 || i2 < 0 || i1 >= stateCount || i2 >= stateCount)
            continue;
         const TSShape::ObjectState& s1 = shape->objectStates[i1];
         const TSShape::ObjectState& s2 = shape->objectStates[i2];
         MeshObjectInstance& obj = mMeshObjects[o];
         // Only visibility is blended. Frames are indexes, so the nearer key is taken, the second
         // from a keyPos of 0.5 on.
         if (kind == VisKind)
         {
            const F32 v1 = s1.vis, v2 = s2.vis;
            // A full switch between shown and hidden jumps halfway instead of fading: from 1 to 0,
            // keyPos 0.4 gives 1 and 0.6 gives 0. From 0.2 to 0.8 the square is 0.36, so the value
            // is blended and is 0.5 at the middle.
            if ((v1 - v2) * (v1 - v2) > 0.99f)
               obj.visible = th->keyPos < 0.5f ? v1 : v2;
            else
               obj.visible = v1 * (1.0f - th->keyPos) + v2 * th->keyPos;
         }
         else if (kind == FrameKind)
            obj.frame = th->keyPos < 0.5f ? s1.frameIndex : s2.frameIndex;
         else
            obj.matFrame = th->keyPos < 0.5f ? s1.matFrameIndex : s2.matFrameIndex;
         beenSet.set(o);
      }
   }
}

void TSShapeInstance::animateVisibility(S32 ss)
{
   animateObjectState(ss, VisKind);
}

void TSShapeInstance::animateFrame(S32 ss)
{
   animateObjectState(ss, FrameKind);
}

void TSShapeInstance::animateMatFrame(S32 ss)
{
   animateObjectState(ss, MatFrameKind);
}

void TSShapeInstance::animateIfls()
{
   const TSShape* shape = mShape;
   const S32 offTimeCount = (S32)shape->iflFrameOffTimes.size();
   for (U32 i = 0; i < mIflMaterialInstances.size(); i++)
   {
      IflMaterialInstance& inst = mIflMaterialInstances[i];
      // Stands when no thread's sequence drives this material.
      inst.frame = 0;
      for (TSThread* th : mThreadList)
      {
         const TSShape::Sequence& seq = th->getSequence();
         if (!seq.iflMatters.test(i))
            continue;
         const TSShape::IflMaterial& ifl = *inst.iflMaterial;
         const S32 first = ifl.firstFrameOffTimeIndex;
         S32 n = ifl.numFrames;
         // A frame range outside the off-time table counts as no frames, which leads to frame 0
         // below.
         if (first < 0 || n < 0 || first + n > offTimeCount)
            n = 0;
         // pos is a fraction of the sequence, so duration turns it into time, counted from
         // toolBegin.
         F32 t = seq.toolBegin + th->pos * seq.duration;
         // Off times run on from the start of the list, each one the end of its frame, so the last
         // is the length of a full round.
         const F32 last = n > 0 ? shape->iflFrameOffTimes[first + n - 1] : 0.0f;
         // Brings the time into one round. With off times 0.5, 1.0 and 1.5, a time of 3.7 loses
         // two rounds and becomes 0.7, which falls in frame 1. The test for a positive length also
         // keeps the division from dividing by zero.
         if (last > 0.0f && last < t)
            t -= last * std::floor(t / last);
         // The last frame is the fallback, so the loop tests only those before it. A time equal to
         // an off time still belongs to the earlier frame.
         S32 frame = n > 0 ? n - 1 : 0;
         for (S32 k = 0; k < n - 1; k++)
            if (t <= shape->iflFrameOffTimes[first + k])
            {
               frame = k;
               break;
            }
         inst.frame = frame;
         // The first thread in the list that drives the material decides; the others are ignored.
         break;
      }
   }
   // The frames belong to the whole instance, not to one subshape, so the mark is cleared through
   // clearDirty and not in a single mDirtyFlags entry.
   clearDirty(IflDirty);
}
