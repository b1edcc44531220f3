// Vector shapes: construction, fields, colours, the polygon in unit
// coordinates and its scaled copy, copies and drawing.

#include "K2D/k2dShapeVector.h"

#include "K2D/k2dConsoleTypes.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

#include <cstdio>
#include <vector>

IMPLEMENT_CONOBJECT(k2dShapeVector);

using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

namespace
{
// The cast goes through SimObject first, so it is right only for a pointer that was a SimObject
// pointer before it became void.
inline k2dShapeVector* shape(void* object)
{
   return static_cast<k2dShapeVector*>(static_cast<SimObject*>(object));
}

bool setPolyListField(void* object, const char* data)
{
   // The point count is derived from the words: "0 0 1 0 1 1" has six words and gives three
   // points. An odd list of five gives two, and setPolyCustom then refuses it because five words
   // are not four.
   shape(object)->setPolyCustom(getStringElementCount(data) / 2, data);
   // The setter has already stored the value, so false tells the console not to write the field
   // itself.
   return false;
}

bool setLineColorField(void* object, const char* data)
{
   shape(object)->setLineColourString(data);
   return false;
}

bool setFillColorField(void* object, const char* data)
{
   shape(object)->setFillColourString(data);
   return false;
}

bool setFillModeField(void* object, const char* data)
{
   shape(object)->setFillMode(dAtob(data));
   return false;
}

/// "R G B [A]" into colour; false (nothing changed) with fewer than three words.
bool readColour(const char* text, ColorF& colour)
{
   const U32 count = getStringElementCount(text);
   if (count < 3)
      return false;
   // Alpha starts at 1 and is replaced only by a fourth word, so "1 0 0" gives opaque red. Words
   // after the fourth are ignored, and values are not clamped.
   F32 value[4] = {0.0f, 0.0f, 0.0f, 1.0f};
   for (U32 i = 0; i < 4 && i < count; ++i)
      value[i] = dAtof(k2dStringElements::getStringElement(text, i));
   colour = ColorF(value[0], value[1], value[2], value[3]);
   return true;
}
} // namespace

// A new shape has no points, so it draws nothing until a polygon is set. The outline is white, the
// fill grey and switched off.
k2dShapeVector::k2dShapeVector()
   : mLineColour(1.0f, 1.0f, 1.0f, 1.0f), mFillColour(0.5f, 0.5f, 0.5f, 1.0f), mFillMode(false),
     mPolygonScale(1.0f, 1.0f), mShapeSerialiseID(1), mShapeStreamHeaderID(k2dMakeStreamTag("2DSV"))
{
}

k2dShapeVector::~k2dShapeVector() = default;

void k2dShapeVector::initPersistFields()
{
   Parent::initPersistFields();
   // The offset points at the Point2F mirror of the basis, while writes go through setPolyCustom.
   // Reading the field is correct only as long as each change of the basis ends in onBasisChanged.
   addProtectedField("PolyList", TypePoint2FVector, Offset(mPolyListField, k2dShapeVector), &setPolyListField,
                     &defaultProtectedGetFn, "");
   addProtectedField("LineColor", TypeColorF, Offset(mLineColour, k2dShapeVector), &setLineColorField,
                     &defaultProtectedGetFn, "");
   addProtectedField("FillColor", TypeColorF, Offset(mFillColour, k2dShapeVector), &setFillColorField,
                     &defaultProtectedGetFn, "");
   addProtectedField("FillMode", TypeBool, Offset(mFillMode, k2dShapeVector), &setFillModeField,
                     &defaultProtectedGetFn, "");
}

bool k2dShapeVector::onAdd()
{
   return Parent::onAdd();
}

void k2dShapeVector::onRemove()
{
   Parent::onRemove();
}

//------------------------------------------------------------------ colours

void k2dShapeVector::setLineColourString(const char* text)
{
   if (!readColour(text, mLineColour))
      Con::warnf("k2dShapeVector::setLineColourString() - Invalid Number of Elements! (%s)", text);
}

void k2dShapeVector::setFillColourString(const char* text)
{
   if (!readColour(text, mFillColour))
      Con::warnf("k2dShapeVector::setFillColourString() - Invalid Number of Elements! (%s)", text);
}

//------------------------------------------------------------------ polygon

void k2dShapeVector::setPolyScale(const k2dVector& scale)
{
   // One bad axis refuses the whole vector, so width and height never change separately. Exactly 1
   // is allowed and exactly 0 is not.
   if (scale.x <= 0.0f || scale.y <= 0.0f)
   {
      Con::warnf("k2dShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '%f,%f'.", scale.x,
                 scale.y);
      return;
   }
   if (scale.x > 1.0f || scale.y > 1.0f)
   {
      Con::warnf("k2dShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '%f,%f'.", scale.x,
                 scale.y);
      return;
   }
   mPolygonScale = scale;
   // The local polygon has the scale multiplied into it, so it must be rebuilt or drawing would go
   // on with the old scale.
   generateLocalPoly();
}

