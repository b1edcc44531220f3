// Animation threads of shape instances: keyframes, advancing, triggers,
// transitions and the pose they produce on the node matrices.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ts/instanceTestSupport.h"

using namespace InstanceTests;
using ShapeWriter::Shape;

namespace
{
typedef TSShape::Sequence Seq;

/// A shape read from the description and an instance of it (no materials).
struct Animated
{
   // The instance is built on a raw pointer to this shape, so the shape has to live longer. It is
   // declared first because members are destroyed in reverse order.
   std::unique_ptr<TSShape> shape;
   std::unique_ptr<TSShapeInstance> instance;

   // If the shape can't be read, the instance stays null and the operators below must not be used;
   // several tests therefore assert a.instance first.
   explicit Animated(const Shape& s)
   {
      shape = ShapeTests::readShape(s);
      if (shape)
         instance.reset(new TSShapeInstance(shape.get(), false));
   }
   ~Animated() { instance.reset(); }
   TSShapeInstance& operator*() { return *instance; }
   TSShapeInstance* operator->() { return instance.get(); }
};

// A sequence that moves no node and no object, for tests of timing alone. The duration stays at
// the default of SequenceSpec, under which 0.3 seconds move the position by 0.3.
SequenceSpec keysOnly(const char* name, S32 keys, U32 flags)
{
   SequenceSpec spec;
   spec.name = name;
   spec.keys = keys;
   spec.flags = flags;
   return spec;
}
}

TEST(ShapeThreads, KeyframesArePickedAsTheTableSays)
{
   Shape s = chain(1);
   const S32 cyclic = addSequence(s, keysOnly("cyclic", 4, Seq::Cyclic));
   const S32 once = addSequence(s, keysOnly("once", 4, 0));
   const S32 single = addSequence(s, keysOnly("single", 1, 0));
   Animated a(s);
   ASSERT_TRUE(a.instance);
   TSThread* th = a->addThread();
   ASSERT_NE(nullptr, th);

   // A cyclic sequence of four keys has four gaps, the last leading back to key 0: 0.9 * 4 = 3.6
   // gives keys 3 and 0 at 0.6. One that isn't cyclic has three: 0.5 * 3 = 1.5 gives keys 1 and 2
   // at 0.5, and position 1 rests on key 3.
   struct Case
   {
      S32 seq;
      F32 pos;
      S32 key1, key2;
      F32 keyPos;
      // The position the thread keeps. It differs from the requested one only for the cyclic
      // sequence at 1, which is held at 0.9999, and 0.9999 * 4 = 3.9996.
      F32 storedPos;
   } cases[] = {
      {cyclic, 0.9f, 3, 0, 0.6f, 0.9f},
      {cyclic, 1.0f, 3, 0, 0.9996f, 0.9999f},   // a cyclic sequence never stands at 1
      {cyclic, 0.0f, 0, 1, 0.0f, 0.0f},
      {once, 1.0f, 3, 3, 0.0f, 1.0f},
      {once, 0.5f, 1, 2, 0.5f, 0.5f},
      {single, 0.5f, 0, 0, 0.0f, 0.5f},   // no second key beyond the table
      {single, 1.0f, 0, 0, 0.0f, 1.0f},
   };
   for (const Case& c : cases)
   {
      // One thread serves all rows, so each call must replace everything the row before it left
      // behind.
      a->setSequence(th, c.seq, c.pos);
      EXPECT_EQ(c.key1, th->keyNum1) << c.seq << " at " << c.pos;
      EXPECT_EQ(c.key2, th->keyNum2) << c.seq << " at " << c.pos;
      EXPECT_NEAR(c.keyPos, th->keyPos, 1e-4f) << c.seq << " at " << c.pos;
      EXPECT_FLOAT_EQ(c.storedPos, th->pos) << c.seq << " at " << c.pos;
   }
}

