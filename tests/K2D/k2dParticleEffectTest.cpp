// Particle effects in a ticking scene: the emitter list and who owns an
// emitter, playing and stopping, the life modes, deferred deletion, the
// fast-forward searches and the script methods' registration.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dSceneGraphTestSupport.h"
#include "core/memStream.h"
#include "platform/platformFileIO.h"

namespace
{
// Runs each test against one effect named "fx" in a ticking scene. The tests drive it along two
// paths: directly through mEffect, and through call(), which goes by the console so that script
// names, argument strings and returned strings are checked too. Time passes through run(), and
// live() then shows what the emitters hold. The script counter $stopped is shared with the
// onStopEffect functions that some tests define, so SetUp() sets it back.
class K2DParticleEffectTest : public K2DSceneGraphFixture
{
protected:
   // A plain pointer that is not cleared when the effect is deleted. Once a test has let the
   // effect go, it must look it up by a saved id and leave this pointer alone.
   k2dParticleEffect* mEffect = nullptr;

   // The base fixture has to come first, because addBox() puts the effect into the scene that it
   // sets up. The fixed seed makes random emission repeat from run to run, and "$stopped" is reset
   // because script variables are global and outlive a test.
   void SetUp() override
   {
      K2DSceneGraphFixture::SetUp();
      gK2DRandomGenerator.setSeed(42);
      Con::setVariable("$stopped", "0");
      Con::setVariable("$pref::K2D::particleEngineQuantityScale", "");
      mEffect = addBox<k2dParticleEffect>(k2dVector(50.0f, 50.0f), k2dVector(10.0f, 10.0f), "fx");
   }

   /// An emitter of the effect at a steady rate, particles living a time.
   k2dParticleEmitter* emitter(F32 rate, F32 lifetime = 2.0f, k2dParticleEffect* effect = nullptr)
   {
      // Passing nullptr makes the effect create the emitter itself and keep it, so the caller gets
      // a pointer it does not own.
      k2dParticleEmitter* e = (effect ? effect : mEffect)->addEmitter(nullptr);
      flat(e->mQuantity.mBase, rate);
      flat(e->mParticleLife.mBase, lifetime);
      return e;
   }

   // Makes a graph constant. Clearing leaves one key at index 0, which is why the value can be set
   // there without adding a key first. With a single key the graph has the same value at all
   // times.
   static void flat(k2dGraphField& graph, F32 value)
   {
      graph.clearDataKeys();
      graph.setDataKeyValue(0, value);
   }

   /// Ticks for about that many seconds.
   void run(F32 seconds)
   {
      // Adding a half before the cast rounds to the nearest whole tick, where the cast alone would
      // cut down: a quotient of 15.6 gives 16 ticks and 15.4 gives 15. The time really run can
      // therefore differ from the request by up to half a tick, so tests leave a margin around
      // their deadlines.
      const U32 ticks = (U32)(seconds / ITickable::smTickSec + 0.5f);
      tick(ticks);
   }

   // Sums the particles over the emitter slots. The count from getEmitterCount() still includes
   // slots whose emitter was deleted elsewhere, and getLiveEmitter() gives null for those, so they
   // are passed over.
   U32 live(k2dParticleEffect* effect = nullptr)
   {
      k2dParticleEffect* e = effect ? effect : mEffect;
      U32 count = 0;
      for (U32 i = 0; i < e->getEmitterCount(); ++i)
         if (k2dParticleEmitter* emitter = e->getLiveEmitter(i))
            count += emitter->getActiveParticleCount();
      return count;
   }

   // Builds a script statement around the fixed name "fx", so it reaches mEffect and no other
   // effect. The arguments are pasted in as they are: a string argument must bring its own quotes,
   // and several arguments their commas. The answer comes back as text, such as "1" for true.
   std::string call(const std::string& method, const std::string& args = "")
   {
      return Con::evaluatef("return fx.%s(%s);", method.c_str(), args.c_str());
   }
};
} // namespace

