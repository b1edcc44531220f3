#ifndef _KORVANE_PATHASTAR2D_H_
#define _KORVANE_PATHASTAR2D_H_

// One path found on a path grid by an A* search between two world points.
// Its nodes run from the exact start point through the centres of the
// tiles on the way to the centre of the destination tile, in the tile
// layer's local frame, each with the direction of travel and the world
// length of the segment after it. The path can be thinned to its turning
// points and sampled at any distance along it, straight between nodes or
// on a Catmull-Rom curve through them.
//
// The search ends as soon as an expanded cell finds the destination among
// its neighbours; with the open list's tie rules (pathHeap2d.h) that fixes
// which of equally cheap tiles a path takes.

#include "K2D/aStar/pathGrid2d.h"
#include "K2D/aStar/pathHeap2d.h"
#include "K2D/k2dSceneObject.h"
#include "console/simObjectPtr.h"

#include <string>


class pathAStar2d : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   /// An open-list entry (tile position and f) or a path node (local
   /// position, direction, length to the next node).
   struct Node
   {
      k2dVector mPosition;
      F32 mCost;
      F32 mAngle;
      F32 mLength;
   };

   /// An open-list entry as the search keeps it: the tile (as its place in
   /// the grid's framed search copy, pathGrid2d::searchIndex) and its f.
   struct OpenEntry
   {
      U32 mCell;
      F32 mCost;
   };

   /// Smaller f above: 1, 0 or -1 (for nodes and open-list entries).
   struct compareNodesDescending
   {
      template <class Entry>
      S32 operator()(const Entry& a, const Entry& b) const
      {
         // Both tests as values, no branches: heap orders are unpredictable.
         return (S32)(a.mCost < b.mCost) - (S32)(b.mCost < a.mCost);
      }
   };

   enum : U32
   {
      OpenListReserve = 1025,
      DirectionCount = 8
   };

   struct Direction
   {
      S32 dx, dy;
   };
   static const Direction DIRTABLE[DirectionCount];
   static const F32 DISTTABLE[DirectionCount];
   /// For the diagonal directions 4 .. 7: offsets from the diagonal
   /// neighbour to the two cells it lies between.
   static const Direction CORNEROFFSET[4][2];

   pathAStar2d();
   pathAStar2d(pathGrid2d* grid, const k2dVector& start, const k2dVector& destination, bool noDiagonals);
   DECLARE_CONOBJECT(pathAStar2d);

   //------------------------------------------------------------ search
   bool calculate(const k2dVector& start, const k2dVector& destination, bool cutCorners, bool optimise);
   bool clear();
   void optimizePath();

   pathGrid2d* getGrid() const { return mGrid; }
   U32 getSteps() const { return mSteps; }
   F32 getDistance() const { return mDistance; }
   const Vector<Node>& getNodes() const { return mNodes; }
   bool getNoDiagonals() const { return mNoDiagonals; }

   //------------------------------------------------------------ sampling
   /// The node whose segment holds the distance, and how far along it
   /// (0 .. 1). False (warned) beyond the path's distance, or without nodes;
   /// a distance above the total by no more than float rounding (1e-4 of
   /// it) gives the last node.
   bool getCurrentNode(F32 distance, U32& index, F32& fraction) const;
   bool getLinearWorld(F32 distance, k2dVector& point) const;
   bool getSplineWorld(F32 distance, k2dVector& point) const;
   bool getLinearAngle(F32 distance, F32& angle) const;
   bool getSplineAngle(F32 distance, F32& angle) const;
   static void pointOnCurve(k2dVector& point, F32 t, const k2dVector& p0, const k2dVector& p1,
                            const k2dVector& p2, const k2dVector& p3);
   /// False for an index above steps or past the nodes.
   bool getNodeWorldCoords(U32 index, k2dVector& world) const;
   /// "%f %f" of every node but the last, space separated.
   std::string getPathCoordsList() const;
   /// Warns as the distance methods do; true for a distance they accept.
   bool checkDistance(F32 distance) const;

private:
   /// Beyond the total by more than float rounding.
   bool isBeyondEnd(F32 distance) const;

   k2dVector mStart, mDestination;
   U32 mSteps;
   F32 mDistance;
   SimObjectPtr<pathGrid2d> mGrid;
   Vector<Node> mNodes;
   Heap<OpenEntry, compareNodesDescending> mOpenList;
   bool mNoDiagonals;

   static F32 aStarHeuristic(S32 x, S32 y, S32 destX, S32 destY);
   /// False (with no nodes) when the debug markers' scripts took the grid.
   bool dumpPath(S32 destX, S32 destY, S32 startX, S32 startY, const k2dVector& start, bool optimise);
   void rebuildDebugNodes();
   k2dVector nodeWorld(U32 index) const;
   /// The point at a distance by one of the two rules (no checks).
   bool sampleWorld(F32 distance, bool spline, k2dVector& point) const;
   bool sampleAngle(F32 distance, bool spline, F32& angle) const;
};

#endif
