// Drawing meshes through OpenGL ES client arrays: material state per
// primitive, object fading, merge vertices, skinning, billboard facing,
// sorted clusters and the detail-texture pass.

#include <cmath>
#include <cstring>

#include "dgl/dgl.h"
#include "platform/platformGL.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeInstance.h"

/// Compiled vertex arrays may be switched off; a plain flag here.
bool gOpenGLDisableCVA = false;

// Shared between meshes, each using the run that starts at its mergeBufferStart. saveMergeVerts
// does not grow it, so it must be sized beforehand, and smSaveTVerts must be as long because
// mergeRange tests just this one.
Vector<Point3F> TSMesh::smSaveVerts;
Vector<Point2F> TSMesh::smSaveTVerts;
Vector<Point3F> TSMesh::smSaveNorms;
Vector<MatrixF> TSSkinMesh::gBoneTransforms;
// Overwritten by updateSkin, so one skin has to be drawn before the next is updated.
Vector<Point3F> TSSkinMesh::gSkinVerts;
Vector<Point3F> TSSkinMesh::gSkinNorms;

namespace
{
/// Primitive kinds 0, 1 and 2 (bits 30-31 of the material word).
const GLenum smDrawModes[4] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_TRIANGLES};
/// Bits 0-28 of a material word: the material and the no-material bit.
const U32 MaterialCompareMask = 0x1FFFFFFF;

TSShapeInstance::RenderData& rd()
{
   return TSShapeInstance::smRenderData;
}

void setColorAlpha(F32 alpha)
{
   // Unlit drawing takes alpha from the current colour and lit drawing from the diffuse material,
   // so both are set.
   const GLfloat c[4] = {1.0f, 1.0f, 1.0f, alpha};
   glColor4f(1.0f, 1.0f, 1.0f, alpha);
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c);
}

/// Recomputes the vertex alpha and sends it when it moved.
void updateAlpha()
{
   TSShapeInstance::RenderData& r = rd();
   // The factors multiply, so 0.5 visibility and 0.8 reflection give 0.4 when the others are 1.
   // The comparison is with the value last sent, so many tiny steps still go out once they add up
   // to more than 0.001.
   const F32 alpha = r.visAlpha * r.reflectAlpha * r.fogAlpha * r.alwaysAlpha;
   if (std::fabs(alpha - r.currentAlpha) > 0.001f)
   {
      r.currentAlpha = alpha;
      setColorAlpha(alpha);
   }
}

bool compiledArrays()
{
   return gGLState.suppLockedArrays && !gOpenGLDisableCVA;
}
}

//---------------------------------------------------------------- material state

void TSMesh::initMaterials()
{
   // Brings GL and the tracked state into agreement, which setMaterial depends on because it sends
   // mostly differences. The starting flags hold no translucent or additive bit, matching the
   // disabled blending and plain blend function below.
   TSShapeInstance::RenderData& r = rd();
   r.fading = false;
   r.detailTextureScale = 1.0f;
   r.visAlpha = r.reflectAlpha = r.fogAlpha = 1.0f;
   r.alwaysAlpha = r.fadeValue;
   r.materialFlags = TSMaterialList::S_Wrap | TSMaterialList::T_Wrap;
   // With this bit set and texturing off, the first textured primitive differs and goes through
   // setMaterial, which turns texturing on.
   r.materialIndex = TSDrawPrimitive::NoMaterial;

   glEnable(GL_CULL_FACE);
   glFrontFace(GL_CW);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   r.lightingOn = glIsEnabled(GL_LIGHTING);
   // Sent directly, because updateAlpha would compare against a value left from an earlier draw
   // and might send nothing.
   r.currentAlpha = r.visAlpha * r.reflectAlpha * r.fogAlpha * r.alwaysAlpha;
   setColorAlpha(r.currentAlpha);
   glDisable(GL_TEXTURE_2D);
}

