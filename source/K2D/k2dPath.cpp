// Node paths: labels, attaching and detaching objects, node editing with
// the segment lengths, and the per-tick step that moves attached objects.

#include "K2D/k2dPath.h"

#include <cmath>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"

IMPLEMENT_CONOBJECT(k2dPath);

namespace
{
const EnumTable::Enums gPathTypeRows[] = {
   {k2dPath::LINEAR, "LINEAR"},
   {k2dPath::BEZIER, "BEZIER"},
   {k2dPath::CATMULL, "CATMULL"},
   {k2dPath::CUSTOM, "CUSTOM"},
};
const EnumTable::Enums gPathModeRows[] = {
   {k2dPath::WRAP, "WRAP"},
   {k2dPath::REVERSE, "REVERSE"},
   {k2dPath::RESTART, "RESTART"},
};

bool setPathTypeField(void* object, const char* data)
{
   static_cast<k2dPath*>(static_cast<SimObject*>(object))->setPathType(k2dPath::getFollowMethod(data));
   return false;
}

// The comparison ignores case, and an unknown label gives the fallback without a warning: for path
// types "bezier" finds BEZIER and "spline" ends as LINEAR.
template <class Rows> S32 findLabel(const Rows& rows, const char* label, S32 fallback)
{
   for (const EnumTable::Enums& row : rows)
      if (dStricmp(row.label, label) == 0)
         return row.index;
   return fallback;
}

template <class Rows> const char* findDescription(const Rows& rows, S32 value)
{
   for (const EnumTable::Enums& row : rows)
      if (row.index == value)
         return row.label;
   return "";
}
}

const EnumTable followMethodLookup(sizeof(gPathTypeRows) / sizeof(gPathTypeRows[0]), gPathTypeRows);
const EnumTable pathModeLookup(sizeof(gPathModeRows) / sizeof(gPathModeRows[0]), gPathModeRows);

k2dPath::ePathType k2dPath::getFollowMethod(const char* label)
{
   return (ePathType)findLabel(gPathTypeRows, label, LINEAR);
}

k2dPath::ePathMode k2dPath::getPathMode(const char* label)
{
   return (ePathMode)findLabel(gPathModeRows, label, WRAP);
}

const char* k2dPath::getPathTypeDescription(S32 type)
{
   return findDescription(gPathTypeRows, type);
}

const char* k2dPath::getPathModeDescription(S32 mode)
{
   return findDescription(gPathModeRows, mode);
}

k2dPath::k2dPath() : mPathType(LINEAR), mPathModeEnum(WRAP), mFinished(false) {}

k2dPath::~k2dPath()
{
   clear();
}

void k2dPath::initPersistFields()
{
   addProtectedField("pathType", TypeEnum, Offset(mPathType, k2dPath), &setPathTypeField, &defaultProtectedGetFn, 1,
                     &followMethodLookup);
   addField("pathModeEnum", TypeEnum, Offset(mPathModeEnum, k2dPath), 1, &pathModeLookup);
   Parent::initPersistFields();
}

void k2dPath::onRemove()
{
   // Done before the parent takes the path out; the destructor's clear() then finds both lists
   // empty.
   clear();
   Parent::onRemove();
}

//------------------------------------------------------------------ attached objects

void k2dPath::PathedObject::sendToNode(S32 node)
{
   k2dSceneObject* object = mObject;
   if (!object || mPath->mNodes.empty())
      return;
   node = mPath->resolveNode(node);
   if (node < 0 || node >= (S32)mPath->mNodes.size())
      node = 0;
   const PathNode& target = mPath->mNodes[node];
   object->setPosition(target.mPosition);
   if (mOrient)
      object->setRotation(target.mRotation);
}

void k2dPath::PathedObject::resetObject()
{
   sendToNode(mStartNode);
   mTravelled = 0.0f;
   mLoopCounter = 0;
   // Source and destination both become the start node. An object standing there with a speed
   // above 0 counts as arriving on its next tick, and that arrival picks the first real
   // destination.
   mSourceNode = mDestinationNode = mPath->mNodes.empty() ? 0 : mPath->resolveNode(mStartNode);
   mCurrentDirection = mDirection;
}

