// Vector shapes: the script interface as registered, the local polygon over
// size, scale and flips, the bounded polygon text, copies, and the "2DSV"
// block (its bytes, round trips through copy and scene files, refusals and
// crafted point counts).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dShapeVector.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dStringElements.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "k2dSceneGraphTestSupport.h"
#include "k2dStreamTestSupport.h"

using ConsoleTest::TempDir;

namespace
{
// One expected registration, compared field by field with the Namespace::Entry of the same name.
// The argument counts include two slots before the script's own arguments: a method taking one
// argument has 3, and getPoly, which takes none, has 2.
struct MethodRow
{
   const char* name;
   S32 minArgs, maxArgs;
   S32 kind;
   const char* usage;
};

// Pasted onto the end of a usage string by literal concatenation. The test compares usage texts
// exactly, so the leading newline and each space in here count.
#define SETTER_DOCS                                                                                               \
   "\n@param R/G/B/[A] Color values (0.0f - 1.0f) formatted as (\"Red Green Blue [Alpha]\"). Alpha is optional.\n" \
   "@return No return value."
// Shared by the line and the fill getter, so both are expected to end in the same sentence.
#define GETTER_DOCS "\n@return Returns the fill color as a string formatted with \"Red Green Blue Alpha\""

const S32 kVoid = Namespace::Entry::VoidCallbackType;
const S32 kText = Namespace::Entry::StringCallbackType;
const S32 kBool = Namespace::Entry::BoolCallbackType;

// The test walks this table and looks each row up in the namespace, so a newly registered method
// is covered only once it has a row here. Changing a usage text in the class means changing it
// here too.
const MethodRow gMethods[] = {
   {"setPolyScale", 3, 3, kVoid,
    "(widthScale / [heightScale]) - Sets the polygon scale.\n@param width/heightScale The scale values of the given "
    "polygon. If no height is specified, the widthScale value is repeated.\n@return No return value."},
   {"setPolyPrimitive", 3, 3, kVoid, "(vertexCount) Sets a regular polygon primitive.\n@return No return value."},
   {"setPolyCustom", 4, 4, kVoid, "(poly-count, poly-Definition$) Sets Custom Polygon.\n@return No return value."},
   {"getPoly", 2, 2, kText, "() Gets Polygon.\n@return (poly-Definition) The vertices of the polygon in object space."},
   {"setLineColour", 3, 3, kVoid,
    "(R / G / B / [A]) Sets the Rendering Line Colour (identical to setLineColor)." SETTER_DOCS},
   {"setLineColor", 3, 3, kVoid,
    "(R / G / B / [A]) - Sets the Rendering Line Color(identical to setLineColour)." SETTER_DOCS},
   {"getLineColor", 2, 2, kText, "() Gets the Rendering Line Color." GETTER_DOCS},
   {"setLineAlpha", 3, 3, kVoid,
    "(alpha) Sets the Rendering Line Alpha (transparency).\n@param alpha The alpha value.\n@return No return value."},
   {"setFillColour", 3, 3, kVoid,
    "(R / G / B / [A]) Sets the Rendering Fill Colour (identical to setFillColor)." SETTER_DOCS},
   {"setFillColor", 3, 3, kVoid,
    "(R / G / B / [A]) - Sets the Rendering Fill Color (identical to setFillColour)." SETTER_DOCS},
   {"getFillColor", 2, 2, kText, "() Gets the Rendering Fill Color." GETTER_DOCS},
   {"setFillAlpha", 3, 3, kVoid,
    "(alpha) Sets the Rendering Fill Alpha (transparency).\n@param alpha The alpha value.\n@return No return value."},
   {"setFillMode", 3, 3, kVoid, "(fillMode?) Sets the Rendering Fill Mode.\n@return No return value."},
   {"getFillMode", 2, 2, kBool, "() Gets the Rendering Fill Mode.\n@return The fill mode as a boolean value."},
};

// Returns what the object writes under the given serialise id. An object already saved under that
// id writes nothing, so a caller that wants bytes must pass an id not yet used for it.
std::string saveBytes(k2dSceneObject* object, U32 id)
{
   k2dMemoryStream stream;
   EXPECT_TRUE(object->saveStream(stream, id, 1));
   return std::string(stream.getBytes().begin(), stream.getBytes().end());
}

// Loads the object from exactly these bytes and passes on the result. The stream ends where the
// string ends, so a shortened string acts as a cut file.
bool loadBytes(k2dSceneObject* object, const std::string& bytes)
{
   // The stream takes a writable buffer, which the const argument cannot give. The copy is
   // declared before the stream and so outlives it.
   std::string copy = bytes;
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   k2dSceneObject::tSerialiseList none;
   return object->loadStream(stream, nullptr, none, true);
}

/// The bytes of a "2DSV" block as the stream table lays it out.
std::string shapeBlock(U32 tag, U32 version, U32 count, F32 sx, F32 sy, bool fill, const U8 fillBytes[4],
                       const U8 lineBytes[4], const k2dVector* points, U32 written)
{
   // The header states count, but the loop below writes only the given number of points. Keeping
   // the two apart lets a test promise more points than follow, such as a count of 3 with 2
   // written.
   k2dBytes b;
   b.u32(tag).u32(version).u32(count).f32(sx).f32(sy).b(fill);
   // The explicit length matters: colour bytes may be zero, and an append without it would stop at
   // the first one.
   b.data.append(reinterpret_cast<const char*>(fillBytes), 4);
   b.data.append(reinterpret_cast<const char*>(lineBytes), 4);
   for (U32 i = 0; i < written; ++i)
      b.f32(points[i].x).f32(points[i].y);
   return b.data;
}

/// A resource manager writing into a directory while it lives.
struct ScopedResources
{
   // Set before the constructor body runs, so it records whether a manager existed beforehand.
   // Only a manager created here is destroyed again; one that was already there is left alive.
   bool owned = !ResourceManager;
   explicit ScopedResources(const std::string& path)
   {
      if (owned)
         ResManager::create();
      ResourceManager->setWriteablePath(path.c_str());
   }
   ~ScopedResources()
   {
      if (owned)
         ResManager::destroy();
   }
};

class K2DShapeVectorTest : public K2DSceneGraphFixture
{
protected:
   // Four corners at plus and minus 1 on a size of 20 by 10, so the half sizes behind the expected
   // local points are 10 and 5. The unequal sides make a mix-up of the axes show.
   k2dShapeVector* square()
   {
      k2dShapeVector* shape = addObject<k2dShapeVector>();
      shape->setSize(k2dVector(20.0f, 10.0f));
      shape->setPolyPrimitive(4);
      return shape;
   }
   /// The "2DSO" block the shape writes before its own.
   std::string sceneObjectPart(k2dShapeVector* shape, U32 id)
   {
      k2dMemoryStream stream;
      // The qualified call bypasses the override, so only the base class part is written. The id
      // must differ from one already used to save this shape, or the result is empty.
      shape->k2dSceneObject::saveStream(stream, id, 1);
      return std::string(stream.getBytes().begin(), stream.getBytes().end());
   }
};
} // namespace

