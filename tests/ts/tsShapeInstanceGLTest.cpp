// Shape instances drawn on the headless GL view: pictures, direct drawing,
// fading, the detail pass, sorted and billboard meshes, billboard details
// and a context loss.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/textureTestSupport.h"
#include "platformLinux/glTestFixture.h"
#include "ts/instanceTestSupport.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"

using namespace GLTests;
using namespace InstanceTests;
using namespace TextureTests;
using ShapeWriter::Shape;

namespace
{
const ColorI Red(255, 0, 0, 255);
const ColorI Green(0, 255, 0, 255);
const ColorI Black(0, 0, 0, 255);
const ColorI Clear(0, 0, 0, 0);

/// A square of half-size h in the x-z plane (facing -y, toward a camera
/// looking along +y) around centre; front-facing when wound clockwise as
/// seen from the camera.
ShapeWriter::Mesh quad(F32 h, U32 material, bool clockwise = true, const Point3F& centre = Point3F(0, 0, 0))
{
   ShapeWriter::Mesh m;
   // The corners run top left, top right, bottom right, bottom left as the camera sees them, with
   // x to the right and z up. Indices 0, 1, 2 therefore turn clockwise, and swapping the last two
   // of each triangle turns the face away.
   m.verts = {centre + Point3F(-h, 0, h), centre + Point3F(h, 0, h), centre + Point3F(h, 0, -h),
              centre + Point3F(-h, 0, -h)};
   m.tverts = {Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1)};
   m.norms.assign(4, Point3F(0, -1, 0));
   if (clockwise)
      m.indices = {0, 1, 2, 0, 2, 3};
   else
      m.indices = {0, 2, 1, 0, 3, 2};
   // The material index shares one word with the primitive type, so the caller passes a plain
   // index into the shape's material list.
   m.primitives.push_back({0, 6, TSDrawPrimitive::Triangles | material});
   m.bounds = Box3F(centre.x - h, centre.y, centre.z - h, centre.x + h, centre.y, centre.z + h);
   return m;
}

ShapeWriter::Material material(const char* name, U32 flags = 0)
{
   ShapeWriter::Material m;
   m.name = name;
   m.flags = flags;
   return m;
}

/// One node at the origin, one object per mesh, one detail level, radius 2.
Shape meshShape(const std::vector<ShapeWriter::Mesh>& meshes, const std::vector<ShapeWriter::Material>& materials)
{
   Shape s;
   // The radius is larger than the half-size 1 of the usual square. Billboard tests depend on
   // this, because a billboard is drawn as a square that spans the radius.
   s.radius = 2.0f;
   s.bounds = Box3F(-2, -2, -2, 2, 2, 2);
   s.nodes.push_back({nameIndex(s, "root"), -1, -1, -1, -1});
   for (size_t i = 0; i < meshes.size(); i++)
   {
      // Object i owns exactly mesh i and hangs on node 0, so objects of one shape share a node
      // transform. Object states are pushed in step, one for each object.
      s.objects.push_back({nameIndex(s, "part" + std::to_string(i)), 1, (S32)i, 0, -1, -1});
      s.objectStates.push_back({1.0f, 0, 0});
   }
   s.meshes = meshes;
   s.subShapes.push_back({0, 0, 0, 1, (S32)meshes.size(), 0});
   s.details.push_back({nameIndex(s, "detail64"), 0, 0, 64.0f, -1, -1, 0});
   s.materials = materials;
   return s;
}

U32 packBillboard(U32 equator, U32 polar, U32 polarAngle, U32 dl, U32 dim, bool poles)
{
   // Nothing is masked, so an argument too wide for its field spills into the next one: the limits
   // are 127, 63, 63, 15 and 255. For example (1, 0, 0, 0, 32, false) gives 1 + 32 x 2^23 =
   // 268435457.
   return equator | (polar << 7) | (polarAngle << 13) | (dl << 19) | (dim << 23) | (poles ? 0x80000000u : 0u);
}

// Joins the GL window of GLTestFixture to a texture environment that holds the test's files. A
// test usually loads a shape, clears, calls camera, renders an instance and then compares pixels
// with box and onlyInside, which assume the view that camera sets.
class ShapeDrawGL : public GLTestFixture
{
protected:
   TextureEnvironment env;

   void SetUp() override
   {
      GLTestFixture::SetUp();
      env.setUp();
      // This has to happen before load is used, because load wraps what the manager returns for a
      // .dts file as a TSShape.
      ResourceManager->registerExtension(".dts", constructTSShape);
      // Materials name these files without path or extension, so the shapes are stored under
      // shapes/ as well. Each picture has a single colour, which keeps texture filtering from
      // changing the expected pixels.
      env.addFile("shapes/red.png", flatPng(8, 8, ColorI(255, 0, 0)));
      env.addFile("shapes/green.png", flatPng(8, 8, ColorI(0, 255, 0)));
      env.addFile("shapes/grey.png", flatPng(8, 8, ColorI(100, 100, 100)));
      env.addFile("shapes/dark.png", flatPng(8, 8, ColorI(64, 64, 64)));
      env.addFile("shapes/light.png", flatPng(8, 8, ColorI(192, 192, 192)));
   }
   void TearDown() override
   {
      // The reverse of SetUp: the environment goes down while the GL fixture it was set up on is
      // still there.
      env.tearDown();
      GLTestFixture::TearDown();
   }

