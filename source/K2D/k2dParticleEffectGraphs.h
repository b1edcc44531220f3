#ifndef _KORVANE_K2DPARTICLEEFFECTGRAPHS_H_
#define _KORVANE_K2DPARTICLEEFFECTGRAPHS_H_

// The fifteen graphs of a particle effect, all evaluated at the effect's
// age: nine scales applied to its emitters' particles and the three
// emission pairs that emitters using the effect's emission take.

#include "K2D/k2dGraphField.h"

class k2dParticleEffectGraphs
{
public:
   enum : U32
   {
      GraphCount = 15
   };

   k2dGraphField_B mParticleLifeScale;
   k2dGraphField_B mQuantityScale;
   k2dGraphField_B mSizeXScale;
   k2dGraphField_B mSizeYScale;
   k2dGraphField_B mSpeedScale;
   k2dGraphField_B mSpinScale;
   k2dGraphField_B mFixedForceScale;
   k2dGraphField_B mRandomMotionScale;
   k2dGraphField_B mVisibilityScale;
   k2dGraphField_BV mEmissionForce;
   k2dGraphField_BV mEmissionAngle;
   k2dGraphField_BV mEmissionArc;

   /// Sets every graph's bounds and default (max time 1000).
   void initialise();

   /// The graph at a place of the selection order, or null past the end.
   k2dGraphField* getGraph(U32 index);
   /// The graph's selection name ("particlelife_scale" ...), or null.
   static const char* getGraphName(U32 index);
};

#endif
