// The vector field: a warping grid drawn as textured triangle strips.

#include "dgl/gVectorField.h"

#include "core/frameAllocator.h"
#include "platform/platformGL.h"

namespace
{
// Builds a grid of fixed positions with a texture coordinate at each point, and draws it one strip
// per pair of neighbouring rows. Points are stored row by row, so point (c, r) sits at r * columns
// + c in each point array. allocVectorField sets the resolution and must run before
// initVectorField fills the points; drawing needs both. Both sides are kept at two or more because
// positions are divided by resolution - 1 and a strip needs two rows.
Point2I atLeastTwo(const Point2I& resolution)
{
   return Point2I(getMax(resolution.x, 2), getMax(resolution.y, 2));
}
}

void VectorField::defaultInitFn(const S32 x, const S32 y, const Point2I& resolution, const F32 maxX, const F32 maxY,
                                Point2F* outVec)
{
   // The last column lands exactly on maxX: with 5 columns and maxX 1, columns 0, 2 and 4 give 0,
   // 0.5 and 1.
   outVec->x = (F32)x / (F32)(resolution.x - 1) * maxX;
   outVec->y = (F32)y / (F32)(resolution.y - 1) * maxY;
}

VectorField::VectorField(const Point2I& resolution, const F32 maxX, const F32 maxY, TextureCoordFlip flip,
                         VectorFieldInitFn initFn)
   : mVectorField(nullptr), mFieldVerts(nullptr), mFieldIndices(nullptr), mMaxX(0.0f), mMaxY(0.0f),
     mUnflippedVecField(nullptr)
{
   // The pointers must already be null here, since allocVectorField starts by deleting the old
   // arrays.
   allocVectorField(resolution);
   initVectorField(maxX, maxY, flip, initFn);
}

VectorField::~VectorField()
{
   destroyVectorField();
}

void VectorField::destroyVectorField()
{
   // Nulling each pointer makes a repeated call harmless; mResolution keeps its old value.
   delete[] mVectorField;
   mVectorField = nullptr;
   delete[] mFieldIndices;
   mFieldIndices = nullptr;
   delete[] mFieldVerts;
   mFieldVerts = nullptr;
   delete[] mUnflippedVecField;
   mUnflippedVecField = nullptr;
}

void VectorField::allocVectorField(const Point2I& resolution)
{
   destroyVectorField();
   mResolution = atLeastTwo(resolution);
   const U32 columns = (U32)mResolution.x;
   const U32 count = columns * (U32)mResolution.y;
   mVectorField = new Point2F[count];
   mFieldIndices = new U16[2 * columns];
   for (U32 c = 0; c < columns; c++)
   {
      // Zigzags between a row and the one after it: 3 columns give 0, 3, 1, 4, 2, 5. Indices are
      // relative to the strip's first row, so one list serves every strip.
      mFieldIndices[2 * c] = (U16)c;
      mFieldIndices[2 * c + 1] = (U16)(c + columns);
   }
   mUnflippedVecField = new Point2F[count];
}

void VectorField::initVectorField(F32 maxX, F32 maxY, TextureCoordFlip flip, VectorFieldInitFn initFn)
{
   mMaxX = maxX;
   mMaxY = maxY;
   const U32 count = (U32)(mResolution.x * mResolution.y);
   // Allocated here rather than in allocVectorField, so a repeated init has to release the
   // previous array.
   delete[] mFieldVerts;
   mFieldVerts = new Point2F[count];
   for (S32 r = 0; r < mResolution.y; r++)
      for (S32 c = 0; c < mResolution.x; c++)
      {
         const U32 i = (U32)(r * mResolution.x + c);
         defaultInitFn(c, r, mResolution, maxX, maxY, &mFieldVerts[i]);
         // The regular position is stored first, so initFn may change just one coordinate or read
         // the default.
         mVectorField[i] = mFieldVerts[i];
         if (initFn)
            initFn(c, r, mResolution, maxX, maxY, &mVectorField[i]);
      }
   // Taken before mirroring, so visualizeField shows initFn's displacement without the flip.
   for (U32 i = 0; i < count; i++)
      mUnflippedVecField[i] = mVectorField[i];

   if (flip == Flip_None)
      return;
   // Mirroring reads from a copy because writing in place would overwrite values still to be read
   // from the far end.
   FrameScratch<Point2F> copy(count);
   for (U32 i = 0; i < count; i++)
      copy[i] = mVectorField[i];
   for (U32 k = 0; k < count; k++)
   {
      // Counting from the end reverses rows and columns together. On a regular 3 x 2 grid, point 0
      // takes x from point 5, so a row's 0, 0.5, 1 becomes 1, 0.5, 0.
      if (flip & Flip_X)
         mVectorField[k].x = copy[count - 1 - k].x;
      if (flip & Flip_Y)
         mVectorField[k].y = copy[count - 1 - k].y;
   }
}

void VectorField::setupOrtho() const
{
   iPhoneGLMatrixMode(GL_PROJECTION);
   iPhoneGLPushMatrix();
   glLoadIdentity();
   // Grid units map onto the whole viewport, with row 0 at the bottom.
   gluOrtho2D(0.0f, mMaxX, 0.0f, mMaxY);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPushMatrix();
   glLoadIdentity();
}

void VectorField::restoreMatrices() const
{
   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPopMatrix();
   iPhoneGLMatrixMode(GL_PROJECTION);
   iPhoneGLPopMatrix();
   // Leaves modelview as the current matrix mode, whichever mode was active before setupOrtho.
   iPhoneGLMatrixMode(GL_MODELVIEW);
}

void VectorField::renderField(bool texture) const
{
   setupOrtho();
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   if (texture)
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

   const S32 columns = mResolution.x;
   // Moving the array pointers to row r selects the strip; n rows give n - 1 strips.
   for (S32 r = 0; r < mResolution.y - 1; r++)
   {
      if (texture)
         glTexCoordPointer(2, GL_FLOAT, sizeof(Point2F), &mVectorField[r * columns]);
      glVertexPointer(2, GL_FLOAT, sizeof(Point2F), &mFieldVerts[r * columns]);
      glDrawElements(GL_TRIANGLE_STRIP, 2 * columns, GL_UNSIGNED_SHORT, mFieldIndices);
   }

   if (texture)
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisable(GL_BLEND);
   restoreMatrices();
}

void VectorField::visualizeField(F32 alpha) const
{
   setupOrtho();
   // Texturing would tint the plain debug colours; it stays off on return.
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

   const U32 count = (U32)(mResolution.x * mResolution.y);
   glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
   glBegin(GL_LINES);
   for (U32 i = 0; i < count; i++)
   {
      glVertex2f(mFieldVerts[i].x, mFieldVerts[i].y);
      glVertex2f(mUnflippedVecField[i].x, mUnflippedVecField[i].y);
   }
   glEnd();

   glColor4f(1.0f, 0.0f, 0.0f, alpha);
   glPointSize(3.0f);
   glEnable(GL_POINT_SMOOTH);
   glBegin(GL_POINTS);
   for (U32 i = 0; i < count; i++)
      glVertex2f(mFieldVerts[i].x, mFieldVerts[i].y);
   glEnd();
   glPointSize(1.0f);
   glDisable(GL_POINT_SMOOTH);
   glDisable(GL_BLEND);
   restoreMatrices();
}