   Resource<TSShape> load(const std::string& file, const Shape& s)
   {
      // The shape goes through the writer and the real reader, so what is drawn is what was
      // parsed. A failed load shows as an empty resource, which callers test with bool(shape).
      env.addFile(file, ShapeWriter::write(s));
      return Resource<TSShape>(ResourceManager->load(file.c_str()));
   }

   /// An orthographic view of 40 pixels per unit centred on the origin,
   /// from a camera 10 units back along its forward (column 1) axis.
   void camera(MatrixF rotation = MatrixF(true))
   {
      dglSetViewport(RectI(0, 0, width(), height()));
      iPhoneGLMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      // Twelve units across 480 pixels and eight down 320 both give 40 pixels per unit. The view
      // is orthographic, so an object's distance does not change its size on screen.
      dglSetFrustum(-6, 6, -4, 4, 1, 100, true);
      iPhoneGLMatrixMode(GL_MODELVIEW);
      Point3F forward;
      rotation.getColumn(1, &forward);
      // With the identity, forward is (0, 1, 0) and the camera stands at (0, -10, 0). The position
      // is set before inverting, because the modelview needs the world-to-camera matrix; rotation
      // is a copy, so the caller's matrix stays as it was.
      rotation.setPosition(forward * -10.0f);
      rotation.inverse();
      dglLoadMatrix(&rotation);
   }

   /// The canvas box of a square of half-size h at the origin, shrunk by a
   /// margin of 4 pixels (inner) or grown by it (outer).
   RectI box(F32 h, S32 margin) const
   {
      // The numbers 240 and 160 are the centre of a 480 x 320 window. For h = 1, margin 4 gives a
      // box at (204, 124) of 72 x 72 pixels, and margin -4 gives one at (196, 116) of 88 x 88.
      const S32 half = (S32)(40 * h);
      return RectI(240 - half + margin, 160 - half + margin, 2 * (half - margin), 2 * (half - margin));
   }

   /// Every pixel outside the grown box is the background.
   ::testing::AssertionResult onlyInside(F32 h, const ColorI& background)
   {
      // Background pixels outside are counted as those in the whole window less those in the box.
      // The box must lie fully inside the window, or outside would come out too small; for h = 1
      // it is 153600 - 7744 = 145856.
      const RectI outer = box(h, -4);
      const S32 total = width() * height();
      const S32 outside = total - outer.extent.x * outer.extent.y;
      const S32 matching = countMatching(RectI(0, 0, width(), height()), background) -
                           countMatching(outer, background);
      if (matching == outside)
         return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << (outside - matching) << " pixels outside the box were drawn";
   }
};
}

//---------------------------------------------------------------- pictures

TEST_F(ShapeDrawGL, SnapshotsShowTheShapeOnATransparentGround)
{
   Resource<TSShape> shape = load("shapes/quad.dts", meshShape({quad(1, 0)}, {material("red")}));
   ASSERT_TRUE(bool(shape));
   TSShapeInstance instance(shape, true);

   MatrixF cam(true);
   std::unique_ptr<GBitmap> plain(instance.snapshot(64, 64, false, cam, false));
   ASSERT_TRUE(plain);
   ASSERT_EQ(GBitmap::RGBA, plain->getFormat());
   auto at = [](GBitmap* b, S32 x, S32 y) {
      const U8* p = b->getAddress(x, y);
      return ColorI(p[0], p[1], p[2], p[3]);
   };
   // The middle must be pure red and the outer 8 pixels clear. The band between them is left
   // unchecked, since the edges of the square fall there.
   for (S32 y = 24; y < 40; y++)
      for (S32 x = 24; x < 40; x++)
         ASSERT_EQ(Red, at(plain.get(), x, y)) << x << ", " << y;
   for (S32 y = 0; y < 64; y++)
      for (S32 x = 0; x < 64; x++)
         if (x < 8 || x >= 56 || y < 8 || y >= 56)
         {
            ASSERT_EQ(Clear, at(plain.get(), x, y)) << x << ", " << y;
         }
   // The inverse of an identity would still be an identity, so this also shows that snapshot gave
   // the matrix a camera position. Later calls therefore start from a fresh matrix instead of
   // reusing this one.
   EXPECT_FALSE(cam.isIdentity()) << "the camera matrix is left inverted";

   // Super-sampled twice in a 480 x 320 window: the same picture.
   MatrixF cam2(true);
   std::unique_ptr<GBitmap> fine(instance.snapshot(64, 64, true, cam2, true));
   ASSERT_TRUE(fine);
   EXPECT_GT(fine->getNumMipLevels(), 1u);
   for (S32 y = 0; y < 64; y++)
      for (S32 x = 0; x < 64; x++)
         ASSERT_TRUE(near(at(plain.get(), x, y), at(fine.get(), x, y), 1)) << x << ", " << y;

   // Rows of odd widths: no overrun, red in the middle.
   MatrixF cam3(true);
   std::unique_ptr<GBitmap> odd(instance.snapshot(33, 17, false, cam3, false));
   ASSERT_TRUE(odd);
   EXPECT_EQ(Red, at(odd.get(), 16, 8));
   EXPECT_EQ(Clear, at(odd.get(), 0, 0));

   // No window, no picture.
   const S32 w = platState.windowWidth, h = platState.windowHeight;
   // platState is global, so the size is put back after the check. The check is an EXPECT, which
   // lets the test run on to that step even when it fails.
   platState.windowWidth = platState.windowHeight = 0;
   MatrixF cam4(true);
   EXPECT_EQ(nullptr, instance.snapshot(64, 64, false, cam4, false));
   platState.windowWidth = w;
   platState.windowHeight = h;
}