// Follows three emitters through naming, reordering, lookup and deletion. The steps build on each
// other: the lookups by index depend on the order that the last valid move left behind.
TEST_F(K2DParticleEffectTest, EmittersAreNamedOrderedAndLookedUp)
{
   ConsoleCapture capture;
   EXPECT_EQ("0", call("playEffect"));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::playEffect() - Cannot Play; no emitters!"));
   k2dParticleEmitter* a = mEffect->addEmitter(nullptr);
   k2dParticleEmitter* b = mEffect->addEmitter(nullptr);
   k2dParticleEmitter* c = mEffect->addEmitter(nullptr);
   EXPECT_STREQ("Emitter_1", a->getEmitterName());
   EXPECT_STREQ("Emitter_3", c->getEmitterName());
   EXPECT_EQ(mEffect, a->getParentObject());
   EXPECT_EQ(std::to_string(mEffect->getId()), (std::string)Con::evaluatef("return %d.getParentEffect();", b->getId()));

   // Joins the three names into one string so that a whole order can be compared at once. It
   // relies on three live emitters, so it can't be used after one of them has been deleted.
   auto order = [&]() {
      std::string names;
      for (U32 i = 0; i < 3; ++i)
         names += mEffect->getLiveEmitter(i)->getEmitterName();
      return names;
   };
   // A move takes the emitter out and puts it back at the target index, and those between close
   // up. It is not a swap: moving 0 to 2 turns 1 2 3 into 2 3 1, where a swap would give 3 2 1.
   mEffect->moveEmitter(0, 2);
   EXPECT_EQ("Emitter_2Emitter_3Emitter_1", order());
   mEffect->moveEmitter(2, 0);
   EXPECT_EQ("Emitter_1Emitter_2Emitter_3", order());
   // From 1 2 3 this gives 3 1 2, and that order stays for the rest of the test, since the two
   // moves below are refused.
   mEffect->moveEmitter(2, 0);
   EXPECT_EQ("Emitter_3Emitter_1Emitter_2", order());
   // With three emitters the valid indices are 0 to 2, so 3 is the first one past the end. The
   // From index is refused here and the To index in the next call, each with its own message.
   mEffect->moveEmitter(3, 0);
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::moveEmitter() - Invalid From-Emitter-Index (3)"));
   mEffect->moveEmitter(0, -1);
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::moveEmitter() - Invalid To-Emitter-Index (-1)"));

   // A bad index answers "0" to script, while a name that is not found answers "-1" below. The
   // warning carries the name getEmitterId(), not the name of the method called.
   EXPECT_EQ("0", call("getEmitterObject", "-1"));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::getEmitterId() - Invalid Emitter Index (-1)"));
   EXPECT_EQ("0", call("getEmitterObject", "3"));
   // Index 0 holds the third emitter made, because the last valid move brought it to the front.
   EXPECT_EQ(std::to_string(c->getId()), call("getEmitterObject", "0"));
   // The stored name is "Emitter_2", so finding it in capitals shows that the lookup ignores case.
   EXPECT_EQ(std::to_string(b->getId()), call("findEmitterObject", "\"EMITTER_2\""));
   EXPECT_EQ("-1", call("findEmitterObject", "\"nobody\""));
   EXPECT_EQ("3", call("getEmitterCount"));

   // An emitter deleted behind the effect's back is skipped.
   b->deleteObject();
   // Two live emitters are left, which is enough to play, unlike the empty effect at the start of
   // the test.
   EXPECT_EQ("1", call("playEffect"));
   run(0.5f);
   // The dead emitter's slot stays in the list, so the count is of slots and remains 3. Code that
   // walks by this count has to expect null from getLiveEmitter().
   EXPECT_EQ(3u, mEffect->getEmitterCount());

   // Deleting the effect deletes the emitters it owns.
   const SimObjectId aId = a->getId(), cId = c->getId();
   // The ids were read beforehand because the emitter pointers can't be used once the effect has
   // deleted its emitters. The lookups by id then show that both are gone.
   mEffect->deleteObject();
   mEffect = nullptr;
   EXPECT_EQ(nullptr, Sim::findObject(aId));
   EXPECT_EQ(nullptr, Sim::findObject(cId));
}

// Passes one emitter between two effects to check that its parent decides whether it may join. A
// second effect can take it only after the first has let it go.
TEST_F(K2DParticleEffectTest, EmittersBelongToOneEffectAtATime)
{
   k2dParticleEffect* other = addBox<k2dParticleEffect>(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f));
   k2dParticleEmitter* mine = emitter(10.0f);
   ConsoleCapture capture;
   // An emitter that already has a parent is refused with nullptr, and that holds for its own
   // effect as well as for another, so it can't be listed twice.
   EXPECT_EQ(nullptr, other->addEmitter(mine));
   EXPECT_EQ(nullptr, mEffect->addEmitter(mine));
   EXPECT_EQ(1u, mEffect->getEmitterCount());

   // Removed without deletion: no parent, settings kept, free to join.
   mine->setEmitterType(k2dParticleEmitter::AREA);
   // The second argument decides what becomes of the emitter: false detaches it and leaves it
   // alive with its settings, so the pointer is still usable below.
   mEffect->removeEmitter(mine->getId(), false);
   EXPECT_EQ(nullptr, mine->getParent());
   EXPECT_EQ(other, other->addEmitter(mine)->getParentObject());
   EXPECT_EQ(k2dParticleEmitter::AREA, mine->getEmitterTypeValue());
   EXPECT_EQ(10.0f, mine->mQuantity.mBase.getDataKeyValue(0));
   // The emitter now belongs to the other effect, so this one does not find the id in its own list
   // and warns. The request to delete has no effect, and the emitter can still be asked for its id
   // afterwards.
   mEffect->removeEmitter(mine->getId(), true);
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::removeEmitter() - Invalid Emitter Id! (" +
                                   std::to_string(mine->getId()) + ")"));

   // One made by script is initialised when it joins, its name kept.
   const std::string id = Con::evaluate("$made = new k2dParticleEmitter(); $made.setEmitterName(\"made\"); "
                                        "return $made;");
   EXPECT_EQ(id, call("addEmitter", id));
   // One key in "quantity_base" shows that the graphs were set up on joining. The script selects
   // the graph first because the key methods work on the current selection.
   EXPECT_EQ(std::string("1"), Con::evaluatef("%s.selectGraph(\"quantity_base\"); return %s.getDataKeyCount();", id.c_str(),
                                 id.c_str()));
   EXPECT_EQ(std::string("made"), Con::evaluatef("return %s.getEmitterName();", id.c_str()));
   // The effect's earlier emitter has moved to the other effect, so the scripted one is the only
   // one playing here, and the particles counted below are its own.
   EXPECT_EQ("1", call("playEffect"));
   run(0.5f);
   k2dParticleEmitter* made = dynamic_cast<k2dParticleEmitter*>(Sim::findObject(id.c_str()));
   ASSERT_NE(nullptr, made);
   EXPECT_GT(made->getActiveParticleCount(), 0u);
}

