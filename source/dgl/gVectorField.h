#ifndef _KORVANE_GVECTORFIELD_H_
#define _KORVANE_GVECTORFIELD_H_

// A regular grid of points over a width x height rectangle, each paired with
// a second, warped point. Drawn as textured triangle strips with the grid
// points as positions and the warped points as texture coordinates, the
// bound texture comes out warped (the effect canvas draws a dynamic texture
// through it).

#include "math/mPoint.h"
#include "platform/types.h"

class VectorField
{
public:
   /// Mirror bits of the warped points.
   enum TextureCoordFlip
   {
      Flip_None = 0,
      Flip_X = 1,
      Flip_Y = 2,
   };

   /// Writes the warped point of (column, row).
   typedef void (*VectorFieldInitFn)(const S32 x, const S32 y, const Point2I& resolution, const F32 maxX,
                                     const F32 maxY, Point2F* outVec);

   /// The point's place on the regular grid.
   static void defaultInitFn(const S32 x, const S32 y, const Point2I& resolution, const F32 maxX, const F32 maxY,
                             Point2F* outVec);

   /// Resolutions below 2 x 2 are raised to 2.
   VectorField(const Point2I& resolution, const F32 maxX = 1.0f, const F32 maxY = 1.0f,
               TextureCoordFlip flip = Flip_None, VectorFieldInitFn initFn = nullptr);
   ~VectorField();
   VectorField(const VectorField&) = delete;
   VectorField& operator=(const VectorField&) = delete;

   void allocVectorField(const Point2I& resolution);
   void initVectorField(F32 maxX = 1.0f, F32 maxY = 1.0f, TextureCoordFlip flip = Flip_None,
                        VectorFieldInitFn initFn = nullptr);
   void destroyVectorField();

   /// Draws the bound texture (when textured) through the field over the
   /// current viewport; matrices and arrays are left as they were.
   void renderField(bool texture = false) const;
   /// Debug view: green lines from each grid point to its unwarped point,
   /// red points at the grid points.
   void visualizeField(F32 alpha = 1.0f) const;

   const Point2I& getResolution() const { return mResolution; }
   const Point2F* getVectors() const { return mVectorField; }
   const Point2F* getGridPoints() const { return mFieldVerts; }
   const U16* getStripIndices() const { return mFieldIndices; }
   const Point2F* getUnwarpedVectors() const { return mUnflippedVecField; }
   F32 getMaxX() const { return mMaxX; }
   F32 getMaxY() const { return mMaxY; }

private:
   void setupOrtho() const;
   void restoreMatrices() const;

   Point2I mResolution;
   Point2F* mVectorField;
   Point2F* mFieldVerts;
   U16* mFieldIndices;
   F32 mMaxX;
   F32 mMaxY;
   Point2F* mUnflippedVecField;
};

#endif