TEST_F(ShapeDrawGL, ABackFacingQuadIsCulled)
{
   Resource<TSShape> shape = load("shapes/back.dts", meshShape({quad(1, 0, false)}, {material("red")}));
   TSShapeInstance instance(shape, true);
   MatrixF cam(true);
   std::unique_ptr<GBitmap> picture(instance.snapshot(32, 32, false, cam, false));
   ASSERT_TRUE(picture);
   // Pixel (16, 16) is the centre of the picture, where a front-facing square would show. Alpha 0
   // there means that only the transparent ground is left.
   const U8* p = picture->getAddress(16, 16);
   EXPECT_EQ(0, p[3]) << "the quad is seen from behind";
}

//---------------------------------------------------------------- direct drawing

TEST_F(ShapeDrawGL, ADetailDrawsInItsBoxFadesAndSurvivesAContextLoss)
{
   Resource<TSShape> shape = load("shapes/quad.dts", meshShape({quad(1, 0)}, {material("red")}));
   TSShapeInstance instance(shape, true);

   clear(Black);
   camera();
   // render has to leave the matrix stack as deep as it found it. The later passes also rely on
   // this, as they draw again without calling camera.
   const U32 depth = GLCompat::getStackDepth(GL_MODELVIEW);
   instance.render(0, 1.0f);
   EXPECT_EQ(depth, GLCompat::getStackDepth(GL_MODELVIEW));
   EXPECT_TRUE(rectIs(box(1, 4), Red));
   EXPECT_TRUE(onlyInside(1, Black));
   const std::vector<U8> before = frame();

   clear(Black);
   // At a fade of 0.5 red becomes 127.5, rounded to 128. The alpha comes to 0.75, which is 191.25
   // of 255, so a tolerance of 2 is allowed for rounding.
   instance.fadeOverride = true;
   instance.fadeValue = 0.5f;
   instance.render(0, 1.0f);
   // The framebuffer's alpha blends as well: 0.5 x 0.5 + 1 x 0.5.
   EXPECT_TRUE(rectIs(box(1, 4), ColorI(128, 0, 0, 191), 2));
   // The override is taken off so that the visibility values below act alone and are not mixed
   // with the earlier fade.
   instance.fadeOverride = false;
   instance.fadeValue = 1.0f;

   // Visibility: skipped at 0.01 and below, faded below 0.99, whole above.
   struct Visibility
   {
      F32 visible;
      ColorI colour;
      S32 tolerance;
   } visibilities[] = {{0.0f, Black, 0}, {0.01f, Black, 0}, {0.5f, ColorI(128, 0, 0, 191), 2},
                       {0.995f, Red, 0}};
   for (const Visibility& v : visibilities)
   {
      clear(Black);
      // The value is set directly on the object and no animation runs in between. The rows at 0.01
      // and 0.995 test both thresholds, and they allow no tolerance because no blending should
      // take place.
      instance.mMeshObjects[0].visible = v.visible;
      instance.render(0, 1.0f);
      EXPECT_TRUE(rectIs(box(1, 4), v.colour, v.tolerance)) << "visibility " << v.visible;
      EXPECT_TRUE(onlyInside(1, Black)) << "visibility " << v.visible;
   }
   instance.mMeshObjects[0].visible = 1.0f;

   // The instance and shape are kept while the textures are dropped and made again, so the handles
   // they hold must find the new textures. The frame is compared pixel for pixel with the first
   // one.
   TextureManager::makeZombie();
   TextureManager::resurrect();
   clear(Black);
   camera();
   instance.render(0, 1.0f);
   EXPECT_TRUE(frame() == before) << "the same pixels after the textures were made again";
}