// Compares the two ways to stop by means of the particle count, the playing flag and the number of
// callbacks. The first stop drains the particles over time, the second drops them within the call.
TEST_F(K2DParticleEffectTest, StoppingWaitsOrStopsAtOnce)
{
   Con::evaluate("function fx::onStopEffect(%this) { $stopped++; }");
   emitter(20.0f, 0.5f);
   ASSERT_TRUE(mEffect->playEffect(true));
   run(1.0f);
   ASSERT_GT(live(), 0u);
   // The arguments are wait and kill. While waiting, the effect still reports that it is playing,
   // although it has stopped emitting.
   mEffect->stopEffect(true, false);
   EXPECT_TRUE(mEffect->getIsEffectPlaying());
   const U32 before = live();
   // With emission ended, a tick can let particles die but not add any, so the count must not
   // rise.
   tick();
   EXPECT_LE(live(), before);
   // This is longer than the 0.5 second lifetime, so even a particle born just before the stop has
   // expired by the end.
   run(0.7f);
   EXPECT_EQ(0u, live());
   EXPECT_FALSE(mEffect->getIsEffectPlaying());
   // One callback for the whole stop, made when the waiting is over. A second one at the moment of
   // the request would give 2.
   EXPECT_EQ(1, Con::getIntVariable("$stopped"));

   ASSERT_TRUE(mEffect->playEffect(true));
   run(0.3f);
   // Without waiting, the particles are freed and the callback is made before the call returns, so
   // no tick is needed before the checks.
   call("stopEffect", "false");
   EXPECT_EQ(0u, live());
   EXPECT_FALSE(mEffect->getIsEffectPlaying());
   EXPECT_EQ(2, Con::getIntVariable("$stopped"));
}

// Checks the script's reading of mode and time first, then plays CYCLE, STOP and KILL in turn on
// the same effect. KILL has to come last because it deletes the effect.
TEST_F(K2DParticleEffectTest, LifeModes)
{
   Con::evaluate("function fx::onStopEffect(%this) { $stopped++; }");
   // The 10 second lifetime outlasts the CYCLE part, so particles can't die of age there and a
   // sudden fall in their number must come from the restart.
   emitter(20.0f, 10.0f);
   ConsoleCapture capture;
   // CYCLE without a time and KILL with a time of 0 are both refused, and the mode stays INFINITE.
   // STOP is accepted below without a time, and in small letters.
   call("setEffectLifeMode", "\"CYCLE\"");
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!"));
   call("setEffectLifeMode", "\"KILL\", 0");
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!"));
   EXPECT_EQ("INFINITE 0.000000", call("getEffectLifeMode"));
   call("setEffectLifeMode", "\"stop\"");
   EXPECT_EQ("STOP 0.000000", call("getEffectLifeMode"));
   // An unknown mode is not refused like a bad time: it replaces STOP with INFINITE, and the time
   // of 3 given with it is not kept.
   call("setEffectLifeMode", "\"bogus\", 3");
   EXPECT_EQ("INFINITE 0.000000", call("getEffectLifeMode"));

   // CYCLE: the restart frees every particle at once.
   call("setEffectLifeMode", "\"CYCLE\", 1");
   ASSERT_TRUE(mEffect->playEffect(true));
   U32 peak = 0;
   bool dropped = false;
   // The loop has to span the one second cycle. At 20 particles a second nearly 20 are alive just
   // before the restart, so a peak above 15 followed by a count of 0 or 1 marks it.
   for (int i = 0; i < 40; ++i)
   {
      tick();
      if (live() < peak)
         dropped = dropped || (peak > 15 && live() <= 1);
      peak = getMax(peak, live());
   }
   EXPECT_TRUE(dropped);
   EXPECT_TRUE(mEffect->getIsEffectPlaying());

   // STOP: no emission after the time; stopped after the last particle.
   mEffect->stopEffect(false, false);
   // Reset after the stop above, because that stop makes the callback too and would be counted
   // with the one expected from STOP mode.
   Con::setIntVariable("$stopped", 0);
   flat(mEffect->getLiveEmitter(0)->mParticleLife.mBase, 0.5f);
   mEffect->setEffectLifeMode(k2dParticleEffect::STOP, 1.0f);
   ASSERT_TRUE(mEffect->playEffect(true));
   // Just past the mode's time of 1 second, while particles with a 0.5 second lifetime are still
   // alive, so the effect is caught in its waiting state.
   run(1.05f);
   EXPECT_TRUE(mEffect->getWaitingForParticles());
   const U32 atStop = live();
   tick();
   EXPECT_LE(live(), atStop);
   run(0.6f);
   EXPECT_FALSE(mEffect->getIsEffectPlaying());
   EXPECT_EQ(1, Con::getIntVariable("$stopped"));

   // KILL: the same, then the effect goes.
   mEffect->setEffectLifeMode(k2dParticleEffect::KILL, 0.5f);
   const SimObjectId id = mEffect->getId();
   ASSERT_TRUE(mEffect->playEffect(true));
   // Long enough for the 0.5 second effect time and then the 0.5 second lifetime of the last
   // particle, after which the effect deletes itself.
   run(1.5f);
   EXPECT_EQ(nullptr, Sim::findObject(id));
   mEffect = nullptr;
}

