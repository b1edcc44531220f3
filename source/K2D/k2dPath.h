#ifndef _KORVANE_K2DPATH_H_
#define _KORVANE_K2DPATH_H_

// A node path: a scene object holding a closed ring of nodes that moves
// other scene objects of its scene along the ring in the pre-integration
// pass of every tick. Each attached object has its own speed, direction,
// start and end node, follow mode at the end node (wrap, reverse, restart),
// loop count, orientation switch and rotation offset. Paths move objects by
// velocity toward the next node (LINEAR), along cubic curves by the
// distance travelled (BEZIER, CATMULL) or through a script callback
// (CUSTOM), report arrivals to script, keep their nodes and attachments in
// scenes written as script text, and draw in the bounding-box debug mode.

#include "K2D/k2dSceneObject.h"
#include "console/simObjectPtr.h"

#include <memory>
#include <vector>

class k2dPath : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   enum ePathType : S32
   {
      LINEAR = 0,
      BEZIER = 1,
      CATMULL = 2,
      CUSTOM = 3
   };
   enum ePathMode : S32
   {
      WRAP = 0,
      REVERSE = 1,
      RESTART = 2
   };

   struct PathNode
   {
      k2dVector mPosition;
      F32 mRotation;
      F32 mWeight;
      F32 mBezierLength;    ///< of the segment from this node to the next
      F32 mCatmullLength;
   };

   /// One attached object (owned by the path).
   struct PathedObject
   {
      k2dPath* mPath = nullptr;
      SimObjectPtr<k2dSceneObject> mObject;
      S32 mSourceNode = 0;
      S32 mDestinationNode = 0;
      S32 mStartNode = 0;
      S32 mEndNode = 0;   ///< -1 stands for the last node
      F32 mSpeed = 10.0f;
      S32 mDirection = 1;
      S32 mCurrentDirection = 1;
      bool mOrient = true;
      S32 mLoopCounter = 0;
      S32 mLoops = 0;
      F32 mTravelled = 0.0f;
      ePathMode mFollowMode = WRAP;
      F32 mRotationOffset = 0.0f;
      S32 mObjectId = 0;

      /// Places the object on the node (and turns it to the node's rotation
      /// when it orients).
      void sendToNode(S32 node);
      /// Back to the start node with the configured direction.
      void resetObject();
      void setStartNode(S32 node);
      void setEndNode(S32 node);
   };

   static ePathType getFollowMethod(const char* label);
   static ePathMode getPathMode(const char* label);
   static const char* getPathTypeDescription(S32 type);
   static const char* getPathModeDescription(S32 mode);

   k2dPath();
   ~k2dPath() override;
   DECLARE_CONOBJECT(k2dPath);
   static void initPersistFields();

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   void writeFields(Stream& stream, U32 tabStop) override;
   void readFieldsPostLoad() override;
   /// Moves the nodes with the path.
   void setPosition(const k2dVector& position) override;
   /// At least 4 on each axis; the nodes scale about the path's position.
   void setSize(const k2dVector& size) override;
   void preIntegrate(F32 sceneTime, F32 elapsedTime) override;
   void renderObject(const RectF& view, const RectF& clip) override;

   //------------------------------------------------------------ path settings
   void setPathType(ePathType type) { mPathType = type; }
   ePathType getPathType() const { return mPathType; }

   //------------------------------------------------------------ attached objects
   void attachObject(k2dSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                     ePathMode followMode, S32 loops, bool sendToStart);
   void detachObject(k2dSceneObject* object);
   /// Detaches every object and removes every node.
   void clear();
   U32 getAttachedObjectCount() const { return (U32)mObjects.size(); }
   k2dSceneObject* getAttachedObject(U32 index) const;
   /// The object's record, or null when it is not attached.
   PathedObject* findObject(const k2dSceneObject* object) const;

   void setSpeed(k2dSceneObject* object, F32 speed, bool reset);
   void setDirection(k2dSceneObject* object, S32 direction, bool reset);
   void setOrient(k2dSceneObject* object, bool orient, bool reset);
   void setRotationOffset(k2dSceneObject* object, F32 offset, bool reset);
   void setFollowMode(k2dSceneObject* object, ePathMode mode, bool reset);
   void setLoops(k2dSceneObject* object, S32 loops, bool reset);
   void setStartNode(k2dSceneObject* object, S32 node);
   void setEndNode(k2dSceneObject* object, S32 node);

   //------------------------------------------------------------ nodes
   /// Inserts before location (appends for a location outside the list);
   /// returns the node count.
   S32 addNode(const k2dVector& position, F32 rotation, F32 weight, S32 location);
   S32 removeNode(S32 index);
   /// The first node with exactly these values, or -1.
   S32 findNode(const k2dVector& position, F32 rotation, F32 weight) const;
   /// The node at the index (node 0 outside the list; a zero node for a
   /// path without nodes).
   PathNode getNode(S32 index) const;
   U32 getNodeCount() const { return (U32)mNodes.size(); }
   /// The last node for -1.
   S32 resolveNode(S32 node) const { return node == -1 ? (S32)mNodes.size() - 1 : node; }

   /// A point of segment `from` -> next at t, by the curve the path type uses
   /// (s is the handle side of the segment's start node).
   k2dVector bezierPoint(S32 from, S32 to, S32 side, S32 sideTo, F32 t) const;
   k2dVector catmullPoint(S32 before, S32 from, S32 to, S32 after, F32 t) const;
   F32 calculateBezierLength(S32 index) const;
   F32 calculateCatmullLength(S32 index) const;

private:
   /// The node alone, lengths and size left as they are.
   void insertNode(const k2dVector& position, F32 rotation, F32 weight, S32 location);
   void checkObjectNodes();
   void updateSize();
   void recalculateLengths();
   /// Keeps a record's node indices inside the node list.
   void keepInRange(PathedObject& record) const;
   /// Moves one record's object for this tick; false when the path itself
   /// is gone.
   bool updateObject(S32 objectId, F32 elapsedTime);
   PathedObject* findObjectId(S32 objectId) const;
   void moveLinear(PathedObject& record, k2dSceneObject* object);
   void moveCurve(PathedObject& record, k2dSceneObject* object, F32 elapsedTime);
   void moveCustom(PathedObject& record);
   void releaseRecord(PathedObject& record);
   S32 wrapNode(S32 node) const;
   void renderPath();
   /// How many dynamic fields the path holds (bounds the counts read back).
   U32 countDynamicFields();

   ePathType mPathType;
   S32 mPathModeEnum;   ///< the "pathModeEnum" field: read by nothing
   bool mFinished;
   std::vector<std::unique_ptr<PathedObject>> mObjects;
   std::vector<PathNode> mNodes;
   std::vector<S32> mPassIds;
};

#endif
