#ifndef _KORVANE_TSSHAPEINSTANCE_H_
#define _KORVANE_TSSHAPEINSTANCE_H_

// One drawable, animatable copy of a loaded shape. Many instances share one
// TSShape; each holds its own pose (node transforms, object visibility and
// frames), its animation threads, the detail level to draw, the material
// list in use and the trigger bits. The render state the meshes read while
// they draw, the node transforms of the instance being drawn and the
// animation scratch arrays are process-wide: one instance animates or draws
// at a time, on the main thread.

#include <vector>

#include "core/resManager.h"
#include "core/tVector.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "ts/tsIntegerSet.h"
#include "ts/tsShape.h"
#include "ts/tsTransform.h"

class GBitmap;
class TSMaterialList;
class TSThread;
class TextureHandle;

class TSShapeInstance
{
public:
   //---------------------------------------------------------------- per-object records
   class ObjectInstance
   {
   public:
      /// -1 for an object that hangs on no node.
      S32 nodeIndex = -1;
      /// The object's meshes, one per object-detail number; null without meshes.
      TSMesh** meshList = nullptr;

      virtual ~ObjectInstance() {}
      virtual void render(S32 objectDetail, TSMaterialList* materials);
      virtual void renderDetailMap(S32 objectDetail, TSMaterialList* materials);

      /// The node transforms of the instance being drawn.
      static MatrixF* smTransforms;
      /// This object's node transform while drawing, or null.
      MatrixF* getTransform() const { return nodeIndex < 0 || !smTransforms ? nullptr : smTransforms + nodeIndex; }
   };

   class MeshObjectInstance : public ObjectInstance
   {
   public:
      const TSShape::Object* object = nullptr;
      S32 frame = 0;
      S32 matFrame = 0;
      F32 visible = 1.0f;

      /// The mesh at the object-detail number, or null.
      TSMesh* getMesh(S32 objectDetail) const
      {
         return meshList && object && objectDetail >= 0 && objectDetail < object->numMeshes ? meshList[objectDetail]
                                                                                         : nullptr;
      }
      void render(S32 objectDetail, TSMaterialList* materials) override;
      void renderDetailMap(S32 objectDetail, TSMaterialList* materials) override;

   private:
      /// Pushes and multiplies this object's node transform unless the one
      /// already pushed is the same.
      void selectTransform();
   };

   /// Decals are kept with their state but never drawn.
   class DecalObjectInstance : public ObjectInstance
   {
   public:
      MeshObjectInstance* targetObject = nullptr;
      const TSShape::Decal* decalObject = nullptr;
      S32 frame = 0;

      void render(S32, TSMaterialList*) override {}
      void renderDetailMap(S32, TSMaterialList*) override {}
   };

   struct IflMaterialInstance
   {
      const TSShape::IflMaterial* iflMaterial;
      S32 frame;
   };

   //---------------------------------------------------------------- render state
   enum DetailMapMethod
   {
      DetailNone,
      DetailSeparatePass
   };

   struct RenderData
   {
      MatrixF* currentTransform;
      S32 detailLevel;
      F32 intraDetail;
      DetailMapMethod detailMapMethod;
      F32 detailMapAlpha;
      bool fadeOverride;
      F32 fadeValue;
      const Point3F* objectScale;

      // Material state of the pass being drawn.
      U32 materialIndex;
      U32 materialFlags;
      bool fading;
      bool lightingOn;
      F32 detailTextureScale;
      F32 visAlpha;
      F32 reflectAlpha;
      F32 fogAlpha;
      F32 alwaysAlpha;
      F32 currentAlpha;
   };
   static RenderData smRenderData;
   /// Super-sampling limit of snapshot.
   static U32 smMaxSnapshotScale;

   /// Dirty bits, one word per subshape.
   enum DirtyFlags : U32
   {
      TransformDirty = 1,
      VisDirty = 2,
      FrameDirty = 4,
      MatFrameDirty = 8,
      DecalDirty = 0x10,
      IflDirty = 0x20,
      ThreadDirty = 0x40,
      AllDirtyMask = 0x7F
   };

   //---------------------------------------------------------------- members
   std::vector<MeshObjectInstance> mMeshObjects;
   std::vector<DecalObjectInstance> mDecalObjects;
   Vector<IflMaterialInstance> mIflMaterialInstances;
   Vector<MatrixF> mNodeTransforms;
   Vector<Quat16> mNodeReferenceRotations;
   Vector<Point3F> mNodeReferenceTranslations;
   Vector<F32> mNodeReferenceUniformScales;
   Vector<Point3F> mNodeReferenceScaleFactors;
   Vector<Quat16> mNodeReferenceArbitraryScaleRots;
   bool mScaleCurrentlyAnimated;
   S32 mCurrentDetailLevel;
   F32 mCurrentIntraDetailLevel;
   Resource<TSShape> hShape;
   TSShape* mShape;
   TSMaterialList* mMaterialList;
   bool mOwnMaterialList;
   S32 mMaxDetailMapDL;
   bool fadeOverride;
   F32 fadeValue;
   Vector<TSThread*> mThreadList;
   Vector<TSThread*> mTransitionThreads;
   TSIntegerSet mTransitionRotationNodes;
   TSIntegerSet mTransitionTranslationNodes;
   TSIntegerSet mTransitionScaleNodes;
   U32 mTriggerStates;
   U32* mDirtyFlags;

   TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials = true);
   /// An instance of a shape that is not a resource (no path, no lock).
   TSShapeInstance(TSShape* shape, bool loadMaterials = true);
   virtual ~TSShapeInstance();
   TSShapeInstance(const TSShapeInstance&) = delete;
   TSShapeInstance& operator=(const TSShapeInstance&) = delete;

   TSShape* getShape() const { return mShape; }
   TSMaterialList* getMaterialList() const { return mMaterialList; }
   void setMaterialList(TSMaterialList* list);
   void cloneMaterialList();
   Vector<IflMaterialInstance>& getIflMaterialInstances() { return mIflMaterialInstances; }

   //---------------------------------------------------------------- detail and drawing
   void setCurrentDetail(S32 dl, F32 intraDL = 1.0f);
   S32 getCurrentDetail() const { return mCurrentDetailLevel; }
   F32 getCurrentIntraDetail() const { return mCurrentIntraDetailLevel; }
   S32 getNumDetails() const { return mShape ? mShape->details.size() : 0; }

   /// Draws the current detail, cross-faded with the next one.
   virtual void render(const Point3F* objectScale = nullptr);
   /// Draws one detail level.
   virtual void render(S32 dl, F32 intraDL = 0.0f, const Point3F* objectScale = nullptr);
   void renderDetailMap();

   void setupTexturing(S32 dl, F32 intraDL);
   void setStatics(S32 dl, F32 intraDL, const Point3F* objectScale);
   void clearStatics();

   /// The shape drawn into a new RGBA bitmap (the caller owns it) seen
   /// along column 1 of cameraMatrix, or null when the window has no size.
   GBitmap* snapshot(U32 width, U32 height, bool mipmap, MatrixF& cameraMatrix, bool hiQuality);
   GBitmap* snapshot(U32 width, U32 height, bool mipmap, MatrixF& cameraMatrix, S32 dl, F32 intraDL,
                     bool hiQuality);

   //---------------------------------------------------------------- threads
   TSThread* addThread();
   void destroyThread(TSThread* thread);
   U32 threadCount() const { return mThreadList.size(); }
   void setSequence(TSThread* thread, S32 seq, F32 pos);
   void transitionToSequence(TSThread* thread, S32 seq, F32 pos, F32 duration, bool continuePlay);
   void setTimeScale(TSThread* thread, F32 scale);
   void advanceTime(F32 delta, TSThread* thread);
   void clearTransition(TSThread* thread);
   void updateTransitions();
   void checkScaleCurrentlyAnimated();

   void setDirty(U32 dirty);
   void clearDirty(U32 dirty);
   void setTriggerStateBit(U32 stateBit, bool on = true);
   bool getTriggerState(U32 stateNum, bool clearState = true);

   //---------------------------------------------------------------- animation
   void animate() { animate(mCurrentDetailLevel); }
   void animate(S32 dl);
   void animateSubtrees(bool forceFull = true);
   void animateNodeSubtrees(bool forceFull = true);
   void animateNodes(S32 ss);
   void animateVisibility(S32 ss);
   void animateFrame(S32 ss);
   void animateMatFrame(S32 ss);
   void animateIfls();

   // The process-wide pose of the last animated instance.
   static Vector<QuatF> smNodeCurrentRotations;
   static Vector<Point3F> smNodeCurrentTranslations;
   static Vector<F32> smNodeCurrentUniformScales;
   static Vector<Point3F> smNodeCurrentAlignedScales;
   static Vector<TSScale> smNodeCurrentArbitraryScales;
   static Vector<TSThread*> smRotationThreads;
   static Vector<TSThread*> smTranslationThreads;
   static Vector<TSThread*> smScaleThreads;

private:
   void buildInstanceData(TSShape* shape, bool loadMaterials);
   void checkCollisionNames();
   void sortThreads();
   void handleDefaultScale(S32 a, S32 b, TSIntegerSet& scaleBeenSet);
   void handleAnimatedScale(TSThread* thread, S32 a, S32 b, TSIntegerSet& scaleBeenSet);
   void handleTransitionNodes(S32 a, S32 b);
   void handleBlendSequence(TSThread* thread, S32 a, S32 b);
   /// Shared walk of visibility, frame and material-frame animation.
   void animateObjectState(S32 ss, U32 kind);
   /// The transition sets rebuilt from the transition threads.
   void rebuildTransitionSets();
};

#endif