// Deletes a playing effect and then an idle one. The first must live on until its particles are
// gone, while the second has nothing to wait for.
TEST_F(K2DParticleEffectTest, SafeDeleteLetsTheParticlesFinish)
{
   emitter(20.0f, 0.5f);
   const SimObjectId id = mEffect->getId();
   ASSERT_TRUE(mEffect->playEffect(true));
   run(0.5f);
   // Asks for deletion without carrying it out: the kill is marked as pending, and the effect is
   // still registered a tick later because it has live particles.
   mEffect->safeDelete();
   EXPECT_TRUE(mEffect->getKillPending());
   tick();
   ASSERT_NE(nullptr, Sim::findObject(id));
   EXPECT_GT(live(), 0u);
   run(1.0f);
   EXPECT_EQ(nullptr, Sim::findObject(id));

   // A kill asked of a stopped effect is carried out at once.
   k2dParticleEffect* idle = addBox<k2dParticleEffect>(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f), "idle");
   const SimObjectId idleId = idle->getId();
   // This effect was never played, so although waiting is asked for, there are no particles to
   // hold it back. One tick later it is gone.
   idle->stopEffect(true, true);
   tick();
   EXPECT_EQ(nullptr, Sim::findObject(idleId));
}

// Uses round numbers so that the results can be worked out by hand: 8 particles a second in steps
// of 0.25 seconds is 2 a step, and the default 2 second lifetime keeps any from dying within the 1
// second searched.
TEST_F(K2DParticleEffectTest, FastForwardFindsThePeak)
{
   emitter(8.0f);
   // Four steps of 2 particles give 8, reached at 1 second. The effect is left playing, with its
   // age at 0 and not at the time moved to.
   EXPECT_EQ("true 8 1.000000", call("moveEffectTo", "1, 0.25"));
   EXPECT_TRUE(mEffect->getIsEffectPlaying());
   EXPECT_EQ(0.0f, mEffect->getEffectAge());
   // The counts run 2, 4, 6, and 6 would pass the limit of 5, so the answer is the 4 reached after
   // two steps, at 0.5 seconds. Unlike the move, the search leaves the effect stopped. A limit of
   // 0 is already passed by the first step, so nothing is found.
   EXPECT_EQ("true 4 0.500000", call("findParticlePeak", "1, 0.25, 5"));
   EXPECT_FALSE(mEffect->getIsEffectPlaying());
   EXPECT_EQ("true 0 0.000000", call("findParticlePeak", "1, 0.25, 0"));

   ConsoleCapture capture;
   // A step longer than the whole time is invalid, as is a negative time below. Refusals answer
   // "false" alone, without a count or a time.
   EXPECT_EQ("false", call("moveEffectTo", "1, 2"));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::MoveEffectTo() - Time-Step is invalid!"));
   EXPECT_EQ("false", call("moveEffectTo", "-1, 0.25"));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::MoveEffectTo() - Move-Time is invalid!"));
   EXPECT_EQ("false", call("findParticlePeak", "-1, 0.25, 3"));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::findParticlePeak() - Search-Time is invalid!"));
   // A step count past 32 bits is refused; a negative step runs no step.
   EXPECT_EQ("false", call("moveEffectTo", "1e9, 0.0001"));
   EXPECT_EQ("true 0 0.000000", call("moveEffectTo", "0.01, -0.25"));
}