void TSMesh::resetMaterials()
{
   glActiveTexture(GL_TEXTURE0);
   glClientActiveTexture(GL_TEXTURE0);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   glDisable(GL_CULL_FACE);
   if (rd().lightingOn && !glIsEnabled(GL_LIGHTING))
      glEnable(GL_LIGHTING);
}

void TSMesh::setMaterial(U32 matIndex, TSMaterialList* materials)
{
   TSShapeInstance::RenderData& r = rd();
   // Texturing is switched when either side lacks a material. If the new word has none, the state
   // becomes opaque and untextured, and dropping the Translucent flag makes the next translucent
   // material count as a change.
   if ((matIndex | r.materialIndex) & TSDrawPrimitive::NoMaterial)
   {
      if (matIndex & TSDrawPrimitive::NoMaterial)
      {
         glDisable(GL_TEXTURE_2D);
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
         r.materialIndex = matIndex;
         r.materialFlags &= ~TSMaterialList::Translucent;
         return;
      }
      glEnable(GL_TEXTURE_2D);
   }

   const U32 material = matIndex & TSDrawPrimitive::MaterialMask;
   U32 flags = materials ? materials->getFlags(material) : 0;
   if (r.fadeOverride || r.fading)
      flags |= TSMaterialList::Translucent;
   const U32 previous = r.materialFlags;
   r.materialIndex = material;
   r.materialFlags = flags;

   const TextureHandle* texture = materials ? materials->findMaterial(material) : nullptr;
   glBindTexture(GL_TEXTURE_2D, texture ? texture->getGLName() : 0);

   // NeverEnvMap matters here just for reflectAlpha below, so a difference in it alone needs no
   // blending or lighting calls.
   const U32 changed = (flags ^ previous) & ~(U32)TSMaterialList::NeverEnvMap;
   if (changed)
   {
      if (flags & TSMaterialList::Translucent)
      {
         glEnable(GL_BLEND);
         glDepthMask(GL_FALSE);
      }
      else
      {
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
      }
      if (changed & (TSMaterialList::Additive | TSMaterialList::Subtractive))
      {
         if (flags & TSMaterialList::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
         else if (flags & TSMaterialList::Subtractive)
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
         else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      if (changed & TSMaterialList::SelfIlluminating)
      {
         if ((flags & TSMaterialList::SelfIlluminating) || !r.lightingOn)
            glDisable(GL_LIGHTING);
         else
            glEnable(GL_LIGHTING);
      }
   }

   // Wrap modes belong to the bound texture object, not to the context, so they are set after the
   // bind even when the flags are unchanged.
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & TSMaterialList::S_Wrap) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & TSMaterialList::T_Wrap) ? GL_REPEAT : GL_CLAMP_TO_EDGE);

   r.reflectAlpha = (flags & TSMaterialList::NeverEnvMap) || !materials ? 1.0f : materials->getReflectionAmount(material);
   updateAlpha();
}

void TSMesh::setFade(F32 v)
{
   TSShapeInstance::RenderData& r = rd();
   r.visAlpha = v;
   // The alpha is sent at once, because a primitive that keeps its material does not pass through
   // setMaterial.
   updateAlpha();
   if (!r.fading)
   {
      // The next primitive sets its material again, now translucent.
      r.fading = true;
      r.materialIndex = TSDrawPrimitive::NoMaterial;
   }
}

void TSMesh::clearFade()
{
   TSShapeInstance::RenderData& r = rd();
   // Read before setFade, which sets fading itself and would hide whether blending has to be
   // undone.
   const bool wasFading = r.fading;
   setFade(1.0f);
   r.fading = false;
   if (wasFading)
      r.materialIndex = TSDrawPrimitive::NoMaterial;   // opaque again for the next object
}