TEST_F(ShapeDrawGL, ObjectsOnOneNodeShareOnePush)
{
   Resource<TSShape> shape = load("shapes/pair.dts", meshShape({quad(0.5f, 0, true, Point3F(-2, 0, 0)),
                                                                 quad(0.5f, 1, true, Point3F(2, 0, 0))},
                                                                {material("red"), material("green")}));
   TSShapeInstance instance(shape, true);
   clear(Black);
   camera();
   // These steps set up by hand what the objects need for drawing, so that the stack depth can be
   // read between two objects.
   instance.setStatics(0, 1.0f, nullptr);
   TSMesh::initMaterials();
   // With no current transform the first object must push its node's matrix. The second finds that
   // same transform current and draws under the existing push, so a single pop balances both.
   TSShapeInstance::smRenderData.currentTransform = nullptr;
   const U32 depth = GLCompat::getStackDepth(GL_MODELVIEW);
   instance.mMeshObjects[0].render(0, instance.getMaterialList());
   EXPECT_EQ(depth + 1, GLCompat::getStackDepth(GL_MODELVIEW));
   instance.mMeshObjects[1].render(0, instance.getMaterialList());
   EXPECT_EQ(depth + 1, GLCompat::getStackDepth(GL_MODELVIEW)) << "no second push for the same node";
   iPhoneGLPopMatrix();
   TSMesh::resetMaterials();
   instance.clearStatics();
   // The centres at x = -2 and x = 2 lie 80 pixels to either side of 240. A half-size of 0.5 is 20
   // pixels, and a margin of 4 leaves 16 each way.
   EXPECT_TRUE(rectIs(RectI(240 - 80 - 16, 160 - 16, 32, 32), Red));
   EXPECT_TRUE(rectIs(RectI(240 + 80 - 16, 160 - 16, 32, 32), Green));
}

TEST_F(ShapeDrawGL, TheDetailPassScalesTheColourBelow)
{
   struct Case
   {
      const char* detail;
      U8 expected;   // 2 x detail x base: 2 x 64/255 x 100 and 2 x 192/255 x 100
   } cases[] = {{"dark", 50}, {"light", 151}};
   for (const Case& c : cases)
   {
      ShapeWriter::Material base = material("grey");
      // The detail map is an index into the material list, here the second entry of the shape
      // loaded below.
      base.detailMap = 1;
      Resource<TSShape> shape =
         load(std::string("shapes/") + c.detail + ".dts", meshShape({quad(1, 0)}, {base, material(c.detail)}));
      ASSERT_TRUE(bool(shape));
      TSShapeInstance instance(shape, true);
      ASSERT_EQ(0, instance.mMaxDetailMapDL);
      clear(Black);
      camera();
      instance.render(0, 1.0f);
      // The factor is 2 x detail / 255, so a detail near 128 would leave the base as it is. Dark
      // gives 2 x 64 / 255 x 100 = 50.2 and light gives 150.6, both within the tolerance.
      EXPECT_TRUE(rectIs(box(1, 4), ColorI(c.expected, c.expected, c.expected, 255), 2)) << c.detail;
      // The pass puts the texture environment and matrix mode back.
      GLint mode = 0;
      glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
      EXPECT_EQ(GL_MODULATE, mode);
      GLint matrixMode = 0;
      glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
      EXPECT_EQ(GL_MODELVIEW, matrixMode);
   }
}