TEST_F(K2DShapeVectorTest, MethodsAndFieldsAreRegisteredAsScriptsSeeThem)
{
   Namespace* ns = Namespace::find(StringTable->insert("k2dShapeVector"));
   ASSERT_NE(nullptr, ns);
   for (const MethodRow& row : gMethods)
   {
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(row.name));
      ASSERT_NE(nullptr, entry) << row.name;
      EXPECT_EQ(row.minArgs, entry->mMinArgs) << row.name;
      EXPECT_EQ(row.maxArgs, entry->mMaxArgs) << row.name;
      EXPECT_EQ(row.kind, entry->mType) << row.name;
      EXPECT_STREQ(row.usage, entry->mUsage) << row.name;
   }

   // The four fields follow the scene object's, in order, undocumented.
   const char* names[] = {"PolyList", "LineColor", "FillColor", "FillMode"};
   // The list starts with the inherited fields, so the shape's own begin at index base. The size
   // check comes first because the loop indexes up to base + 3.
   const AbstractClassRep::FieldList& fields = k2dShapeVector::dynClassRep.mFieldList;
   const U32 base = k2dSceneObject::dynClassRep.mFieldList.size();
   ASSERT_EQ(base + 4, fields.size());
   for (U32 i = 0; i < 4; ++i)
   {
      EXPECT_EQ(0, dStricmp(names[i], fields[base + i].pFieldname)) << names[i];
      // A null doc pointer counts as empty here; EXPECT_STREQ alone would treat null and "" as
      // different.
      EXPECT_STREQ("", fields[base + i].pFieldDocs ? fields[base + i].pFieldDocs : "") << names[i];
   }
}

