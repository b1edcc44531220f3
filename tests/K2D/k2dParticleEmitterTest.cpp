// Particle emitter settings: the 32 graphs and the defaults an effect's
// initialisation gives, the script methods (registration, the selected
// graph family, pivot, enumerations, blending), image maps, and the
// guards of an emitter whose effect is gone.

#include "k2dParticleTestSupport.h"

#include "../dgl/textureTestSupport.h"
#include "k2dImageMapTestSupport.h"

// Checks k2dParticleEmitter from two sides, its C++ accessors and its script methods, by comparing
// stored state, returned strings and logged lines. The tests share mEmitter, its effect mParent
// and the helpers emitOne, integrate and particles, which come with K2DParticleFixture. The call
// helper turns a method name and argument text into a line of script, so a value set from script
// can be read back in C++ and the other way round. A ConsoleCapture has to exist before the call
// whose output hasLine looks for. A test that deletes the effect or the emitter clears the
// fixture's pointer straight after.
IMPLEMENT_CONOBJECT(k2dTestParticleParent);

namespace
{
using K2DParticleEmitterTest = K2DParticleFixture;

// Pastes args into the script unchanged, so string arguments must bring their own quotes: "1, 1"
// passes two arguments, while "\"0 0\"" passes one. The result comes back as console text, which
// is why callers compare with strings such as "1" or "10.000000 4.000000".
std::string call(k2dParticleEmitter* emitter, const std::string& method, const std::string& args = "")
{
   return Con::evaluatef("return %d.%s(%s);", emitter->getId(), method.c_str(), args.c_str());
}
} // namespace