void TSMesh::initDetailMapMaterials()
{
   TSShapeInstance::RenderData& r = rd();
   r.detailTextureScale = 1.0f;
   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glEnable(GL_CULL_FACE);
   glFrontFace(GL_CW);
   glDepthMask(GL_TRUE);
   glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   // For texture value t the combiner gives x*(1-t) + (1-x)*t, and the blend function doubles
   // source times destination. With detailMapAlpha 0.6, x is 0.2: t 0.5 gives 0.5 and leaves the
   // picture unchanged, t 1 gives 0.8 and brightens it 1.6 times. With detailMapAlpha 0, x is 0.5
   // and t has no effect.
   const F32 x = (1.0f - r.detailMapAlpha) * 0.5f;
   const GLfloat envColor[4] = {1.0f - x, 1.0f - x, 1.0f - x, 1.0f};
   glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
   glColor4f(x, x, x, 1.0f);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
   glDisable(GL_LIGHTING);
}

void TSMesh::resetDetailMapMaterials()
{
   TSShapeInstance::RenderData& r = rd();
   // Lighting comes back only when it was on before the detail draw.
   if (r.lightingOn)
      glEnable(GL_LIGHTING);
   // renderDetailMap leaves its last scale in the texture matrix, where it would also scale the
   // coordinates of later draws.
   if (std::fabs(r.detailTextureScale - 1.0f) > 0.001f)
   {
      iPhoneGLMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      iPhoneGLMatrixMode(GL_MODELVIEW);
      r.detailTextureScale = 1.0f;
   }
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   glDepthMask(GL_TRUE);
   glDisable(GL_CULL_FACE);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   const GLfloat zero[4] = {0, 0, 0, 0};
   glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, zero);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

//---------------------------------------------------------------- merge vertices

bool TSMesh::mergeRange(S32& first) const
{
   // The merged vertices are the last of each frame, and their saved copies
   // must fit the shared save buffer.
   const S32 count = mergeIndices.count;
   if (!count || mergeBufferStart < 0 || (U32)(mergeBufferStart + count) > smSaveVerts.size())
      return false;
   // With 100 vertices per frame and 20 merge indices the first is 80.
   first = vertsPerFrame - count;
   return first >= 0 && vertsPerFrame <= verts.count;
}

void TSMesh::saveMergeVerts()
{
   // Works in place on the first frame, in arrays that another mesh may share, so
   // restoreMergeVerts must run before they are used for anything else.
   const S32 count = mergeIndices.count;
   S32 d;
   if (!mergeRange(d))
      return;
   const bool hasTVerts = tverts.count >= vertsPerFrame;
   // Saving finishes before blending starts, because a target can itself be a merge vertex.
   // Reading it from the saved copy keeps the result independent of the loop order.
   for (S32 j = 0; j < count; j++)
   {
      smSaveVerts[mergeBufferStart + j] = verts[d + j];
      if (hasTVerts)
         smSaveTVerts[mergeBufferStart + j] = tverts[d + j];
   }
   const F32 a = TSShapeInstance::smRenderData.intraDetail;
   for (S32 j = 0; j < count; j++)
   {
      // An index below d names a plain vertex. With d 80 and 20 merge vertices, 85 reads saved
      // entry 5, while 100 or more lies outside the frame and leaves the vertex as it is.
      const S32 k = mergeIndices[j];
      const bool direct = k < d;
      if (!direct && k - d >= count)
         continue;
      const Point3F& target = direct ? verts[k] : smSaveVerts[mergeBufferStart + k - d];
      const Point3F& own = smSaveVerts[mergeBufferStart + j];
      // An intra-detail value of 1 keeps the vertex and 0 puts it on its target; 0.25 with own 4
      // and target 8 gives 7.
      verts[d + j] = own * a + target * (1.0f - a);
      if (hasTVerts)
      {
         const Point2F& t = direct ? tverts[k] : smSaveTVerts[mergeBufferStart + k - d];
         const Point2F& o = smSaveTVerts[mergeBufferStart + j];
         tverts[d + j].set(o.x * a + t.x * (1.0f - a), o.y * a + t.y * (1.0f - a));
      }
   }
}

