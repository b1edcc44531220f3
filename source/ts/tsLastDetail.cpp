/*
 * Replaces a shape with a flat square carrying one of several pictures rendered in advance. The
 * constructor takes the pictures and wraps each in a texture; render() then moves the model-view
 * to the shape centre, has chooseView() set mBitmapIndex and mRotY from it, and draws the square.
 * The order in which pictures are stored is shared knowledge between the constructor and
 * chooseView(), so a change to one must be matched in the other.
 */
#include "ts/tsLastDetail.h"

#include <cmath>

#include "console/console.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"
#include "ts/tsShapeInstance.h"

// Paired by index with mPoints, so the corner at (-r, 0, r) gets (0, 1).
const Point2F TSLastDetail::smTVerts[4] = {Point2F(0, 1), Point2F(1, 1), Point2F(1, 0), Point2F(0, 0)};
const Point3F TSLastDetail::smNorms[4] = {Point3F(0, -1, 0), Point3F(0, -1, 0), Point3F(0, -1, 0), Point3F(0, -1, 0)};
bool TSLastDetail::smDirtyMode = false;

namespace
{
const F32 Pi = F32(M_PI);

MatrixF eulerMatrix(F32 x, F32 y, F32 z)
{
   MatrixF m(false);
   const F32 e[3] = {x, y, z};
   m_matF_set_euler(e, (F32*)m);
   return m;
}
}

TSLastDetail::TSLastDetail(TSShapeInstance* shape, U32 numEquatorSteps, U32 numPolarSteps, F32 polarAngle,
                           bool includePoles, S32 dl, S32 dim)
   : mNumEquatorSteps(numEquatorSteps), mNumPolarSteps(numPolarSteps), mPolarAngle(polarAngle),
     mIncludePoles(includePoles), mCenter(shape->getShape()->center), mBitmapIndex(-1), mRotY(0.0f)
{
   const F32 r = shape->getShape()->radius;
   mPoints[0].set(-r, 0, r);
   mPoints[1].set(r, 0, r);
   mPoints[2].set(r, 0, -r);
   mPoints[3].set(-r, 0, -r);

   const U64 pictures = pictureCount(numEquatorSteps, numPolarSteps, includePoles);
   // Four bytes per pixel, multiplied in 64 bits so that large dimensions do not wrap before the
   // limit test. A grid of 8 equator steps, 1 polar step and poles has 8 * 3 + 2 = 26 pictures,
   // which at 64 x 64 come to 425984 bytes.
   const U64 bytes = pictures * (U64)(dim > 0 ? dim : 0) * (U64)(dim > 0 ? dim : 0) * 4;
   if (dim <= 0 || bytes > smMaxPictureBytes)
   {
      const char* name = shape->hShape.getFileName();
      Con::errorf("TSLastDetail: billboard pictures of shape '%s' (%u of %d x %d pixels) refused", name ? name : "",
                  (U32)pictures, dim, dim);
      // Both lists stay empty here; chooseView() then settles on index 0 and render() binds no
      // texture.
      return;
   }

   // The pictures are taken at the billboard's source level; the instance
   // keeps its own detail afterwards.
   const S32 savedDetail = shape->getCurrentDetail();
   const F32 savedIntra = shape->getCurrentIntraDetail();

   const F32 equatorStep = numEquatorSteps ? 2.0f * Pi / F32(numEquatorSteps) : 0.0f;
   const F32 polarStep = numPolarSteps ? (Pi / 2.0f - polarAngle) / F32(numPolarSteps) : 0.0f;
   // All tilts of one yaw are stored together, giving the index yaw * (2 * numPolarSteps + 1) +
   // tilt step. With polarAngle 0 and 2 polar steps the tilts are -90, -45, 0, 45 and 90 degrees;
   // with no polar steps there is a single level view.
   for (U32 i = 0; i < numEquatorSteps; i++)
   {
      const F32 yaw = F32(i) * equatorStep;
      F32 tilt = numPolarSteps ? polarAngle - Pi / 2.0f : 0.0f;
      for (U32 k = 0; k < 2 * numPolarSteps + 1; k++, tilt += polarStep)
      {
         MatrixF camera;
         camera.mul(eulerMatrix(0, 0, yaw - Pi), eulerMatrix(tilt, 0, 0));
         mBitmaps.push_back(shape->snapshot((U32)dim, (U32)dim, true, camera, dl, 1.0f, true));
      }
   }
   // The pole pictures come last, directly after the grid, where chooseView() looks for them.
   if (includePoles)
   {
      MatrixF top = eulerMatrix(Pi / 2.0f, 0, 0);
      mBitmaps.push_back(shape->snapshot((U32)dim, (U32)dim, true, top, dl, 1.0f, true));
      MatrixF bottom = eulerMatrix(-Pi / 2.0f, 0, 0);
      mBitmaps.push_back(shape->snapshot((U32)dim, (U32)dim, true, bottom, dl, 1.0f, true));
   }
   shape->setCurrentDetail(savedDetail, savedIntra);

   for (GBitmap* bitmap : mBitmaps)
   {
      TextureHandle* texture = nullptr;
      if (bitmap)
      {
         texture = new TextureHandle(nullptr, (const GBitmap*)bitmap, true);
         if (!texture->isValid())
         {
            // Nobody took the picture over.
            delete texture;
            texture = nullptr;
            delete bitmap;
         }
      }
      // A failed picture still gets a null entry, so that texture indices keep matching the grid.
      mTextures.push_back(texture);
   }
}

