/*
 * Builds one drawable instance of a shared TSShape and draws it at a chosen detail level.
 * Construction wires per-object records to the shape's nodes and meshes, loads materials if asked,
 * and finds which levels carry detail textures. Drawing starts from the current detail, which is
 * blended with the next level and passed to the single-level render; that one publishes the
 * instance's state in static data, walks the subshape's objects and clears up again. Meshes and
 * objects read that static state, so setStatics and clearStatics must bracket every draw and draws
 * cannot overlap.
 */
#include "ts/tsShapeInstance.h"

#include <cstdio>

#include "console/console.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsThread.h"

TSShapeInstance::RenderData TSShapeInstance::smRenderData;
MatrixF* TSShapeInstance::ObjectInstance::smTransforms = nullptr;
U32 TSShapeInstance::smMaxSnapshotScale = 2;

namespace
{
/// The detail texture of a material, or null.
const TextureHandle* detailMapOf(const TSMaterialList* list, U32 material)
{
   if (!list)
      return nullptr;
   // The detail map is itself an entry of the same list: the material's index gives a second
   // index, and that one is looked up.
   const U32 map = list->getDetailMap(material);
   return map == TSMaterialList::NoMap ? nullptr : list->findMaterial(map);
}
}

//---------------------------------------------------------------- construction

TSShapeInstance::TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials)
   : mScaleCurrentlyAnimated(false), mCurrentDetailLevel(0), mCurrentIntraDetailLevel(1.0f), hShape(shape),
     mShape(shape.getObject()), mMaterialList(nullptr), mOwnMaterialList(false), mMaxDetailMapDL(-1),
     fadeOverride(false), fadeValue(1.0f), mTriggerStates(0), mDirtyFlags(nullptr)
{
   if (mShape)
      buildInstanceData(mShape, loadMaterials);
}

TSShapeInstance::TSShapeInstance(TSShape* shape, bool loadMaterials)
   : mScaleCurrentlyAnimated(false), mCurrentDetailLevel(0), mCurrentIntraDetailLevel(1.0f), mShape(shape),
     mMaterialList(nullptr), mOwnMaterialList(false), mMaxDetailMapDL(-1), fadeOverride(false), fadeValue(1.0f),
     mTriggerStates(0), mDirtyFlags(nullptr)
{
   if (mShape)
      buildInstanceData(mShape, loadMaterials);
}

TSShapeInstance::~TSShapeInstance()
{
   // Ends only because destroyThread is expected to take the thread off mThreadList; a version
   // that left it there would loop forever.
   while (!mThreadList.empty())
      destroyThread(mThreadList.last());
   // Passing null deletes the current list if this instance owns it and returns before any
   // loading; a list shared with the shape is left alone.
   setMaterialList(nullptr);
   delete[] mDirtyFlags;
   mDirtyFlags = nullptr;
}