TEST_F(K2DParticleEffectTest, MethodsAreRegisteredWithTheirLimitsAndUsage)
{
   Namespace* ns = Namespace::find(StringTable->insert("k2dParticleEffect"));
   ASSERT_NE(nullptr, ns);
   // Each row holds a method's name, its smallest and largest argument count, and its usage text.
   // The counts include the method name and the object, so 2 means no arguments of its own, and
   // "playEffect" with 2 to 3 takes one optional argument. A change to a registration has to be
   // made here as well.
   const RegistrationRow rows[] = {
      {"addEmitter", 2, 3,
       "(emitter) - Adds an Emitter to the Effect creating a new one if necessary.\n@return On success it returns "
       "the ID of the emitter, or 0 if failed."},
      {"removeEmitter", 3, 4,
       "(emitterObject, [bool deleteEmitter]) - Removes an Emitter from the Effect.\n@return No return value."},
      {"clearEmitters", 2, 2, "() Clear all Emitters from the Effect.\n@return No return Value."},
      {"getEmitterCount", 2, 2, "() Gets Emitter Count for Effect.\n@return Returns the number of emitters as an integer."},
      {"findEmitterObject", 3, 3,
       "(emitterName$) Finds Emitter Object by name from Effect.\n@param emitterName The name of the desired effect "
       "emitter\n@return The emitter's name as a string."},
      {"getEmitterObject", 3, 3,
       "(emitterIndex) Gets Emitter Object from Effect.\n@param emitterIndex The index value for the desired "
       "emitter\n@return The object ID"},
      {"moveEmitter", 4, 4,
       "(fromEmitterIndex, toEmitterIndex) Moves the Emitter Object.\n@param fromEmitterIndex Original index of "
       "desired emitter\n@param toEmitterIndex Desired destination index.\n@return No return value."},
      {"selectGraph", 3, 3, "(graphName) Select Graph by Name.\n@param graphName Name of desired graph\n@return No return value."},
      {"addDataKey", 4, 4,
       "(time, value) Add Data-Key to Graph.\n@param time The time key\n@param value The value at given "
       "time\n@return Returns the index of the Data-Key or -1 on failure."},
      {"removeDataKey", 3, 3,
       "(keyIndex) Remove Data-Key from Graph.\n@param keyIndex The index of the data-key you want to "
       "remove\n@return Returns true on success and false otherwise."},
      {"clearDataKeys", 2, 2,
       "() Clears all Data-Key(s) from Graph.\n@return Returns true on success (false means you do not have a graph "
       "selected)."},
      {"setDataKeyValue", 4, 4,
       "(keyIndex, value) Set Data-Key Value in Graph.\n@param keyIndex The index of the key you wish to "
       "modify.\n@param value The value you wish to reset the given data-key to.\n@return Returns true on success and "
       "false otherwise."},
      {"getDataKey", 3, 3,
       "(keyIndex) Get Data-Key Time/Value from Graph.\n@param keyIndex The index of the desired data-key\n@return "
       "Returns the data-key as a string formatted as \"time value\" or false if failed"},
      {"getDataKeyCount", 2, 2, "() \n @return Returns the current Data-Key count from selected graph (or false if failed)."},
      {"getMinValue", 2, 2, "() \n @return Returns Min-Value from Graph (or false if failed)."},
      {"getMaxValue", 2, 2, "() \n @return Max-Value from Graph (or false if failed)."},
      {"getMinTime", 2, 2, "() \n @return Returns Min-Time from Graph (or false if failed)."},
      {"getMaxTime", 2, 2, "() \n @return Returns Max-Value from Graph (or false if failed)."},
      {"getGraphValue", 3, 3,
       "(time) Get value at given time from selected graph.\n@param time The desired graph time step\n@return Returns "
       "the value set at given time (or false if failed)."},
      {"setTimeRepeat", 3, 3, "(timeRepeat) Set Time-Repeat For Graph.\n@return Returns true on success (or false if failed)."},
      {"getTimeRepeat", 2, 2, "() \n @return Returns Time-Repeat for Graph (or false if failed)."},
      {"setValueScale", 3, 3, "(valueScale) - Set Value-Scale For Graph.\n@return Returns true on success (or false if failed)."},
      {"getValueScale", 2, 2, "() \n @return Returns Value-Scale for Graph (or false if failed)."},
      {"findParticlePeak", 5, 5,
       "(searchTime, timeStep, peakLimit) Finds the time of a particle effect at which there are a peak number of "
       "particles emitted.\n@param searchTime The amount of time into the effect to search.\n@param timeStep The time "
       "step at which the effect will be checked. Smaller time steps will give more accurate results, but take more "
       "time.\n@param peakLimit The maximum number of particles to find. The search will stop when this number of "
       "particles is found.\n@return On success it returns a string formatted as \"true peakCount peakTime\". On fail "
       "it returns \"false\""},
      {"moveEffectTo", 4, 4,
       "(moveTime, timeStep) Moves an effect's playback to a particular time.\n@param moveTime The time to move the "
       "effect to.\n@param timeStep The time steps at which the effect will be processed in moving to the move "
       "time.\n@return On success it returns a string formatted as \"true peakCount peakTime\". On fail it returns "
       "\"false\""},
      {"playEffect", 2, 3,
       "([resetParticles]) Plays the Particle Effect.\n@param resetParticles Flag for whether to reset particles before "
       "playback (default true)\n@return Returns true on success and false otherwise"},
      {"stopEffect", 2, 4,
       "([waitForParticles?, killEffect?]) - Stops the Particle Effect.\n@param waitForParticles Whether or not the "
       "effect should wait until all of its particles have run their course, or just stop immediately and delete the "
       "particles (default true).\n@param killEffect Whether or not the effect should be deleted after it has stopped "
       "(default false).\n@return No return value."},
      {"getIsEffectPlaying", 2, 2, "() \n @return Returns true if effect is playing"},
      {"setEffectLifeMode", 3, 4,
       "(lifeMode, [time]) - Sets the Effect Life Mode/Time.\n@param lifeMode The lifemode of the effect (either "
       "INFINITE CYCLE KILL or STOP)\n@param time The lifetime of the effect. This has different effects depending on "
       "the life mode (required for CYCLE or KILL).@return No return value."},
      {"getEffectLifeMode", 2, 2, "() \n @return Returns the Effect Life Mode (either INFINITE CYCLE KILL or STOP)."},
      {"setEffectCollisionStatus", 3, 3,
       "(status) Set the effect collision status.\n@param status True if the effect as a whole is processing "
       "collisions, false if the individual particles are processing collisions.\n@return No return value."},
      {"getEffectCollisionStatus", 2, 2,
       "() \n @return Returns the effect collision status (true if effect processes collisions, or false if "
       "individual particles are)."},
      {"loadEffect", 3, 3,
       "(effectFile$) Loads a Particle Effect.\n@param effectFile File name from which to load desired effect\n@return "
       "Returns true on success."},
      {"saveEffect", 3, 3,
       "(effectFile$) Saves a Particle Effect to file.\n@param effectFile The name of the file to save the effect "
       "to.\n@return Returns true on success and false otherwise."},
   };
   expectRegistrations(ns, rows);
   // These rows do not cover the whole class: scripts above also call setEmitterName() and
   // getEmitterName() on an emitter.
   const RegistrationRow emitterFiles[] = {
      {"loadEmitter", 3, 3, "(emitterFile$) - Loads a Particle Emitter."},
      {"saveEmitter", 3, 3, "(emitterFile$) - Save a Particle Emitter."},
   };
   expectRegistrations(Namespace::find(StringTable->insert("k2dParticleEmitter")), emitterFiles);
}

