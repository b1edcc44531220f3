// Scene files holding floats that are not finite numbers: a saved scene
// whose value for one field (a body's pose, shape, forces, material, speeds
// or targets, an object's mount rotation, world limit or mount, the scene's
// own time and force) is patched to not-a-number or an infinity loads with
// that field refused alone. The warning names the field and the file, the
// field keeps its default, everything else of the file loads as saved, and
// every body stays finite as the scene runs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../console/consoleTestUtil.h"
#include "core/resManager.h"
#include "k2dSceneGraphTestSupport.h"

using ConsoleTest::TempDir;

namespace
{
/// The objects of the saved scene the fields are read from.
struct Loaded
{
   k2dSceneGraph* scene;
   k2dSceneObject* body;    ///< carries every marked value
   k2dSceneObject* child;   ///< mounted on the body
};

/// One field of the file: the class whose reader warns, the field its
/// warning names, the value marking its bytes in the file, and its text.
struct Field
{
   const char* reader;
   const char* name;
   // The test looks for this value as four raw bytes, so it has to occur once in the saved file
   // and differ from what a new object holds. For a vector field it marks a single component, such
   // as x of the position or y of the scene's constant force.
   F32 marker;
   // Texts are compared as whole strings, so a getter that returns several parts shows whether all
   // of them went back to the default together.
   std::function<std::string(const Loaded&)> text;
};

// Nine significant digits are enough to tell any two different floats apart, so equal texts mean
// equal values. The pair 2345.5 and 678.25 becomes "2345.5 678.25 ", each number followed by a
// space.
std::string numbers(std::initializer_list<F32> values)
{
   std::ostringstream out;
   out.precision(9);
   for (F32 value : values)
      out << value << ' ';
   return out.str();
}

std::string vector(const k2dVector& v)
{
   return numbers({v.x, v.y});
}

// Dereferences the body, so a Loaded with a null body must be caught before any row of the table
// is read.
const k2dPhysics& body(const Loaded& l)
{
   return l.body->getParentPhysics();
}

// A row's index ties it to the texts that describe() returns. A new row also needs its marker set
// in buildMarkedScene(), or the search for its bytes fails.
const Field kFields[] = {
   {"k2dPhysics", "position", 2345.5f, [](const Loaded& l) { return vector(body(l).getPosition()); }},
   {"k2dPhysics", "size", 37.5f, [](const Loaded& l) { return vector(body(l).getSize()); }},
   {"k2dPhysics", "rotation", 33.125f, [](const Loaded& l) { return numbers({body(l).getRotation()}); }},
   {"k2dPhysics", "auto rotation", 17.375f, [](const Loaded& l) { return numbers({body(l).getAutoRotation()}); }},
   {"k2dPhysics", "collision polygon vertex", 0.90625f,
    [](const Loaded& l) {
       // Joins every vertex, since one bad coordinate refuses the whole polygon. The marker is x
       // of the second vertex, yet all the vertices have to come back as the default shape.
       std::string text;
       for (const k2dVector& vertex : body(l).getCollisionPolyBasis())
          text += vector(vertex);
       return text;
    }},
   {"k2dPhysics", "collision polygon scale", 0.9375f,
    [](const Loaded& l) { return vector(body(l).getCollisionPolyScale()); }},
   {"k2dPhysics", "collision circle scale", 0.671875f,
    [](const Loaded& l) { return numbers({body(l).getCollisionCircleScale()}); }},
   {"k2dPhysics", "constant force", 3.5625f, [](const Loaded& l) { return vector(body(l).getConstantForce()); }},
   {"k2dPhysics", "force scale", 1.8125f, [](const Loaded& l) { return numbers({body(l).getForceScale()}); }},
   {"k2dPhysics", "density", 0.0234375f, [](const Loaded& l) { return numbers({body(l).getDensity()}); }},
   {"k2dPhysics", "friction", 0.4140625f, [](const Loaded& l) { return numbers({body(l).getDynamicFriction()}); }},
   {"k2dPhysics", "restitution", 0.6171875f, [](const Loaded& l) { return numbers({body(l).getRestitution()}); }},
   {"k2dPhysics", "mass", 2.71875f, [](const Loaded& l) { return numbers({body(l).getMass()}); }},
   {"k2dPhysics", "inertial moment", 7.15625f,
    [](const Loaded& l) { return numbers({body(l).getInertialMoment()}); }},
   {"k2dPhysics", "linear velocity", 13.5625f,
    [](const Loaded& l) { return vector(body(l).getGrossLinearVelocity()); }},
   {"k2dPhysics", "angular velocity", 21.5625f,
    [](const Loaded& l) { return numbers({body(l).getGrossAngularVelocity()}); }},
   {"k2dPhysics", "minimum linear velocity", 0.3515625f,
    [](const Loaded& l) { return numbers({body(l).getMinLinearVelocity()}); }},
   {"k2dPhysics", "maximum linear velocity", 8765.5f,
    [](const Loaded& l) { return numbers({body(l).getMaxLinearVelocity()}); }},
   {"k2dPhysics", "minimum angular velocity", 0.2265625f,
    [](const Loaded& l) { return numbers({body(l).getMinAngularVelocity()}); }},
   {"k2dPhysics", "maximum angular velocity", 4321.25f,
    [](const Loaded& l) { return numbers({body(l).getMaxAngularVelocity()}); }},
   {"k2dPhysics", "position target", 1111.5f,
    [](const Loaded& l) {
       // The active flag and the margin are read along with the target, so a target dropped while
       // its flag or margin stays behind does not pass as the default.
       return numbers({(F32)body(l).getPositionTargetActive(), body(l).getPositionTargetMargin()}) +
              vector(body(l).getPositionTarget());
    }},
   {"k2dPhysics", "rotation target", 123.5f,
    [](const Loaded& l) {
       return numbers({(F32)body(l).getRotationTargetActive(), body(l).getRotationTarget(),
                       body(l).getRotationTargetMargin()});
    }},
   {"k2dSceneObject", "mount rotation", 12.625f, [](const Loaded& l) { return numbers({l.body->mMountRotation}); }},
   {"k2dSceneObject", "auto mount rotation", 3.875f,
    [](const Loaded& l) { return numbers({l.body->mAutoMountRotation}); }},
   {"k2dSceneObject", "world limit minimum", -4321.5f,
    [](const Loaded& l) {
       // Mode and both corners make up one setting: a bad minimum has to bring back the default
       // mode and maximum as well.
       return numbers({(F32)l.body->mWorldLimitMode}) + vector(l.body->mWorldLimitMin) +
              vector(l.body->mWorldLimitMax);
    }},
   {"k2dSceneObject", "world limit maximum", 4000.75f,
    [](const Loaded& l) {
       // Reads the same text as the minimum's row on purpose, which is how the comparison in the
       // test recognises the two rows as one setting.
       return numbers({(F32)l.body->mWorldLimitMode}) + vector(l.body->mWorldLimitMin) +
              vector(l.body->mWorldLimitMax);
    }},
   {"k2dSceneObject", "mount offset", 0.40625f, [](const Loaded& l) { return vector(l.child->mMountOffset); }},
   {"k2dSceneObject", "mount force", 5.5625f, [](const Loaded& l) { return numbers({l.child->mMountForce}); }},
   {"k2dSceneGraph", "scene time", 1.578125f, [](const Loaded& l) { return numbers({l.scene->getSceneTime()}); }},
   {"k2dSceneGraph", "constant force", 7.40625f, [](const Loaded& l) { return vector(l.scene->getConstantForce()); }},
};

bool finite(const k2dVector& v)
{
   return std::isfinite(v.x) && std::isfinite(v.y);
}

class K2DSceneFileBadValues : public K2DSceneGraphFixture
{
protected:
   void SetUp() override
   {
      K2DSceneGraphFixture::SetUp();
      // Remembers whether the manager was created here. One that existed before the test is left
      // alone by TearDown().
      mOwnsResources = !ResourceManager;
      if (mOwnsResources)
         ResManager::create();
      ResourceManager->setWriteablePath(mDir.path.c_str());
   }
   void TearDown() override
   {
      // A scene the test has already deleted reads as null through its SimObjectPtr, so none is
      // deleted twice. The extra scenes go before the base fixture is torn down, and the resource
      // manager goes last.
      for (SimObjectPtr<k2dSceneGraph>& scene : mOthers)
         if (scene)
            scene->deleteObject();
      K2DSceneGraphFixture::TearDown();
      if (mOwnsResources)
         ResManager::destroy();
   }
   // Keeps track of the scene so that it is still deleted when an assertion ends the test early.
   k2dSceneGraph* otherScene()
   {
      k2dSceneGraph* scene = makeRegistered<k2dSceneGraph>();
      mOthers.push_back(scene);
      return scene;
   }