TEST_F(K2DParticleEmitterTest, TheGraphTableAfterInitialise)
{
   // Row order is part of the check, because row i is compared with entry i of the emitter's
   // selection list. The _life graphs end at time 1 and the others at time 1000.
   const struct
   {
      const char* name;
      F32 maxTime, minValue, maxValue, defaultValue;
   } rows[32] = {
      {"particlelife_base", 1000, 0, 1000, 2},      {"particlelife_var", 1000, 0, 2000, 0},
      {"quantity_base", 1000, 0, 1000, 10},         {"quantity_var", 1000, 0, 2000, 0},
      {"sizex_base", 1000, 0, 1000, 2},             {"sizex_var", 1000, 0, 2000, 0},
      {"sizex_life", 1, -100, 100, 1},              {"sizey_base", 1000, 0, 1000, 2},
      {"sizey_var", 1000, 0, 2000, 0},              {"sizey_life", 1, -100, 100, 1},
      {"speed_base", 1000, 0, 1000, 10},            {"speed_var", 1000, 0, 2000, 0},
      {"speed_life", 1, -100, 100, 1},              {"spin_base", 1000, -3600, 3600, 0},
      {"spin_var", 1000, 0, 2000, 0},               {"spin_life", 1, -100, 100, 1},
      {"fixedforce_base", 1000, -1000, 1000, 0},    {"fixedforce_var", 1000, 0, 2000, 0},
      {"fixedforce_life", 1, -100, 100, 1},         {"randommotion_base", 1000, 0, 1000, 0},
      {"randommotion_var", 1000, 0, 2000, 0},       {"randommotion_life", 1, -100, 100, 1},
      {"emissionforce_base", 1000, -1000, 1000, 5}, {"emissionforce_var", 1000, 0, 2000, 0},
      {"emissionangle_base", 1000, -3600, 3600, 0}, {"emissionangle_var", 1000, 0, 720, 0},
      {"emissionarc_base", 1000, 0, 360, 360},      {"emissionarc_var", 1000, 0, 720, 0},
      {"red_life", 1, 0, 1, 1},                     {"green_life", 1, 0, 1, 1},
      {"blue_life", 1, 0, 1, 1},                    {"visibility_life", 1, 0, 1, 1},
   };
   const Vector<k2dParticleEmitter::tGraphSelection>& list = mEmitter->getGraphSelectionList();
   // Fatal on purpose: the loop below indexes the list up to 31 and would run past the end of a
   // shorter one.
   ASSERT_EQ(32u, list.size());
   for (U32 i = 0; i < 32; ++i)
   {
      const auto& row = rows[i];
      EXPECT_STREQ(row.name, list[i].mGraphName);
      const k2dGraphField* graph = list[i].mpGraph;
      // Lookup by name must give the very graph the list holds, not an equal copy, so the pointers
      // are compared.
      EXPECT_EQ(mEmitter->findGraphSelection(row.name), graph) << row.name;
      EXPECT_FLOAT_EQ(row.maxTime, graph->getMaxTime()) << row.name;
      EXPECT_FLOAT_EQ(row.minValue, graph->getMinValue()) << row.name;
      EXPECT_FLOAT_EQ(row.maxValue, graph->getMaxValue()) << row.name;
      EXPECT_FLOAT_EQ(row.defaultValue, graph->getDefaultValue()) << row.name;
      // A freshly initialised graph holds one key, so the first key a caller adds gets index 1.
      ASSERT_EQ(1u, graph->getDataKeyCount()) << row.name;
   }
   // The groups address the same graphs.
   EXPECT_EQ(&mEmitter->mSizeY.mLife, list[9].mpGraph);
   // The graph selected as visibility_life is the group's mBase, whereas sizey_life above is the
   // group's mLife. The selection name therefore does not tell which member is addressed.
   EXPECT_EQ(&mEmitter->mVisibility.mBase, list[31].mpGraph);

   // A second initialisation rebuilds the list.
   mEmitter->initialise(mParent);
   // If initialise appended to the list without emptying it first, the count here would be 64.
   EXPECT_EQ(32u, mEmitter->getGraphSelectionList().size());

   // The effect's graphs in selection order.
   const char* effectNames[15] = {"particlelife_scale", "quantity_scale",     "sizex_scale",      "sizey_scale",
                                  "speed_scale",        "spin_scale",         "fixedforce_scale", "randommotion_scale",
                                  "visibility_scale",   "emissionforce_base", "emissionforce_var", "emissionangle_base",
                                  "emissionangle_var",  "emissionarc_base",   "emissionarc_var"};
   // The columns are minimum, maximum and default, in the same order as effectNames. The maximum
   // time has no column because the loop expects 1000 for all of these graphs.
   const F32 effectRanges[15][3] = {{0, 100, 1},   {0, 100, 1},      {0, 100, 1},     {0, 100, 1}, {0, 100, 1},
                                    {-100, 100, 1}, {-100, 100, 1},   {0, 100, 1},     {0, 100, 1}, {-1000, 1000, 5},
                                    {0, 2000, 0},   {-3600, 3600, 0}, {0, 720, 0},     {0, 360, 360}, {0, 720, 0}};
   for (U32 i = 0; i < 15; ++i)
   {
      EXPECT_STREQ(effectNames[i], k2dParticleEffectGraphs::getGraphName(i));
      const k2dGraphField* graph = mParent->mGraphs.getGraph(i);
      EXPECT_FLOAT_EQ(1000.0f, graph->getMaxTime());
      EXPECT_FLOAT_EQ(effectRanges[i][0], graph->getMinValue()) << i;
      EXPECT_FLOAT_EQ(effectRanges[i][1], graph->getMaxValue()) << i;
      EXPECT_FLOAT_EQ(effectRanges[i][2], graph->getDefaultValue()) << i;
   }
   // The valid indices are 0 to 14, so 15 is the first one past the end and must give null.
   EXPECT_EQ(nullptr, mParent->mGraphs.getGraph(15));
}