void TSMesh::restoreMergeVerts()
{
   // The same test as in the save keeps a mesh that was not saved from being written.
   // mergeBufferStart and the buffer must not change in between.
   const S32 count = mergeIndices.count;
   S32 d;
   if (!mergeRange(d))
      return;
   const bool hasTVerts = tverts.count >= vertsPerFrame;
   for (S32 j = 0; j < count; j++)
   {
      verts[d + j] = smSaveVerts[mergeBufferStart + j];
      if (hasTVerts)
         tverts[d + j] = smSaveTVerts[mergeBufferStart + j];
   }
}

void TSMesh::saveMergeNormals(Point3F* normals)
{
   // The normals are a parameter because they can be a frame of the mesh or the skinned array.
   // Their copies start at entry 0 of smSaveNorms, so save and restore must enclose a single draw.
   const S32 count = mergeIndices.count;
   const S32 d = vertsPerFrame - count;
   if (!count || d < 0 || !normals)
      return;
   smSaveNorms.setSize((U32)count);
   for (S32 j = 0; j < count; j++)
      smSaveNorms[j] = normals[d + j];
   const F32 a = TSShapeInstance::smRenderData.intraDetail;
   for (S32 j = 0; j < count; j++)
   {
      const S32 k = mergeIndices[j];
      if (k >= d && k - d >= count)
         continue;
      const Point3F& target = k < d ? normals[k] : smSaveNorms[k - d];
      normals[d + j] = smSaveNorms[j] * a + target * (1.0f - a);
   }
}

void TSMesh::restoreMergeNormals(Point3F* normals)
{
   const S32 count = mergeIndices.count;
   const S32 d = vertsPerFrame - count;
   if (!count || d < 0 || !normals || smSaveNorms.size() < (U32)count)
      return;
   for (S32 j = 0; j < count; j++)
      normals[d + j] = smSaveNorms[j];
}

//---------------------------------------------------------------- drawing

bool TSMesh::faceCamera() const
{
   if (!getFlags(Billboard))
      return false;
   iPhoneGLPushMatrix();
   MatrixF m;
   dglGetModelview(&m);
   if (getFlags(BillboardZAxis))
   {
      // The third column is the mesh's z axis in eye space; it stays, and the other two are
      // rebuilt around it. x is taken at a right angle to z with no vertical part, so it lies
      // level on the screen.
      const Point3F z(m[2], m[6], m[10]);
      Point3F x, y;
      // When z points almost straight up or down on the screen, that x shrinks toward zero length,
      // so y is built first instead.
      if (std::fabs(m[6]) < 0.99f)
      {
         x.set(m[10], 0.0f, -m[2]);
         m_point3F_normalize(&x.x);
         mCross(z, x, &y);
      }
      else
      {
         y.set(0.0f, m[10], -m[6]);
         m_point3F_normalize(&y.x);
         mCross(y, z, &x);
      }
      m[0] = x.x;
      m[4] = x.y;
      m[8] = x.z;
      m[1] = y.x;
      m[5] = y.y;
      m[9] = y.z;
   }
   else
   {
      // An identity rotation lines the mesh up with the eye, while the translation in m[3], m[7]
      // and m[11] is kept.
      m[0] = m[5] = m[10] = 1.0f;
      m[1] = m[2] = m[4] = m[6] = m[8] = m[9] = 0.0f;
   }
   dglLoadMatrix(&m);
   if (const Point3F* s = TSShapeInstance::smRenderData.objectScale)
      glScalef(s->x, s->y, s->z);
   return true;
}

void TSMesh::setArrays(const Point3F* v, const Point3F* n, const Point2F* t)
{
   glVertexPointer(3, GL_FLOAT, 0, v);
   glNormalPointer(GL_FLOAT, 0, n);
   glTexCoordPointer(2, GL_FLOAT, 0, t);
}