TEST_F(K2DShapeVectorTest, TheLocalPolygonFollowsSizeScaleAndFlips)
{
   k2dShapeVector* shape = square();
   // Each local coordinate is the basis point times half the size times the scale, negated when
   // flipped. Here x is 1 * 10 * 0.5 = 5 and y is 1 * 5 * 1 = 5. The setters refresh the polygon
   // themselves, so no explicit rebuild is needed between the checks.
   shape->setPolyCustom(1, "1 1");
   shape->setPolyScale(k2dVector(0.5f, 1.0f));
   ASSERT_EQ(1u, shape->getPolyLocal().size());
   EXPECT_FLOAT_EQ(5.0f, shape->getPolyLocal()[0].x);
   EXPECT_FLOAT_EQ(5.0f, shape->getPolyLocal()[0].y);
   shape->setFlip(true, false);
   EXPECT_FLOAT_EQ(-5.0f, shape->getPolyLocal()[0].x);
   EXPECT_FLOAT_EQ(5.0f, shape->getPolyLocal()[0].y);
   shape->setFlip(true, true);
   EXPECT_FLOAT_EQ(-5.0f, shape->getPolyLocal()[0].y);
   // Scale and both flips stay in force through a resize: x becomes -(20 * 0.5) = -10 and y
   // becomes -(2 * 1) = -2.
   shape->setSize(k2dVector(40.0f, 4.0f));
   EXPECT_FLOAT_EQ(-10.0f, shape->getPolyLocal()[0].x);
   EXPECT_FLOAT_EQ(-2.0f, shape->getPolyLocal()[0].y);

   // An emptied basis (a stream of no points) leaves the drawn polygon.
   shape->mPolygonBasisList.clear();
   shape->generateLocalPoly();
   EXPECT_EQ(1u, shape->getPolyLocal().size());
}

TEST_F(K2DShapeVectorTest, TheTriangleAccumulatesItsAnglesInSinglePrecision)
{
   k2dShapeVector* shape = square();
   shape->setPolyPrimitive(3);
   const Vector<k2dVector>& basis = shape->getPolyBasis();
   ASSERT_EQ(3u, basis.size());
   EXPECT_FLOAT_EQ(-1.0f, basis[0].x);
   // The expected points match angles of 180, 300 and 420 degrees. Pi rounded to single precision
   // lies slightly above the real value, so its sine is a tiny negative number and not zero.
   // Computing the angles in another precision could break this check.
   EXPECT_LT(basis[0].y, 0.0f);
   EXPECT_GT(basis[0].y, -1.0e-6f);
   EXPECT_NEAR(-0.8660254f, basis[1].y, 1e-6f);
   EXPECT_NEAR(0.8660254f, basis[2].y, 1e-6f);

   shape->setPolyPrimitive(64);
   const std::string text = shape->getPoly();
   EXPECT_EQ(64u, k2dStringElements::getStringElementCount(text.c_str()) / 2);
   // A space follows every number, the last one included, which is why the exact polygon strings
   // in the other tests end in a space.
   EXPECT_EQ(' ', text.back());
}

TEST_F(K2DShapeVectorTest, APointOutsideTheSquareFromAStreamStopsThePolygonTextAtItsBuffer)
{
   k2dShapeVector* shape = square();
   shape->mPolygonBasisList.clear();
   // Put straight into the basis list, as a stream could bring it. A coordinate within the square
   // takes at most 9 characters, as in "-1.00000 ", which gives 18 a point. This point needs 11 +
   // 12 = 23 and the next one 16, together 39 against a limit of 36.
   shape->mPolygonBasisList.push_back(k2dVector(1000.0f, -1000.0f));
   shape->mPolygonBasisList.push_back(k2dVector(0.5f, 0.5f));
   ConsoleCapture capture;
   const std::string text = shape->getPoly();
   // 18 bytes a point, and the terminator.
   EXPECT_LE(text.size(), 2u * 18u);
   // Searching backwards from position 0 makes this a prefix test. It leaves open where exactly
   // the text is cut after these characters.
   EXPECT_EQ(0u, text.rfind("1000.00000 -1000.00", 0)) << text;
   EXPECT_TRUE(hasLine(capture, "k2dShapeVector::getPoly() - Error writing to buffer!"));
}