TEST_F(K2DParticleEmitterTest, TheSettingsAfterInitialise)
{
   EXPECT_EQ(mParent, mEmitter->getParentObject());
   EXPECT_TRUE(mEmitter->getFixedAspect());
   EXPECT_EQ(0.0f, mEmitter->getFixedForceAngle());
   EXPECT_EQ(k2dVector(0.0f, -1.0f), mEmitter->getFixedForceDirection());
   EXPECT_EQ(k2dParticleEmitter::FIXED, mEmitter->getParticleOrientationMode());
   EXPECT_EQ(360.0f, mEmitter->getRandomArc());
   EXPECT_EQ(k2dParticleEmitter::POINT, mEmitter->getEmitterTypeValue());
   // The corners are those of a unit square less the pivot. With the default pivot of (0.5, 0.5),
   // the corner (1, 0) becomes (0.5, -0.5).
   const k2dVector corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
   for (U32 i = 0; i < 4; ++i)
      EXPECT_EQ(corners[i], mEmitter->getQuadCorners()[i]) << i;
   EXPECT_TRUE(mEmitter->getUseEffectEmission());
   EXPECT_TRUE(mEmitter->getBlending());
   // One expectation covers six flags, so a failure says that at least one is set but not which.
   EXPECT_FALSE(mEmitter->getLinkEmissionRotation() || mEmitter->getIntenseParticles() ||
                mEmitter->getSingleParticle() || mEmitter->getAttachPositionToEmitter() ||
                mEmitter->getAttachRotationToEmitter() || mEmitter->getFirstInFrontOrder());
   EXPECT_EQ(770, mEmitter->getSrcBlendFactor());
   EXPECT_EQ(771, mEmitter->getDstBlendFactor());
   EXPECT_TRUE(mEmitter->getVisible());
   EXPECT_TRUE(mEmitter->getEmitterCollisionStatus());
   EXPECT_EQ(1.0f, mEmitter->getQuantityScale());

   Con::setVariable("$pref::K2D::particleEngineQuantityScale", "0.25");
   // This emitter is built after the preference is set and initialise is not called on it, so the
   // 0.25 has to come from the preference alone.
   k2dParticleEmitter scaled;
   EXPECT_EQ(0.25f, scaled.getQuantityScale());
   // Console variables outlive the test, so the preference is cleared to keep 0.25 from reaching
   // emitters made by later tests.
   Con::setVariable("$pref::K2D::particleEngineQuantityScale", "");
}

