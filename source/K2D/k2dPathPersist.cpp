// Node paths in scenes written as script text, and their debug drawing.
//
// The nodes and the attachments travel as dynamic fields: "nodeCount" and
// "node<i>" ("x y rotation weight"), "objectCount" and "object<i>" (the
// attached object's "mountID" with its settings). The scene calls
// readFieldsPostLoad once every object of a loaded scene exists.

#include "K2D/k2dPath.h"

#include <cstdio>

#include "K2D/k2dSceneGraphBase.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"
#include "console/simFieldDictionary.h"
#include "platform/platformGL.h"

namespace
{
// Field names are interned in the string table, so the same name gives the same entry in the
// writer and the reader.
StringTableEntry field(const char* name)
{
   return StringTable->insert(name);
}

// Taking the array by reference keeps its size known to sizeof. The largest U32 has ten digits, so
// 16 bytes are enough. The result points into the caller's buffer and lasts until the next call
// with it.
const char* indexText(char (&buffer)[16], U32 index)
{
   dSprintf(buffer, sizeof(buffer), "%u", index);
   return buffer;
}
}

// The fields must be set before Parent::writeFields, which writes them out; the node fields are
// blanked only after it.
void k2dPath::writeFields(Stream& stream, U32 tabStop)
{
   char index[16];
   char value[512];
   dSprintf(value, sizeof(value), "%d", (S32)mNodes.size());
   setDataField(field("nodeCount"), nullptr, value);
   for (U32 i = 0; i < mNodes.size(); ++i)
   {
      const PathNode& node = mNodes[i];
      dSprintf(value, 128, "%f %f %f %f", node.mPosition.x, node.mPosition.y, node.mRotation, node.mWeight);
      setDataField(field("node"), indexText(index, i), value);
   }
   dSprintf(value, sizeof(value), "%d", (S32)mObjects.size());
   setDataField(field("objectCount"), nullptr, value);
   for (U32 i = 0; i < mObjects.size(); ++i)
   {
      const PathedObject& record = *mObjects[i];
      // The pointer is null once the object has been deleted. Such a record is skipped but still
      // counted in objectCount, so later entries keep their numbers: with the second of three
      // gone, object0 and object2 are written under a count of 3.
      k2dSceneObject* object = record.mObject;
      if (!object)
         continue;
      // The direction saved is the current one, so an object on its way back loads with that as
      // its direction. The order of the values must match the nine-value sscanf in
      // readFieldsPostLoad.
      dSprintf(value, sizeof(value), "%s %d %d %f %d %d %f %d %s", object->getDataField(field("mountID"), nullptr),
               record.mStartNode, record.mEndNode, record.mSpeed, record.mCurrentDirection, record.mOrient ? 1 : 0,
               record.mRotationOffset, record.mLoops, getPathModeDescription(record.mFollowMode));
      setDataField(field("object"), indexText(index, i), value);
   }

   Parent::writeFields(stream, tabStop);

   setDataField(field("nodeCount"), nullptr, "");
   for (U32 i = 0; i < mNodes.size(); ++i)
      setDataField(field("node"), indexText(index, i), "");
}

U32 k2dPath::countDynamicFields()
{
   U32 count = 0;
   if (SimFieldDictionary* dictionary = getFieldDictionary())
      for (SimFieldDictionaryIterator it(dictionary); *it; ++it)
         ++count;
   return count;
}