TEST_F(ShapeDrawGL, SortedClustersFollowTheCamerasSide)
{
   // Both squares lie in the same place within one mesh, so the colour on screen tells which
   // cluster was chosen.
   ShapeWriter::Mesh sorted = quad(1, 0);
   ShapeWriter::Mesh second = quad(1, 1);
   sorted.type = TSMesh::SortedMeshType;
   for (Point3F v : second.verts)
      sorted.verts.push_back(v);
   for (Point2F t : second.tverts)
      sorted.tverts.push_back(t);
   for (Point3F n : second.norms)
      sorted.norms.push_back(n);
   // The second square's vertices follow the first four, so its indices move up by 4 and use
   // vertices 4 to 7.
   for (U16 i : second.indices)
      sorted.indices.push_back((U16)(i + 4));
   sorted.primitives.push_back({6, 6, TSDrawPrimitive::Triangles | 1});
   // Cluster 0 draws nothing and chooses; 1 is red, 2 is green.
   sorted.clusters = {{0, 0, Point3F(0, 1, 0), 0.0f, 1, 2}, {0, 1, Point3F(0, 0, 1), 0, -1, -1},
                      {1, 2, Point3F(0, 0, 1), 0, -1, -1}};
   sorted.startCluster = {0};
   sorted.firstVerts = {0};
   // One frame covers all eight vertices, as both squares belong to it.
   sorted.numVerts = {8};
   sorted.firstTVerts = {0};
   Resource<TSShape> shape = load("shapes/sorted.dts", meshShape({sorted}, {material("red"), material("green")}));
   ASSERT_TRUE(bool(shape));
   TSShapeInstance instance(shape, true);
   TSSortedMesh* mesh = (TSSortedMesh*)shape->meshes[0];

   // The camera stands at (0, -10, 0): c . normal is -10.
   struct Case
   {
      F32 k;
      ColorI colour;
   } cases[] = {{-20.0f, Red}, {0.0f, Green}};
   for (const Case& c : cases)
   {
      // The mesh belongs to the loaded shape, so the change takes effect at the next render. At k
      // = -20 the camera's -10 is greater and the front cluster draws red; at k = 0 it is smaller
      // and the back cluster draws green.
      mesh->clusters[0].k = c.k;
      clear(Black);
      camera();
      instance.render(0, 1.0f);
      EXPECT_TRUE(rectIs(box(1, 4), c.colour)) << "k " << c.k;
   }

   // A chain that loops back still ends.
   mesh->clusters[1].frontCluster = mesh->clusters[1].backCluster = 0;
   clear(Black);
   camera();
   instance.render(0, 1.0f);
   EXPECT_TRUE(somethingIn(box(1, 4), Black));
}

TEST_F(ShapeDrawGL, BillboardMeshesFaceTheCameraAndLeaveTheNextObjectAlone)
{
   for (U32 flags : {(U32)TSMesh::Billboard, (U32)(TSMesh::Billboard | TSMesh::BillboardZAxis)})
   {
      ShapeWriter::Mesh facing = quad(1, 0);
      facing.flags = flags;
      // The second object lies in the y-z plane, facing a camera on -x.
      ShapeWriter::Mesh side;
      // This square spans y = 3 to 5, centred on y = 4. It appears 160 pixels left of the middle,
      // around x = 80, clear of the first square.
      side.verts = {Point3F(0, 3, 1), Point3F(0, 5, 1), Point3F(0, 5, -1), Point3F(0, 3, -1)};
      side.tverts = {Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1)};
      side.norms.assign(4, Point3F(-1, 0, 0));
      side.indices = {0, 2, 1, 0, 3, 2};
      side.primitives.push_back({0, 6, TSDrawPrimitive::Triangles | 1});
      // The name differs for each flag value, so the second round loads its own shape and not the
      // one already stored under the first name.
      Resource<TSShape> shape = load("shapes/bb" + std::to_string(flags >> 29) + ".dts",
                                     meshShape({facing, side}, {material("red"), material("green")}));
      ASSERT_TRUE(bool(shape));
      TSShapeInstance instance(shape, true);

      // Looking along +x: the square is edge-on unless it turns.
      MatrixF look(true);
      // The columns are the camera's right, forward and up axes. Right is -y, which keeps the set
      // right-handed, and camera then places the viewer at (-10, 0, 0).
      look.setColumn(0, Point3F(0, -1, 0));
      look.setColumn(1, Point3F(1, 0, 0));
      look.setColumn(2, Point3F(0, 0, 1));
      clear(Black);
      camera(look);
      MatrixF modelview;
      // Both objects hang on one node, so a matrix turned for the billboard must be undone before
      // the second object is drawn. Comparing the modelview afterwards also catches a change that
      // outlives the render.
      dglGetModelview(&modelview);
      instance.render(0, 1.0f);
      EXPECT_TRUE(rectIs(box(1, 4), Red)) << "flags " << flags;
      // Seen from -x, y = 3..5 lies left of the centre (screen x = -y).
      EXPECT_TRUE(rectIs(RectI(240 - 200 + 4, 160 - 40 + 4, 80 - 8, 80 - 8), Green)) << "flags " << flags;
      MatrixF after;
      dglGetModelview(&after);
      EXPECT_TRUE(matricesNear(modelview, after)) << "flags " << flags;
   }
}