void TSShapeInstance::buildInstanceData(TSShape* shape, bool loadMaterials)
{
   fadeOverride = false;
   fadeValue = 1.0f;
   mTriggerStates = 0;
   mMaterialList = nullptr;
   mOwnMaterialList = false;
   mScaleCurrentlyAnimated = false;

   // Must come before the detail-texture scan below, which looks materials up through
   // mMaterialList.
   if (loadMaterials)
      setMaterialList(shape->materialList);

   mNodeTransforms.setSize((U32)shape->nodes.size());
   for (MatrixF& m : mNodeTransforms)
      m.identity();

   const S32 meshCount = shape->meshes.size();
   // Sized once, before any element's address is taken. Decals keep pointers into this vector, so
   // growing it later would leave them dangling.
   mMeshObjects.resize((size_t)shape->objects.size());
   for (S32 i = 0; i < shape->objects.size(); i++)
   {
      const TSShape::Object& object = shape->objects[i];
      MeshObjectInstance& obj = mMeshObjects[i];
      obj.nodeIndex = object.nodeIndex;
      // The whole run of meshes must lie inside the shape's table: start 4 with 3 meshes needs at
      // least 7 entries. Otherwise the list stays null and getMesh returns null for every detail
      // number.
      obj.meshList = object.numMeshes > 0 && object.startMeshIndex >= 0 &&
                           object.startMeshIndex + object.numMeshes <= meshCount
                        ? &shape->meshes[object.startMeshIndex]
                        : nullptr;
      obj.object = &object;
   }

   mDecalObjects.resize((size_t)shape->decals.size());
   for (S32 i = 0; i < shape->decals.size(); i++)
   {
      const TSShape::Decal& decal = shape->decals[i];
      DecalObjectInstance& obj = mDecalObjects[i];
      // A decal with no valid target keeps the defaults, a null target and node -1.
      if (decal.objectIndex >= 0 && (size_t)decal.objectIndex < mMeshObjects.size())
      {
         obj.targetObject = &mMeshObjects[decal.objectIndex];
         obj.nodeIndex = obj.targetObject->nodeIndex;
      }
      obj.meshList = decal.numMeshes > 0 && decal.startMeshIndex >= 0 &&
                           decal.startMeshIndex + decal.numMeshes <= meshCount
                        ? &shape->meshes[decal.startMeshIndex]
                        : nullptr;
      obj.decalObject = &decal;
      obj.frame = i < shape->decalStates.size() ? shape->decalStates[i].frameIndex : 0;
   }

   mIflMaterialInstances.clear();
   // With -1, setupTexturing gives every valid level DetailNone, so no second pass is drawn.
   mMaxDetailMapDL = -1;
   if (loadMaterials)
   {
      for (S32 i = 0; i < shape->iflMaterials.size(); i++)
         mIflMaterialInstances.push_back({&shape->iflMaterials[i], -1});

      for (S32 dl = 0; dl < shape->details.size(); dl++)
      {
         const S32 ss = shape->details[dl].subShapeNum;
         const S32 od = shape->details[dl].objectDetailNum;
         // A negative subshape marks a billboard level, which has no mesh objects to scan.
         if (ss < 0 || ss >= shape->subShapeFirstObject.size())
            continue;
         const S32 first = shape->subShapeFirstObject[ss];
         const S32 last = first + shape->subShapeNumObjects[ss];
         for (S32 i = first; i < last; i++)
         {
            TSMesh* mesh = mMeshObjects[i].getMesh(od);
            if (!mesh)
               continue;
            for (S32 p = 0; p < mesh->primitives.size(); p++)
            {
               const U32 word = mesh->primitives[p].matIndex;
               if (word & TSDrawPrimitive::NoMaterial)
                  continue;
               if (detailMapOf(mMaterialList, word & TSDrawPrimitive::MaterialMask))
               {
                  // The flag is set on the shape's mesh, not on this instance, so other instances
                  // of the same shape see it too.
                  mesh->setFlags(TSMesh::HasDetailTexture);
                  // Keeps the highest level number with a detail texture. If levels 0 and 2 have
                  // one, the result is 2 and the pass is enabled for levels 0 to 2.
                  if (dl > mMaxDetailMapDL)
                     mMaxDetailMapDL = dl;
               }
            }
         }
      }
   }

   delete[] mDirtyFlags;
   const S32 subShapes = shape->subShapeFirstNode.size();
   mDirtyFlags = new U32[subShapes > 0 ? subShapes : 1];
   for (S32 i = 0; i < subShapes; i++)
      mDirtyFlags[i] = 0;
   // The first pose is computed here, once the node transforms, object records and dirty words
   // exist. The billboard setup that follows receives this instance, so it has to come after.
   setCurrentDetail(0);
   animateSubtrees(true);
   if (loadMaterials)
      shape->setupBillboardDetails(this);

   checkCollisionNames();
}

// Looks up details named Collision-1 to Collision-16 and reports objects with unexpected names. It
// is purely diagnostic: nothing is changed and construction carries on.
void TSShapeInstance::checkCollisionNames()
{
   const TSShape* shape = mShape;
   const char* path = hShape.getFilePath() ? hShape.getFilePath() : "";
   for (S32 n = 1; n <= 16; n++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "Collision-%d", n);
      const S32 dl = shape->findDetail(shape->findName(name));
      if (dl < 0)
         continue;
      const S32 ss = shape->details[dl].subShapeNum;
      const S32 od = shape->details[dl].objectDetailNum;
      if (ss < 0 || ss >= shape->subShapeFirstObject.size())
         continue;
      const S32 first = shape->subShapeFirstObject[ss];
      for (S32 i = first; i < first + shape->subShapeNumObjects[ss]; i++)
      {
         const TSShape::Object& object = shape->objects[i];
         const char* objectName = shape->getName(object.nameIndex);
         // Three characters are compared in both tests, as always.
         if (object.numMeshes > od && dStrnicmp(objectName, "Col", 3) != 0 &&
             dStrnicmp(objectName, "LOSCol", 3) != 0)
            Con::errorf("%s.dts - Collision mesh names should start with Col or LOSCol, encountered '%s' in "
                        "detail level %d",
                        path, objectName, dl);
      }
   }
}

