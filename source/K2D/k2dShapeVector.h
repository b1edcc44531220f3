#ifndef _KORVANE_K2DSHAPEVECTOR_H_
#define _KORVANE_K2DSHAPEVECTOR_H_

// A scene object that draws an untextured polygon: the interior filled in
// one colour (when fill mode is on) and the closed outline in another. The
// polygon is defined once in a unit square (-1 to +1 on each axis) and
// stretched over the object, so resizing or flipping the object reshapes
// the drawing. Its stream block "2DSV" follows the scene object's.

#include "K2D/k2dSceneObject.h"
#include "core/color.h"
#include "math/mPoint.h"

class k2dShapeVector : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   enum : U32
   {
      /// Version of the "2DSV" block.
      StreamVersion = 1,
      /// Bytes of the "2DSV" body before the points.
      StreamFixedBytes = 4 + 4 + 4 + 1 + 4 + 4,
      /// Bytes of one point in the "2DSV" body.
      StreamPointBytes = 8
   };

   //------------------------------------------------------------ data model
   ColorF mLineColour;
   ColorF mFillColour;
   bool mFillMode;
   k2dVector mPolygonScale;
   Vector<k2dVector> mPolygonBasisList;
   Vector<k2dVector> mPolygonLocalList;
   U32 mShapeSerialiseID;   ///< the id of the last save, as the scene object keeps its own
   U32 mShapeStreamHeaderID;
   /// The basis as the PolyList field shows it, kept with the basis (so
   /// copying fields from another shape reads that shape's points).
   Vector<Point2F> mPolyListField;

   k2dShapeVector();
   ~k2dShapeVector() override;

   DECLARE_CONOBJECT(k2dShapeVector);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void copyTo(SimObject* destination) override;
   void setFlip(bool flipX, bool flipY) override;
   void setSize(const k2dVector& size) override;
   void renderObject(const RectF& view, const RectF& clip) override;
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;

   //------------------------------------------------------------ colours and fill
   void setLineColour(const ColorF& colour) { mLineColour = colour; }
   void setFillColour(const ColorF& colour) { mFillColour = colour; }
   void setLineAlpha(F32 alpha) { mLineColour.alpha = alpha; }
   void setFillAlpha(F32 alpha) { mFillColour.alpha = alpha; }
   void setFillMode(bool mode) { mFillMode = mode; }
   /// "R G B [A]": three words give alpha 1; fewer than three warn.
   void setLineColourString(const char* text);
   void setFillColourString(const char* text);
   const ColorF& getLineColour() const { return mLineColour; }
   const ColorF& getFillColour() const { return mFillColour; }
   bool getFillMode() const { return mFillMode; }

   //------------------------------------------------------------ polygon
   /// Each axis in (0, 1]; refused with a warning otherwise.
   void setPolyScale(const k2dVector& scale);
   const k2dVector& getPolyScale() const { return mPolygonScale; }
   /// 1 the centre, 4 the square, otherwise a regular n-gon. A negative
   /// count from script arrives here as 0.
   void setPolyPrimitive(U32 vertexCount);
   /// count points from "x y x y ..."; every check runs before any change.
   void setPolyCustom(U32 count, const char* points);
   /// "%0.5f %0.5f " per basis point, in a return buffer of 18 x count + 1
   /// bytes; a text that would not fit stops at the buffer's end.
   const char* getPoly();
   const Vector<k2dVector>& getPolyBasis() const { return mPolygonBasisList; }
   const Vector<k2dVector>& getPolyLocal() const { return mPolygonLocalList; }
   /// The basis scaled to the half-size and polygon scale, mirrored by the
   /// flips; nothing changes while the basis is empty.
   void generateLocalPoly();

private:
   bool readStreamVersion1(Stream& stream);
   /// Brings the PolyList field and the local polygon up to the basis.
   void onBasisChanged();
};

#endif