void k2dPath::PathedObject::setStartNode(S32 node)
{
   // Only existing indices are taken, so -1 is refused here too; the object is reset either way.
   if (node >= 0 && node < (S32)mPath->mNodes.size())
      mStartNode = node;
   resetObject();
}

void k2dPath::PathedObject::setEndNode(S32 node)
{
   if (node >= 0 && node < (S32)mPath->mNodes.size())
      mEndNode = node;
   resetObject();
}

void k2dPath::attachObject(k2dSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                           ePathMode followMode, S32 loops, bool sendToStart)
{
   const S32 count = (S32)mNodes.size();
   if (sendToStart && startNode >= 0 && startNode < count)
      object->setPosition(mNodes[startNode].mPosition);
   // Start is also end, so the first arrival already turns a REVERSE object round; negating
   // cancels that. Start 0, end 0, direction 1: stored as -1, the arrival makes the destination 0
   // - (-1) = 1 and the direction 1 again.
   if (startNode == endNode && followMode == REVERSE)
      direction = -direction;
   // An object follows one path at a time; a second attach stops here until the first path has
   // released the object.
   if (object->mAttachedPath)
      return;
   if (object == this)
   {
      Con::warnf("k2dPath::attachObject - Can't attach to self!");
      return;
   }
   object->mAttachedPath = this;
   object->setConstantForce(k2dVector(0.0f, 0.0f));
   object->setLinearVelocity(k2dVector(0.0f, 0.0f));
   // Asks to be told when the object is deleted, so that onDeleteNotify() can drop the record;
   // releaseRecord() takes the request back.
   deleteNotify(object);

   std::unique_ptr<PathedObject> record(new PathedObject);
   record->mPath = this;
   record->mObject = object;
   record->mSourceNode = record->mDestinationNode = record->mStartNode = startNode;
   record->mEndNode = endNode;
   record->mSpeed = speed;
   record->mDirection = record->mCurrentDirection = direction;
   record->mOrient = orient;
   record->mLoops = loops;
   record->mFollowMode = followMode;
   record->mObjectId = (S32)object->getId();
   // Nodes that do not exist are never read: a start outside the list is
   // the first node and an end outside it the last.
   if (count > 0)
      keepInRange(*record);
   mObjects.push_back(std::move(record));
}

// Start and end may stay -1, but source and destination index mNodes directly and must be real.
// With four nodes, start 7 becomes 0, end 9 becomes -1 and a destination of 4 becomes the resolved
// start.
void k2dPath::keepInRange(PathedObject& record) const
{
   const S32 count = (S32)mNodes.size();
   if (record.mStartNode < -1 || record.mStartNode >= count)
      record.mStartNode = 0;
   if (record.mEndNode < -1 || record.mEndNode >= count)
      record.mEndNode = -1;
   if (record.mSourceNode < 0 || record.mSourceNode >= count)
      record.mSourceNode = resolveNode(record.mStartNode);
   if (record.mDestinationNode < 0 || record.mDestinationNode >= count)
      record.mDestinationNode = resolveNode(record.mStartNode);
}

void k2dPath::releaseRecord(PathedObject& record)
{
   if (k2dSceneObject* object = record.mObject)
   {
      object->setLinearVelocity(k2dVector(0.0f, 0.0f));
      if (object->mAttachedPath == this)
         object->mAttachedPath = nullptr;
      clearNotify(object);
   }
}

void k2dPath::detachObject(k2dSceneObject* object)
{
   for (size_t i = 0; i < mObjects.size(); ++i)
      if (mObjects[i]->mObject == object)
      {
         releaseRecord(*mObjects[i]);
         mObjects.erase(mObjects.begin() + i);
         return;
      }
}

void k2dPath::clear()
{
   // Taken out first: nothing of the list is looked at again.
   std::vector<std::unique_ptr<PathedObject>> records;
   records.swap(mObjects);
   for (std::unique_ptr<PathedObject>& record : records)
      releaseRecord(*record);
   mNodes.clear();
}