TEST_F(ShapeDrawGL, MaterialStateFollowsTheFlags)
{
   using M = TSMaterialList;
   Resource<TSShape> shape = load(
      "shapes/materials.dts",
      meshShape({quad(1, 0)}, {material("red", M::S_Wrap | M::T_Wrap), material("red", M::Translucent),
                               material("red", M::Translucent | M::Additive),
                               material("red", M::Translucent | M::Subtractive),
                               material("red", M::SelfIlluminating | M::S_Wrap)}));
   ASSERT_TRUE(bool(shape));
   TSShapeInstance instance(shape, true);
   TSMaterialList* list = instance.getMaterialList();
   TSShapeInstance::RenderData& rd = TSShapeInstance::smRenderData;
   // smRenderData is static and may hold a fade from earlier drawing, which would make the opaque
   // material below blend.
   rd.fadeOverride = false;
   rd.fadeValue = 1.0f;

   auto blendFunc = [] {
      GLint src = 0, dst = 0;
      glGetIntegerv(GL_BLEND_SRC, &src);
      glGetIntegerv(GL_BLEND_DST, &dst);
      return std::make_pair(src, dst);
   };
   auto depthWrites = [] {
      GLboolean on = GL_FALSE;
      glGetBooleanv(GL_DEPTH_WRITEMASK, &on);
      return on == GL_TRUE;
   };
   auto wrap = [](GLenum which) {
      GLint value = 0;
      glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
      return value;
   };

   // Lighting is switched on before the pass begins so that the later checks can tell whether it
   // is restored or merely left off.
   glEnable(GL_LIGHTING);
   TSMesh::initMaterials();
   EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

   TSMesh::setMaterial(0, list);
   EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_TRUE(depthWrites());
   EXPECT_EQ(GL_REPEAT, wrap(GL_TEXTURE_WRAP_S));
   EXPECT_EQ(GL_REPEAT, wrap(GL_TEXTURE_WRAP_T));

   // Material 0 asked for repeat and this one has no wrap flags, so the clamp must be set
   // actively. Depth writes go off so that a translucent surface does not hide what is drawn
   // behind it later.
   TSMesh::setMaterial(1, list);
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(depthWrites());
   EXPECT_EQ(std::make_pair((GLint)GL_SRC_ALPHA, (GLint)GL_ONE_MINUS_SRC_ALPHA), blendFunc());
   EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap(GL_TEXTURE_WRAP_S));
   EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap(GL_TEXTURE_WRAP_T));

   // Additive blending adds the source, scaled by its alpha, to what is there. Subtractive
   // blending multiplies what is there by one minus the source colour, so red over white leaves
   // (0, 1, 1).
   TSMesh::setMaterial(2, list);
   EXPECT_EQ(std::make_pair((GLint)GL_SRC_ALPHA, (GLint)GL_ONE), blendFunc());
   TSMesh::setMaterial(3, list);
   EXPECT_EQ(std::make_pair((GLint)GL_ZERO, (GLint)GL_ONE_MINUS_SRC_COLOR), blendFunc());

   TSMesh::setMaterial(4, list);
   EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_EQ(GL_REPEAT, wrap(GL_TEXTURE_WRAP_S));
   EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap(GL_TEXTURE_WRAP_T));
   // Going back to an ordinary material must bring lighting back after the self-illuminating one,
   // within the same pass.
   TSMesh::setMaterial(0, list);
   EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

   TSMesh::setMaterial(TSDrawPrimitive::NoMaterial, list);
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_TRUE(depthWrites());

   // A faded object draws its opaque material translucent; the next one
   // is opaque again.
   TSMesh::setMaterial(0, list);
   // The next setMaterial call passes the same index as the one before. The change of fade must
   // therefore be enough for the blend state to be worked out again, and the same holds for
   // clearFade below.
   TSMesh::setFade(0.5f);
   instance.mMeshObjects[0].getMesh(0)->primitives[0].matIndex = 0;
   TSMesh::setMaterial(0, list);
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(depthWrites());
   TSMesh::clearFade();
   TSMesh::setMaterial(0, list);
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_TRUE(depthWrites());

   TSMesh::resetMaterials();
   // The normal array and face culling are asked for separately, apart from the fields read from
   // this record.
   const GLEnabledState reset = enabledState();
   EXPECT_FALSE(reset.blend);
   EXPECT_FALSE(reset.texture2D);
   EXPECT_FALSE(reset.vertexArray);
   EXPECT_FALSE(reset.texCoordArray);
   EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
   EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
   EXPECT_TRUE(reset.lighting) << "lighting was on when the pass began";
   EXPECT_TRUE(depthWrites());

   rd.detailMapAlpha = 1.0f;
   TSMesh::initDetailMapMaterials();
   EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
   // These factors give source x target + target x source, which is the doubled product that the
   // detail pass needs.
   EXPECT_EQ(std::make_pair((GLint)GL_DST_COLOR, (GLint)GL_SRC_COLOR), blendFunc());
   TSMesh::resetDetailMapMaterials();
   EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
   EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
   GLint mode = 0;
   glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
   EXPECT_EQ(GL_MODULATE, mode);
   // The test switched lighting on itself, and the pass has just restored it, so it is turned off
   // here.
   glDisable(GL_LIGHTING);
}

//---------------------------------------------------------------- billboard details

