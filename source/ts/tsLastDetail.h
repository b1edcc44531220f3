#ifndef _KORVANE_TSLASTDETAIL_H_
#define _KORVANE_TSLASTDETAIL_H_

// A billboard detail level: pictures of the shape taken from a grid of
// directions, drawn as a textured square that faces the viewer and shows
// the picture nearest to the view direction.


#include "core/tVector.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"

class GBitmap;
class TextureHandle;
class TSShapeInstance;

class TSLastDetail
{
public:
   U32 mNumEquatorSteps;
   U32 mNumPolarSteps;
   F32 mPolarAngle;
   bool mIncludePoles;
   Point3F mCenter;
   S32 mBitmapIndex;
   F32 mRotY;
   Vector<GBitmap*> mBitmaps;
   Vector<TextureHandle*> mTextures;
   Point3F mPoints[4];

   /// Texture coordinates and normals of the four corners.
   static const Point2F smTVerts[4];
   static const Point3F smNorms[4];
   /// When set, a draw leaves its GL state set.
   static bool smDirtyMode;
   /// Bytes of pictures a billboard level may ask for.
   static const U64 smMaxPictureBytes = 64ull * 1024 * 1024;

   /// Photographs the instance's shape at detail level dl from every
   /// direction of the grid, dim x dim pixels per picture.
   TSLastDetail(TSShapeInstance* shape, U32 numEquatorSteps, U32 numPolarSteps, F32 polarAngle, bool includePoles,
                S32 dl, S32 dim);
   ~TSLastDetail();
   TSLastDetail(const TSLastDetail&) = delete;
   TSLastDetail& operator=(const TSLastDetail&) = delete;

   /// The number of pictures of a grid.
   static U32 pictureCount(U32 numEquatorSteps, U32 numPolarSteps, bool includePoles)
   {
      return numEquatorSteps * (2 * numPolarSteps + 1) + (includePoles ? 2 : 0);
   }

   /// Picks the picture and rotation for the model-view mat, whose
   /// translation is the eye-space shape centre.
   void chooseView(const MatrixF& mat, const Point3F& scale);
   void render(F32 alpha, bool drawFog);
};

#endif
