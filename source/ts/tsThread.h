#ifndef _KORVANE_TSTHREAD_H_
#define _KORVANE_TSTHREAD_H_

// One animation thread of a shape instance: plays one sequence at its own
// position and speed, fires the sequence's triggers and can cross-fade
// into another sequence over a given time (a transition).

#include "ts/tsIntegerSet.h"
#include "ts/tsShape.h"

class TSShapeInstance;

class TSThread
{
public:
   struct TransitionData
   {
      bool inTransition = false;
      F32 duration = 0.0f;
      F32 pos = 0.0f;
      F32 direction = 1.0f;
      F32 targetScale = 1.0f;
      TSIntegerSet oldRotationNodes;
      TSIntegerSet oldTranslationNodes;
      TSIntegerSet oldScaleNodes;
      S32 oldSequence = 0;
      F32 oldPos = 0.0f;
   };
   struct Path
   {
      F32 start = 0.0f;
      F32 end = 0.0f;
      S32 loop = 0;
   };

   S32 priority;
   TSShapeInstance* mShapeInstance;
   /// Index of the sequence being played in the shape's sequence table.
   S32 sequence;
   F32 pos;
   F32 timeScale;
   S32 keyNum1;
   S32 keyNum2;
   F32 keyPos;
   TransitionData transitionData;
   Path path;
   bool makePath;

   explicit TSThread(TSShapeInstance* owner);

   const TSShape::Sequence& getSequence() const;
   S32 getSeqIndex() const { return sequence; }
   F32 getPos() const { return transitionData.inTransition ? transitionData.pos : pos; }
   bool isInTransition() const { return transitionData.inTransition; }
   F32 getTimeScale() const { return timeScale; }
   bool isBlend() const { return getSequence().testFlags(TSShape::Sequence::Blend); }

   void setSequence(S32 seq, F32 toPos);
   /// Takes the sequence without ending a transition (priority, make path,
   /// the position clamp of cyclic sequences and the keyframes).
   void selectSequence(S32 seq, F32 toPos);
   void transitionToSequence(S32 seq, F32 toPos, F32 duration, bool continuePlay);
   void selectKeyframes(F32 toPos);
   void advanceTime(F32 delta);
   void advancePos(F32 delta);
   void animateTriggers();
   void activateTriggers(F32 from, F32 to);

   /// The sort order: non-blend threads first, then higher priority.
   static bool before(const TSThread* a, const TSThread* b);
};

#endif