TEST_F(K2DParticleEmitterTest, MethodsAreRegisteredWithTheirLimitsAndUsage)
{
   // The limits count argv entries, and the first two are the method name and the object. A method
   // with one script argument, such as selectGraph, therefore has 3 as both minimum and maximum. A
   // new script method needs a row here to have its limits and usage text checked.
   const RegistrationRow rows[] = {
      {"selectGraph", 3, 3, "(graphName) - Select Graph Name."},
      {"addDataKey", 4, 4, "(time, value) - Add Data-Key to Graph."},
      {"removeDataKey", 3, 3, "(keyIndex) - Remove Data-Key from Graph."},
      {"clearDataKeys", 2, 2, "Clear Data-Key(s) from Graph."},
      {"setDataKeyValue", 4, 4, "(keyIndex, value) - Set Data-Key Value in Graph."},
      {"getDataKey", 3, 3, "(keyIndex) - Get Data-Key Time/Value from Graph."},
      {"getDataKeyCount", 2, 2, "Get Data-Key Count from Graph."},
      {"getMinValue", 2, 2, "Get Min-Value from Graph."},
      {"getMaxValue", 2, 2, "Get Max-Value from Graph."},
      {"getMinTime", 2, 2, "Get Min-Time from Graph."},
      {"getMaxTime", 2, 2, "Get Max-Value from Graph."},
      {"getGraphValue", 3, 3, "(time) - Get Value from Graph."},
      {"setTimeRepeat", 3, 3, "(timeRepeat) - Set Time-Repeat for Graph."},
      {"getTimeRepeat", 2, 2, "Get Time-Repeat for Graph."},
      {"setValueScale", 3, 3, "(valueScale) - Set Value-Scale For Graph."},
      {"getValueScale", 2, 2, "Get Value-Scale for Graph."},
      {"getParentEffect", 2, 2, "()\n @return Returns the effect containing this emitter."},
      {"setVisible", 3, 3, "(status?) - Set the Emitters Visibility."},
      {"setEmitterName", 3, 3, "(emitterName$) - Set the Emitters Name."},
      {"setFixedAspect", 3, 3, "(fixedAspect) - Set Fixed-Aspect."},
      {"setFixedForceAngle", 3, 3, "(fixedForceAngle) - Set Fixed-Force Angle."},
      {"setParticleOrientationMode", 3, 3, "(particleOrientationMode$) - Set Particle Orientation."},
      {"setAlignAngleOffset", 3, 3, "(alignAngleOffset) - Set Align-Orientation Angle Offset."},
      {"setAlignKeepAligned", 3, 3, "(keepAligned) - Set Align-Orientation Keep-Aligned Flag."},
      {"setRandomAngleOffset", 3, 3, "(randomAngle) - Set Random-Orientation Angle-Offset."},
      {"setRandomArc", 3, 3, "(randomArc) - Set Random-Orientation Arc."},
      {"setFixedAngleOffset", 3, 3, "(randomAngle) - Set Fixed-Orientation Angle-Offset."},
      {"setEmitterType", 3, 3, "(emitterType$) - Set Emitter Type."},
      {"setImageMap", 3, 4, "(imageMapName$, [int frame]) - Set the ImageMap/Frame."},
      {"setAnimationName", 3, 3, "(animationName$) - Set the Animation."},
      {"setPivotPoint", 3, 4, "(pivotX / pivotY) - Set the Pivot-Point."},
      {"setUseEffectEmission", 3, 3, "(useEffectEmission) - Set Use-Effect-Emission Flag."},
      {"setLinkEmissionRotation", 3, 3, "(linkEmissionRotation) - Set Link-Emission-Rotation Flag."},
      {"setIntenseParticles", 3, 3, "(intenseParticles) - Set Intense-Particles Flag."},
      {"setSingleParticle", 3, 3, "(singleParticle) - Set Single-Particle Flag."},
      {"setAttachPositionToEmitter", 3, 3, "(attachPositionToEmitter) - Set Attach-Position-To-Emitter Flag."},
      {"setAttachRotationToEmitter", 3, 3, "(attachRotationToEmitter) - Set Attach-Rotation-To-Emitter Flag."},
      {"setFirstInFrontOrder", 3, 3, "(firstInFrontOrder) - Set First-InFront-Order Flag."},
      {"setBlending", 3, 5, "(blendStatus?, [srcBlendFactor], [dstBlendFactor]) - Sets the Rendering Blend Options."},
      {"getBlending", 2, 2, "Gets the Rendering Blend Options."},
      {"getVisible", 2, 2, "Get the Emitters Visibility."},
      {"getEmitterName", 2, 2, "Get the Emitters Name."},
      {"getFixedAspect", 2, 2, "Get Fixed-Aspect."},
      {"getFixedForceAngle", 2, 2, "Get Fixed-Force-Direction."},
      {"getParticleOrientation", 2, 2, "Get Particle Orientation."},
      {"getParticleOrientationMode", 2, 2, "Get Particle Orientation."},
      {"getAlignAngleOffset", 2, 2, "Get Align-Orientation Angle-Offset."},
      {"getAlignKeepAligned", 2, 2, "Get Align-Orientation Keep-Aligned Flag."},
      {"getRandomAngleOffset", 2, 2, "Get Random-Orientation Angle-Offset."},
      {"getRandomArc", 2, 2, "Get Random-Orientation Arc."},
      {"getFixedAngleOffset", 2, 2, "Get Fixed-Orientation Angle-Offset."},
      {"getEmitterType", 2, 2, "Get Emitter Type."},
      {"getImageMapNameFrame", 2, 2, "Get ImageMap Name and Frame."},
      {"getAnimationName", 2, 2, "Get Animation Name."},
      {"getPivotPoint", 2, 2, "Get Pivot-Point."},
      {"getUseEffectEmission", 2, 2, "Get Use-Effect-Emission Flag."},
      {"getLinkEmissionRotation", 2, 2, "Get Link-Emission-Rotation Flag."},
      {"getIntenseParticles", 2, 2, "Get Intense-Particles Flag."},
      {"getSingleParticle", 2, 2, "Get Single-Particle Flag."},
      {"getAttachPositionToEmitter", 2, 2, "Get Attach-Position-To-Emitter Flag."},
      {"getAttachRotationToEmitter", 2, 2, "Get Attach-Rotation-To-Emitter Flag."},
      {"getFirstInFrontOrder", 2, 2, "Get First-In-Front-Order Flag."},
      {"getUsingAnimation", 2, 2, "Get Using Animation Flag."},
      {"setEmitterCollisionStatus", 3, 3, "Set the emitter collision status."},
      {"getEffectCollisionStatus", 2, 2, "Get the emitter collision status."},
   };
   Namespace* ns = Namespace::find(StringTable->insert("k2dParticleEmitter"));
   ASSERT_NE(nullptr, ns);
   expectRegistrations(ns, rows);

   // Outside the limits: refused with the usage text, nothing changed.
   mEmitter->setEmitterName("kept");
   for (const RegistrationRow& row : rows)
   {
      // One argument too many is tried for each method. One too few is tried only where the count
      // stays at 2 or more, since the name and object entries are always there: setBlending (3 to
      // 5) is called with 6 and 2, getBlending (2 to 2) only with 3.
      std::vector<S32> counts = {row.maxArgs + 1};
      if (row.minArgs - 1 >= 2)
         counts.push_back(row.minArgs - 1);
      for (S32 count : counts)
      {
         // The second entry is the object's place in argv; the object itself goes to Con::execute
         // as a separate parameter.
         std::vector<const char*> argv = {row.name, ""};
         // The padding is a usable value, so a call that slipped through could really change the
         // emitter. setEmitterName, for instance, would replace "kept" with "1".
         while ((S32)argv.size() < count)
            argv.push_back("1");
         // A new capture for each call keeps the lines of an earlier refusal from satisfying this
         // one.
         ConsoleCapture capture;
         EXPECT_STREQ("", Con::execute(mEmitter, (S32)argv.size(), argv.data())) << row.name;
         EXPECT_TRUE(hasLine(capture, std::string("k2dParticleEmitter::") + row.name +
                                         " - wrong number of arguments."))
            << row.name << " " << count;
         EXPECT_TRUE(hasLine(capture, std::string("usage: ") + row.usage)) << row.name;
      }
   }
   // The loop also called setEmitterName with a wrong count, so the surviving name shows that a
   // refused call does not reach the method.
   EXPECT_STREQ("kept", mEmitter->getEmitterName());
}