//---------------------------------------------------------------- materials

void TSShapeInstance::setMaterialList(TSMaterialList* list)
{
   // Deletes the outgoing list only when it came from cloneMaterialList. The incoming one is
   // always treated as borrowed, so its owner must keep it alive while this instance uses it.
   if (mOwnMaterialList)
      delete mMaterialList;
   mMaterialList = list;
   mOwnMaterialList = false;
   if (!list || !StringTable)
      return;
   const char* path = hShape.getFilePath();
   // Material animations belong to the shape's own list, so they are read only when that list is
   // installed, and before it is loaded.
   if (mShape && list == mShape->materialList)
      mShape->readIflMaterials(path ? path : "");
   list->setTextureType(MeshTexture);
   list->setClamp(true);
   list->load(path);
}

void TSShapeInstance::cloneMaterialList()
{
   // A second call does nothing, so the private copy is made at most once per installed list. The
   // destructor or the next setMaterialList frees it.
   if (mOwnMaterialList || !mMaterialList)
      return;
   mMaterialList = new TSMaterialList(*mMaterialList);
   mOwnMaterialList = true;
}

//---------------------------------------------------------------- detail and drawing

void TSShapeInstance::setCurrentDetail(S32 dl, F32 intraDL)
{
   // The level is stored unchecked; both render methods ignore a number outside the shape's
   // details. The fraction is clamped, so 1.7 becomes 1 and -0.2 becomes 0.
   mCurrentDetailLevel = dl;
   mCurrentIntraDetailLevel = intraDL > 1.0f ? 1.0f : (intraDL < 0.0f ? 0.0f : intraDL);
}

void TSShapeInstance::render(const Point3F* objectScale)
{
   const S32 dl = mCurrentDetailLevel;
   if (dl < 0 || dl >= mShape->details.size())
      return;
   const F32 intra = mCurrentIntraDetailLevel;
   const F32 alphaIn = mShape->alphaIn[dl];
   const F32 alphaOut = mShape->alphaOut[dl];
   // fadeValue and fadeOverride double as the channel that carries the blend to the single-level
   // render, so the caller's fade is kept here, multiplied into each blend and put back
   // afterwards.
   const F32 save = fadeOverride ? fadeValue : 1.0f;
   // A next level of size zero or less is not blended in.
   const bool nextUsable = dl + 1 < mShape->details.size() && mShape->details[dl + 1].size > 0.0f;

   if (intra > alphaIn + alphaOut)
      render(dl, intra, objectScale);
   else if (intra > alphaOut)
   {
      // This level stays opaque; the next one fades in behind it.
      if (nextUsable)
      {
         // With alphaIn and alphaOut both 0.25 and intra 0.375, the next level gets (0.5 - 0.375)
         // / 0.25 = 0.5, or 0.4 under a caller fade of 0.8. The divisor cannot be zero, since this
         // branch needs intra above alphaOut but not above the sum.
         fadeValue = save * (alphaIn + alphaOut - intra) / alphaIn;
         fadeOverride = fadeValue < 0.99f;
         render(dl + 1, 0.0f, objectScale);
      }
      fadeValue = save;
      fadeOverride = save < 0.99f;
      render(dl, intra, objectScale);
   }
   else
   {
      // This level fades out over the next one.
      if (nextUsable)
         render(dl + 1, 0.0f, objectScale);
      if (alphaOut > 0.0f)
      {
         // With alphaOut 0.25 and intra 0.1 this level is drawn at 0.4. The next level was drawn
         // first, so the fading one blends over it.
         fadeValue = save * intra / alphaOut;
         fadeOverride = fadeValue < 0.99f;
      }
      else
      {
         // No fade-out range at all (intra 0 of alpha-out 0): drawn whole.
         fadeValue = save;
         fadeOverride = false;
      }
      render(dl, intra, objectScale);
      fadeValue = save;
      fadeOverride = save < 0.99f;
   }
}