TEST(ShapeThreads, AdvancingWrapsAndFiresTriggersOverThePath)
{
   Shape s = chain(1);
   // The low bits of a trigger's state word are a mask, while getTriggerState counts from 1: mask
   // 4 is trigger 3. Bit 0x40000000 is what makes trigger 1 switch off in reverse.
   SequenceSpec spec = keysOnly("walk", 4, Seq::Cyclic | Seq::MakePath);
   // Trigger 1 switches off when played backwards; triggers 2 and 3 do not.
   spec.triggers = {{0x80000000u | 0x40000000u | 1u, 0.1f}, {0x80000000u | 2u, 0.5f}, {0x80000000u | 4u, 0.95f}};
   const S32 walk = addSequence(s, spec);
   Animated a(s);
   TSThread* th = a->addThread();
   ASSERT_NE(nullptr, th);

   // 0.9 + 0.3 = 1.2 passes the end once, which leaves position 0.2 and a loop count of 1.
   a->setSequence(th, walk, 0.9f);
   a->advanceTime(0.3f, th);
   EXPECT_NEAR(0.2f, th->pos, 1e-5f);
   EXPECT_EQ(1, th->path.loop);
   // Over (0.9, 1) and (0, 0.2): the triggers at 0.95 and 0.1, not 0.5.
   EXPECT_TRUE(a->getTriggerState(1, false));
   // Passing false reads the state without clearing it, so the bits set by this step are still
   // there for the backward step.
   EXPECT_FALSE(a->getTriggerState(2, false));
   EXPECT_TRUE(a->getTriggerState(3, false));

   // setSequence puts the position at 0.5 but leaves the trigger bits alone.
   a->setSequence(th, walk, 0.5f);
   // 0.5 - 1.25 = -0.75 wraps once to 0.25. The path runs from 0.5 down to 0, then from 1 down to
   // 0.25.
   a->advanceTime(-1.25f, th);
   EXPECT_NEAR(0.25f, th->pos, 1e-5f);
   EXPECT_EQ(-1, th->path.loop);
   // Played backwards over 0.1: the inverting trigger clears its bit.
   EXPECT_FALSE(a->getTriggerState(1, false));
   // 0.95 was passed backwards too, but without the inverting bit the trigger stays on.
   EXPECT_TRUE(a->getTriggerState(3, false));
}

TEST(ShapeThreads, TriggerStatesReadAndClear)
{
   Shape s = chain(1);
   addSequence(s, keysOnly("idle", 2, 0));
   Animated a(s);
   // Takes a mask, not a number: 4 is bit 2, which is trigger 3.
   a->setTriggerStateBit(4, true);
   EXPECT_TRUE(a->getTriggerState(3, true));
   // The read before this one cleared the bit, so a trigger is reported once.
   EXPECT_FALSE(a->getTriggerState(3, true));
   a->setTriggerStateBit(0xFFFFFFFFu, true);
   // Valid numbers are 1 to 32. Both calls ask for clearing, so a badly formed mask would show in
   // the check of trigger 32.
   EXPECT_FALSE(a->getTriggerState(0, true));
   EXPECT_FALSE(a->getTriggerState(33, true));
   EXPECT_TRUE(a->getTriggerState(32, false)) << "out-of-range numbers clear nothing";
   a->setTriggerStateBit(0xFFFFFFFFu, false);
   EXPECT_FALSE(a->getTriggerState(32, false));
}

TEST(ShapeThreads, AShapeWithoutSequencesGetsNoThread)
{
   Animated a(chain(2));
   ASSERT_TRUE(a.instance);
   // With no sequence to play, addThread returns null and adds nothing to the count.
   EXPECT_EQ(nullptr, a->addThread());
   EXPECT_EQ(0u, a->threadCount());
   // Must accept the null that addThread has just returned.
   a->destroyThread(nullptr);
}

