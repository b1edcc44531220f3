// A GUI control attached to a scene object is kept over it in the scene
// window on every tick: centred on the object, or sized to its box; a
// window showing another scene lets it go.

#include "K2D/k2dSceneWindowTestSupport.h"
#include "gui/core/guiControl.h"
#include "platformLinux/consoleCapture.h"

namespace
{
class K2DAttachedGuiTest : public K2DWindowFixture
{
protected:
   GuiControl* label = nullptr;

   void SetUp() override
   {
      K2DWindowFixture::SetUp();
      mWindow->setSceneGraph(mScene);
      // Two pixels a scene unit, the scene's (0, 0) at the window's top left.
      mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 240.0f, 160.0f));
      mWindow->calculateCameraView(mWindow->mCameraCurrent);
      label = makeRegistered<GuiControl>();
      label->setDataField(StringTable->insert("minExtent"), nullptr, "0 0");
      label->resize(Point2I(0, 0), Point2I(30, 16));
   }
};
} // namespace

TEST_F(K2DAttachedGuiTest, TheControlFollowsTheObjectCentredOrSized)
{
   k2dSceneObject* box = addBox(k2dVector(50.0f, 40.0f), k2dVector(20.0f, 10.0f));
   box->attachGui(label, mWindow, false);
   ASSERT_EQ(mWindow.getObject(), label->getParent());
   tick();
   // The centre (50, 40) is at (100, 80) in the window; the label is 30 x 16.
   EXPECT_EQ(Point2I(85, 72), label->getPosition());
   EXPECT_EQ(Point2I(30, 16), label->getExtent());

   box->setPosition(k2dVector(60.0f, 40.0f));
   box->updateSpatialConfig(true);
   tick();
   EXPECT_EQ(Point2I(105, 72), label->getPosition());

   // Sized: the box (50..70, 35..45) covers (100..140, 70..90).
   box->attachGui(label, mWindow, true);
   tick();
   EXPECT_EQ(Point2I(100, 70), label->getPosition());
   EXPECT_EQ(Point2I(40, 20), label->getExtent());
}

TEST_F(K2DAttachedGuiTest, AWindowOnAnotherSceneDetachesTheControl)
{
   k2dSceneObject* box = addBox(k2dVector(50.0f, 40.0f), k2dVector(20.0f, 10.0f));
   box->attachGui(label, mWindow, false);
   k2dSceneGraph* other = makeRegistered<k2dSceneGraph>();
   mWindow->setSceneGraph(other);
   FileTests::ConsoleCapture console;
   tick();
   EXPECT_TRUE(
      console.contains("warning: k2dSceneObject::updateAttachedGui() - k2dSceneWindow is not attached to my k2dSceneGraph!"));
   EXPECT_TRUE(box->mAttachedGui.isNull());
   EXPECT_TRUE(box->mAttachedGuiWindow.isNull());
   EXPECT_EQ(Point2I(0, 0), label->getPosition());
   mWindow->setSceneGraph(mScene);
   other->deleteObject();
}