TEST_F(ShapeDrawGL, BillboardPicturesAreChosenByTheViewDirection)
{
   Resource<TSShape> shape = load("shapes/quad.dts", meshShape({quad(1, 0)}, {material("red")}));
   TSShapeInstance instance(shape, true);
   // The matrix holds only a translation: t is where the shape's origin lies as seen from the
   // camera, with y forward and z up.
   auto view = [](const Point3F& t) {
      MatrixF m(true);
      m.setPosition(t);
      return m;
   };

   // Eight steps round the equator on 2 x 2 + 1 = 5 tilts make 40 pictures, 0 to 39. The two poles
   // follow as 40 and 41.
   TSLastDetail poles(&instance, 8, 2, F32(M_PI) / 8.0f, true, 0, 8);
   EXPECT_EQ(42u, poles.mBitmaps.size());
   EXPECT_EQ(42u, poles.mTextures.size());
   for (TextureHandle* t : poles.mTextures)
      ASSERT_NE(nullptr, t);
   poles.chooseView(view(Point3F(0, 0, 5)), Point3F(1, 1, 1));
   EXPECT_EQ(40, poles.mBitmapIndex);
   poles.chooseView(view(Point3F(0, 0, -5)), Point3F(1, 1, 1));
   EXPECT_EQ(41, poles.mBitmapIndex);

   TSLastDetail ring(&instance, 4, 0, 0.0f, false, 0, 8);
   ASSERT_EQ(4u, ring.mTextures.size());
   // These directions lie on or just beside the place where the angle round the ring wraps.
   // Rounding there must not yield index 4, one past the last picture.
   for (const Point3F& t : {Point3F(0.0f, -5, 0), Point3F(-0.0f, -5, 0), Point3F(1e-6f, -5, 0),
                            Point3F(-1e-6f, -5, 0)})
   {
      ring.chooseView(view(t), Point3F(1, 1, 1));
      EXPECT_LT(ring.mBitmapIndex, 4);
      EXPECT_GE(ring.mBitmapIndex, 0);
   }

   // Tilts beyond the grid clamp to its ends.
   TSLastDetail tilted(&instance, 4, 1, 3.0f * F32(M_PI) / 8.0f, false, 0, 8);
   // Four steps on 2 x 1 + 1 = 3 tilts make 12 pictures. The outer rows stand at 67.5 degrees,
   // while the views below are almost vertical, so they land in the first and last row; 11 is 2 x
   // 4 + 3.
   ASSERT_EQ(12u, tilted.mTextures.size());
   tilted.chooseView(view(Point3F(-0.001f, -0.01f, 5)), Point3F(1, 1, 1));
   EXPECT_EQ(0, tilted.mBitmapIndex);
   tilted.chooseView(view(Point3F(0.001f, -0.01f, -5)), Point3F(1, 1, 1));
   EXPECT_EQ(11, tilted.mBitmapIndex);
   EXPECT_EQ(0, instance.getCurrentDetail()) << "taking pictures leaves the instance's detail";
}

TEST_F(ShapeDrawGL, ABillboardLevelDrawsItsPictureAndTidiesUp)
{
   // Seen from both sides: the one picture looks at the shape from +y.
   Shape s = meshShape({quad(1, 0), quad(1, 0, false)}, {material("red")});
   // Subshape -1 marks a billboard level, and the packed parameters take the place of the object
   // detail number. Here they ask for one picture of 32 pixels without poles.
   s.details.push_back({nameIndex(s, "bb"), -1, (S32)packBillboard(1, 0, 0, 0, 32, false), 8.0f, -1, -1, 0});
   Resource<TSShape> shape = load("shapes/tree.dts", s);
   ASSERT_TRUE(bool(shape));
   TSShapeInstance instance(shape, true);
   ASSERT_EQ(2u, shape->billboardDetails.size());
   ASSERT_NE(nullptr, shape->billboardDetails[1]);

   for (bool dirty : {false, true})
   {
      // In dirty mode the level leaves its arrays, blending and texturing on and depth writes off
      // for the next billboard. Otherwise it restores them, and the checks below expect the exact
      // opposite for each value.
      TSLastDetail::smDirtyMode = dirty;
      clear(Black);
      camera();
      MatrixF before;
      dglGetModelview(&before);
      instance.render(1, 0.0f);
      EXPECT_TRUE(somethingIn(box(0.8f, 0), Black)) << "dirty " << dirty;
      EXPECT_GT(countMatching(box(1, 4), ColorI(255, 0, 0, 255), 8), 0) << "dirty " << dirty;
      EXPECT_TRUE(onlyInside(2, Black)) << "the square spans the radius";
      MatrixF after;
      dglGetModelview(&after);
      EXPECT_TRUE(matricesNear(before, after));
      GLboolean depth = GL_FALSE;
      glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
      EXPECT_EQ(!dirty, depth == GL_TRUE);
      EXPECT_EQ(dirty, (bool)glIsEnabled(GL_VERTEX_ARRAY));
      EXPECT_EQ(dirty, (bool)glIsEnabled(GL_BLEND));
      EXPECT_EQ(dirty, (bool)glIsEnabled(GL_TEXTURE_2D));
      // After the dirty round nobody else puts this state back. With depth writes still off, the
      // next glClear could not clear the depth buffer.
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisable(GL_BLEND);
      glDisable(GL_TEXTURE_2D);
      glDepthMask(GL_TRUE);
   }
   TSLastDetail::smDirtyMode = false;

   // The pictures come back after a context loss.
   clear(Black);
   camera();
   instance.render(1, 0.0f);
   const std::vector<U8> before = frame();

   // A roll of 0.005 radians about the view axis leaves the square upright;
   // a larger one turns it.
   for (F32 roll : {0.005f, 0.3f})
   {
      clear(Black);
      // The camera looks along y, so a turn about y is a pure roll and its position stays the
      // same.
      camera(MatrixF(EulerF(0, roll, 0)));
      instance.render(1, 0.0f);
      // The test's own limit of 0.01 parts the two cases: the small roll must give the same frame,
      // and the large one must give a different frame.
      EXPECT_EQ(roll < 0.01f, frame() == before) << "roll " << roll;
   }
   TextureManager::makeZombie();
   TextureManager::resurrect();
   clear(Black);
   camera();
   instance.render(1, 0.0f);
   EXPECT_TRUE(frame() == before);
}