   /// Objects before and after the marked body, and a child mounted on it:
   /// every field of the table holds its marker.
   void buildMarkedScene()
   {
      mScene->mSceneTime = 1.578125f;
      mScene->setConstantForce(k2dVector(0.0f, 7.40625f), false);
      // An unmarked neighbour, written ahead of the marked body. Its position is checked after
      // each load.
      addBox(k2dVector(-50.0f, -50.0f), k2dVector(4.0f, 4.0f));
      // Only x of the position and x of the size are markers. The y values are ordinary, which
      // shows that a vector with one bad component is refused as a whole.
      k2dSceneObject* marked = addBox(k2dVector(2345.5f, 678.25f), k2dVector(37.5f, 21.75f));
      const k2dVector polygon[] = {k2dVector(-0.8125f, -0.6875f), k2dVector(0.90625f, -0.59375f),
                                   k2dVector(0.78125f, 0.84375f), k2dVector(-0.71875f, 0.65625f)};
      marked->setCollisionPolyCustom(4, polygon);
      marked->setCollisionPolyScale(k2dVector(0.9375f, 0.96875f));
      marked->setCollisionCircleScale(0.671875f);
      marked->setRotation(33.125f);
      marked->setAutoRotation(17.375f);
      marked->setConstantForce(k2dVector(3.5625f, 4.4375f), false);
      marked->setForceScale(1.8125f);
      marked->setDensity(0.0234375f);
      marked->setDynamicFriction(0.4140625f);
      marked->setRestitution(0.6171875f);
      // Automatic mass and inertia are switched off before the two markers below are set, so that
      // both fields hold the values given here.
      marked->getParentPhysics().setAutoMassInertia(false);
      marked->setMass(2.71875f);
      marked->setInertialMoment(7.15625f);
      marked->setMinLinearVelocity(0.3515625f);
      marked->setMaxLinearVelocity(8765.5f);
      marked->setMinAngularVelocity(0.2265625f);
      marked->setMaxAngularVelocity(4321.25f);
      marked->setLinearVelocity(k2dVector(13.5625f, -9.4375f));
      marked->setAngularVelocity(21.5625f);
      marked->getParentPhysics().setPositionTarget(k2dVector(1111.5f, 2222.25f), false, false, false, 0.5f);
      marked->getParentPhysics().setRotationTarget(123.5f, false, false, false, 0.75f);
      marked->setMountRotation(12.625f);
      marked->setAutoMountRotation(3.875f);
      // Each corner carries its own marker in x. The minimum's -4321.5 has a different byte
      // pattern from the maximum angular velocity's 4321.25, so the searches do not meet.
      marked->setWorldLimit(k2dSceneObject::WORLD_LIMIT_CLAMP, k2dVector(-4321.5f, -3210.25f),
                            k2dVector(4000.75f, 3999.5f), false);
      k2dSceneObject* child = addBox(k2dVector(2300.0f, 600.0f), k2dVector(3.0f, 3.0f));
      // A negative result means the mount failed. A fatal assertion leaves just this function,
      // which is why the caller wraps the call in ASSERT_NO_FATAL_FAILURE.
      ASSERT_GE(child->mount(marked, k2dVector(0.40625f, 0.28125f), 5.5625f, false, false, false, false), 0);
      // Written after the marked body and its child, so it would be misread if refusing a field
      // left the stream at the wrong position.
      addBox(k2dVector(60.0f, 60.0f), k2dVector(4.0f, 4.0f));
   }

