#ifndef _KORVANE_K2DSCENEWINDOW_H_
#define _KORVANE_K2DSCENEWINDOW_H_

// The GUI control that shows a scene through a camera. The camera holds a
// current view (what is drawn now), a source and a target view for timed
// moves (linear or sigmoid) with an undo history, view limits, a shake and
// an optional mount on a scene object. The window ticks with the scenes,
// draws its scene's layers in its rectangle with scene y growing downward,
// and turns pointer events into script callbacks on itself and on the
// objects under the pointer.

#include "K2D/k2dSceneObject.h"
#include "console/simSet.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

#include "K2D/k2dSceneGraph.h"

class k2dSceneWindow : public GuiControl, public ITickable
{
   typedef GuiControl Parent;

public:
   /// One camera view: the area scripts set, the zoom, and what follows.
   struct tCameraView
   {
      RectF mSourceArea = RectF(0.0f, 0.0f, 10.0f, 10.0f);
      F32 mCameraZoom = 1.0f;
      RectF mDestinationArea = RectF(0.0f, 0.0f, 10.0f, 10.0f);
      k2dVector mSceneMin = k2dVector(0.0f, 0.0f);
      k2dVector mSceneMax = k2dVector(10.0f, 10.0f);
      k2dVector mSceneWindowScale = k2dVector(1.0f, 1.0f);
   };

   enum eInterpolationMode : S32
   {
      LINEAR = 0,
      SIGMOID = 1
   };

   //------------------------------------------------------------ data model
   tCameraView mCameraCurrent;
   tCameraView mCameraSource;
   tCameraView mCameraTarget;
   Vector<tCameraView> mCameraMoveHistory;
   S32 mCameraMoveHistoryLimit;
   F32 mCameraInterpolationTime;
   F32 mPreTickTime, mPostTickTime, mRenderTickTime, mCurrentMoveTime;
   bool mMovingCamera;
   k2dVector mPreTickPosition, mPostTickPosition;
   bool mCameraMounted;
   SimObjectPtr<k2dSceneObject> mMountedTo;
   k2dVector mMountOffset;
   U32 mMountToID;
   F32 mMountForce;
   bool mViewLimitActive;
   k2dVector mViewLimitMin, mViewLimitMax;
   k2dVector mViewLimitArea;
   bool mCameraShaking;
   F32 mShakeLife;
   F32 mCurrentShake;
   F32 mShakeRamp;
   k2dVector mCameraShakeOffset;
   SimObjectPtr<k2dSceneGraph> mSceneGraph;
   bool mLockMouse;
   bool mUseWindowMouseEvents;
   bool mUseObjectMouseEvents;
   U32 mMouseEventGroupMaskFilter, mMouseEventLayerMaskFilter;
   bool mMouseEventInvisibleFilter;
   SimSet mLastPickVector;
   U32 mRenderLayerMask, mRenderGroupMask;
   SimObjectPtr<k2dSceneObject> mDontRenderObject;
   Resource<GFont> mDebugFont;
   char mDebugText[256];
   ColorF mDebugTextColour, mDebugBannerColour;
   S32 mCameraInterpolationMode;

   k2dSceneWindow();
   ~k2dSceneWindow() override;

   DECLARE_CONOBJECT(k2dSceneWindow);
   static void initPersistFields();
   static void consoleInit();

   //------------------------------------------------------------ life
   bool onAdd() override;
   void onRemove() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;

   //------------------------------------------------------------ scene
   void setSceneGraph(k2dSceneGraph* scene);
   void resetSceneGraph();
   k2dSceneGraph* getSceneGraph() const { return mSceneGraph; }

   //------------------------------------------------------------ tick
   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32) override {}

   //------------------------------------------------------------ camera
   void setCurrentCameraArea(const RectF& area);
   void setCurrentCameraPosition(const k2dVector& centre, F32 width, F32 height);
   void setTargetCameraArea(const RectF& area);
   void setTargetCameraPosition(const k2dVector& centre, F32 width, F32 height);
   void setCurrentCameraZoom(F32 zoom);
   void setTargetCameraZoom(F32 zoom);
   k2dVector getCurrentCameraPosition() const;
   void startCameraMove(F32 time);
   void stopCameraMove();
   void completeCameraMove();
   void undoCameraMove(F32 time);
   void zeroCameraTime();
   void updateCamera();
   /// The value between source and target at t by the interpolation mode.
   F32 interpolate(F32 from, F32 to, F32 t) const;
   void calculateCameraView(tCameraView& view);
   void windowToSceneCoord(const k2dVector& windowPoint, k2dVector& scenePoint) const;
   void sceneToWindowCoord(const k2dVector& scenePoint, k2dVector& windowPoint) const;
   void setViewLimitOn(const k2dVector& min, const k2dVector& max);
   void setViewLimitOff() { mViewLimitActive = false; }
   void startCameraShake(F32 magnitude, F32 time);
   void stopCameraShake();

   //------------------------------------------------------------ camera mount
   void mount(k2dSceneObject* object, const k2dVector& offset, F32 force, bool sendToMount);
   void dismount();
   void dismountMe(k2dSceneObject* object);
   void calculateCameraMount(F32 elapsedTime);
   void interpolateCameraMount(F32 delta);
   void resetTickCameraPosition();

   //------------------------------------------------------------ drawing
   void onRender(Point2I offset, const RectI& updateRect) override;
   void setDebugBanner(const char* fontName, U32 fontSize, const ColorF& textColour, const ColorF& bannerColour);
   void setDefaultFont();
   void renderDebugBanner(const RectI& updateRect);
   /// Formats banner row 2..9 into the banner's line buffer (other rows are empty).
   const char* formatDebugBannerRow(S32 row);
   void setDontRenderObject(k2dSceneObject* object) { mDontRenderObject = object; }

   //------------------------------------------------------------ pointer input
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;
   void dispatchMouseEvent(const char* name, const GuiEvent& event);
   void sendWindowMouseEvent(const char* name, const GuiEvent& event);
   void sendObjectMouseEvent(const char* name, const GuiEvent& event);
   k2dVector getMousePosition();
   void setMousePosition(const k2dVector& scenePoint);
   /// A coordinate as a whole pixel: truncated, saturated to the S32
   /// range, not-a-number as 0.
   static S32 toWholePixel(F64 value);
   /// A window point as a whole canvas pixel (saturated likewise).
   Point2I windowToCanvasPixel(const k2dVector& windowPoint);

private:
   /// The pointer in window coordinates, as floats.
   k2dVector localPointer(const GuiEvent& event);
};

/// The window made last (particle effects read its view); none once it is gone.
extern k2dSceneWindow* gCurrentSceneWindow;
extern const EnumTable interpolationModeTable;

#endif
