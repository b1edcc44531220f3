// The grid containers in C++: the flowing grid does not re-enter its layout
// from the resizes it causes, and the fixed grid never reads past its list.

#include "gui/containers/guiControlArrayControl.h"
#include "gui/core/guiTestSupport.h"

using namespace GuiTests;

/// A child that counts its resizes and can resize itself on request.
class GridProbeCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   S32 resizes = 0;
   DECLARE_CONOBJECT(GridProbeCtrl);
   void resize(const Point2I& p, const Point2I& e) override
   {
      resizes++;
      Parent::resize(p, e);
   }
};
IMPLEMENT_CONOBJECT(GridProbeCtrl);

namespace
{
class ControlArrayTest : public GuiTest
{
protected:
   template <class T>
   T* grid(const char* fields)
   {
      T* g = make<T>("Grid");
      eval(fields);
      return g;
   }
   GridProbeCtrl* probe()
   {
      GridProbeCtrl* c = make<GridProbeCtrl>();
      c->setDataField(StringTable->insert("minExtent"), nullptr, "0 0");
      return c;
   }
};

TEST_F(ControlArrayTest, FlowingGridLaysOutOncePerChildResize)
{
   auto* g = grid<GuiDynamicCtrlArrayControl>("Grid.colSize = 50; Grid.rowSize = 20;");
   g->resize(Point2I(0, 0), Point2I(100, 10));
   GridProbeCtrl* a = probe();
   GridProbeCtrl* b = probe();
   g->addObject(a);
   g->addObject(b);
   EXPECT_EQ(g->getColCount(), 2);
   EXPECT_EQ(b->getPosition(), Point2I(50, 0));
   a->resizes = b->resizes = 0;

   // The child's own resize lays the grid out once: the layout's resizes
   // report back but do not re-enter.
   a->resize(Point2I(7, 7), Point2I(5, 5));
   EXPECT_EQ(a->resizes, 2);
   EXPECT_EQ(b->resizes, 1);
   EXPECT_EQ(a->getPosition(), Point2I(0, 0));
   EXPECT_EQ(a->getExtent(), Point2I(50, 20));
   EXPECT_EQ(g->getExtent(), Point2I(100, 20));
}

TEST_F(ControlArrayTest, FixedGridWaitsForAResizeAndStaysInItsList)
{
   auto* g = grid<GuiControlArrayControl>("Grid.colCount = 4; Grid.colSizes = \"-1 30\";");
   g->resize(Point2I(0, 0), Point2I(90, 40));
   GridProbeCtrl* c[4];
   for (auto& p : c)
   {
      p = probe();
      p->resize(Point2I(1, 1), Point2I(3, 3));
      g->addObject(p);
   }
   EXPECT_EQ(c[0]->getPosition(), Point2I(1, 1));

   g->inspectPostApply();
   EXPECT_EQ(c[0]->getExtent(), Point2I(90, 30));
   // After the -1 column the list has ended, even though it holds more.
   for (S32 i = 1; i < 4; i++)
   {
      EXPECT_EQ(c[i]->getPosition(), Point2I(90, 0)) << i;
      EXPECT_EQ(c[i]->getExtent(), Point2I(0, 30)) << i;
   }
}

TEST_F(ControlArrayTest, HugeSizesFromScriptStayInRange)
{
   // Cell places beyond the 32-bit range are held at its end, not wrapped.
   auto* fixed = grid<GuiControlArrayControl>(
      "Grid.colCount = 2; Grid.colSizes = \"2000000000 5\"; Grid.colSpacing = 2000000000;"
      "Grid.rowSize = 2000000000; Grid.rowSpacing = 2000000000;");
   GridProbeCtrl* c[3];
   for (auto& p : c)
   {
      p = probe();
      fixed->addObject(p);
   }
   fixed->resize(Point2I(0, 0), Point2I(100, 100));
   EXPECT_EQ(c[1]->getPosition(), Point2I(S32_MAX, 0));
   EXPECT_EQ(c[2]->getPosition(), Point2I(0, S32_MAX));

   auto* flow = make<GuiDynamicCtrlArrayControl>("Flow");
   eval("Flow.colSize = 1; Flow.rowSize = 2000000000; Flow.rowSpacing = 2000000000;");
   flow->resize(Point2I(0, 0), Point2I(1, 10));
   flow->addObject(probe());
   flow->addObject(probe());
   EXPECT_EQ(flow->getExtent().y, S32_MAX);
}
}