   // Relies on the list keeping the order in which the objects were added. Any count other than
   // five gives null pointers, so a load that lost objects is reported instead of being indexed
   // out of range.
   static Loaded find(k2dSceneGraph* scene)
   {
      Vector<k2dSceneObject*> objects;
      scene->getSceneObjectList(objects);
      // The tile map, the object before, the body, its child, the object after.
      return Loaded{scene, objects.size() == 5 ? objects[2] : nullptr, objects.size() == 5 ? objects[3] : nullptr};
   }

   // Element i belongs to kFields[i]. Both the body and the child must be non-null.
   static std::vector<std::string> describe(const Loaded& l)
   {
      std::vector<std::string> texts;
      for (const Field& field : kFields)
         texts.push_back(field.text(l));
      return texts;
   }

   TempDir mDir;
   bool mOwnsResources = false;
   std::vector<SimObjectPtr<k2dSceneGraph>> mOthers;
};

// For each row and each of three bad values, the marker's bytes are overwritten in a copy of the
// saved file, the copy is loaded into a new scene, and the texts of all rows are compared with the
// saved or default ones.
TEST_F(K2DSceneFileBadValues, EachFieldThatIsNotFiniteIsRefusedAloneAndKeepsItsDefault)
{
   ASSERT_NO_FATAL_FAILURE(buildMarkedScene());
   const std::string saved = mDir.file("marked.scene");
   ASSERT_TRUE(mScene->saveScene(saved.c_str()));
   const std::string bytes = ConsoleTest::readFile(saved);
   const Loaded original = find(mScene);
   ASSERT_NE(original.body, nullptr);
   // Taken from the live scene rather than from a reloaded one, so the comparisons below also
   // prove that the untouched fields survive saving and loading.
   const std::vector<std::string> asSaved = describe(original);

   // What a new scene and new objects hold.
   k2dSceneGraph* blank = otherScene();
   // Two plain new objects are enough here. The second takes the child's place without being
   // mounted, because the table reads just its mount offset and force.
   const Loaded fresh{blank, addObject<k2dSceneObject>(nullptr, blank), addObject<k2dSceneObject>(nullptr, blank)};
   const std::vector<std::string> defaults = describe(fresh);

   // The patched files are written over one the resource manager knows.
   const std::string patched = mDir.file("patched.scene");
   ASSERT_TRUE(mScene->saveScene(patched.c_str()));

   const F32 bad[] = {std::numeric_limits<F32>::quiet_NaN(), std::numeric_limits<F32>::infinity(),
                      -std::numeric_limits<F32>::infinity()};
   for (size_t f = 0; f < sizeof(kFields) / sizeof(kFields[0]); ++f)
   {
      const Field& field = kFields[f];
      // If both texts were equal, a refused field could not be told from one that loaded.
      ASSERT_NE(defaults[f], asSaved[f]) << field.name << ": the marker must differ from the default";
      std::string marker(4, '\0');
      // Copies the float's bytes as they lie in memory. 37.5f is 0x42160000, which is 00 00 16 42
      // in little-endian order; the string has a fixed length of four, so its zero bytes take part
      // in the search.
      std::memcpy(&marker[0], &field.marker, 4);
      const size_t at = bytes.find(marker);
      ASSERT_NE(at, std::string::npos) << field.name;
      // The second search starts one byte further on and so finds a match at any alignment. With
      // two matches it would be unclear which field the patch hits.
      ASSERT_EQ(bytes.find(marker, at + 1), std::string::npos) << field.name << ": the marker is not unique";

      for (F32 value : bad)
      {
         char valueText[16];
         // Formats the value with "%f", giving "nan", "inf" or "-inf", the text then expected
         // inside the warning.
         dSprintf(valueText, sizeof(valueText), "%f", value);
         SCOPED_TRACE(std::string(field.reader) + " " + field.name + " " + valueText);
         // Starts again from the saved bytes each time, so exactly one value is bad in each load.
         std::string file = bytes;
         std::memcpy(&file[at], &value, 4);
         // The unnamed stream is destroyed at the end of this statement, which flushes and closes
         // the file before loadScene() opens it.
         std::ofstream(patched, std::ios::binary | std::ios::trunc).write(file.data(), (std::streamsize)file.size());

         k2dSceneGraph* other = otherScene();
         std::vector<ConsoleCapture::Line> warnings;
         bool loadedScene;
         {
            // The capture lasts for the load alone. Its warnings are copied out because they are
            // examined after it has gone.
            ConsoleCapture capture;
            loadedScene = other->loadScene(patched.c_str());
            for (const ConsoleCapture::Line& line : capture.lines)
               if (line.level == ConsoleLogEntry::Warning)
                  warnings.push_back(line);
         }
         EXPECT_TRUE(loadedScene);
         // One warning: the field's, naming the file and the value.
         EXPECT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[0].text);
         const std::string head =
            std::string(field.reader) + "::loadStream() - Invalid " + field.name + " in file '" + patched + "'! (";
         if (!warnings.empty())
         {
            EXPECT_EQ(warnings[0].text.compare(0, head.size(), head), 0) << warnings[0].text;
            // The search begins behind the expected head, so a "nan" or "inf" that happens to be
            // part of the temporary path does not count.
            EXPECT_NE(warnings[0].text.find(valueText, head.size()), std::string::npos) << warnings[0].text;
         }

         // The field its default, every other one as saved, every object
         // there. (The world limit's two rows read one setting.)
         const Loaded loaded = find(other);
         // describe() would dereference null here, so the failure is recorded and the loop moves
         // on to the next value.
         if (!loadedScene || !loaded.body)
         {
            ADD_FAILURE() << "the scene's objects are not all there";
            other->deleteObject();
            continue;
         }
         const std::vector<std::string> now = describe(loaded);
         for (size_t g = 0; g < now.size(); ++g)
         {
            // True for the patched row itself and for any row whose saved and default texts both
            // match it. With the world limit minimum patched, the maximum's row is therefore
            // expected to show the default too.
            const bool sameSetting = defaults[g] == defaults[f] && asSaved[g] == asSaved[f];
            EXPECT_EQ(now[g], sameSetting ? defaults[g] : asSaved[g]) << kFields[g].name;
         }
         // The mount itself has to survive, even when the refused field is the mount's own offset
         // or force.
         EXPECT_EQ(loaded.child->getMountedParent(), loaded.body);
         Vector<k2dSceneObject*> objects;
         other->getSceneObjectList(objects);
         // Indexes 1 and 4 are the unmarked boxes written before and after the body and its child.
         // Their positions show that the reader stayed in step with the stream.
         EXPECT_EQ(vector(objects[1]->getParentPhysics().getPosition()), vector(k2dVector(-50.0f, -50.0f)));
         EXPECT_EQ(vector(objects[4]->getParentPhysics().getPosition()), vector(k2dVector(60.0f, 60.0f)));

         // The scene runs with every body finite, the mounted child too.
         for (U32 t = 0; t < 5; ++t)
         {
            other->processTick();
            // Interpolates halfway between ticks, so that the render position checked below has
            // been through that path as well.
            other->interpolateTick(0.5f);
         }
         for (k2dSceneObject* object : objects)
         {
            const k2dPhysics& physics = object->getParentPhysics();
            EXPECT_TRUE(finite(physics.getPosition()) && finite(physics.getRenderTickPosition()) &&
                        std::isfinite(physics.getRotation()) && finite(physics.getGrossLinearVelocity()))
               << object->getClassName() << " at " << vector(physics.getPosition());
         }
         // Deleted now so that loaded scenes do not pile up over the loop. The pointer kept in
         // mOthers turns null and TearDown() skips it.
         other->deleteObject();
      }
   }
}