// The object is on its way out, so its record is matched by id and, unlike in releaseRecord(),
// nothing is written to the object.
void k2dPath::onDeleteNotify(SimObject* object)
{
   const S32 id = (S32)object->getId();
   for (size_t i = 0; i < mObjects.size(); ++i)
      if (mObjects[i]->mObjectId == id)
      {
         // The last record takes the place of the one let go.
         mObjects[i] = std::move(mObjects.back());
         // This also works when the record is the last one: unique_ptr survives being moved onto
         // itself, and the record is then dropped here. Records change places, so an index for
         // getAttachedObject() does not stay with its object.
         mObjects.pop_back();
         break;
      }
   Parent::onDeleteNotify(object);
}

k2dSceneObject* k2dPath::getAttachedObject(U32 index) const
{
   return index < mObjects.size() ? (k2dSceneObject*)mObjects[index]->mObject : nullptr;
}

k2dPath::PathedObject* k2dPath::findObject(const k2dSceneObject* object) const
{
   // Without this test null would match a record whose object is gone.
   if (!object)
      return nullptr;
   for (const std::unique_ptr<PathedObject>& record : mObjects)
      if (record->mObject == object)
         return record.get();
   return nullptr;
}

k2dPath::PathedObject* k2dPath::findObjectId(S32 objectId) const
{
   for (const std::unique_ptr<PathedObject>& record : mObjects)
      if (record->mObjectId == objectId)
         return record.get();
   return nullptr;
}

namespace
{
// The value goes in first because resetObject() may read it: the current direction, for one, is
// copied from mDirection.
template <class Apply> void setAndReset(k2dPath::PathedObject* record, bool reset, Apply&& apply)
{
   if (!record)
      return;
   apply(*record);
   if (reset)
      record->resetObject();
}
}

void k2dPath::setSpeed(k2dSceneObject* object, F32 speed, bool reset)
{
   setAndReset(findObject(object), reset, [&](PathedObject& r) { r.mSpeed = speed; });
}

// Without a reset only the stored direction changes; the object keeps its mCurrentDirection until
// it is reset.
void k2dPath::setDirection(k2dSceneObject* object, S32 direction, bool reset)
{
   setAndReset(findObject(object), reset, [&](PathedObject& r) { r.mDirection = direction; });
}

void k2dPath::setOrient(k2dSceneObject* object, bool orient, bool reset)
{
   setAndReset(findObject(object), reset, [&](PathedObject& r) { r.mOrient = orient; });
}

void k2dPath::setRotationOffset(k2dSceneObject* object, F32 offset, bool reset)
{
   setAndReset(findObject(object), reset, [&](PathedObject& r) { r.mRotationOffset = offset; });
}

void k2dPath::setFollowMode(k2dSceneObject* object, ePathMode mode, bool reset)
{
   setAndReset(findObject(object), reset, [&](PathedObject& r) { r.mFollowMode = mode; });
}

// Zero or less means no limit. The laps already counted stay unless reset is set, so a limit of 2
// given after five laps finishes at the next arrival at the end node.
void k2dPath::setLoops(k2dSceneObject* object, S32 loops, bool reset)
{
   setAndReset(findObject(object), reset, [&](PathedObject& r) { r.mLoops = loops; });
}

void k2dPath::setStartNode(k2dSceneObject* object, S32 node)
{
   if (PathedObject* record = findObject(object))
      record->setStartNode(node);
}

void k2dPath::setEndNode(k2dSceneObject* object, S32 node)
{
   if (PathedObject* record = findObject(object))
      record->setEndNode(node);
}

//------------------------------------------------------------------ nodes

S32 k2dPath::wrapNode(S32 node) const
{
   const S32 count = (S32)mNodes.size();
   // In C++ the remainder keeps the sign, so count is added and the remainder taken again: with
   // five nodes, -1 gives 4 and 6 gives 1. An empty list gives 0 instead of a division by zero.
   return count ? ((node % count) + count) % count : 0;
}

S32 k2dPath::addNode(const k2dVector& position, F32 rotation, F32 weight, S32 location)
{
   insertNode(position, rotation, weight, location);
   // Every index after the new node moved, and with it the handle sides of
   // the Bezier segments: all lengths are taken again.
   recalculateLengths();
   updateSize();
   return (S32)mNodes.size();
}

