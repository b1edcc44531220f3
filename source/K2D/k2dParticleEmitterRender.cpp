// Drawing an emitter's particles and sliding them between ticks. Each
// particle is a textured, coloured quad (its strip order: vertex 0, 1, 3,
// 2). Consecutive particles go out together as the triangles of their
// strips with per-vertex colours, which draws exactly what one strip and
// one colour call per particle would.

#include "K2D/k2dParticleEmitter.h"

#include "platform/platformGL.h"

bool k2dParticleEmitter::smBatchParticles = true;

namespace
{
/// Quads gathered before one draw; the arrays live on the stack.
const U32 BatchQuads = 128;

struct TexelRect
{
   F32 left, top, right, bottom;
};

/// Gathers quads as two triangles each, with per-vertex colours.
struct QuadBatch
{
   GLfloat vertices[BatchQuads * 6 * 2];
   GLfloat texels[BatchQuads * 6 * 2];
   GLfloat colours[BatchQuads * 6 * 4];
   U32 quads = 0;

   void add(const k2dVector* v, const TexelRect& t, const ColorF& c)
   {
      // The strip (v0, v1, v3, v2) as its triangles (s0, s1, s2), (s2, s1, s3).
      const k2dVector* strip[4] = {&v[0], &v[1], &v[3], &v[2]};
      const F32 stripTexels[4][2] = {{t.left, t.top}, {t.right, t.top}, {t.left, t.bottom}, {t.right, t.bottom}};
      static const U32 order[6] = {0, 1, 2, 2, 1, 3};
      GLfloat* vp = &vertices[quads * 12];
      GLfloat* tp = &texels[quads * 12];
      GLfloat* cp = &colours[quads * 24];
      for (U32 i = 0; i < 6; ++i)
      {
         const U32 k = order[i];
         vp[i * 2] = strip[k]->x;
         vp[i * 2 + 1] = strip[k]->y;
         tp[i * 2] = stripTexels[k][0];
         tp[i * 2 + 1] = stripTexels[k][1];
         cp[i * 4] = c.red;
         cp[i * 4 + 1] = c.green;
         cp[i * 4 + 2] = c.blue;
         cp[i * 4 + 3] = c.alpha;
      }
      ++quads;
   }

   void flush()
   {
      if (!quads)
         return;
      glEnableClientState(GL_COLOR_ARRAY);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glVertexPointer(2, GL_FLOAT, 0, vertices);
      glTexCoordPointer(2, GL_FLOAT, 0, texels);
      glColorPointer(4, GL_FLOAT, 0, colours);
      glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(quads * 6));
      glDisableClientState(GL_COLOR_ARRAY);
      quads = 0;
   }
};

/// One particle as its own strip, its colour sent only when it changed.
void drawStrip(const k2dVector* v, const TexelRect& t, const ColorF& colour, ColorF& lastColour)
{
   const GLfloat vertices[8] = {v[0].x, v[0].y, v[1].x, v[1].y, v[3].x, v[3].y, v[2].x, v[2].y};
   const GLfloat texels[8] = {t.left, t.top, t.right, t.top, t.left, t.bottom, t.right, t.bottom};
   if (colour != lastColour)
   {
      glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
      lastColour = colour;
   }
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glTexCoordPointer(2, GL_FLOAT, 0, texels);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
} // namespace

void k2dParticleEmitter::interpolateTick(F32 fraction)
{
   for (tParticleNode* node = mParticleNodeHead.mNextNode; node != &mParticleNodeHead; node = node->mNextNode)
   {
      node->mRenderTickPosition = node->mPostTickPosition * (1.0f - fraction) + node->mPreTickPosition * fraction;
      buildRenderVertices(node, node->mRenderTickPosition, mQuadCorners);
   }
}

void k2dParticleEmitter::renderObject(const RectF& /*view*/, const RectF& /*clip*/)
{
   if (mActiveParticleCount == 0 || !getParent())
      return;
   // Animated particles draw their own frames; the emitter's controller
   // says whether the animation can be drawn at all.
   const bool animated = mUsingAnimation;
   k2dImageMapDatablock* imageMap = mImageMap;
   const k2dImageMapDatablock::cFrameOut* frame = nullptr;
   if (animated)
   {
      if (!mAnimationController.getCanDraw())
         return;
   }
   else
   {
      if (!k2dCheckDatablock(imageMap))
         return;
      frame = imageMap->getImageMapFrame(mFrame);
      if (!frame)
         return;
   }
   k2dSceneObject* effect = mParentObject;

   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPushMatrix();

   if (mIntenseParticles)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
   }
   else if (mBlending)
   {
      glEnable(GL_BLEND);
      glBlendFunc((GLenum)mSrcBlendFactor, (GLenum)mDstBlendFactor);
   }
   else
      glDisable(GL_BLEND);

   glEnable(GL_TEXTURE_2D);
   TexelRect texels = {0.0f, 0.0f, 0.0f, 0.0f};
   if (!animated)
   {
      imageMap->bindImageMapFrame(mFrame);
      const k2dImageMapDatablock::cFrameTexelArea& area = frame->mTexelArea;
      texels = {area.mX1, area.mY1, area.mX2, area.mY2};
   }

   if (mAttachPositionToEmitter)
   {
      const k2dVector& position = effect->getParentPhysics().getRenderTickPosition();
      glTranslatef(position.x, position.y, 0.0f);
      if (mAttachRotationToEmitter)
         glRotatef(effect->getParentPhysics().getRenderTickRotation(), 0.0f, 0.0f, 1.0f);
   }

   // First in front: newest to oldest, so the oldest ends on top.
   const bool newestFirst = mFirstInFrontOrder;
   tParticleNode* const end = &mParticleNodeHead;
   tParticleNode* node = newestFirst ? mParticleNodeHead.mNextNode : mParticleNodeHead.mPreviousNode;
   // With animation each particle shows its controller's frame; the page is
   // bound only when it changes (a batch goes out first).
   U32 boundTexture = ~0u;
   QuadBatch* batch = nullptr;
   QuadBatch batchStorage;
   if (smBatchParticles)
      batch = &batchStorage;
   ColorF lastColour(-1.0f, -1.0f, -1.0f, 1.0f);
   for (; node != end; node = newestFirst ? node->mNextNode : node->mPreviousNode)
   {
      if (animated)
      {
         const k2dAnimationController& controller = node->mAnimationController;
         // A particle whose controller holds no animation has no frame.
         if (!controller.getCanDraw())
            continue;
         const U32 texture = controller.mCurrentFrameTexture.getGLName();
         if (texture != boundTexture)
         {
            if (batch)
               batch->flush();
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
         }
         const k2dImageMapDatablock::cFrameTexelArea& area = controller.mCurrentFrameTexelArea;
         texels = {area.mX1, area.mY1, area.mX2, area.mY2};
      }
      if (batch)
      {
         batch->add(node->mRenderVertices, texels, node->mColour);
         if (batch->quads == BatchQuads)
            batch->flush();
      }
      else
         drawStrip(node->mRenderVertices, texels, node->mColour, lastColour);
   }
   if (batch)
      batch->flush();

   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPopMatrix();
}