TEST_F(K2DParticleEmitterTest, ConsolePivotTypesGraphsAndBlending)
{
   // This capture lasts for the whole test, so a hasLine check can match output from any earlier
   // call in it.
   ConsoleCapture capture;
   EXPECT_EQ("0.500000 0.500000", call(mEmitter, "getPivotPoint"));
   // The pivot may be given as one string holding two numbers or as two arguments, and both forms
   // are used here. Pivot (0, 0) puts the corners between 0 and 1, and pivot (1, 1) puts them
   // between -1 and 0.
   call(mEmitter, "setPivotPoint", "\"0 0\"");
   const k2dVector zero[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
   for (U32 i = 0; i < 4; ++i)
      EXPECT_EQ(zero[i], mEmitter->getQuadCorners()[i]);
   call(mEmitter, "setPivotPoint", "1, 1");
   const k2dVector one[4] = {{-1, -1}, {0, -1}, {0, 0}, {-1, 0}};
   for (U32 i = 0; i < 4; ++i)
      EXPECT_EQ(one[i], mEmitter->getQuadCorners()[i]);
   // One argument is within the registered limits, so the method itself has to notice that the
   // second number is absent. It logs this and leaves the pivot at (1, 1).
   call(mEmitter, "setPivotPoint", "1");
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::setPivotPoint() - Invalid number of parameters!"));
   EXPECT_EQ("1.000000 1.000000", call(mEmitter, "getPivotPoint"));

   // The direction follows (sin a, -cos a): 0 degrees gives (0, -1), 90 gives (1, 0) and 180 gives
   // (0, 1). The comparison allows 1e-6 because the sine and cosine of these angles are not exact
   // in floating point.
   call(mEmitter, "setFixedForceAngle", "90");
   EXPECT_NEAR(1.0f, mEmitter->getFixedForceDirection().x, 1e-6f);
   EXPECT_NEAR(0.0f, mEmitter->getFixedForceDirection().y, 1e-6f);
   call(mEmitter, "setFixedForceAngle", "180");
   EXPECT_NEAR(0.0f, mEmitter->getFixedForceDirection().x, 1e-6f);
   EXPECT_NEAR(1.0f, mEmitter->getFixedForceDirection().y, 1e-6f);

   call(mEmitter, "setEmitterType", "\"area\"");
   EXPECT_EQ("AREA", call(mEmitter, "getEmitterType"));
   // An unknown name does not keep the current type but falls back to POINT. The type is AREA
   // beforehand, so the change can be seen; the orientation mode below falls back to FIXED in the
   // same way.
   call(mEmitter, "setEmitterType", "\"ring\"");
   EXPECT_EQ("POINT", call(mEmitter, "getEmitterType"));
   call(mEmitter, "setParticleOrientationMode", "\"random\"");
   EXPECT_EQ("RANDOM", call(mEmitter, "getParticleOrientationMode"));
   call(mEmitter, "setParticleOrientationMode", "\"sideways\"");
   EXPECT_EQ("FIXED", call(mEmitter, "getParticleOrientation"));
   // The C++ setter takes a number, so it can be given a value that has no name. The script getter
   // then returns an empty string.
   mEmitter->setEmitterType(9);
   EXPECT_EQ("", call(mEmitter, "getEmitterType"));

   // Graph names are matched without regard to case. The selection is kept in the emitter, and the
   // graph methods that follow act on it until another selectGraph.
   call(mEmitter, "selectGraph", "\"SIZEX_BASE\"");
   EXPECT_EQ(&mEmitter->mSizeX.mBase, mEmitter->getSelectedGraph());
   EXPECT_EQ("1000", call(mEmitter, "getMaxTime"));
   EXPECT_EQ("0", call(mEmitter, "getTimeRepeat"));
   EXPECT_EQ("1", call(mEmitter, "setTimeRepeat", "2"));
   EXPECT_EQ("2", call(mEmitter, "getTimeRepeat"));
   // The return value is the index of the new key: key 0 is there from initialise, so this one is
   // 1.
   EXPECT_EQ("1", call(mEmitter, "addDataKey", "10, 4"));
   EXPECT_EQ("10.000000 4.000000", call(mEmitter, "getDataKey", "1"));
   EXPECT_EQ("2", call(mEmitter, "getDataKeyCount"));
   EXPECT_EQ("1", call(mEmitter, "clearDataKeys"));
   // Clearing does not leave a graph empty; one key remains.
   EXPECT_EQ("1", call(mEmitter, "getDataKeyCount"));

   // A failed selection also drops the previous one. The calls below report that no graph is
   // selected instead of going on with sizex_base.
   call(mEmitter, "selectGraph", "\"nothing_base\"");
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::selectGraph() - Invalid Graph Selected! (nothing_base)"));
   EXPECT_EQ("0", call(mEmitter, "getValueScale"));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::getValueScale() - No Graph Selected!"));
   // The failure value is -1 because 0 is a valid key index.
   EXPECT_EQ("-1", call(mEmitter, "addDataKey", "1, 1"));
   // The time and the value are fetched separately, so a single getDataKey without a graph logs
   // two lines and still returns a well-formed pair.
   EXPECT_EQ("0.000000 0.000000", call(mEmitter, "getDataKey", "0"));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::getDataKeyTime() - No Graph Selected!"));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::getDataKeyValue() - No Graph Selected!"));

   EXPECT_EQ("0", call(mEmitter, "setImageMap", "\"\""));
   call(mEmitter, "setBlending", "1, \"ONE\", \"ONE\"");
   EXPECT_EQ("1 ONE ONE", call(mEmitter, "getBlending"));
   // Leaving the factors out resets them to the defaults; the ONE, ONE set just before is not
   // kept.
   call(mEmitter, "setBlending", "1");
   EXPECT_EQ("1 SRC_ALPHA ONE_MINUS_SRC_ALPHA", call(mEmitter, "getBlending"));
   // Bad factor names do not cancel the call. Each is replaced by its default with its own
   // message, and the blend status 0 is still stored.
   call(mEmitter, "setBlending", "0, \"BAD\", \"WORSE\"");
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::setBlending() - Invalid srcBlendFactor 'BAD', defaulting to "
                                "SRC_ALPHA!"));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::setBlending() - Invalid dstBlendFactor 'WORSE', defaulting to "
                                "ONE_MINUS_SRC_ALPHA!"));
   EXPECT_EQ("0 SRC_ALPHA ONE_MINUS_SRC_ALPHA", call(mEmitter, "getBlending"));

   // The quirks kept: the keep-aligned flag as a number, the collision getter.
   call(mEmitter, "setAlignKeepAligned", "1");
   EXPECT_EQ("1", call(mEmitter, "getAlignKeepAligned"));
   call(mEmitter, "setEmitterCollisionStatus", "0");
   // The getter's name says effect, but it reads the emitter's own flag. That flag starts as true,
   // so the 0 must come from the setter above.
   EXPECT_EQ("0", call(mEmitter, "getEffectCollisionStatus"));
   EXPECT_EQ(std::to_string(mParent->getId()), call(mEmitter, "getParentEffect"));
}