void TSShapeInstance::render(S32 dl, F32 intraDL, const Point3F* objectScale)
{
   if (dl < 0 || dl >= mShape->details.size())
      return;
   const TSShape::Detail& detail = mShape->details[dl];
   const S32 ss = detail.subShapeNum;
   const S32 od = detail.objectDetailNum;

   gGLState.triCount = 3;
   // From here on every exit must go through clearStatics, or the meshes' saved vertices are not
   // restored and smTransforms stays set.
   setStatics(dl, intraDL, objectScale);

   if (ss < 0)
   {
      // A level without a billboard draws nothing but still takes the cleanup path.
      TSLastDetail* billboard = (U32)dl < mShape->billboardDetails.size() ? mShape->billboardDetails[dl] : nullptr;
      if (billboard)
         billboard->render(fadeOverride ? fadeValue : 1.0f, false);
      clearStatics();
      gGLState.triCount = 0;
      return;
   }

   // Applied again on each draw because the list may be shared: another instance may have left the
   // slot pointing at its own animation frame.
   if (mMaterialList)
      for (const IflMaterialInstance& ifl : mIflMaterialInstances)
         mMaterialList->remap((U32)ifl.iflMaterial->materialSlot, (U32)(ifl.iflMaterial->firstFrame + ifl.frame));

   setupTexturing(dl, intraDL);
   TSMesh::initMaterials();
   // Null means no matrix is pushed. selectTransform relies on this to decide whether to pop.
   smRenderData.currentTransform = nullptr;

   if (ss < mShape->subShapeFirstObject.size())
   {
      const S32 first = mShape->subShapeFirstObject[ss];
      const S32 last = first + mShape->subShapeNumObjects[ss];
      for (S32 i = first; i < last; i++)
         mMeshObjects[i].render(od, mMaterialList);
   }

   // selectTransform leaves its last matrix pushed. For objects on nodes 3, 3 and 5 it pushes,
   // does nothing, then pops and pushes; this is the final pop.
   if (smRenderData.currentTransform)
      iPhoneGLPopMatrix();
   smRenderData.currentTransform = nullptr;
   TSMesh::resetMaterials();

   // Has to run before clearStatics, because the second pass still needs the node transforms and
   // the detail level held in the static state.
   if (smRenderData.detailMapMethod == DetailSeparatePass)
      renderDetailMap();

   TSMesh::resetMaterials();
   clearStatics();
   gGLState.triCount = 0;
}

// Takes its level from smRenderData, so it is valid only between setStatics and clearStatics. The
// matrix handling mirrors the main pass.
void TSShapeInstance::renderDetailMap()
{
   const S32 dl = smRenderData.detailLevel;
   const S32 ss = mShape->details[dl].subShapeNum;
   const S32 od = mShape->details[dl].objectDetailNum;
   TSMesh::initDetailMapMaterials();
   smRenderData.currentTransform = nullptr;
   const S32 first = mShape->subShapeFirstObject[ss];
   const S32 last = first + mShape->subShapeNumObjects[ss];
   for (S32 i = first; i < last; i++)
      mMeshObjects[i].renderDetailMap(od, mMaterialList);
   if (smRenderData.currentTransform)
      iPhoneGLPopMatrix();
   smRenderData.currentTransform = nullptr;
   TSMesh::resetDetailMapMaterials();
}

void TSShapeInstance::setupTexturing(S32 dl, F32 intraDL)
{
   smRenderData.detailMapMethod = dl <= mMaxDetailMapDL ? DetailSeparatePass : DetailNone;
   // The detail texture fades out across the last level that has one. If that is level 2, level 1
   // gets 1.0, while level 2 at intra 0.3 gets 0.6 and reaches 1.0 at 0.5.
   smRenderData.detailMapAlpha = dl < mMaxDetailMapDL || intraDL > 0.5f ? 1.0f : 2.0f * intraDL;
}