TEST(ShapeThreads, ATransitionPushedBelowZeroRestoresTheOldSequence)
{
   Shape s = chain(1);
   const S32 first = addSequence(s, keysOnly("first", 4, Seq::Cyclic));
   const S32 second = addSequence(s, keysOnly("second", 4, Seq::Cyclic));
   Animated a(s);
   TSThread* th = a->addThread();
   a->setSequence(th, first, 0.3f);
   // Starts the second sequence at 0.6, with a transition of 0.5 seconds that itself begins at
   // position 0.
   a->transitionToSequence(th, second, 0.6f, 0.5f, true);
   EXPECT_TRUE(th->isInTransition());
   EXPECT_EQ(second, th->getSeqIndex());
   // Time now runs backwards, so the first step already takes the transition below 0.
   a->setTimeScale(th, -1.0f);
   a->advanceTime(0.1f, th);
   EXPECT_FALSE(th->isInTransition());
   // The transition stood at 0 and used up none of the step, so the whole 0.1 goes to the old
   // sequence: 0.3 - 0.1 = 0.2. The 0.6 of the second sequence is dropped.
   EXPECT_EQ(first, th->getSeqIndex());
   // Back at 0.3, then moved on by what is left of the step.
   EXPECT_NEAR(0.2f, th->pos, 1e-5f);
   // The thread must also leave the instance's list of threads in transition, not just change its
   // own state.
   EXPECT_TRUE(a->mTransitionThreads.empty());
}

TEST(ShapeThreads, ZeroDurationsMoveNothingAndStayFinite)
{
   Shape s = chain(2);
   SequenceSpec still = keysOnly("still", 1, 0);
   // Turning a time step into a position step would divide by this zero; the position has to stay
   // at 0.5 instead of becoming infinite.
   still.duration = 0.0f;
   still.rotations = {{1, {rotZ(45)}}};
   const S32 stillSeq = addSequence(s, still);
   SequenceSpec turn = keysOnly("turn", 2, Seq::Cyclic);
   turn.rotations = {{1, {rotZ(0), rotZ(90)}}};
   const S32 turnSeq = addSequence(s, turn);
   Animated a(s);
   TSThread* th = a->addThread();

   a->setSequence(th, stillSeq, 0.5f);
   a->advanceTime(0.1f, th);
   EXPECT_FLOAT_EQ(0.5f, th->pos);
   EXPECT_EQ(0, th->keyNum1);
   EXPECT_EQ(0, th->keyNum2);
   a->animate();
   // A NaN or an infinity in the key position would spread into the node matrices, so each one is
   // looked at.
   for (const MatrixF& m : a->mNodeTransforms)
      EXPECT_TRUE(finite(m));

   // A transition of no length ends at the next advance; the new sequence
   // stays where it was put.
   a->transitionToSequence(th, turnSeq, 0.4f, 0.0f, true);
   a->advanceTime(1.0f / 60.0f, th);
   EXPECT_FALSE(th->isInTransition());
   EXPECT_EQ(turnSeq, th->getSeqIndex());
   // The 1/60 second that ended the transition isn't added to the new sequence, or the position
   // would be past 0.4.
   EXPECT_FLOAT_EQ(0.4f, th->pos);
   a->animate();
   for (const MatrixF& m : a->mNodeTransforms)
      EXPECT_TRUE(finite(m));
   EXPECT_TRUE(std::isfinite(th->keyPos));
}

TEST(ShapeThreads, VisibilitySnapsOrBlends)
{
   Shape s = chain(2);
   SequenceSpec spec = keysOnly("fade", 2, 0);
   // Object 0 jumps from hidden to fully visible, object 1 changes from 0.2 to 0.6. With two keys
   // and no cycle the key position equals the sequence position.
   spec.objects = {{0, true, false, false, {{0.0f, 0, 0}, {1.0f, 0, 0}}},
                   {1, true, false, false, {{0.2f, 0, 0}, {0.6f, 0, 0}}}};
   const S32 fade = addSequence(s, spec);
   Animated a(s);
   TSThread* th = a->addThread();
   a->setSequence(th, fade, 0.4f);
   a->animate();
   // The full jump isn't blended but takes the nearer key: 0 at position 0.4 and 1 at 0.6.
   EXPECT_FLOAT_EQ(0.0f, a->mMeshObjects[0].visible);
   // The smaller change is blended: 0.2 + 0.4 * (0.6 - 0.2) = 0.36.
   EXPECT_NEAR(0.36f, a->mMeshObjects[1].visible, 1e-6f);
   a->setSequence(th, fade, 0.6f);
   a->animate();
   EXPECT_FLOAT_EQ(1.0f, a->mMeshObjects[0].visible);
}

