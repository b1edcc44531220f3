#ifndef _KORVANE_GUIK2DOBJECTCTRL_H_
#define _KORVANE_GUIK2DOBJECTCTRL_H_

// A radio button showing a live picture of one 2D scene object with a
// caption over its lower part, for the builder's object library and
// pickers. The object's own renderObject draws it through an orthographic
// view fitted to the object, its aspect kept, inside `renderMargin` pixels
// of frame. The object is held by a deletion-safe reference: once deleted
// the button shows nothing and clears its `sceneObject` field.

#include "console/simObjectPtr.h"
#include "gui/buttons/guiButtonCtrl.h"

class k2dSceneObject;

class guiK2DObjectCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

   StringTableEntry mSceneObjectName;
   SimObjectPtr<k2dSceneObject> mSelectedSceneObject;
   S32 mRenderMargin;
   StringTableEntry mCaption;
   bool mHasBorderBitmaps;

   /// Draws the object into V (the update rectangle inside the margin),
   /// the world mapped from O (the control inside the margin).
   void renderSceneObject(k2dSceneObject* object, RectI v, const RectI& o);
   /// Calls the script method; false when the script deleted the button.
   bool callSurviving(const char* method);

public:
   guiK2DObjectCtrl();
   DECLARE_CONOBJECT(guiK2DObjectCtrl);
   static void initPersistFields();

   /// Shows the object named (or numbered) by the text; a text naming no
   /// scene object keeps the name and shows nothing.
   void setSceneObject(const char* name);
   k2dSceneObject* getSceneObject() const { return mSelectedSceneObject; }
   StringTableEntry getSceneObjectName() const { return mSceneObjectName; }
   void setCaption(const char* caption);
   StringTableEntry getCaption() const { return mCaption; }
   S32 getRenderMargin() const { return mRenderMargin; }

   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
};

#endif