void TSShapeInstance::setStatics(S32 dl, F32 intraDL, const Point3F* objectScale)
{
   // Points into this instance's vector, so mNodeTransforms must not be resized until
   // clearStatics.
   ObjectInstance::smTransforms = mNodeTransforms.address();
   smRenderData.detailLevel = dl;
   smRenderData.intraDetail = intraDL;
   // Only the pointer is kept, so the caller's scale must outlive the draw.
   smRenderData.objectScale = objectScale;
   smRenderData.fadeOverride = fadeOverride;
   smRenderData.fadeValue = fadeOverride ? fadeValue : 1.0f;

   const U32 mergeSize = mShape->mMergeBufferSize > 0 ? (U32)mShape->mMergeBufferSize : 0;
   TSMesh::smSaveVerts.setSize(mergeSize);
   TSMesh::smSaveTVerts.setSize(mergeSize);

   const S32 ss = mShape->details[dl].subShapeNum;
   if (ss < 0 || ss >= mShape->subShapeFirstObject.size())
      return;
   const S32 od = mShape->details[dl].objectDetailNum;
   const S32 first = mShape->subShapeFirstObject[ss];
   // clearStatics walks this same range to restore the vertices; the two loops must stay matched.
   for (S32 i = first; i < first + mShape->subShapeNumObjects[ss]; i++)
      if (TSMesh* mesh = mMeshObjects[i].getMesh(od))
         mesh->saveMergeVerts();
}

void TSShapeInstance::clearStatics()
{
   ObjectInstance::smTransforms = nullptr;
   // Finds the meshes to restore from the level setStatics recorded, so nothing may change
   // detailLevel in between.
   const S32 dl = smRenderData.detailLevel;
   if (dl < 0 || dl >= mShape->details.size())
      return;
   const S32 ss = mShape->details[dl].subShapeNum;
   if (ss < 0 || ss >= mShape->subShapeFirstObject.size())
      return;
   const S32 od = mShape->details[dl].objectDetailNum;
   const S32 first = mShape->subShapeFirstObject[ss];
   for (S32 i = first; i < first + mShape->subShapeNumObjects[ss]; i++)
      if (TSMesh* mesh = mMeshObjects[i].getMesh(od))
         mesh->restoreMergeVerts();
}

//---------------------------------------------------------------- objects

void TSShapeInstance::ObjectInstance::render(S32, TSMaterialList*) {}

void TSShapeInstance::ObjectInstance::renderDetailMap(S32, TSMaterialList*) {}

void TSShapeInstance::MeshObjectInstance::selectTransform()
{
   MatrixF* transform = getTransform();
   RenderData& rd = smRenderData;
   // Comparing addresses is enough, as objects on the same node get the same element of
   // smTransforms. An object on no node yields null and is drawn under the caller's matrix.
   if (transform == rd.currentTransform)
      return;
   // Popping before pushing keeps at most one node matrix on the stack, so node transforms never
   // compound.
   if (rd.currentTransform)
      iPhoneGLPopMatrix();
   if (transform)
   {
      iPhoneGLPushMatrix();
      dglMultMatrix(transform);
   }
   rd.currentTransform = transform;
}

void TSShapeInstance::MeshObjectInstance::render(S32 objectDetail, TSMaterialList* materials)
{
   // Written as a negated comparison so that a NaN visibility is skipped as well.
   if (!(visible > 0.01f))
      return;
   TSMesh* mesh = getMesh(objectDetail);
   if (!mesh)
      return;
   selectTransform();
   if (visible > 0.99f)
      mesh->render(frame, matFrame, materials);
   else
   {
      // Partly visible objects, say at 0.5, draw with a mesh-wide fade that must be cleared before
      // the next object. Above 0.99 the object counts as opaque and skips this.
      TSMesh::setFade(visible);
      mesh->render(frame, matFrame, materials);
      TSMesh::clearFade();
   }
}

void TSShapeInstance::MeshObjectInstance::renderDetailMap(S32 objectDetail, TSMaterialList* materials)
{
   if (!(visible > 0.01f))
      return;
   TSMesh* mesh = getMesh(objectDetail);
   // The flag comes from the scan in buildInstanceData; unflagged meshes are passed over before
   // the matrix stack is touched.
   if (!mesh || !mesh->getFlags(TSMesh::HasDetailTexture))
      return;
   selectTransform();
   mesh->renderDetailMap(frame, matFrame, materials);
}