TEST(ShapeInstanceBuild, TheDefaultPoseIsTheProductOfTheDefaultTransforms)
{
   Animated a(chain(3));
   ASSERT_TRUE(a.instance);
   // No animate call comes before this: building the instance must already fill in the default
   // pose.
   ASSERT_EQ(3u, a->mNodeTransforms.size());
   // Each node of the chain hangs on the one before it, so a running product gives the transform
   // of every node.
   MatrixF world(true);
   for (S32 i = 0; i < 3; i++)
   {
      MatrixF local;
      TSTransform::setMatrix(a.shape->defaultRotations[i].getQuatF(), a.shape->defaultTranslations[i], &local);
      MatrixF next = world * local;
      world = next;
      EXPECT_TRUE(matricesNear(world, a->mNodeTransforms[i])) << "node " << i;
   }
   EXPECT_EQ(3u, a->mMeshObjects.size());
   for (S32 i = 0; i < 3; i++)
      EXPECT_EQ(i, a->mMeshObjects[i].nodeIndex);
}

TEST(ShapeThreads, TheHigherPriorityWinsAndBlendsMultiplyOnTop)
{
   Shape s = chain(1);
   SequenceSpec low = keysOnly("low", 2, 0);
   low.priority = 1;
   // Both keys are the same in all three sequences, so the result doesn't depend on the thread
   // position.
   low.rotations = {{0, {rotZ(90), rotZ(90)}}};
   SequenceSpec high = keysOnly("high", 2, 0);
   high.priority = 5;
   high.rotations = {{0, {rotZ(180), rotZ(180)}}};
   SequenceSpec blend = keysOnly("nudge", 2, Seq::Blend);
   // The highest priority of the three, yet it must not push out the rotation of "high": a blend
   // is added to the pose and doesn't replace it.
   blend.priority = 9;
   blend.translations = {{0, {Point3F(5, 0, 0), Point3F(5, 0, 0)}}};
   const S32 lowSeq = addSequence(s, low), highSeq = addSequence(s, high), blendSeq = addSequence(s, blend);
   Animated a(s);

   // Blend first, high last: the order comes from the sort, not the list.
   TSThread* tb = a->addThread();
   TSThread* tl = a->addThread();
   TSThread* th = a->addThread();
   a->setSequence(tb, blendSeq, 0);
   a->setSequence(tl, lowSeq, 0);
   a->setSequence(th, highSeq, 0);
   a->animate();

   // Rotation 180 about z, then the blend's (5, 0, 0) in the node's frame
   // on top of the default translation (1, 0, 0).
   const MatrixF& m = a->mNodeTransforms[0];
   EXPECT_NEAR(-1.0f, m(0, 0), 1e-3f);
   EXPECT_NEAR(-1.0f, m(1, 1), 1e-3f);
   // The half turn carries (5, 0, 0) to (-5, 0, 0), and 1 - 5 = -4.
   EXPECT_NEAR(1.0f - 5.0f, m(0, 3), 1e-3f);
   EXPECT_NEAR(0.0f, m(1, 3), 1e-3f);

   // Nothing calls setDirty after this, so destroyThread has to mark the pose dirty itself;
   // otherwise animate would keep the half turn.
   a->destroyThread(th);
   a->animate();
   EXPECT_NEAR(F32(M_PI) / 2.0f, angleZ(a->mNodeTransforms[0]), 1e-3f) << "the low priority thread shows once alone";
}