void k2dShapeVector::setPolyPrimitive(U32 vertexCount)
{
   if (vertexCount == 0)
   {
      Con::warnf("k2dShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!");
      return;
   }
   mPolygonBasisList.clear();
   if (vertexCount == 1)
      mPolygonBasisList.push_back(k2dVector(0.0f, 0.0f));
   else if (vertexCount == 4)
   {
      // The square has its own case so that its corners reach the full unit extent. The circle
      // formula below would put them at about 0.707 on each axis.
      mPolygonBasisList.push_back(k2dVector(-1.0f, -1.0f));
      mPolygonBasisList.push_back(k2dVector(1.0f, -1.0f));
      mPolygonBasisList.push_back(k2dVector(1.0f, 1.0f));
      mPolygonBasisList.push_back(k2dVector(-1.0f, 1.0f));
   }
   else
   {
      // The angle accumulates in single precision, step by step.
      const F32 step = (F32)(M_2PI_F / (F32)vertexCount);
      // Starts half a step in, and the loop adds a whole step before the first point, so that
      // point lies at 3π/n. With three vertices the angles are π, 5π/3 and 7π/3, giving about (-1,
      // 0), (0.5, -0.866) and (0.5, 0.866).
      F32 angle = (F32)(M_PI_F / (F32)vertexCount);
      mPolygonBasisList.reserve(vertexCount);
      for (U32 i = 0; i < vertexCount; ++i)
      {
         angle += step;
         mPolygonBasisList.push_back(k2dVector(mCos(angle), mSin(angle)));
      }
   }
   onBasisChanged();
}

void k2dShapeVector::setPolyCustom(U32 count, const char* points)
{
   if (count == 0)
   {
      Con::warnf("k2dShapeVector::setPolyCustom() - Vertex count must be greater than zero!");
      return;
   }
   const U32 words = getStringElementCount(points);
   if (words != count * 2)
   {
      Con::warnf("k2dShapeVector::setPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!", (S32)words,
                 (S32)(count * 2));
      return;
   }
   // Points are gathered in a separate list, so a bad coordinate halfway through leaves the
   // current polygon whole.
   Vector<k2dVector> basis;
   basis.reserve(count);
   for (U32 i = 0; i < count; ++i)
   {
      // The index counts words, not points: point 2 starts at word 4.
      const k2dVector p = getStringElementVector(points, i * 2);
      // Not-a-number, which no comparison holds for, is out of range too.
      if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f))
      {
         Con::warnf("k2dShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    p.x, p.y);
         return;
      }
      basis.push_back(p);
   }
   mPolygonBasisList = basis;
   onBasisChanged();
}

const char* k2dShapeVector::getPoly()
{
   const U32 count = mPolygonBasisList.size();
   // A coordinate within -1 to +1 takes at most nine characters, as in "-0.12345 ", so a point
   // needs 18. The extra byte is for the terminator: a square asks for 73 bytes.
   const U32 size = 18 * count + 1;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 length = 0;
   for (U32 i = 0; i < count; ++i)
   {
      const k2dVector& p = mPolygonBasisList[i];
      // The full length the point needs (dSprintf would report the cut one).
      const S32 written = std::snprintf(buffer + length, size - length, "%0.5f %0.5f ", p.x, p.y);
      // snprintf returns the length it needed without the terminator, so a result equal to the
      // space left has already been cut and counts as a failure.
      if (written < 0 || (U32)written >= size - length)
      {
         // Only a point outside the unit square (read from a stream) is
         // wider than its share: the text stops at the buffer's end.
         Con::warnf("k2dShapeVector::getPoly() - Error writing to buffer!");
         buffer[size - 1] = 0;
         break;
      }
      length += (U32)written;
   }
   return buffer;
}

// Must follow each replacement of the basis. The field mirror and the local polygon are both
// derived from it and would otherwise keep the old points.
void k2dShapeVector::onBasisChanged()
{
   mPolyListField.setSize(mPolygonBasisList.size());
   for (U32 i = 0; i < mPolygonBasisList.size(); ++i)
      mPolyListField[i] = Point2F(mPolygonBasisList[i].x, mPolygonBasisList[i].y);
   generateLocalPoly();
}

void k2dShapeVector::generateLocalPoly()
{
   const U32 count = mPolygonBasisList.size();
   if (count == 0)
      return;
   const k2dVector& half = mPhysics.getHalfSize();
   // A flip is just a negative factor. With a half-width of 10, a polygon scale of 0.5 and flipX
   // on, sx is -5, so a basis x of 1 lands at -5. A single flip also reverses the winding of the
   // points.
   const F32 sx = half.x * mPolygonScale.x * (mFlipX ? -1.0f : 1.0f);
   const F32 sy = half.y * mPolygonScale.y * (mFlipY ? -1.0f : 1.0f);
   mPolygonLocalList.setSize(count);
   for (U32 i = 0; i < count; ++i)
      mPolygonLocalList[i] = k2dVector(sx * mPolygonBasisList[i].x, sy * mPolygonBasisList[i].y);
}

