#ifndef _KORVANE_K2DCONTACTGEOMETRY_H_
#define _KORVANE_K2DCONTACTGEOMETRY_H_

// Where two bodies touch, as the contact solver sees them: a manifold of at
// most two points, each with the gap (negative: the overlap) between the two
// surfaces along one normal, and the features (faces and corners) that make
// it, so that the same point is known again next tick.
//
// Unlike the swept tests (k2dCollisionDetection.cpp), nothing moves here: the
// bodies are taken where they stand, and surfaces closer than the skin asked
// for count. The arithmetic runs in double precision in a frame whose origin
// is the first body's position, so a contact comes out the same wherever the
// bodies stand and however far the other body's far corners reach (a long
// floor under a small crate).

#include "K2D/physics/k2dPhysics.h"

/// One point of a manifold.
struct k2dContactPoint
{
   k2dVector onA;      ///< on the first body's surface (world)
   k2dVector onB;      ///< on the second body's surface (world)
   F32 separation;     ///< the gap along the normal; negative when they overlap
   U32 id;             ///< the features that make the point
};

/// Where two bodies touch.
struct k2dContactManifold
{
   k2dVector normal;   ///< unit, from the second body toward the first
   U32 count = 0;      ///< 0, 1 or 2 points
   k2dContactPoint points[2];
};

/// Contact normals a body cannot give (each a unit vector pointing out of
/// it): the faces another fixed body hides (the side of a tile that has a
/// neighbour, the joint between two blocks whose tops line up).
struct k2dHiddenNormals
{
   enum { Capacity = 8 };
   U32 count = 0;
   k2dVector normals[Capacity];

   void add(const k2dVector& normal)
   {
      if (count < Capacity)
         normals[count++] = normal;
   }
   bool hides(const k2dVector& normal) const
   {
      for (U32 i = 0; i < count; ++i)
         if (k2dDot(normals[i], normal) > 0.9999f)
            return true;
      return false;
   }
};

/// Whether the body takes part in contacts of the solver: circles and
/// polygons do; a custom detection decides for itself in the sweeps.
bool k2dHasContactShape(const k2dPhysics& body);

/// The manifold of a (first) and b (second) where they stand, counting the
/// surfaces closer than `skin`; false (count 0) when none are. `hiddenB`
/// lists normals the second body cannot give. With preferB, a face of the
/// second body is taken as the reference when it separates nearly as well
/// as one of the first (its normal then is exactly that face's). With
/// `shiftA`, the first body is taken as moved by it.
bool k2dFindContact(const k2dPhysics& a, const k2dPhysics& b, F32 skin, k2dContactManifold& out,
                    const k2dHiddenNormals* hiddenB = nullptr, bool preferB = true,
                    const k2dVector* shiftA = nullptr);

/// Whether a point lies inside (or on) the body's shape.
bool k2dShapeContains(const k2dPhysics& body, const k2dVector& point);

/// Adds to `hidden` the outward normals of the body's faces that the
/// `others` cover: a face is hidden when points along it, just outside it,
/// all lie inside one or another of them.
void k2dFindHiddenFaces(const k2dPhysics& body, const k2dPhysics* const* others, U32 otherCount,
                        k2dHiddenNormals& hidden);

#endif
