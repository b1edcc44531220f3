#ifndef _KORVANE_GUICONTROL_H_
#define _KORVANE_GUICONTROL_H_

// The base of every control: a group whose members are its child controls,
// with a rectangle, sizing modes, a profile, wake/sleep of whole subtrees,
// clipped recursive rendering, the modal hit test, key focus and tab order,
// and the default input hooks the controls override.

#include "console/console.h"
#include "console/simBase.h"
#include "gui/core/guiTypes.h"
#include "math/mPoint.h"
#include "math/mRect.h"

class GuiCanvas;
class GuiEditorHandle;
class LangTable;
struct InputEvent;

class GuiControl : public SimGroup
{
   typedef SimGroup Parent;

public:
   enum horizSizingOptions
   {
      horizResizeRight = 0,
      horizResizeWidth,
      horizResizeLeft,
      horizResizeCenter,
      horizResizeRelative
   };
   enum vertSizingOptions
   {
      vertResizeBottom = 0,
      vertResizeHeight,
      vertResizeTop,
      vertResizeCenter,
      vertResizeRelative
   };

   GuiProfileRef mProfile;
   GuiProfileRef mTooltipProfile;
   S32 mTipHoverTime;

protected:
   StringTableEntry mScriptFile;
   bool mVisible;
   bool mActive;
   bool mAwake;
   bool mCanSave;
   bool mIsContainer;
   S32 mLayer;
   RectI mBounds;
   Point2I mMinExtent;
   StringTableEntry mLangTableName;
   LangTable* mLangTable;
   SimObjectPtr<GuiControl> mFirstResponder;
   S32 mHorizSizing;
   S32 mVertSizing;
   StringTableEntry mConsoleVariable;
   StringTableEntry mConsoleCommand;
   StringTableEntry mAltConsoleCommand;
   StringTableEntry mAcceleratorKey;
   StringTableEntry mTooltip;

public:
   static S32 smCursorChanged;
   static GuiControl* smPrevResponder;
   static GuiControl* smCurResponder;
   static GuiEditorHandle* smEditorHandle;
   static bool smDesignTime;

   GuiControl();
   ~GuiControl() override;
   DECLARE_CONOBJECT(GuiControl);
   static void initPersistFields();

   //------------------------------------------------------------ object system
   bool onAdd() override;
   void onRemove() override;
   void inspectPreApply() override;
   void inspectPostApply() override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   void addObject(SimObject* obj) override;
   void removeObject(SimObject* obj) override;
   /// Refuses objects that are not controls, as addObject does.
   void pushObject(SimObject* obj) override;
   /// The object is one of the groups above this control.
   bool isOwnedBy(const SimObject* obj) const;