// A copy file holds one object stream: its bad field is refused the same
// way, naming that file; a copy made in memory names none.
TEST_F(K2DSceneFileBadValues, CopyFilesAndCopiesRefuseTheSameWay)
{
   k2dSceneObject* object = addBox(k2dVector(2345.5f, 678.25f), k2dVector(8.0f, 6.0f));
   const std::string file = mDir.file("object.copy");
   ASSERT_TRUE(object->saveCopy(file.c_str()));
   std::string bytes = ConsoleTest::readFile(file);
   const F32 marker = 2345.5f, value = std::numeric_limits<F32>::quiet_NaN();
   // The explicit length of four keeps any zero bytes of the marker in the search string.
   const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&marker), 4));
   ASSERT_NE(at, std::string::npos);
   std::memcpy(&bytes[at], &value, 4);
   std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), (std::streamsize)bytes.size());

   // This object already has a position and size of its own, unlike the new objects of a scene
   // load. A refused field therefore has to leave (5, 7) in place, while the size changes from 2
   // by 2 to 8 by 6.
   k2dSceneObject* target = addBox(k2dVector(5.0f, 7.0f), k2dVector(2.0f, 2.0f));
   {
      ConsoleCapture capture;
      ASSERT_TRUE(target->loadCopy(file.c_str()));
      // The sound y value 678.25 is printed and refused together with x, because the position is
      // accepted or refused as one field.
      EXPECT_TRUE(hasLine(capture, "k2dPhysics::loadStream() - Invalid position in file '" + file +
                                      "'! (nan, 678.250000)"));
   }
   // The position it had; the rest is the copy's.
   EXPECT_EQ(vector(target->getParentPhysics().getPosition()), vector(k2dVector(5.0f, 7.0f)));
   EXPECT_EQ(vector(target->getParentPhysics().getSize()), vector(k2dVector(8.0f, 6.0f)));
   // The name is the load's alone: a later bad value from no file names none.
   object->getParentPhysics().setPosition(k2dVector(value, 1.0f));
   {
      ConsoleCapture capture;
      // The copy goes through the same loadStream() as a file does, so the warning is the same
      // apart from the missing file name.
      ASSERT_TRUE(target->copy(object, false));
      EXPECT_TRUE(hasLine(capture, "k2dPhysics::loadStream() - Invalid position! (nan, 1.000000)"));
   }
   EXPECT_EQ(vector(target->getParentPhysics().getPosition()), vector(k2dVector(5.0f, 7.0f)));
}
} // namespace