void TSMesh::drawPrimitives(S32 first, S32 end, TSMaterialList* materials, bool depthOnChange) const
{
   TSShapeInstance::RenderData& r = rd();
   for (S32 i = first; i < end; i++)
   {
      const TSDrawPrimitive& p = primitives[i];
      // The kind bits are left out: a strip 0x40000003 and a fan 0x80000003 share material 3 and
      // need no change between them. materialIndex outlives the call, so a following mesh with the
      // same material saves the change too.
      if ((p.matIndex ^ r.materialIndex) & MaterialCompareMask)
      {
         setMaterial(p.matIndex, materials);
         // setMaterial turns depth writes off when a material becomes translucent; a sorted mesh
         // that writes depth needs them back on.
         if (depthOnChange)
            glDepthMask(GL_TRUE);
      }
      glDrawElements(smDrawModes[p.matIndex >> 30], p.numElements, GL_UNSIGNED_SHORT, indices.address + p.start);
   }
}

void TSMesh::renderArrays(const Point3F* v, Point3F* n, const Point2F* t, S32 count, TSMaterialList* materials)
{
   // Normals are blended before the lock and restored after the unlock, because locked arrays must
   // not change. Vertices are drawn as passed in, so blending them is up to saveMergeVerts
   // beforehand.
   const bool pushed = faceCamera();
   saveMergeNormals(n);
   setArrays(v, n, t);
   const bool locked = compiledArrays();
   if (locked)
      glLockArraysEXT(0, count);
   drawPrimitives(0, primitives.count, materials);
   if (locked)
      glUnlockArraysEXT();
   restoreMergeNormals(n);
   if (pushed)
      iPhoneGLPopMatrix();
}

void TSMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   const S32 vpf = vertsPerFrame;
   if (vpf <= 0 || frame < 0 || (frame + 1) * vpf > verts.count)
      return;
   // A missing material frame falls back to frame 0, whereas a missing vertex frame above draws
   // nothing. With 24 vertices per frame, material frame 2 needs 72 coordinates.
   if (matFrame < 0 || (matFrame + 1) * vpf > tverts.count)
      matFrame = 0;
   const Point2F* t = tverts.count >= vpf ? tverts.address + matFrame * vpf : nullptr;
   Point3F* n = norms.count >= (frame + 1) * vpf ? norms.address + frame * vpf : nullptr;
   // The pointers are moved to the frame, so the same indices from 0 to vpf - 1 serve whichever
   // frame is drawn.
   renderArrays(verts.address + frame * vpf, n, t, vpf, materials);
}