// Takes no lengths and leaves the size alone; the caller must follow with recalculateLengths() and
// updateSize(). A location outside the list, such as -1, appends.
void k2dPath::insertNode(const k2dVector& position, F32 rotation, F32 weight, S32 location)
{
   const PathNode node = {position, rotation, weight, 0.0f, 0.0f};
   if (location >= 0 && location < (S32)mNodes.size())
      mNodes.insert(mNodes.begin() + location, node);
   else
      mNodes.push_back(node);
}

S32 k2dPath::removeNode(S32 index)
{
   if (index >= 0 && index < (S32)mNodes.size())
      mNodes.erase(mNodes.begin() + index);
   // Must come before the records are used again, as they may point past the shortened list. When
   // the last node went, this also detaches every object.
   checkObjectNodes();
   if (mNodes.empty())
      return 0;
   recalculateLengths();
   updateSize();
   return (S32)mNodes.size();
}

S32 k2dPath::findNode(const k2dVector& position, F32 rotation, F32 weight) const
{
   for (size_t i = 0; i < mNodes.size(); ++i)
   {
      const PathNode& node = mNodes[i];
      if (node.mPosition.x == position.x && node.mPosition.y == position.y && node.mRotation == rotation &&
          node.mWeight == weight)
         return (S32)i;
   }
   return -1;
}