TEST_F(K2DShapeVectorTest, CopiesTakeFillModeColoursAndPointsAtFiveDecimalsButNotTheScale)
{
   k2dShapeVector* source = square();
   source->setPolyCustom(2, "0.123456 -0.654321 1 -1");
   source->setPolyScale(k2dVector(0.5f, 0.25f));
   source->setFillMode(true);
   source->setFillColour(ColorF(0.0f, 1.0f, 0.0f, 0.5f));
   source->setLineColour(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   k2dShapeVector* target = addObject<k2dShapeVector>();
   source->copyTo(target);
   EXPECT_TRUE(target->getFillMode());
   // The alpha is still exactly 0.5, so copyTo does not pass the colours through bytes as the
   // stream does, where 0.5 comes back as 128 / 255.
   EXPECT_EQ(ColorF(0.0f, 1.0f, 0.0f, 0.5f), target->getFillColour());
   EXPECT_EQ(ColorF(1.0f, 0.0f, 0.0f, 1.0f), target->getLineColour());
   ASSERT_EQ(2u, target->getPolyBasis().size());
   // The points travel with five decimals, so 0.123456 arrives as 0.12346.
   EXPECT_FLOAT_EQ(0.12346f, target->getPolyBasis()[0].x);
   EXPECT_FLOAT_EQ(-0.65432f, target->getPolyBasis()[0].y);
   // The target keeps its scale of 1 although the source has 0.5 and 0.25. That is why the local x
   // below is 1 * 10 * 1 = 10 and not 5.
   EXPECT_FLOAT_EQ(1.0f, target->getPolyScale().x);
   EXPECT_FLOAT_EQ(1.0f, target->getPolyScale().y);
   // The size came with the scene object's part: the points are scaled to it.
   EXPECT_FLOAT_EQ(10.0f, target->getPolyLocal()[1].x);

   // Copying fields reads the source's points (in the field's three decimals).
   k2dShapeVector* fields = addObject<k2dShapeVector>();
   fields->assignFieldsFrom(source);
   EXPECT_STREQ("0.12300 -0.65400 1.00000 -1.00000 ", fields->getPoly());
   EXPECT_TRUE(fields->getFillMode());
   EXPECT_EQ(ColorF(1.0f, 0.0f, 0.0f, 1.0f), fields->getLineColour());
}

TEST_F(K2DShapeVectorTest, TheBlockFollowsTheSceneObjectsAsTheTableLaysItOut)
{
   k2dShapeVector* shape = square();
   shape->setPolyScale(k2dVector(0.5f, 0.25f));
   shape->setFillMode(true);
   shape->setFillColour(ColorF(0.0f, 1.0f, 0.0f, 0.5f));
   shape->setLineColour(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   const std::string bytes = saveBytes(shape, 40);
   // Taken under a fresh id, since 40 has just been used on this shape. The comparison below also
   // relies on the base part being the same under either id.
   const std::string head = sceneObjectPart(shape, 41);
   // Each colour is stored as four bytes, red first and alpha last. An alpha of 0.5 is 127.5 of
   // 255 and is stored as 128.
   const U8 fill[4] = {0, 255, 0, 128}, line[4] = {255, 0, 0, 255};
   const k2dVector points[4] = {k2dVector(-1, -1), k2dVector(1, -1), k2dVector(1, 1), k2dVector(-1, 1)};
   EXPECT_EQ(head + shapeBlock(k2dMakeStreamTag("2DSV"), 1, 4, 0.5f, 0.25f, true, fill, line, points, 4), bytes);

   // The same id again writes nothing and succeeds.
   EXPECT_EQ("", saveBytes(shape, 40));

   // And the copy file ends with the same block.
   TempDir dir;
   ScopedResources resources(dir.path);
   const std::string file = dir.file("shape.bin");
   ASSERT_TRUE(shape->saveCopy(file.c_str()));
   std::ifstream in(file, std::ios::binary);
   const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   const std::string block = shapeBlock(k2dMakeStreamTag("2DSV"), 1, 4, 0.5f, 0.25f, true, fill, line, points, 4);
   // Without this guard a file shorter than the block would wrap the unsigned subtraction below,
   // and substr would throw.
   ASSERT_GT(written.size(), block.size());
   EXPECT_EQ(block, written.substr(written.size() - block.size()));

   k2dShapeVector* loaded = addObject<k2dShapeVector>();
   ASSERT_TRUE(loaded->loadCopy(file.c_str()));
   EXPECT_EQ(std::string(shape->getPoly()), loaded->getPoly());
   EXPECT_FLOAT_EQ(0.25f, loaded->getPolyScale().y);
   EXPECT_TRUE(loaded->getFillMode());
   EXPECT_NEAR(128.0f / 255.0f, loaded->getFillColour().alpha, 1e-6f);
   // The size comes back with the scene object's part and the scale with the shape's, giving -1 *
   // 10 * 0.5 = -5.
   EXPECT_FLOAT_EQ(-5.0f, loaded->getPolyLocal()[0].x);
}

TEST_F(K2DShapeVectorTest, ASavedSceneBringsTheShapeBack)
{
   k2dShapeVector* shape = square();
   shape->setPolyCustom(3, "0 -1 1 1 -1 0.5");
   shape->setPolyScale(k2dVector(0.75f, 0.5f));
   shape->setFillMode(true);
   // Colour channels of 0 and 1 survive the trip through bytes unchanged, so the loaded colours
   // can be compared exactly.
   shape->setFillColour(ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   shape->setLineColour(ColorF(1.0f, 1.0f, 0.0f, 1.0f));
   k2dMemoryStream stream;
   ASSERT_TRUE(mScene->saveStream(stream, mScene->getNextSerialiseID(), 1));
   std::string bytes(stream.getBytes().begin(), stream.getBytes().end());

   k2dSceneGraph* other = makeRegistered<k2dSceneGraph>();
   MemStream in((U32)bytes.size(), bytes.data(), true, false);
   k2dSceneObject::tSerialiseList objects;
   ASSERT_TRUE(other->loadStream(in, objects));
   Vector<k2dSceneObject*> list;
   other->getSceneObjectList(list);
   k2dShapeVector* loaded = nullptr;
   for (k2dSceneObject* object : list)
      if (k2dShapeVector* found = dynamic_cast<k2dShapeVector*>(object))
         loaded = found;
   ASSERT_NE(nullptr, loaded);
   EXPECT_STREQ("0.00000 -1.00000 1.00000 1.00000 -1.00000 0.50000 ", loaded->getPoly());
   EXPECT_FLOAT_EQ(0.75f, loaded->getPolyScale().x);
   EXPECT_FLOAT_EQ(0.5f, loaded->getPolyScale().y);
   EXPECT_TRUE(loaded->getFillMode());
   EXPECT_EQ(ColorF(0.0f, 0.0f, 1.0f, 1.0f), loaded->getFillColour());
   EXPECT_EQ(ColorF(1.0f, 1.0f, 0.0f, 1.0f), loaded->getLineColour());
   other->deleteObject();
}

TEST_F(K2DShapeVectorTest, RefusedAndCutBlocksFail)
{
   k2dShapeVector* shape = square();
   // A valid base part goes in front of every case, so that loading gets as far as the shape's own
   // block.
   const std::string head = sceneObjectPart(shape, 50);
   // All eight bytes differ, so swapped colours or channels would show.
   const U8 fill[4] = {1, 2, 3, 4}, line[4] = {5, 6, 7, 8};
   const k2dVector points[2] = {k2dVector(0.5f, 0.5f), k2dVector(-0.5f, 0.25f)};
   const U32 tag = k2dMakeStreamTag("2DSV");

   struct Case
   {
      const char* what;
      std::string bytes;
      const char* warning;
   };
   const std::string good = shapeBlock(tag, 1, 2, 1.0f, 1.0f, false, fill, line, points, 2);
   // A null warning means the load must fail without any console output. The cut at 14 bytes falls
   // two bytes into the first scale value, after tag, version and count. The count 0xFFFFFFFF
   // would need about 32 GiB at eight bytes a point, more than a 32-bit size can express, while
   // only 16 bytes follow.
   const Case cases[] = {
      {"wrong tag", shapeBlock(k2dMakeStreamTag("2DSX"), 1, 2, 1, 1, false, fill, line, points, 2),
       "k2dShapeVector::loadStream() - Invalid Stream Header ID!"},
      {"wrong version", shapeBlock(tag, 2, 2, 1, 1, false, fill, line, points, 2),
       "k2dShapeVector::loadStream() - Could not find handler for Version 2!"},
      {"no header", "", nullptr},
      {"cut in the fixed values", good.substr(0, 14), nullptr},
      {"cut in the points", good.substr(0, good.size() - 3), nullptr},
      {"a count the stream cannot hold", shapeBlock(tag, 1, 0xFFFFFFFFu, 1, 1, false, fill, line, points, 2), nullptr},
      {"one point short", shapeBlock(tag, 1, 3, 1, 1, false, fill, line, points, 2), nullptr},
   };
   // The same shape takes every case in turn, so its four original points must survive each failed
   // load.
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_FALSE(loadBytes(shape, head + c.bytes)) << c.what;
      // The failure message reads lines[0] only when the check fails, which means the list is not
      // empty.
      if (c.warning)
         EXPECT_TRUE(hasLine(capture, c.warning)) << c.what;
      else
         EXPECT_TRUE(capture.lines.empty()) << c.what << ": " << capture.lines[0].text;
      // The points were never replaced.
      EXPECT_EQ(4u, shape->getPolyBasis().size()) << c.what;
   }
   // The intact block loads into that same shape, which shows that the failures came from the
   // altered bytes and left the object usable.
   EXPECT_TRUE(loadBytes(shape, head + good));
   EXPECT_EQ(2u, shape->getPolyBasis().size());
   EXPECT_EQ(ColorF(ColorI(5, 6, 7, 8)), shape->getLineColour());
}