TEST_F(K2DParticleEmitterTest, AnEmitterOutlivingItsEffectIsInert)
{
   emitOne();
   ASSERT_EQ(1u, mEmitter->getActiveParticleCount());
   // The emitter is not deleted along with its effect, so from here on it has to cope with a null
   // parent.
   mParent->deleteObject();
   mParent = nullptr;
   EXPECT_EQ(nullptr, mEmitter->getParent());
   EXPECT_EQ("0", call(mEmitter, "getParentEffect"));
   // Nothing integrates, collides, draws or converts.
   const k2dVector before = particles()[0]->mPosition;
   // The position saved above is compared only after the integration, the interpolation and the
   // attach call, so one check covers them together.
   integrate(0.5f, 4);
   EXPECT_EQ(1u, mEmitter->getActiveParticleCount());
   EXPECT_FALSE(mEmitter->checkParticleCollisions(nullptr, 0.032f));
   mEmitter->interpolateTick(0.5f);
   // The flag is stored even without an effect, but the live particle keeps its position because
   // there is no parent to convert against.
   mEmitter->setAttachPositionToEmitter(true);
   EXPECT_TRUE(mEmitter->getAttachPositionToEmitter());
   EXPECT_EQ(before, particles()[0]->mPosition);
   // Nothing is compared afterwards; the call passes if it returns without touching the missing
   // effect.
   mEmitter->renderObject(RectF(), RectF());
}