void k2dShapeVector::setSize(const k2dVector& size)
{
   // The base class goes first because generateLocalPoly reads the half-size from mPhysics; the
   // other way round it would scale by the old size.
   Parent::setSize(size);
   generateLocalPoly();
}

void k2dShapeVector::setFlip(bool flipX, bool flipY)
{
   // generateLocalPoly reads mFlipX and mFlipY, so the base class has to take the new flips before
   // the rebuild.
   Parent::setFlip(flipX, flipY);
   generateLocalPoly();
}

//------------------------------------------------------------------ copies

void k2dShapeVector::copyTo(SimObject* destination)
{
   Parent::copyTo(destination);
   if (!copyGoesOn(destination))
      return;
   // A destination of another class gets only what the base class copies, and copying onto itself
   // stops here.
   k2dShapeVector* object = dynamic_cast<k2dShapeVector*>(destination);
   if (!object || object == this)
      return;
   object->mFillMode = mFillMode;
   object->mFillColour = mFillColour;
   object->mLineColour = mLineColour;
   // Through the text form, so the copy's points keep five decimals.
   if (!mPolygonBasisList.empty())
      object->setPolyCustom(mPolygonBasisList.size(), getPoly());
}

//------------------------------------------------------------------ drawing

void k2dShapeVector::renderObject(const RectF& view, const RectF& clip)
{
   // With no points the method returns before it touches any GL state, and the base class's
   // renderObject is skipped as well.
   const U32 count = mPolygonLocalList.size();
   if (count == 0)
      return;

   glDisable(GL_TEXTURE_2D);
   glEnableClientState(GL_VERTEX_ARRAY);
   // With the colour array off, the current glColor4f colour applies to every vertex of a draw
   // call.
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);

   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPushMatrix();
   const k2dVector& position = mPhysics.getRenderTickPosition();
   glTranslatef(position.x, position.y, 0.0f);
   // GL applies the last transform first, so the points turn about the object's own origin and are
   // then moved to its position. The angle is in degrees.
   glRotatef(mPhysics.getRenderTickRotation(), 0.0f, 0.0f, 1.0f);
   setBlendOptions();

   const k2dVector* points = mPolygonLocalList.address();
   std::vector<F32> vertices;
   // One or two points enclose no area, and the test also keeps the unsigned count - 2 from
   // wrapping. A square gives triangles (0, 2, 1) and (0, 3, 2): 12 floats, 6 vertices. The fan
   // matches the outline when the whole polygon can be seen from point 0.
   if (mFillMode && count > 2)
   {
      // A fan from point 0: (0, i, i - 1) for each i.
      vertices.reserve((count - 2) * 6);
      for (U32 i = 2; i < count; ++i)
      {
         for (const k2dVector* p : {&points[0], &points[i], &points[i - 1]})
         {
            vertices.push_back(p->x);
            vertices.push_back(p->y);
         }
      }
      glColor4f(mFillColour.red, mFillColour.green, mFillColour.blue, mFillColour.alpha);
      // GL keeps this address rather than a copy, so the vector must not change or grow until
      // glDrawArrays has run.
      glVertexPointer(2, GL_FLOAT, 0, vertices.data());
      glDrawArrays(GL_TRIANGLES, 0, (GLsizei)((count - 2) * 3));
   }

   // The closed outline, one line per edge.
   vertices.clear();
   vertices.reserve(count * 4);
   // i runs up to count so that the modulo closes the loop: three points give the edges 0-1, 1-2
   // and 2-0, which is 12 floats. Two points give the same edge twice, and one point a line of no
   // length.
   for (U32 i = 1; i <= count; ++i)
   {
      const k2dVector& a = points[i - 1];
      const k2dVector& b = points[i % count];
      vertices.push_back(a.x);
      vertices.push_back(a.y);
      vertices.push_back(b.x);
      vertices.push_back(b.y);
   }
   glColor4f(mLineColour.red, mLineColour.green, mLineColour.blue, mLineColour.alpha);
   // The pointer is set again because the reserve above may have moved the storage: three filled
   // points used 6 floats and their outline needs 12.
   glVertexPointer(2, GL_FLOAT, 0, vertices.data());
   glDrawArrays(GL_LINES, 0, (GLsizei)(count * 2));

   // The current colour outlives this call, so it goes back to white to keep later drawing from
   // being tinted.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   // Balances the push above. The base class draws after it, without this object's translation and
   // rotation.
   iPhoneGLPopMatrix();
   Parent::renderObject(view, clip);
}
