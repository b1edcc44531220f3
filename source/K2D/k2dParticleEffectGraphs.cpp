/*
 * Gives the graphs of a particle effect their names, ranges and defaults, and finds them by
 * position. One index ties everything together: a row of the table describes the graph that
 * getGraph returns for the same number. The effect's save, load and copy code walks that index
 * too, so initialise has to set the bounds before the graphs are used.
 */
#include "K2D/k2dParticleEffectGraphs.h"

namespace
{
struct GraphRow
{
   const char* name;
   F32 minValue, maxValue, defaultValue;
};

// The row order must match the array in getGraph: row 9, "emissionforce_base", belongs to
// mEmissionForce.mBase. Moving one without the other gives graphs the wrong name and limits.
const GraphRow gGraphRows[k2dParticleEffectGraphs::GraphCount] = {
   {"particlelife_scale", 0.0f, 100.0f, 1.0f},    {"quantity_scale", 0.0f, 100.0f, 1.0f},
   {"sizex_scale", 0.0f, 100.0f, 1.0f},           {"sizey_scale", 0.0f, 100.0f, 1.0f},
   {"speed_scale", 0.0f, 100.0f, 1.0f},           {"spin_scale", -100.0f, 100.0f, 1.0f},
   {"fixedforce_scale", -100.0f, 100.0f, 1.0f},   {"randommotion_scale", 0.0f, 100.0f, 1.0f},
   {"visibility_scale", 0.0f, 100.0f, 1.0f},      {"emissionforce_base", -1000.0f, 1000.0f, 5.0f},
   {"emissionforce_var", 0.0f, 2000.0f, 0.0f},    {"emissionangle_base", -3600.0f, 3600.0f, 0.0f},
   {"emissionangle_var", 0.0f, 720.0f, 0.0f},     {"emissionarc_base", 0.0f, 360.0f, 360.0f},
   {"emissionarc_var", 0.0f, 720.0f, 0.0f},
};
} // namespace

void k2dParticleEffectGraphs::initialise()
{
   for (U32 i = 0; i < GraphCount; ++i)
   {
      const GraphRow& row = gGraphRows[i];
      // The index stays below GraphCount, so getGraph cannot return null here.
      getGraph(i)->setValueBounds(1000.0f, row.minValue, row.maxValue, row.defaultValue);
   }
}

k2dGraphField* k2dParticleEffectGraphs::getGraph(U32 index)
{
   // Built on each call because the addresses belong to this particular object.
   k2dGraphField* const graphs[GraphCount] = {
      &mParticleLifeScale.mBase, &mQuantityScale.mBase,     &mSizeXScale.mBase,         &mSizeYScale.mBase,
      &mSpeedScale.mBase,        &mSpinScale.mBase,         &mFixedForceScale.mBase,    &mRandomMotionScale.mBase,
      &mVisibilityScale.mBase,   &mEmissionForce.mBase,     &mEmissionForce.mVariation, &mEmissionAngle.mBase,
      &mEmissionAngle.mVariation, &mEmissionArc.mBase,      &mEmissionArc.mVariation,
   };
   return index < GraphCount ? graphs[index] : nullptr;
}

const char* k2dParticleEffectGraphs::getGraphName(U32 index)
{
   return index < GraphCount ? gGraphRows[index].name : nullptr;
}