void TSMesh::renderDetailMap(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   // Belongs between initDetailMapMaterials and resetDetailMapMaterials. It does not go through
   // setMaterial, so materialIndex and materialFlags stay as they were.
   const S32 vpf = vertsPerFrame;
   if (vpf <= 0 || frame < 0 || (frame + 1) * vpf > verts.count || !materials)
      return;
   if (matFrame < 0 || (matFrame + 1) * vpf > tverts.count)
      matFrame = 0;
   const Point2F* t = tverts.count >= vpf ? tverts.address + matFrame * vpf : nullptr;
   const Point3F* n = norms.count >= (frame + 1) * vpf ? norms.address + frame * vpf : nullptr;
   const bool pushed = faceCamera();
   setArrays(verts.address + frame * vpf, n, t);
   const bool locked = compiledArrays();
   if (locked)
      glLockArraysEXT(0, vpf);

   TSShapeInstance::RenderData& r = rd();
   // A masked word is at most 0x1FFFFFFF and cannot equal this, so the first primitive looks up
   // its map.
   U32 previous = 0xFFFFFFFFu;
   bool draw = false;
   for (S32 i = 0; i < primitives.count; i++)
   {
      const TSDrawPrimitive& p = primitives[i];
      const U32 word = p.matIndex & MaterialCompareMask;
      if (word != previous)
      {
         previous = word;
         draw = false;
         const U32 material = word & TSDrawPrimitive::MaterialMask;
         const U32 map = (word & TSDrawPrimitive::NoMaterial) ? TSMaterialList::NoMap : materials->getDetailMap(material);
         const TextureHandle* texture = map == TSMaterialList::NoMap ? nullptr : materials->findMaterial(map);
         if (texture)
         {
            draw = true;
            glBindTexture(GL_TEXTURE_2D, texture->getGLName());
            const F32 scale = materials->getDetailScale(material);
            // The matrix is sent when the scale differs from the one in effect, and recording it
            // tells resetDetailMapMaterials to undo it. Scale 4 repeats the texture four times as
            // often.
            if (std::fabs(scale - r.detailTextureScale) > 0.001f)
            {
               r.detailTextureScale = scale;
               const GLfloat m[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1};
               iPhoneGLMatrixMode(GL_TEXTURE);
               glLoadMatrixf(m);
               iPhoneGLMatrixMode(GL_MODELVIEW);
            }
         }
      }
      if (draw)
         glDrawElements(smDrawModes[p.matIndex >> 30], p.numElements, GL_UNSIGNED_SHORT, indices.address + p.start);
   }
   if (locked)
      glUnlockArraysEXT();
   if (pushed)
      iPhoneGLPopMatrix();
}

//---------------------------------------------------------------- skins

void TSSkinMesh::updateSkin()
{
   const S32 bones = nodeIndex.count;
   gBoneTransforms.setSize((U32)bones);
   const MatrixF* nodes = TSShapeInstance::ObjectInstance::smTransforms;
   for (S32 b = 0; b < bones; b++)
   {
      // Combines the node's current transform with the bone's initial one. smTransforms must
      // belong to the instance being drawn; when it is null the initial transform is used alone.
      if (nodes && b < initialTransforms.count)
         gBoneTransforms[b].mul(nodes[nodeIndex[b]], initialTransforms[b]);
      else
         gBoneTransforms[b] = b < initialTransforms.count ? initialTransforms[b] : MatrixF(true);
   }

   const S32 vertCount = initialVerts.count;
   const S32 normCount = initialNorms.count;
   gSkinVerts.setSize((U32)vertCount);
   gSkinNorms.setSize((U32)normCount);
   // The sums below start from zero, and a vertex without influences stays at the origin.
   for (S32 i = 0; i < vertCount; i++)
      gSkinVerts[i].set(0, 0, 0);
   for (S32 i = 0; i < normCount; i++)
      gSkinNorms[i].set(0, 0, 0);

   const S32 influences = getMin(getMin(vertexIndex.count, boneIndex.count), weight.count);
   S32 previous = -1;
   for (S32 i = 0; i < influences; i++)
   {
      const S32 v = vertexIndex[i];
      const S32 b = boneIndex[i];
      if (v < 0 || v >= vertCount || b < 0 || b >= bones)
         continue;
      // Entries for one vertex must be adjacent: the order 5, 5, 6 sums both parts of vertex 5,
      // while in 5, 6, 5 the last entry would discard the first.
      if (v != previous)
      {
         gSkinVerts[v].set(0, 0, 0);
         if (v < normCount)
            gSkinNorms[v].set(0, 0, 0);
         previous = v;
      }
      const MatrixF& bone = gBoneTransforms[b];
      const F32 w = weight[i];
      Point3F p;
      bone.mulP(initialVerts[v], &p);
      // Weights 0.75 and 0.25 with positions 4 and 8 give 5. They are used as read, so a vertex
      // keeps its size and place when its weights add up to 1.
      gSkinVerts[v] += p * w;
      if (v < normCount)
      {
         Point3F n;
         bone.mulV(initialNorms[v], &n);
         gSkinNorms[v] += n * w;
      }
   }

   for (S32 i = 0; i < normCount; i++)
   {
      Point3F& n = gSkinNorms[i];
      const F32 g = n.x * n.x + n.y * n.y + n.z * n.z;
      // g is the squared length, so a normal of about 0.1 or shorter is left as summed instead of
      // being scaled up from almost nothing.
      if (g > 0.01f)
      {
         // Fast inverse square root with one refinement step.
         U32 bits;
         std::memcpy(&bits, &g, sizeof(bits));
         bits = 0x5F375A84u - (bits >> 1);
         F32 h;
         std::memcpy(&h, &bits, sizeof(h));
         // The exact answer is a fixed point of this step: g 4 and h 0.5 give 0.5 * (1.5 - 0.5),
         // again 0.5.
         h = h * (1.5f - 0.5f * g * h * h);
         n *= h;
      }
   }
}

