#ifndef _KORVANE_TESTS_K2DSCENEWINDOWTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DSCENEWINDOWTESTSUPPORT_H_

// What the scene-window tests share: a quad object that fills its world
// clip rectangle in its blend colour (then draws the base overlays), and a
// drawing fixture with a scene and a full-size window on the headless view
// (480 x 320, camera area (0, 0, 480, 320): one scene unit one pixel).

#include <gtest/gtest.h>

#include "../console/simTestSupport.h"
#include "K2D/k2dSceneGraphTestSupport.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "dgl/dgl.h"
#include "dgl/fontTestSupport.h"
#include "dgl/textureTestSupport.h"
#include "platform/platformGL.h"
#include "platformLinux/glTestFixture.h"

/// Fills its world clip rectangle (one triangle strip) in its blend state.
class k2dTestQuad : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   DECLARE_CONOBJECT(k2dTestQuad);
   /// Counts the quads drawn, for tests that count.
   static U32 smDrawn;

   void renderObject(const RectF& view, const RectF& clip) override
   {
      ++smDrawn;
      setBlendOptions();
      // Blending off leaves GL white: the quad keeps its own colour.
      glColor4f(mBlendColour.red, mBlendColour.green, mBlendColour.blue, mBlendColour.alpha);
      const RectF& r = getWorldClipRectangle();
      const F32 l = r.point.x, t = r.point.y, rr = r.point.x + r.extent.x, b = r.point.y + r.extent.y;
      const F32 strip[8] = {l, t, rr, t, l, b, rr, b};
      glDisable(GL_TEXTURE_2D);
      glEnableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_COLOR_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glVertexPointer(2, GL_FLOAT, 0, strip);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      Parent::renderObject(view, clip);
   }
};

class K2DDrawTest : public GLTests::GLTestFixture
{
protected:
   TextureTests::TextureEnvironment mEnv;
   SimObjectPtr<k2dSceneGraph> mScene;
   SimObjectPtr<k2dSceneWindow> mWindow;

   void SetUp() override
   {
      GLTestFixture::SetUp();
      FontTests::useTestFontConfig();
      mEnv.setUp();
      Sim::init();
      k2dResetSceneGraphGlobals();
      Con::setVariable("$GUI::fontCacheDirectory", mEnv.root.c_str());
      dglClearBitmapModulation();
      mScene = makeRegistered<k2dSceneGraph>();
      ASSERT_TRUE(mScene);
      mWindow = makeWindow();
      mWindow->setSceneGraph(mScene);
   }

   void TearDown() override
   {
      Sim::shutdown();
      k2dResetSceneGraphGlobals();
      mEnv.tearDown();
      GLTestFixture::TearDown();
   }

   /// A registered full-size window looking at (0, 0, 480, 320).
   k2dSceneWindow* makeWindow()
   {
      k2dSceneWindow* window = makeRegistered<k2dSceneWindow>();
      window->resize(Point2I(0, 0), Point2I(width(), height()));
      window->setCurrentCameraArea(RectF(0.0f, 0.0f, (F32)width(), (F32)height()));
      return window;
   }

   /// A quad of that colour with its top-left corner at (x, y).
   k2dTestQuad* quad(F32 x, F32 y, F32 w, F32 h, const ColorF& colour, U32 layer = 0)
   {
      k2dTestQuad* q = makeRegistered<k2dTestQuad>();
      mScene->addToScene(q, false);
      q->setLayer(layer);
      q->setSize(k2dVector(w, h));
      q->setPosition(k2dVector(x + w * 0.5f, y + h * 0.5f));
      q->updateSpatialConfig(true);
      q->setBlendColour(colour);
      return q;
   }

   /// One frame of the window over the whole view, cleared to colour first.
   void draw(const ColorI& background = ColorI(0, 0, 0, 255), k2dSceneWindow* window = nullptr)
   {
      clear(background);
      (window ? window : mWindow.getObject())->onRender(Point2I(0, 0), RectI(0, 0, width(), height()));
   }
};

/// A scene and a registered 480 x 320 window ("TestWindow") without drawing.
class K2DWindowFixture : public K2DSceneGraphFixture
{
protected:
   TextureTests::TextureEnvironment mEnv;
   SimObjectPtr<k2dSceneWindow> mWindow;

   void SetUp() override
   {
      FontTests::useTestFontConfig();
      mEnv.setUp();
      K2DSceneGraphFixture::SetUp();
      Con::setVariable("$GUI::fontCacheDirectory", mEnv.root.c_str());
      mWindow = makeRegistered<k2dSceneWindow>("TestWindow");
      ASSERT_TRUE(mWindow);
      mWindow->resize(Point2I(0, 0), Point2I(480, 320));
   }
   void TearDown() override
   {
      K2DSceneGraphFixture::TearDown();
      mEnv.tearDown();
   }
};

#endif
