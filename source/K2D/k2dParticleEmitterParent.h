#ifndef _KORVANE_K2DPARTICLEEMITTERPARENT_H_
#define _KORVANE_K2DPARTICLEEMITTERPARENT_H_

// What a particle emitter asks of the effect that owns it: the scene object
// that places it (position, rotations, corners, scene, collision settings),
// the effect's age and the effect's graphs. Particle effects implement it.

#include "platform/types.h"

class k2dSceneObject;
class k2dParticleEffectGraphs;

class k2dParticleEmitterParent
{
public:
   /// The effect as a scene object (the emitter holds it weakly).
   virtual k2dSceneObject* getEmitterParentObject() = 0;
   /// Seconds since the effect started playing.
   virtual F32 getEffectAge() const = 0;
   virtual k2dParticleEffectGraphs& getEffectGraphs() = 0;

protected:
   ~k2dParticleEmitterParent() = default;
};

#endif