TEST_F(ShapeDrawGL, OversizedBillboardsAreRefused)
{
   // The picture counts and size are the largest their fields can hold. They would make 16131
   // pictures, about 4.2 GB at four bytes a pixel.
   Shape s = meshShape({quad(1, 0)}, {material("red")});
   // 127 x 127 + 2 pictures of 255 x 255.
   s.details.push_back(
      {nameIndex(s, "bb"), -1, (S32)packBillboard(127, 63, 0, 0, 255, true), 8.0f, -1, -1, 0});
   Resource<TSShape> shape = load("shapes/huge.dts", s);
   ASSERT_TRUE(bool(shape));
   TSShapeInstance instance(shape, true);
   // The refused level still has its object, only without textures, so drawing it must cope with
   // an empty list.
   ASSERT_NE(nullptr, shape->billboardDetails[1]);
   EXPECT_TRUE(shape->billboardDetails[1]->mTextures.empty());
   // The message must begin with "error: " and name the shape's file, so that a user can tell
   // which shape was refused.
   bool named = false;
   for (const std::string& line : consoleLines())
      named = named || (line.find("error: ") == 0 && line.find("huge.dts") != std::string::npos);
   EXPECT_TRUE(named);
   clear(Black);
   camera();
   instance.render(1, 0.0f);   // draws an untextured square, nothing worse
}

TEST_F(ShapeDrawGL, IflFramesDrawTheirTexturesAndSurviveAContextLoss)
{
   // The list names one texture per line. At 30 frames a second the sequence of 2 / 30 seconds
   // shows each of them for half its length.
   env.addFile("shapes/anim.ifl", "red\ngreen\n");
   Shape s = meshShape({quad(1, 0)}, {material("anim.ifl", TSMaterialList::IflMaterial)});
   s.iflMaterials.push_back({nameIndex(s, "anim.ifl"), 0, 0, 0, 0});
   SequenceSpec spec;
   spec.name = "blink";
   spec.duration = 2.0f / 30.0f;
   // This is an index into the shape's iflMaterials, not into its material list.
   spec.ifls = {0};
   const S32 blink = addSequence(s, spec);
   Resource<TSShape> shape = load("shapes/blink.dts", s);
   ASSERT_TRUE(bool(shape));
   TSShapeInstance instance(shape, true);
   TSThread* th = instance.addThread();

   struct Case
   {
      // Position 0.75 is 1.5 frames in and shows the second texture. The last row moves back to
      // 0.5 frames, so the first texture must return.
      F32 pos;
      ColorI colour;
   } cases[] = {{0.0f, Red}, {0.75f, Green}, {0.25f, Red}};
   for (const Case& c : cases)
   {
      // setSequence only moves the thread; animate has to follow before render, so that the frame
      // for the new position is picked.
      instance.setSequence(th, blink, c.pos);
      instance.animate();
      clear(Black);
      camera();
      instance.render(0, 1.0f);
      EXPECT_TRUE(rectIs(box(1, 4), c.colour)) << "pos " << c.pos;
   }

   // The loop ended on red, so the instance is moved to green first. After the textures are made
   // again, the current frame must still be drawn and not the first one.
   instance.setSequence(th, blink, 0.75f);
   instance.animate();
   TextureManager::makeZombie();
   TextureManager::resurrect();
   clear(Black);
   camera();
   instance.render(0, 1.0f);
   EXPECT_TRUE(rectIs(box(1, 4), Green));
}