void k2dPath::readFieldsPostLoad()
{
   Parent::readFieldsPostLoad();
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
      return;
   // Entries past the fields the path holds cannot exist: the counts are
   // bounded by them, so a wild count costs nothing.
   const U32 present = countDynamicFields();
   // A path with three nodes and two attachments holds at least seven fields, so neither count can
   // be cut short, while a count of 1000000 shrinks to the number of fields present and a negative
   // one to 0.
   const S32 nodeCount = getMax(0, getMin(dAtoi(getDataField(field("nodeCount"), nullptr)), (S32)present));
   const S32 objectCount = getMax(0, getMin(dAtoi(getDataField(field("objectCount"), nullptr)), (S32)present));
   setDataField(field("nodeCount"), nullptr, "");
   setDataField(field("objectCount"), nullptr, "");

   // The nodes are appended first and measured once, not once per node.
   char index[16];
   const U32 before = getNodeCount();
   for (S32 i = 0; i < nodeCount; ++i)
   {
      F32 x = 0.0f, y = 0.0f, rotation = 0.0f, weight = 0.0f;
      const char* text = getDataField(field("node"), indexText(index, (U32)i));
      // An entry needs all four numbers, and one equal to an existing node in every value is
      // dropped, so entries repeating nodes already in the path don't double them.
      if (std::sscanf(text, "%f %f %f %f", &x, &y, &rotation, &weight) == 4 &&
          findNode(k2dVector(x, y), rotation, weight) < 0)
         insertNode(k2dVector(x, y), rotation, weight, -1);
      setDataField(field("node"), index, "");
   }
   if (getNodeCount() != before)
   {
      recalculateLengths();
      updateSize();
   }

   // Becomes null if the path is deleted while objects are being attached, which ends the loop
   // before the next entry is read from it.
   SimObjectPtr<k2dPath> self(this);
   for (S32 i = 0; i < objectCount && self; ++i)
   {
      // Copied: the text lives in the dictionary, which the attach may change.
      char text[512];
      dStrncpy(text, getDataField(field("object"), indexText(index, (U32)i)), sizeof(text) - 1);
      // A strncpy-style copy leaves no terminator when the text fills the space.
      text[sizeof(text) - 1] = 0;
      setDataField(field("object"), index, "");

      S32 mountId = 0, start = 0, end = 0, direction = 1, orient = 1, loops = 0;
      F32 speed = 0.0f, offset = 0.0f;
      char mode[16] = "";
      bool read;
      // Eight values mean an entry without a rotation offset, which then stays 0: "7 0 -1 10 1 1 0
      // WRAP". With nine, the offset stands before the loops: "7 0 -1 10 1 1 90 0 WRAP".
      if (k2dStringElements::getStringElementCount(text) == 8)
         read = std::sscanf(text, "%d %d %d %f %d %d %d %15s", &mountId, &start, &end, &speed, &direction, &orient,
                            &loops, mode) == 8;
      else
         read = std::sscanf(text, "%d %d %d %f %d %d %f %d %15s", &mountId, &start, &end, &speed, &direction,
                            &orient, &offset, &loops, mode) == 9;
      if (!read)
         continue;
      Vector<k2dSceneObject*> objects;
      scene->getSceneObjectList(objects);
      for (k2dSceneObject* object : objects)
      {
         if (dAtoi(object->getDataField(field("mountID"), nullptr)) != mountId)
            continue;
         attachObject(object, speed, direction, orient != 0, start, end, getPathMode(mode), loops, true);
         // attachObject takes no offset, so it can only be set once the record exists.
         setRotationOffset(object, offset, true);
         break;
      }
   }
}

//------------------------------------------------------------------ debug drawing

namespace
{
// The vector holds x and y in turn, hence half its size as the vertex count. GL reads the array
// during the draw call, so callers may clear and refill it afterwards.
void drawLines(const Vector<GLfloat>& vertices, GLenum mode)
{
   if (vertices.empty())
      return;
   glVertexPointer(2, GL_FLOAT, 0, vertices.address());
   glDrawArrays(mode, 0, (GLsizei)(vertices.size() / 2));
}
}

void k2dPath::renderObject(const RectF& view, const RectF& clip)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   // Either the scene's mask or the path's own can turn the drawing on; without a scene only the
   // path's own counts.
   if (((scene ? scene->getDebugMask() : 0) | mDebugMask) & 2)
      renderPath();
   Parent::renderObject(view, clip);
}

void k2dPath::renderPath()
{
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glColor4f(0.0f, 255.0f, 255.0f, 255.0f);
   // Arrays left enabled by earlier drawing would be read along with the vertices, so all but the
   // vertex array are turned off.
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnableClientState(GL_VERTEX_ARRAY);

   const S32 count = (S32)mNodes.size();
   Vector<GLfloat> vertices;
   auto add = [&](const k2dVector& point) {
      vertices.push_back(point.x);
      vertices.push_back(point.y);
   };
   // A CUSTOM path has no curve to show, so only its node squares are drawn.
   for (S32 i = 0; i < count && mPathType != CUSTOM; ++i)
   {
      const S32 next = wrapNode(i + 1);
      vertices.clear();
      if (mPathType == LINEAR)
      {
         add(mNodes[i].mPosition);
         add(mNodes[next].mPosition);
         drawLines(vertices, GL_LINES);
         continue;
      }
      const S32 side = (i % 2 == 0) ? 1 : -1;
      // Each node is entered on the side opposite to the one it is left on. Alternation does this
      // until an odd ring closes: with three nodes, segment 2 leaves on side 1 and must enter node
      // 0, which is left on side 1, on side -1.
      const S32 sideTo = (next == 0 && count % 2 == 1) ? -side : side;
      // 103 samples from t = 0 in steps of 0.01: 102 lines.
      F32 t = 0.0f;
      // The last t is about 1.02, so the strip reaches the next node despite rounding in the
      // repeated addition.
      for (U32 sample = 0; sample < 103; ++sample, t += 0.01f)
         add(mPathType == BEZIER ? bezierPoint(i, next, side, sideTo, t)
                                 : catmullPoint(wrapNode(i - 1), i, next, wrapNode(i + 2), t));
      drawLines(vertices, GL_LINE_STRIP);
   }

   const F32 h = 2.0f;
   for (const PathNode& node : mNodes)
   {
      // The corners run round the square, so a line loop draws its outline and not its diagonals.
      const k2dVector corners[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
      // Only BEZIER squares turn with the node's rotation; the others stay parallel to the axes.
      const k2dMatrix turn(mPathType == BEZIER ? node.mRotation : 0.0f);
      vertices.clear();
      for (const k2dVector& corner : corners)
         add(node.mPosition + corner * turn);
      drawLines(vertices, GL_LINE_LOOP);
   }
   // GL keeps the current colour between draws, so it is set back to white for whatever is drawn
   // next.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