// Saves an effect in mid-play, loads it into another and saves that again. Equal bytes cover
// whatever the stream holds, and the checks after it look at state that equal bytes alone would
// not explain, such as pointers into the loaded object.
TEST_F(K2DParticleEffectTest, StreamsRoundTripAPlayingEffectByteForByte)
{
   k2dParticleEmitter* first = emitter(40.0f, 3.0f);
   k2dParticleEmitter* second = emitter(25.0f, 3.0f);
   second->setEmitterType(k2dParticleEmitter::AREA);
   second->setAttachPositionToEmitter(true);
   // The time of 50 seconds is far beyond what the test runs, so the mode is stored without ending
   // the effect.
   mEffect->setEffectLifeMode(k2dParticleEffect::STOP, 50.0f);
   mEffect->selectGraph("sizex_scale");
   mEffect->getEffectGraphs().mSizeXScale.mBase.addDataKey(10.0f, 3.0f);
   ASSERT_TRUE(mEffect->playEffect(true));
   run(0.5f);
   ASSERT_GT(live(), 10u);

   k2dMemoryStream saved;
   // Each save takes a new serialise id, because an emitter writes nothing when it meets the id of
   // its last save again.
   ASSERT_TRUE(mEffect->saveStream(saved, mScene->getNextSerialiseID(), 1));
   saved.rewind();
   k2dParticleEffect* other = addBox<k2dParticleEffect>(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f));
   k2dSceneObject::tSerialiseList objects;
   ASSERT_TRUE(other->loadStream(saved, mScene, objects, false));
   k2dMemoryStream again;
   ASSERT_TRUE(other->saveStream(again, mScene->getNextSerialiseID(), 1));
   EXPECT_EQ(saved.getBytes(), again.getBytes());

   EXPECT_TRUE(other->getIsEffectPlaying());
   EXPECT_EQ(live(), live(other));
   EXPECT_EQ(2u, other->getEmitterCount());
   EXPECT_STREQ(first->getEmitterName(), other->getLiveEmitter(0)->getEmitterName());
   // The selection must point into the loaded effect's own graphs. A pointer taken over from the
   // source would name the right graph in the wrong object.
   EXPECT_EQ(other->findGraphSelection("sizex_scale"), other->getSelectedGraph());
   // It plays on from where it was.
   const U32 before = live(other);
   // The particles live 3 seconds and have played about half a second, so none expires in this
   // tick and the count can't fall.
   tick();
   EXPECT_GE(live(other), before);

   // A copy plays from the start with the source's emitters once.
   k2dParticleEffect* copy = addBox<k2dParticleEffect>(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f));
   // Gives the copy an emitter of its own beforehand. The count of 2 after copyTo() shows that the
   // source's emitters replace it, as adding to it would give 3.
   copy->addEmitter(nullptr);
   mEffect->copyTo(copy);
   EXPECT_EQ(2u, copy->getEmitterCount());
   EXPECT_TRUE(copy->getIsEffectPlaying());
   EXPECT_EQ(k2dParticleEmitter::AREA, copy->getLiveEmitter(1)->getEmitterTypeValue());
   EXPECT_EQ(0u, live(copy));
   EXPECT_EQ(k2dParticleEffect::STOP, copy->getEffectLifeMode());
   EXPECT_EQ(2u, copy->getEffectGraphs().mSizeXScale.mBase.getDataKeyCount());
}