void TSSkinMesh::render(S32, S32 matFrame, TSMaterialList* materials)
{
   // The vertex frame is unused because the pose comes from the node transforms, and matFrame
   // steps by the skinned vertex count, not by vertsPerFrame.
   updateSkin();
   const S32 count = gSkinVerts.size();
   if (!count)
      return;
   if (matFrame < 0 || (matFrame + 1) * count > tverts.count)
      matFrame = 0;
   const Point2F* t = tverts.count >= count ? tverts.address + matFrame * count : nullptr;
   Point3F* n = gSkinNorms.size() >= (U32)count ? gSkinNorms.address() : nullptr;
   renderArrays(gSkinVerts.address(), n, t, count, materials);
}

//---------------------------------------------------------------- sorted meshes

void TSSortedMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   if (frame < 0 || frame >= firstVerts.count || frame >= numVerts.count || frame >= startCluster.count)
      return;
   const bool pushed = faceCamera();
   MatrixF inverse;
   // Read after faceCamera, so the camera position matches the turned mesh. The inverse takes the
   // eye's origin into mesh space, where the cluster normals are.
   dglGetModelview(&inverse);
   inverse.inverse();
   const Point3F camera = inverse.getPosition();

   const S32 firstVert = firstVerts[frame];
   // Material frame 0 makes the coordinates follow the vertex frame.
   const S32 tvFrame = matFrame ? matFrame : frame;
   const S32 firstTVert = tvFrame >= 0 && tvFrame < firstTVerts.count ? firstTVerts[tvFrame] : 0;
   setArrays(verts.address + firstVert, getNormals(firstVert), tverts.count ? tverts.address + firstTVert : nullptr);
   const bool locked = compiledArrays();
   if (locked)
      glLockArraysEXT(0, numVerts[frame]);
   if (alwaysWriteDepth)
      glDepthMask(GL_TRUE);

   // At most one visit per cluster, so a damaged chain cannot loop.
   S32 cluster = startCluster[frame];
   for (S32 steps = 0; cluster >= 0 && cluster < clusters.count && steps < clusters.count; steps++)
   {
      const Cluster& c = clusters[cluster];
      drawPrimitives(getMax(c.startPrimitive, 0), getMin(c.endPrimitive, primitives.count), materials,
                     alwaysWriteDepth);
      // The camera's side of the cluster's plane picks the next link. With normal (0, 0, 1) and k
      // 2, a camera at z 5 takes the front link and one at z 1 the back link. Equal links need no
      // test.
      if (c.frontCluster != c.backCluster)
         cluster = c.k < mDot(camera, c.normal) ? c.frontCluster : c.backCluster;
      else
         cluster = c.frontCluster;
   }

   if (locked)
      glUnlockArraysEXT();
   // Depth writes were forced on without setMaterial knowing, and it sends the mask just when
   // flags change. Turning them off again makes GL match the translucent flag still recorded.
   if ((rd().materialFlags & TSMaterialList::Translucent) && alwaysWriteDepth)
      glDepthMask(GL_FALSE);
   if (pushed)
      iPhoneGLPopMatrix();
}