   //------------------------------------------------------------ control operations
   virtual void setVisible(bool value);
   virtual void getScrollLineSizes(U32* rowHeight, U32* columnWidth);
   virtual void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent);
   virtual void resize(const Point2I& newPosition, const Point2I& newExtent);
   /// Moves and sizes the control (never below its minimum extent) and tells
   /// its parent, but not its children: for containers that place their
   /// children themselves afterwards. False when the parent's script
   /// deleted this control (see executeCallback).
   bool resizeOwnBounds(const Point2I& newPosition, const Point2I& newExtent);
   virtual void setPosition(const Point2I& newPosition);
   virtual void setExtent(const Point2I& newExtent);
   virtual void setBounds(const RectI& newBounds);
   virtual void setLeft(S32 newLeft);
   virtual void setTop(S32 newTop);
   virtual void setWidth(S32 newWidth);
   virtual void setHeight(S32 newHeight);
   virtual void childResized(GuiControl* child);
   virtual void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent);
   virtual void onRender(Point2I offset, const RectI& updateRect);
   virtual bool renderTooltip(Point2I cursorPos, const char* tipText = nullptr);
   /// The profile tooltips draw with (the control's own when none is set),
   /// or null when it has no font.
   GuiControlProfile* tooltipProfile();
   virtual void setUpdate();
   virtual bool onWake();
   virtual void onSleep();
   virtual void onPreRender();
   virtual void onChildRemoved(GuiControl* child);
   virtual void onChildAdded(GuiControl* child);
   virtual const char* getScriptValue();
   virtual void setScriptValue(const char* value);
   virtual bool pointInControl(const Point2I& parentCoordPoint);
   virtual GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1);
   virtual bool onInputEvent(const InputEvent& event);
   virtual void onMouseUp(const GuiEvent& event);
   virtual void onMouseDown(const GuiEvent& event);
   virtual void onMouseMove(const GuiEvent& event);
   virtual void onMouseDragged(const GuiEvent& event);
   virtual void onMouseEnter(const GuiEvent& event);
   virtual void onMouseLeave(const GuiEvent& event);
   virtual bool onMouseWheelUp(const GuiEvent& event);
   virtual bool onMouseWheelDown(const GuiEvent& event);
   virtual void onRightMouseDown(const GuiEvent& event);
   virtual void onRightMouseUp(const GuiEvent& event);
   virtual void onRightMouseDragged(const GuiEvent& event);
   virtual void onMiddleMouseDown(const GuiEvent& event);
   virtual void onMiddleMouseUp(const GuiEvent& event);
   virtual void onMiddleMouseDragged(const GuiEvent& event);
   virtual bool onMouseDownEditor(const GuiEvent& event, Point2I offset);
   virtual bool onMouseUpEditor(const GuiEvent& event, Point2I offset);
   virtual bool onRightMouseDownEditor(const GuiEvent& event, Point2I offset);
   virtual bool onMouseDraggedEditor(const GuiEvent& event, Point2I offset);
   virtual GuiControl* findFirstTabable();
   virtual GuiControl* findLastTabable(bool firstCall = true);
   virtual GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true);
   virtual GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true);
   virtual bool ControlIsChild(GuiControl* child);
   virtual void setFirstResponder(GuiControl* firstResponder);
   virtual void makeFirstResponder(bool value);
   virtual void setFirstResponder();
   virtual void onLoseFirstResponder();
   virtual void buildAcceleratorMap();
   virtual void acceleratorKeyPress(U32 index);
   virtual void acceleratorKeyRelease(U32 index);
   virtual bool onKeyDown(const GuiEvent& event);
   virtual bool onKeyUp(const GuiEvent& event);
   virtual bool onKeyRepeat(const GuiEvent& event);
   virtual void onAction();
   virtual void onMessage(GuiControl* sender, S32 msg);
   virtual void onDialogPush();
   virtual void onDialogPop();

   //------------------------------------------------------------ tree
   /// The group when it is a control, else null.
   GuiControl* getParent();
   /// The canvas at the top of this control's tree; null off screen.
   GuiCanvas* getRoot();
   /// This control as a canvas, else null (no type test on the way up).
   virtual GuiCanvas* asCanvas() { return nullptr; }
   void onGroupAdd() override;
   void onGroupRemove() override;
   void awaken();
   void sleep();
   void preRender();
   /// Draws the visible children in order. A child's drawing may run
   /// scripts that add or delete children or delete this control: false
   /// when they deleted it (see executeCallback).
   bool renderChildControls(Point2I offset, const RectI& updateRect);
   /// For a walk over the children that ran `child` (at `index` when its
   /// step began), whose scripts may have added or deleted children: the
   /// index the walk goes on after (the child's index now, or the one
   /// before its old place when it left).
   U32 walkedChild(U32 index, const GuiControl* child);
   void renderJustifiedText(Point2I offset, Point2I extent, const char* text);

   //------------------------------------------------------------ state
   bool isVisible() const { return mVisible; }
   bool isActive() const { return mActive; }
   bool isAwake() const { return mAwake; }
   virtual void setActive(bool value);
   S32 getLayer() const { return mLayer; }
   void setLayer(S32 layer) { mLayer = layer; }
   GuiControlProfile* getControlProfile() const { return mProfile; }
   void setControlProfile(GuiControlProfile* prof);
   void setSizing(S32 horz, S32 vert);
   void setCanSave(bool value) { mCanSave = value; }
   bool getCanSave() const { return mCanSave; }
   bool getCanSaveParent();
   StringTableEntry getScriptFile() const { return mScriptFile; }
   bool isContainer() const { return mIsContainer; }

   const RectI& getBounds() const { return mBounds; }
   const Point2I& getPosition() const { return mBounds.point; }
   const Point2I& getExtent() const { return mBounds.extent; }
   const Point2I& getMinExtent() const { return mMinExtent; }
   /// Stores the position with no resize and no redraw.
   void storePosition(const Point2I& pos) { mBounds.point = pos; }

   Point2I localToGlobalCoord(const Point2I& src);
   Point2I globalToLocalCoord(const Point2I& src);
   bool cursorInControl();
   void setUpdateRegion(Point2I pos, Point2I ext);

   //------------------------------------------------------------ focus
   GuiControl* getFirstResponder() { return mFirstResponder; }
   void clearFirstResponder();
   bool isFirstResponder();

   //------------------------------------------------------------ pointer lock
   // Taking the lock tells the control under the pointer that the pointer
   // left it, and releasing it tells the control under the pointer that the
   // pointer entered it: their scripts may delete this control. Each is
   // false when they did, and the caller returns at once (see
   // executeCallback).
   bool mouseLock();
   bool mouseLock(GuiControl* lockingControl);
   bool mouseUnlock();
   bool isMouseLocked();

   //------------------------------------------------------------ variable and commands
   void setVariable(const char* value);
   void setIntVariable(S32 value);
   void setFloatVariable(F32 value);
   const char* getVariable();
   const char* execConsoleCallback();
   const char* execAltConsoleCallback();
   void addAcceleratorKey();
   void messageSiblings(S32 message);

   //------------------------------------------------------------ script callbacks
   // A script callback may delete the control that raised it, and the
   // deletion happens at once. Each of these runs one and tells whether the
   // control is still there: when it is not, the caller returns at once and
   // touches nothing of the control again (nor lets its own caller do so).

   /// `method` on this control (Con::executef) with text arguments.
   template <class... Args> bool executeCallback(const char* method, Args... args)
   {
      SimObjectPtr<GuiControl> alive(this);
      Con::executef(this, (S32)sizeof...(Args) + 1, method, static_cast<const char*>(args)...);
      return !alive.isNull();
   }
   /// A script text of the control (a command field) evaluated as it is.
   bool evaluateCallback(const char* script);
   /// execAltConsoleCallback.
   bool runAltCommand();
   /// setFirstResponder: the control losing the key focus runs its scripts,
   /// which may delete this one too.
   bool takeFocus();

   //------------------------------------------------------------ localisation
   LangTable* getGUILangTable();
   const UTF8* getGUIString(S32 id);

protected:
   /// Calls the script method with the object as first argument, only when
   /// the object's namespace defines it. False when the script deleted the
   /// control (see executeCallback).
   bool callScript(const char* method);

private:
   /// The group last seen by getParent and that group as a control: the
   /// parent is asked for on every update and resize, so the type test runs
   /// once a group change.
   SimGroup* mParentGroup = nullptr;
   GuiControl* mParentControl = nullptr;
   /// Set while onSleep runs: an "onSleep" script that deletes the control
   /// sleeps it again on the way out, which must not release its profile
   /// twice.
   bool mSleeping = false;
};

#endif