// A shape stores scale in the form of its most general sequence, so simpler sequences must be
// widened when played: a uniform 2 has to act as (2, 2, 2) in a shape of any kind.
TEST(ShapeThreads, EachScaleKindOnEachShapeKind)
{
   // Shapes take the most general kind among their sequences.
   struct Case
   {
      const char* shapeKind;
      U32 seqKinds;   // bits: 1 uniform, 2 aligned, 4 arbitrary (present in the shape)
      U32 play;       // the kind played
   } cases[] = {
      {"uniform", 1, 1},   {"aligned", 3, 1},   {"aligned", 3, 2},
      {"arbitrary", 7, 1}, {"arbitrary", 7, 2}, {"arbitrary", 7, 4},
   };
   for (const Case& c : cases)
   {
      Shape s = chain(2);
      // Stays -1 unless the kind played is among seqKinds, so each row of the table must include
      // its play bit there.
      S32 played = -1;
      for (U32 kind : {1u, 2u, 4u})
      {
         if (!(c.seqKinds & kind))
            continue;
         SequenceSpec spec = keysOnly("scale", 2, 0);
         if (kind == 1)
            spec.uniformScales = {{1, {2.0f, 2.0f}}};
         else if (kind == 2)
            spec.alignedScales = {{1, {Point3F(1, 2, 3), Point3F(1, 2, 3)}}};
         else
            spec.arbitraryScales = {{1, {Point3F(3, 2, 1), Point3F(3, 2, 1)}}};
         const S32 seq = addSequence(s, spec);
         if (kind == c.play)
            played = seq;
      }
      Animated a(s);
      TSThread* th = a->addThread();
      a->setSequence(th, played, 0.5f);
      a->animate();
      const MatrixF& m = a->mNodeTransforms[1];
      const Point3F expected = c.play == 1 ? Point3F(2, 2, 2) : c.play == 2 ? Point3F(1, 2, 3) : Point3F(3, 2, 1);
      EXPECT_NEAR(expected.x, columnScale(m, 0), 1e-3f) << c.shapeKind << " playing " << c.play;
      EXPECT_NEAR(expected.y, columnScale(m, 1), 1e-3f) << c.shapeKind << " playing " << c.play;
      EXPECT_NEAR(expected.z, columnScale(m, 2), 1e-3f) << c.shapeKind << " playing " << c.play;
      // The scale is keyed on node 1 only and must not leak into its parent.
      EXPECT_NEAR(1.0f, columnScale(a->mNodeTransforms[0], 0), 1e-4f) << "node 0 keeps the default scale";
   }
}

TEST(ShapeThreads, ATransitionBlendsFromTheCapturedPose)
{
   Shape s = chain(1);
   SequenceSpec from = keysOnly("from", 2, 0);
   from.rotations = {{0, {rotZ(0), rotZ(0)}}};
   from.translations = {{0, {Point3F(0, 0, 0), Point3F(0, 0, 0)}}};
   from.uniformScales = {{0, {1.0f, 1.0f}}};
   SequenceSpec to = keysOnly("to", 2, 0);
   to.rotations = {{0, {rotZ(90), rotZ(90)}}};
   to.translations = {{0, {Point3F(4, 0, 0), Point3F(4, 0, 0)}}};
   to.uniformScales = {{0, {3.0f, 3.0f}}};
   const S32 fromSeq = addSequence(s, from), toSeq = addSequence(s, to);
   Animated a(s);
   TSThread* th = a->addThread();
   a->setSequence(th, fromSeq, 0);
   a->animate();
   // A copy, because the next animate writes over the matrix in the instance.
   const MatrixF start = a->mNodeTransforms[0];

   // The transition takes 1 second and starts from the pose as it was last animated, not from the
   // keys of the old sequence.
   a->transitionToSequence(th, toSeq, 0, 1.0f, false);
   a->animate();
   EXPECT_TRUE(matricesNear(start, a->mNodeTransforms[0])) << "position 0 shows the captured pose";

   a->advanceTime(0.5f, th);
   a->animate();
   const MatrixF& half = a->mNodeTransforms[0];
   // Half of the second has passed, so each value is midway: translation from 0 to 4 gives 2,
   // scale from 1 to 3 gives 2.
   EXPECT_NEAR(2.0f, half(0, 3), 1e-3f);
   EXPECT_NEAR(2.0f, columnScale(half, 0), 1e-3f);
   // Halfway between 0 and 90 degrees.
   EXPECT_NEAR(F32(M_PI) / 4.0f, angleZ(half), 2e-3f);

   // 0.5 + 0.6 = 1.1 goes past the 1 second length, so the transition ends and the pose is purely
   // that of "to".
   a->advanceTime(0.6f, th);
   EXPECT_FALSE(th->isInTransition());
   a->animate();
   const MatrixF& end = a->mNodeTransforms[0];
   EXPECT_NEAR(4.0f, end(0, 3), 1e-3f);
   EXPECT_NEAR(3.0f, columnScale(end, 0), 1e-3f);
   EXPECT_NEAR(F32(M_PI) / 2.0f, angleZ(end), 2e-3f);
}

