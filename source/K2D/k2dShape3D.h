#ifndef _KORVANE_K2DSHAPE3D_H_
#define _KORVANE_K2DSHAPE3D_H_

// A scene object that shows an animated 3D shape inside its rectangle. The
// shape is drawn orthographically, fitted to its bounds, into a viewport over
// the object's rectangle on screen; its own orientation, spin, offset and
// scale turn and size it inside. One animation thread plays its sequences
// and reports animation triggers to script.
//
// Script setters take x y z and store x z y (angles in degrees, stored in
// radians); getters and the script fields show the stored values as they are.

#include "K2D/k2dSceneObject.h"
#include "math/mPoint.h"
#include "math/mQuat.h"

class TSShapeInstance;
class TSThread;

class k2dShape3D : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   enum : U32
   {
      StreamVersion = 1
   };

   StringTableEntry mShapeFile;
   TSShapeInstance* mShapeInstance;
   TSThread* mAnimationThread;
   StringTableEntry mAnimationName;
   S32 mDetailLevel;
   F32 mIntraDetailLevel;
   QuatF mShapeOrientation;
   Point3F mShapeRotation;
   Point3F mShapeAngularVelocity;
   bool mSpinning;
   bool mTriggersActive;
   Point3F mShapeOffset;
   Point3F mShapeScale;
   U32 mShape3DSerialiseID;
   U32 mShape3DStreamHeaderID;

   k2dShape3D();
   ~k2dShape3D() override;
   DECLARE_CONOBJECT(k2dShape3D);
   static void initPersistFields();

   void onRemove() override;
   void copyTo(SimObject* destination) override;
   void integrateObject(F32 sceneTime, F32 elapsedTime) override;
   void renderObject(const RectF& view, const RectF& clip) override;
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;

   //------------------------------------------------------------ shape
   bool setShape(const char* fileName);
   void unloadShape();
   bool hasShape() const { return mShapeInstance != nullptr; }
   TSShapeInstance* getShapeInstance() const { return mShapeInstance; }
   bool setSkin(const char* skinSet, const char* skinName);
   /// The texture files the shape's materials use (and its IFL lists);
   /// false without a shape.
   bool getTextureFileList(Vector<StringTableEntry>& files);

   //------------------------------------------------------------ animation
   bool playAnimation(const char* name, F32 startTime, F32 transitionTime);
   bool playAnimationSequence(S32 sequence, F32 startTime, F32 transitionTime);
   bool setTimeScale(F32 timeScale);
   bool setTriggerActive(bool active);

   //------------------------------------------------------------ detail and placement
   bool setDetailLevel(S32 level, F32 intraLevel);
   /// Angles in radians, stored order.
   void setShapeRotation(const Point3F& rotation);
   void setShapeAngularVelocity(const Point3F& velocity);
   void setShapeOffset(const Point3F& offset);
   bool setShapeScale(const Point3F& scale);

private:
   /// Starts a sequence on the thread (start-time limits, transition).
   void startSequence(S32 sequence, F32 startTime, F32 transitionTime, const char* method);
   /// Reports the triggers the animation passed; false when the object was
   /// deleted by a callback.
   bool reportTriggers();
   bool readStreamVersion1(Stream& stream);
   void drawShape();
};

#endif