TSLastDetail::~TSLastDetail()
{
   for (TextureHandle* texture : mTextures)
      delete texture;   // unlocks; the texture manager frees the picture
   mTextures.clear();
   mBitmaps.clear();
}

void TSLastDetail::chooseView(const MatrixF& mat, const Point3F&)
{
   const Point3F t = mat.getPosition();
   // Multiplies the translation by the transposed rotation, which expresses the view direction in
   // the shape's own axes.
   const Point3F v(mat[0] * t.x + mat[4] * t.y + mat[8] * t.z, mat[1] * t.x + mat[5] * t.y + mat[9] * t.z,
                   mat[2] * t.x + mat[6] * t.y + mat[10] * t.z);
   const F32 length = v.len();
   // Rounding could push the ratio past 1 and make acos return NaN, hence the clamp. A zero-length
   // vector counts as lying along +z.
   const F32 c = length > 0.0f ? mClampF(v.z / length, -1.0f, 1.0f) : 1.0f;
   const S32 stride = (S32)(2 * mNumPolarSteps + 1);

   F32 index;
   if (mIncludePoles && (std::acos(c) < mPolarAngle || std::acos(c) > Pi - mPolarAngle))
   {
      const F32 polar = std::acos(c);
      // The first pole picture serves angles near 0, the second those near Pi: 24 and 25 for 8
      // equator steps and 1 polar step.
      index = F32(mNumEquatorSteps * stride) + (polar > mPolarAngle ? 1.0f : 0.0f);
      mRotY = std::atan2(mat[5], mat[4]);
   }
   else
   {
      const F32 equatorStep = mNumEquatorSteps ? 2.0f * Pi / F32(mNumEquatorSteps) : 0.0f;
      // The factor 0.999 keeps the result below the step count when atan2 returns Pi: with 8
      // steps, 7.992 truncates to 7 rather than 8.
      const F32 yaw = equatorStep > 0.0f ? std::trunc((std::atan2(v.x, v.y) + Pi) * 0.999f / equatorStep) : 0.0f;
      index = F32(stride) * yaw;
      if (mNumPolarSteps > 0)
      {
         // Signed: a view below the lowest tilt clamps to the first picture.
         const F32 polarStep = (Pi / 2.0f - mPolarAngle) / F32(mNumPolarSteps);
         // With mPolarAngle 0 and 2 polar steps, a step is 45 degrees and the stride 5. Yaw 3 at
         // 100 degrees gives 15 + 2.22, so picture 17.
         index = std::trunc(index + (std::acos(c) - mPolarAngle) / polarStep);
      }
      mRotY = std::atan2(mat[2], mat[10]);
   }

   const S32 last = (S32)mTextures.size() - 1;
   // The self-comparison catches NaN, which must not reach the integer cast. With no textures last
   // is -1, and the final test brings the index back to 0.
   if (!(index == index) || index < 0.0f)
      mBitmapIndex = 0;
   else if (index > F32(last))
      mBitmapIndex = last;
   else
      mBitmapIndex = (S32)index;
   if (mBitmapIndex < 0)
      mBitmapIndex = 0;
}

void TSLastDetail::render(F32 alpha, bool)
{
   iPhoneGLPushMatrix();
   MatrixF m;
   dglGetModelview(&m);
   Point3F centre;
   m.mulV(mCenter, &centre);
   // chooseView() expects the translation to be the shape centre in eye space, so the rotated
   // centre offset is added before the call.
   m.setPosition(m.getPosition() + centre);
   chooseView(m, Point3F(1, 1, 1));

   // The rotation part is overwritten by a turn about y alone, which spins the square within its
   // own x-z plane. Angles of about 0.01 radian or less are treated as none.
   if (mRotY * mRotY > 0.0001f)
   {
      const F32 cs = std::cos(mRotY), sn = std::sin(mRotY);
      m[0] = cs;
      m[10] = cs;
      m[2] = sn;
      m[8] = -sn;
      m[5] = 1.0f;
      m[1] = m[4] = m[6] = m[9] = 0.0f;
   }
   else
   {
      m[0] = m[5] = m[10] = 1.0f;
      m[1] = m[2] = m[4] = m[6] = m[8] = m[9] = 0.0f;
   }
   dglLoadMatrix(&m);
   // Overwriting the matrix axes also dropped any scale they held, so the object's scale is
   // applied again.
   if (const Point3F* s = TSShapeInstance::smRenderData.objectScale)
      glScalef(s->x, s->y, s->z);

   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(3, GL_FLOAT, 0, mPoints);
   glNormalPointer(GL_FLOAT, 0, smNorms);
   glTexCoordPointer(2, GL_FLOAT, 0, smTVerts);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   const GLfloat material[4] = {1.0f, 1.0f, 1.0f, alpha};
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnable(GL_TEXTURE_2D);
   const TextureHandle* texture =
      mBitmapIndex >= 0 && (U32)mBitmapIndex < mTextures.size() ? mTextures[mBitmapIndex] : nullptr;
   glBindTexture(GL_TEXTURE_2D, texture ? texture->getGLName() : 0);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   // The square is blended, and writing depth would let its transparent margins hide things drawn
   // later behind it.
   glDepthMask(GL_FALSE);
   glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
   if (!smDirtyMode)
   {
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
      glDisable(GL_TEXTURE_2D);
   }
   // Outside the smDirtyMode test, because the matrix stack must be balanced in either mode.
   iPhoneGLPopMatrix();
}