TEST(ShapeThreads, OnlyDirtySubshapesAreRecomputed)
{
   Shape s = chain(2);
   addSequence(s, keysOnly("idle", 2, 0));
   Animated a(s);
   TSThread* th = a->addThread();
   // Computes the pose once and clears the dirty state, without which the next checks would prove
   // nothing.
   a->animate();
   const MatrixF before = a->mNodeTransforms[0];

   // Changed behind the back of the instance, which isn't told. The new value shows up in a matrix
   // only if that matrix is computed again.
   a.shape->defaultTranslations[0] = Point3F(9, 9, 9);
   a->animate();
   EXPECT_TRUE(matricesNear(before, a->mNodeTransforms[0])) << "nothing was dirty";
   a->advanceTime(0.0f, th);
   a->animate();
   EXPECT_TRUE(matricesNear(before, a->mNodeTransforms[0])) << "a zero step dirties nothing";

   // Marking the transforms by hand is enough to make animate pick up the changed default.
   a->setDirty(TSShapeInstance::TransformDirty);
   a->animate();
   EXPECT_FLOAT_EQ(9.0f, a->mNodeTransforms[0](0, 3));
}

TEST(ShapeThreads, DestroyingTheInstanceDestroysItsThreads)
{
   Shape s = chain(1);
   addSequence(s, keysOnly("a", 2, Seq::Cyclic));
   addSequence(s, keysOnly("b", 2, Seq::Cyclic));
   Animated a(s);
   TSThread* t1 = a->addThread();
   // The returned pointer can be dropped because the instance owns its threads.
   a->addThread();
   // Leaves one thread in the middle of a transition, so that its transition state has to be
   // cleaned up along with it.
   a->transitionToSequence(t1, 1, 0.5f, 1.0f, true);
   EXPECT_EQ(2u, a->threadCount());
   a.instance.reset();   // ASan reports a thread left behind
}

TEST(ShapeThreads, MembersCountAcrossSubshapesAndOnlyTheDrawnOneIsAnimated)
{
   // Nodes 0 and 1 form subshape 0 (detail 0), node 2 alone subshape 1
   // (detail 1). The sequence turns nodes 0 and 2: member 1 is node 2.
   Shape s = chain(3);
   // Makes node 2 a root, since its subshape must not depend on a node of the other one.
   s.nodes[2].parentIndex = -1;
   // Subshape 0 starts at node 0 and object 0 with two of each, subshape 1 at node 2 and object 2
   // with one of each.
   s.subShapes = {{0, 0, 0, 2, 2, 0}, {2, 2, 0, 1, 1, 0}};
   s.details.push_back({nameIndex(s, "detail8"), 1, 0, 8.0f, -1, -1, 0});
   SequenceSpec spec = keysOnly("turn", 2, 0);
   // Keys are stored by rank among the members, not by node number. To find the track of node 2,
   // the member in subshape 0 must be counted although that subshape isn't animated.
   spec.rotations = {{0, {rotZ(45), rotZ(45)}}, {2, {rotZ(90), rotZ(90)}}};
   const S32 turn = addSequence(s, spec);
   Animated a(s);
   TSThread* th = a->addThread();
   a->setSequence(th, turn, 0.0f);

   // The argument is a detail level; level 1 draws subshape 1.
   a->animate(1);
   EXPECT_NEAR(F32(M_PI) / 2.0f, angleZ(a->mNodeTransforms[2]), 1e-3f) << "node 2 takes member 1";
   EXPECT_NEAR(0.0f, angleZ(a->mNodeTransforms[0]), 1e-3f) << "subshape 0 is still dirty, not animated";

   // Dirty state is kept for each subshape: animating level 1 must not have cleared that of
   // subshape 0, or node 0 would stay at angle 0.
   a->animate(0);
   EXPECT_NEAR(F32(M_PI) / 4.0f, angleZ(a->mNodeTransforms[0]), 1e-3f);
}