k2dPath::PathNode k2dPath::getNode(S32 index) const
{
   if (mNodes.empty())
      return PathNode{k2dVector(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 0.0f};
   if (index < 0 || index >= (S32)mNodes.size())
      index = 0;
   return mNodes[index];
}

void k2dPath::checkObjectNodes()
{
   if (mNodes.empty())
   {
      Con::warnf("k2dPath has no nodes. Detaching all objects.");
      clear();
      return;
   }
   // After a removal from five nodes last is 3: a destination of 4 becomes 3, a start of 4 becomes
   // 0, and an end of -1 becomes 3.
   const S32 last = (S32)mNodes.size() - 1;
   for (std::unique_ptr<PathedObject>& record : mObjects)
   {
      if (record->mStartNode < 0 || record->mStartNode > last)
         record->mStartNode = 0;
      if (record->mEndNode < 0 || record->mEndNode > last)
         record->mEndNode = last;
      if (record->mSourceNode < 0 || record->mSourceNode > last)
         record->mSourceNode = last;
      if (record->mDestinationNode < 0 || record->mDestinationNode > last)
         record->mDestinationNode = last;
   }
}

void k2dPath::updateSize()
{
   if (mNodes.empty())
      return;
   k2dVector low = mNodes[0].mPosition, high = low;
   for (const PathNode& node : mNodes)
   {
      low.x = getMin(low.x, node.mPosition.x);
      low.y = getMin(low.y, node.mPosition.y);
      high.x = getMax(high.x, node.mPosition.x);
      high.y = getMax(high.y, node.mPosition.y);
   }
   // A lone node gets 10 by 10; otherwise no side goes below 4: nodes at (0, 0) and (20, 0) give
   // 20 by 4, centred at (10, 0).
   k2dVector size(10.0f, 10.0f);
   if (mNodes.size() > 1)
      size.set(getMax(high.x - low.x, 4.0f), getMax(high.y - low.y, 4.0f));
   // The parent's versions must be called: this class's own setSize() and setPosition() would
   // scale and move the nodes the box was just taken from.
   Parent::setSize(size);
   Parent::setPosition((low + high) * 0.5f);
   updateSpatialConfig(false);
}

void k2dPath::setSize(const k2dVector& size)
{
   // Checked before the nodes are scaled by it.
   if (!checkFinite("k2dSceneObject::setSize()", "size", size))
      return;
   const k2dVector old = mPhysics.getSize();
   const k2dVector raised(getMax(size.x, 4.0f), getMax(size.y, 4.0f));
   Parent::setSize(raised);
   const k2dVector centre = mPhysics.getPosition();
   // Nodes are scaled about the centre: widening from 10 to 20 around x = 0 moves a node from 3 to
   // 6. An old side of 0 leaves that axis unscaled.
   const F32 scaleX = old.x > 0.0f ? raised.x / old.x : 1.0f;
   const F32 scaleY = old.y > 0.0f ? raised.y / old.y : 1.0f;
   for (PathNode& node : mNodes)
      node.mPosition.set(centre.x + (node.mPosition.x - centre.x) * scaleX,
                         centre.y + (node.mPosition.y - centre.y) * scaleY);
   recalculateLengths();
}

void k2dPath::setPosition(const k2dVector& position)
{
   // Checked before the nodes are moved by it.
   if (!checkFinite("k2dSceneObject::setPosition()", "position", position))
      return;
   // Taken before the parent moves. The lengths need no update, as shifting every node by one
   // offset keeps the shape.
   const k2dVector offset = position - mPhysics.getPosition();
   Parent::setPosition(position);
   for (PathNode& node : mNodes)
      node.mPosition += offset;
}

//------------------------------------------------------------------ curves and lengths

k2dVector k2dPath::bezierPoint(S32 from, S32 to, S32 side, S32 sideTo, F32 t) const
{
   const PathNode& a = mNodes[from];
   const PathNode& b = mNodes[to];
   // The handle lies weight away from the node, a quarter turn to one side of its rotation: at
   // rotation 0, side 1 puts it at (0, weight) and side -1 at (0, -weight) from the node.
   const F32 a0 = mDegToRad(a.mRotation + 90.0f * (F32)side);
   const F32 a1 = mDegToRad(b.mRotation + 90.0f * (F32)sideTo);
   const k2dVector p0 = a.mPosition;
   const k2dVector p1 = p0 + k2dVector(mCos(a0), mSin(a0)) * a.mWeight;
   const k2dVector p3 = b.mPosition;
   const k2dVector p2 = p3 + k2dVector(mCos(a1), mSin(a1)) * b.mWeight;
   const F32 u = 1.0f - t;
   return p0 * (u * u * u) + p1 * (3.0f * t * u * u) + p2 * (3.0f * t * t * u) + p3 * (t * t * t);
}

k2dVector k2dPath::catmullPoint(S32 before, S32 from, S32 to, S32 after, F32 t) const
{
   const k2dVector& p0 = mNodes[before].mPosition;
   const k2dVector& p1 = mNodes[from].mPosition;
   const k2dVector& p2 = mNodes[to].mPosition;
   const k2dVector& p3 = mNodes[after].mPosition;
   const F32 t2 = t * t, t3 = t2 * t;
   // At t = 0 this gives p1 and at t = 1 p2; the outer two nodes only shape the bend.
   return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
          0.5f;
}

namespace
{
/// The length of a curve sampled at t = 0, 0.001, ... while t < 1.001.
template <class Curve> F32 sampledLength(const k2dVector& start, Curve&& curve)
{
   F32 length = 0.0f;
   k2dVector last = start;
   // The step is added up in floats and drifts, so the bound lies above 1 to let the end of the
   // curve in. One call takes about a thousand samples, which makes recalculateLengths() costly on
   // long paths.
   for (F32 t = 0.0f; t < 1.001f; t += 0.001f)
   {
      const k2dVector point = curve(t);
      length += (point - last).len();
      last = point;
   }
   return length;
}
}

F32 k2dPath::calculateBezierLength(S32 index) const
{
   const S32 count = (S32)mNodes.size();
   const S32 next = wrapNode(index + 1);
   // Sides alternate between even and odd nodes, so the curve arrives at a node on one handle and
   // leaves on the opposite one, without a corner.
   const S32 side = (index % 2 == 0) ? 1 : -1;
   // With an odd count the closing segment must switch sides. Of three nodes, node 2 leaves on
   // side 1, but node 0 leaves on side 1 as well, so it has to be entered on -1.
   const S32 sideTo = (next == 0 && count % 2 == 1) ? -side : side;
   return sampledLength(mNodes[index].mPosition,
                        [&](F32 t) { return bezierPoint(index, next, side, sideTo, t); });
}

F32 k2dPath::calculateCatmullLength(S32 index) const
{
   return sampledLength(mNodes[index].mPosition, [&](F32 t) {
      return catmullPoint(wrapNode(index - 1), index, wrapNode(index + 1), wrapNode(index + 2), t);
   });
}

void k2dPath::recalculateLengths()
{
   for (size_t i = 0; i < mNodes.size(); ++i)
   {
      mNodes[i].mBezierLength = calculateBezierLength((S32)i);
      mNodes[i].mCatmullLength = calculateCatmullLength((S32)i);
   }
}

//------------------------------------------------------------------ the tick

void k2dPath::preIntegrate(F32 sceneTime, F32 elapsedTime)
{
   Parent::preIntegrate(sceneTime, elapsedTime);
   if (mNodes.empty())
      return;
   // Callbacks may detach or delete objects of this path: the pass walks
   // the ids it started with and looks each record up afresh.
   std::vector<S32> ids;
   // Borrows the storage of the last pass. The list is local while callbacks run, so a nested call
   // cannot change it.
   ids.swap(mPassIds);
   ids.clear();
   for (const std::unique_ptr<PathedObject>& record : mObjects)
      ids.push_back(record->mObjectId);
   SimObjectPtr<k2dPath> self(this);
   // A false result or an empty self means the path is gone: no member, mPassIds included, may be
   // touched then.
   for (S32 id : ids)
      if (!updateObject(id, elapsedTime) || !self)
         return;
   mPassIds.swap(ids);
}

// False means the path itself was deleted by a callback; a missing object or an empty node list
// still gives true, so the pass goes on.
bool k2dPath::updateObject(S32 objectId, F32 elapsedTime)
{
   PathedObject* record = findObjectId(objectId);
   if (!record || !record->mObject || mNodes.empty())
      return true;
   keepInRange(*record);
   k2dSceneObject* object = record->mObject;
   const k2dVector position = object->getParentPhysics().getPosition();
   const S32 destination = record->mDestinationNode;
   bool finished = false;
   // Arrival is when the rest of the way, in a straight line, is shorter than this tick's travel:
   // speed 50 and 0.032 seconds give 1.6 units. At speed 0 nothing arrives.
   if ((mNodes[destination].mPosition - position).len() < elapsedTime * record->mSpeed)
   {
      record->mTravelled = 0.0f;
      const char* lap = "0";
      if (destination == resolveNode(record->mEndNode))
      {
         ++record->mLoopCounter;
         lap = "1";
         // A limit of 3 ends at the third arrival. Tested before the follow mode, so a finished
         // object gets no new destination.
         if (record->mLoops > 0 && record->mLoopCounter >= record->mLoops)
            finished = true;
         else if (record->mFollowMode == REVERSE)
         {
            record->mSourceNode = destination;
            // Going up and reaching 3 gives 3 - 1 = 2 as the next node and -1 as the direction.
            // The ends are swapped too, so the old start is the next end and each way counts as a
            // loop.
            record->mDestinationNode = destination - record->mCurrentDirection;
            record->mCurrentDirection = -record->mCurrentDirection;
            std::swap(record->mStartNode, record->mEndNode);
         }
         else if (record->mFollowMode == RESTART)
         {
            const S32 start = resolveNode(record->mStartNode);
            record->sendToNode(start);
            record->mSourceNode = start;
            record->mDestinationNode = start + record->mCurrentDirection;
         }
         else
         {
            record->mSourceNode = destination;
            // May be one past either end, also while the callback runs; it is wrapped further
            // down. With five nodes 4 + 1 = 5 becomes 0, and 0 - 1 = -1 becomes 4.
            record->mDestinationNode = destination + record->mCurrentDirection;
         }
      }
      else
      {
         record->mSourceNode = destination;
         record->mDestinationNode = destination + record->mCurrentDirection;
      }

      SimObjectPtr<k2dPath> self(this);
      char idText[16], nodeText[16];
      dSprintf(idText, sizeof(idText), "%d", objectId);
      if (finished)
      {
         dSprintf(nodeText, sizeof(nodeText), "%d", destination);
         // A finished object stays attached and can arrive again on later ticks; the callback is
         // not run again while mFinished is set.
         if (!mFinished)
            Con::executef(this, 3, "onPathFinished", idText, nodeText);
         if (!self)
            return false;
         mFinished = true;
      }
      else
      {
         mFinished = false;
         dSprintf(nodeText, sizeof(nodeText), "%d", record->mSourceNode);
         Con::executef(this, 4, "onReachNode", idText, nodeText, lap);
         if (!self)
            return false;
      }
      // The callback may have let the object go or changed the nodes.
      record = findObjectId(objectId);
      if (!record || !record->mObject || mNodes.empty())
         return true;
      const S32 count = (S32)mNodes.size();
      if (record->mDestinationNode >= count)
         record->mDestinationNode = 0;
      else if (record->mDestinationNode < 0)
         record->mDestinationNode = count - 1;
      keepInRange(*record);
      object = record->mObject;
      if (finished)
      {
         object->setLinearVelocity(k2dVector(0.0f, 0.0f));
         return true;
      }
   }

   switch (mPathType)
   {
      case LINEAR:
         moveLinear(*record, object);
         break;
      case BEZIER:
      case CATMULL:
         moveCurve(*record, object, elapsedTime);
         break;
      default:
      {
         SimObjectPtr<k2dPath> self(this);
         moveCustom(*record);
         // Reports whether the path outlived the script call.
         return (bool)self;
      }
   }
   return true;
}

namespace
{
/// The rotation that faces from `from` toward `to`.
F32 facing(const k2dVector& from, const k2dVector& to)
{
   return mRadToDeg(-mAtan(from.x - to.x, from.y - to.y));
}
}

void k2dPath::moveLinear(PathedObject& record, k2dSceneObject* object)
{
   const k2dVector position = object->getParentPhysics().getPosition();
   const k2dVector& target = mNodes[record.mDestinationNode].mPosition;
   k2dVector velocity = target - position;
   if (velocity.len() > 0.0f)
      velocity.normalise();
   object->setLinearVelocity(velocity * record.mSpeed);
   if (record.mOrient)
      object->setRotation(facing(position, target) - record.mRotationOffset);
}

void k2dPath::moveCurve(PathedObject& record, k2dSceneObject* object, F32 elapsedTime)
{
   const S32 source = record.mSourceNode;
   const S32 destination = record.mDestinationNode;
   const S32 direction = record.mCurrentDirection;
   // A segment's length is kept at the node it starts from when going up: between 2 and 3 it is
   // node 2's, which is the source on the way up and the destination on the way down.
   const PathNode& lengthNode = mNodes[direction == 1 ? source : destination];
   const F32 length = mPathType == BEZIER ? lengthNode.mBezierLength : lengthNode.mCatmullLength;
   // Having travelled 30 of a length of 120 gives t = 0.25; the clamp keeps a fast object from
   // running past the end of the segment.
   record.mTravelled += elapsedTime * record.mSpeed;
   // Coincident nodes make a segment of no length: it is over at once.
   const F32 t = length > 0.0f ? getMin(record.mTravelled / length, 1.0f) : 1.0f;

   k2dVector point;
   if (mPathType == BEZIER)
   {
      // With four nodes, going from 2 to 3 gives side 1 and going back from 3 to 2 gives 1 again,
      // so the same curve is followed both ways.
      const S32 side = (source % 2 == 0) ? direction : -direction;
      const S32 sideTo = (destination == 0 && mNodes.size() % 2 == 1) ? -side : side;
      point = bezierPoint(source, destination, side, sideTo, t);
   }
   else
      point = catmullPoint(wrapNode(source - direction), source, destination, wrapNode(destination + direction), t);

   // Read before the move. facing() is asked from the new point back to this one, and the half
   // turn added below makes that the direction of travel.
   const k2dVector previous = object->getParentPhysics().getPosition();
   object->setPosition(point);
   if (record.mOrient)
      object->setRotation(facing(point, previous) + 180.0f - record.mRotationOffset);
}

void k2dPath::moveCustom(PathedObject& record)
{
   // Positions of any size are formatted whole.
   char id[16], source[96], destination[96];
   dSprintf(id, sizeof(id), "%d", record.mObjectId);
   const k2dVector& a = mNodes[record.mSourceNode].mPosition;
   const k2dVector& b = mNodes[record.mDestinationNode].mPosition;
   // The widest F32 prints as 47 characters: a sign, 39 digits, the point and six decimals. Two of
   // them, the space and the closing zero fill the 96 exactly.
   dSprintf(source, sizeof(source), "%f %f", a.x, a.y);
   dSprintf(destination, sizeof(destination), "%f %f", b.x, b.y);
   // The script does the moving. It may drop the record or delete the path, so neither is used
   // after the call.
   Con::executef(this, 4, "onUpdatePath", id, source, destination);
}