//----------------------------------------------------------------------------
// Image maps

namespace
{
// Adds a texture environment with one generated picture, so that a real image map can be declared.
// The base fixture is both set up and torn down first, which keeps env in place until the base has
// finished with the emitter.
class K2DParticleImageMapTest : public K2DParticleFixture
{
protected:
   TextureTests::TextureEnvironment env;

   void SetUp() override
   {
      K2DParticleFixture::SetUp();
      env.setUp();
      ImageMapTests::resetPreferences();
      // This limit is a static shared by the whole test program, so TearDown has to put it back to
      // -1.
      k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = 1024;
      // The strip is 80 by 8 pixels, which makes ten cells of 8 by 8 in a single row.
      env.addFile("img/strip.png", TextureTests::pngOf(80, 8, ImageMapTests::cellColor));
   }
   void TearDown() override
   {
      K2DParticleFixture::TearDown();
      k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = -1;
      ImageMapTests::resetPreferences();
      env.tearDown();
   }
};
} // namespace

TEST_F(K2DParticleImageMapTest, FramesAreCheckedAndSettingOneFreesParticles)
{
   k2dImageMapDatablock* map = ImageMapTests::declare(
      "tenFrames", "imageName = \"img/strip.png\"; imageMode = CELL; cellWidth = 8; cellHeight = 8; preload = 0;");
   ASSERT_NE(nullptr, map);
   // 80 / 8 = 10 frames, numbered 0 to 9, so the frame 10 tried below is the first invalid one.
   ASSERT_EQ(10u, map->getImageMapFrameCount());

   ConsoleCapture capture;
   EXPECT_FALSE(mEmitter->setImageMap("tenFrames", 10));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::setImageMap() - Invalid Frame #10 for k2dImageMapDatablock "
                                "Datablock! (tenFrames)"));
   EXPECT_FALSE(mEmitter->setImageMap("noSuchMap", 0));
   EXPECT_TRUE(hasLine(capture,
                       "k2dParticleEmitter::setImageMap() - k2dImageMapDatablock Datablock is invalid! (noSuchMap)"));
   // The text is the map name, a space and the frame. An empty name with frame 0 shows that
   // neither refused call stored anything, not even the frame number 10.
   EXPECT_EQ(" 0", std::string(mEmitter->getImageMapNameFrame()));

   // Two particles are made live so that the count of 0 after the successful setImageMap means
   // they were really freed.
   emitOne();
   emitOne();
   EXPECT_TRUE(mEmitter->setImageMap("tenFrames", 9));
   EXPECT_EQ(0u, mEmitter->getActiveParticleCount());
   EXPECT_EQ(1, map->getLockCount());
   EXPECT_EQ("tenFrames 9", call(mEmitter, "getImageMapNameFrame"));
   // Leaving the frame out selects frame 0; the 9 set before is not kept.
   EXPECT_EQ("1", call(mEmitter, "setImageMap", "\"tenFrames\""));
   EXPECT_EQ("tenFrames 0", call(mEmitter, "getImageMapNameFrame"));

   // The emitter lets the map go when it is deleted.
   mEmitter->deleteObject();
   mEmitter = nullptr;
   // The same map was set twice, so a count of 0 also shows that the second call did not leave an
   // extra lock behind.
   EXPECT_EQ(0, map->getLockCount());
}

TEST_F(K2DParticleEmitterTest, AttachPositionConvertsLiveParticles)
{
   mEmitter->setEmitterType(k2dParticleEmitter::AREA);
   emitOne();
   emitOne();
   // Positions are copied by value because the conversion writes into the particle nodes
   // themselves.
   std::vector<k2dVector> before;
   for (auto* p : particles())
      before.push_back(p->mPosition);
   mEmitter->setAttachPositionToEmitter(true);
   std::vector<k2dParticleEmitter::tParticleNode*> live = particles();
   // Attaching subtracts (100, 50) from each live particle, so one at (103, 48) would move to (3,
   // -2).
   for (size_t i = 0; i < live.size(); ++i)
      EXPECT_EQ(before[i] - k2dVector(100.0f, 50.0f), live[i]->mPosition);
   // Detaching must add the same offset back. The node pointers collected earlier are still used
   // here, because switching the flag converts the particles in place and, unlike setImageMap,
   // does not free them.
   mEmitter->setAttachPositionToEmitter(false);
   for (size_t i = 0; i < live.size(); ++i)
      EXPECT_EQ(before[i], live[i]->mPosition);
}