// Damages the stored emitter count and checks that the load gives up when the data runs out,
// without trusting the number.
TEST_F(K2DParticleEffectTest, ADamagedEmitterEndsTheLoad)
{
   emitter(10.0f);
   emitter(10.0f);
   k2dMemoryStream saved;
   ASSERT_TRUE(mEffect->saveStream(saved, mScene->getNextSerialiseID(), 1));
   std::vector<U8> bytes = saved.getBytes();
   // The emitter count, found after the collision flag: made huge.
   const std::string tag = "2DPE";
   const auto firstEmitter = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
   ASSERT_NE(bytes.end(), firstEmitter);
   // The count is the four bytes directly before the first emitter's tag. Searching for the tag
   // finds the place without fixed offsets for the fields in front of it.
   const size_t countAt = (size_t)(firstEmitter - bytes.begin()) - 4;
   const S32 huge = 100000000;
   std::memcpy(&bytes[countAt], &huge, 4);
   MemStream stream((U32)bytes.size(), bytes.data(), true, false);
   k2dParticleEffect* other = addBox<k2dParticleEffect>(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f));
   k2dSceneObject::tSerialiseList objects;
   ConsoleCapture capture;
   EXPECT_FALSE(other->loadStream(stream, mScene, objects, true));
   // Two real emitters follow the count, so the load fails at the third at the latest. At most
   // that one may have been added before its data proved to be missing.
   EXPECT_LE(other->getEmitterCount(), 3u);
}

// Writes files only when the environment variable names a directory, and is skipped otherwise. One
// effect is saved at three moments, so the order of edits and writes decides what each file holds.
TEST_F(K2DParticleEffectTest, WritesTheFuzzSeeds)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";
   const std::string effects = std::string(root) + "/particleEffectRead/";
   // The "x" stands for a file name, so that the directories in front of it are created. No such
   // file is written.
   ASSERT_TRUE(Platform::createPath((effects + "x").c_str()));
   // A failed ASSERT inside the lambda leaves the lambda and not the test, so the remaining seeds
   // are still attempted.
   auto write = [&](const char* file) {
      k2dMemoryStream stream;
      ASSERT_TRUE(mEffect->saveStream(stream, mScene->getNextSerialiseID(), 1));
      FILE* out = std::fopen((effects + file).c_str(), "wb");
      ASSERT_NE(nullptr, out);
      std::fwrite(stream.getBytes().data(), 1, stream.getBytes().size(), out);
      std::fclose(out);
   };
   write("empty.2dpf");
   emitter(30.0f);
   emitter(10.0f)->setEmitterType(k2dParticleEmitter::AREA);
   mEffect->setEffectLifeMode(k2dParticleEffect::CYCLE, 1.0f);
   write("stopped.2dpf");
   ASSERT_TRUE(mEffect->playEffect(true));
   run(0.3f);
   write("playing.2dpf");
}

// Lets script delete the effect in the middle of three of its own operations: an immediate stop,
// the end of a wait and a collision. Each part uses its own object name and looks the effect up by
// id afterwards.
TEST_F(K2DParticleEffectTest, CallbacksThatDeleteTheEffectEndItsWork)
{
   // "onStopEffect" deletes it: a stop at once, and the end of a wait.
   // (Script functions outlive the test: these names are used nowhere else.)
   k2dParticleEffect* doomed = addBox<k2dParticleEffect>(k2dVector(50.0f, 50.0f), k2dVector(10.0f, 10.0f), "fxDoomed1");
   Con::evaluate("function fxDoomed1::onStopEffect(%this) { %this.delete(); }");
   emitter(20.0f, 0.2f, doomed);
   ASSERT_TRUE(doomed->playEffect(true));
   run(0.2f);
   SimObjectId id = doomed->getId();
   // Both the callback and the kill argument ask for deletion in the same call, so the stop must
   // notice on return from the callback that the effect has gone.
   doomed->stopEffect(false, true);
   EXPECT_EQ(nullptr, Sim::findObject(id));

   k2dParticleEffect* waiting = addBox<k2dParticleEffect>(k2dVector(50.0f, 50.0f), k2dVector(10.0f, 10.0f), "fxDoomed2");
   Con::evaluate("function fxDoomed2::onStopEffect(%this) { %this.delete(); }");
   emitter(20.0f, 0.2f, waiting);
   ASSERT_TRUE(waiting->playEffect(true));
   run(0.2f);
   id = waiting->getId();
   // Here the callback comes from inside a later tick, after the last particle has died, so it is
   // the tick that must cope with the effect vanishing.
   waiting->stopEffect(true, true);
   run(0.5f);
   EXPECT_EQ(nullptr, Sim::findObject(id));

   // "onParticleCollision" deletes it inside the scene's collision step.
   k2dParticleEffect* hitter = addBox<k2dParticleEffect>(k2dVector(50.0f, 50.0f), k2dVector(10.0f, 10.0f), "fxDoomed3");
   Con::evaluate("function fxDoomed3::onParticleCollision(%this) { %this.delete(); }");
   hitter->mUsesPhysics = true;
   hitter->setCollisionActive(true, false);
   addBox(k2dVector(70.0f, 50.0f), k2dVector(10.0f, 40.0f));
   k2dParticleEmitter* e = emitter(50.0f, 5.0f, hitter);
   e->mParticleLife.mBase.setDataKeyValue(0, 5.0f);
   flat(hitter->getEffectGraphs().mEmissionAngle.mBase, 90.0f);
   // An arc of 0 takes away the spread around the emission angle, so the particles set off in one
   // direction and a hit on the box does not hang on random numbers.
   flat(hitter->getEffectGraphs().mEmissionArc.mBase, 0.0f);
   flat(hitter->getEffectGraphs().mEmissionForce.mBase, 10.0f);
   ASSERT_TRUE(hitter->playEffect(true));
   id = hitter->getId();
   run(1.0f);
   EXPECT_EQ(nullptr, Sim::findObject(id));
}

TEST_F(K2DParticleEffectTest, TheStopCallbackOfAnEmitterEditLeavesTheEditItsOwnEmitters)
{
   // Adding or removing an emitter stops a playing effect first, and its
   // "onStopEffect" may remove emitters itself, clear them or delete the
   // effect: the removal still takes the emitter it was asked for (or none
   // when it is gone), and nothing is added to a deleted effect.
   Con::evaluate("function fxStopEdits::onStopEffect(%this) { eval($stopDeed); }");
   struct Case
   {
      const char* deed;
      const char* edit;
      const char* expected;   ///< effect alive, emitter count, a, b and c alive, the edit's answer
   };
   // In the second case b is at index 1 when the removal is asked for. The callback then removes
   // a, which puts c at index 1, so an index found before the stop would take c. The expected
   // state has c alive and b gone. Rows for removals end in a space because their answer is empty.
   const Case cases[] = {
      {"fxStopEdits.removeEmitter($a, true);", "removeEmitter($c, true)", "1 1 0 1 0 "},
      {"fxStopEdits.removeEmitter($a, true);", "removeEmitter($b, true)", "1 1 0 0 1 "},
      {"fxStopEdits.clearEmitters();", "removeEmitter($c, true)", "1 0 0 0 0 "},
      {"fxStopEdits.delete();", "removeEmitter($b, true)", "0 0 0 0 0 "},
      {"fxStopEdits.delete();", "addEmitter()", "0 0 0 0 0 0"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.deed) + " during " + c.edit);
      k2dParticleEffect* effect =
         addBox<k2dParticleEffect>(k2dVector(50.0f, 50.0f), k2dVector(10.0f, 10.0f), "fxStopEdits");
      // The effect is not playing yet, so these additions stop nothing and make no callback.
      Con::evaluate("$a = fxStopEdits.addEmitter(); $b = fxStopEdits.addEmitter(); $c = fxStopEdits.addEmitter();");
      ASSERT_TRUE(effect->playEffect(true));
      const SimObjectId id = effect->getId();
      // Objects made from here on have this id or a higher one, which lets the end of the case
      // look for anything the edit created.
      const U32 nextId = Sim::gNextObjectId;
      Con::setVariable("$stopDeed", c.deed);
      const std::string answer = Con::evaluatef("return fxStopEdits.%s;", c.edit);
      Con::setVariable("$stopDeed", "");
      // Looked up by id because the callback may have deleted the effect, and the pointer from
      // addBox() would then dangle.
      k2dParticleEffect* alive = dynamic_cast<k2dParticleEffect*>(Sim::findObject(id));
      const std::string state = Con::evaluatef(
         "return %d SPC %d SPC isObject($a) SPC isObject($b) SPC isObject($c);", alive ? 1 : 0,
         alive ? (S32)alive->getEmitterCount() : 0);
      EXPECT_EQ(c.expected, state + " " + answer);
      // Nothing made for an effect deleted meanwhile stays behind.
      for (U32 made = nextId; made < Sim::gNextObjectId; made++)
         EXPECT_EQ(nullptr, Sim::findObject(made)) << "object " << made << " made by the edit";
      // The next case makes an effect of the same name, so a survivor has to go first or the
      // script calls could reach the wrong one.
      if (alive)
         alive->deleteObject();
   }
}

// Carries the effect through a save of the whole scene into a second one, where it arrives as one
// of the loaded objects and is picked out by its type.
TEST_F(K2DParticleEffectTest, SceneStreamsCarryAPlayingEffect)
{
   emitter(30.0f, 5.0f);
   ASSERT_TRUE(mEffect->playEffect(true));
   run(0.5f);
   const U32 before = live();
   ASSERT_GT(before, 5u);
   k2dMemoryStream stream;
   ASSERT_TRUE(mScene->saveStream(stream, mScene->getNextSerialiseID(), 1));
   SimObjectPtr<k2dSceneGraph> other = makeRegistered<k2dSceneGraph>();
   stream.rewind();
   k2dSceneObject::tSerialiseList objects;
   ASSERT_TRUE(other->loadStream(stream, objects));
   k2dParticleEffect* loaded = nullptr;
   for (const SimObjectPtr<k2dSceneObject>& object : objects)
      if (auto* effect = dynamic_cast<k2dParticleEffect*>(object.getObject()))
         loaded = effect;
   ASSERT_NE(nullptr, loaded);
   EXPECT_TRUE(loaded->getIsEffectPlaying());
   // The second scene has not been ticked since the load, so the count must match the one taken
   // before the save exactly.
   EXPECT_EQ(before, live(loaded));
   other->deleteObject();
}
