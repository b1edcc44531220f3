// The particle effect's script interface: its emitters, the selected-graph
// family, playing, stopping, life modes and the fast-forward searches.

#include "K2D/k2dParticleEffect.h"

#include "console/console.h"

namespace
{
// The shared lookup behind most graph methods below. It fetches the selection afresh on each call
// and, when there is none, warns under the script method's name and returns null. The caller must
// test the result and choose its own fallback: -1 for a key index, false for a success flag, 0 for
// a number.
k2dGraphField* selectedGraph(k2dParticleEffect* effect, const char* method)
{
   k2dGraphField* graph = effect->getSelectedGraph();
   if (!graph)
      Con::warnf("k2dParticleEffect::%s() - No Graph Selected!", method);
   return graph;
}

// Turns the outcome of a peak search into the one string a script can take apart by words. A
// success with 250 particles at 1.5 seconds gives "true 250 1.500000"; on failure the count and
// time are ignored and the text is just "false".
const char* peakResult(bool ok, U32 peakCount, F32 peakTime)
{
   if (!ok)
      return "false";
   // The text is built in a console return buffer because the pointer outlives this function; a
   // local array would be gone by the time the script reads it.
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%s %d %f", "true", peakCount, peakTime);
   return buffer;
}
} // namespace

//----------------------------------------------------------------------------
// Emitters

ConsoleMethod(k2dParticleEffect, addEmitter, S32, 2, 3,
              "(emitter) - Adds an Emitter to the Effect creating a new one if necessary.\n@return On success it "
              "returns the ID of the emitter, or 0 if failed.")
{
   // Script arguments start at argv[2], after the method name and the object, so argc is 3 when an
   // emitter was given. A name that finds nothing, or finds an object of another class, ends up as
   // null and is treated exactly like a call without an argument.
   k2dParticleEmitter* existing = argc > 2 ? dynamic_cast<k2dParticleEmitter*>(Sim::findObject(argv[2])) : nullptr;
   k2dParticleEmitter* emitter = object->addEmitter(existing);
   // A null emitter becomes 0, so a script can test the returned ID directly as a success flag.
   return emitter ? (S32)emitter->getId() : 0;
}

ConsoleMethod(k2dParticleEffect, removeEmitter, void, 3, 4,
              "(emitterObject, [bool deleteEmitter]) - Removes an Emitter from the Effect.\n@return No return value.")
{
   SimObject* emitter = Sim::findObject(argv[2]);
   // When the object is found, its own ID is used, which lets a script pass a name as well as a
   // number. When it is not found, the text itself is read as a number, so the ID of an emitter
   // that no longer exists can still be handed to the effect. Leaving out the second argument
   // means the emitter is deleted too.
   object->removeEmitter(emitter ? emitter->getId() : (SimObjectId)dAtoi(argv[2]), argc > 3 ? dAtob(argv[3]) : true);
}

ConsoleMethod(k2dParticleEffect, clearEmitters, void, 2, 2,
              "() Clear all Emitters from the Effect.\n@return No return Value.")
{
   object->clearEmitters();
}

ConsoleMethod(k2dParticleEffect, getEmitterCount, S32, 2, 2,
              "() Gets Emitter Count for Effect.\n@return Returns the number of emitters as an integer.")
{
   return (S32)object->getEmitterCount();
}

ConsoleMethod(k2dParticleEffect, findEmitterObject, S32, 3, 3,
              "(emitterName$) Finds Emitter Object by name from Effect.\n@param emitterName The name of the desired "
              "effect emitter\n@return The emitter's name as a string.")
{
   return object->findEmitterObject(argv[2]);
}

ConsoleMethod(k2dParticleEffect, getEmitterObject, S32, 3, 3,
              "(emitterIndex) Gets Emitter Object from Effect.\n@param emitterIndex The index value for the desired "
              "emitter\n@return The object ID")
{
   // Text that is not a number reads as 0 and so asks for the first emitter, not for an error.
   return (S32)object->getEmitterObject(dAtoi(argv[2]));
}

ConsoleMethod(k2dParticleEffect, moveEmitter, void, 4, 4,
              "(fromEmitterIndex, toEmitterIndex) Moves the Emitter Object.\n@param fromEmitterIndex Original index "
              "of desired emitter\n@param toEmitterIndex Desired destination index.\n@return No return value.")
{
   object->moveEmitter(dAtoi(argv[2]), dAtoi(argv[3]));
}

//----------------------------------------------------------------------------
// The selected graph

ConsoleMethod(k2dParticleEffect, selectGraph, void, 3, 3,
              "(graphName) Select Graph by Name.\n@param graphName Name of desired graph\n@return No return value.")
{
   // This sets the state that the key, range, repeat and scale methods below depend on. They take
   // no graph name themselves, so a script must select first, and each later selection redirects
   // all of them.
   object->selectGraph(argv[2]);
}

ConsoleMethod(k2dParticleEffect, addDataKey, S32, 4, 4,
              "(time, value) Add Data-Key to Graph.\n@param time The time key\n@param value The value at given "
              "time\n@return Returns the index of the Data-Key or -1 on failure.")
{
   k2dGraphField* graph = selectedGraph(object, "addDataKey");
   // The fallback is -1 because 0 is a valid key index.
   return graph ? graph->addDataKey(dAtof(argv[2]), dAtof(argv[3])) : -1;
}

ConsoleMethod(k2dParticleEffect, removeDataKey, bool, 3, 3,
              "(keyIndex) Remove Data-Key from Graph.\n@param keyIndex The index of the data-key you want to "
              "remove\n@return Returns true on success and false otherwise.")
{
   k2dGraphField* graph = selectedGraph(object, "removeDataKey");
   // The test of the pointer comes first, so without a selection the graph is never touched and
   // the result is false. The index is converted to unsigned: -1 arrives as 4294967295, a huge
   // index and not a negative one.
   return graph && graph->removeDataKey((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dParticleEffect, clearDataKeys, bool, 2, 2,
              "() Clears all Data-Key(s) from Graph.\n@return Returns true on success (false means you do not have a "
              "graph selected).")
{
   k2dGraphField* graph = selectedGraph(object, "clearDataKeys");
   // The clearing call gives this method no result to pass on, so the return value only reports
   // whether a graph was selected. Clearing a selected graph returns true whatever it held before.
   if (!graph)
      return false;
   graph->clearDataKeys();
   return true;
}

ConsoleMethod(k2dParticleEffect, setDataKeyValue, bool, 4, 4,
              "(keyIndex, value) Set Data-Key Value in Graph.\n@param keyIndex The index of the key you wish to "
              "modify.\n@param value The value you wish to reset the given data-key to.\n@return Returns true on "
              "success and false otherwise.")
{
   k2dGraphField* graph = selectedGraph(object, "setDataKey");
   return graph && graph->setDataKeyValue((U32)dAtoi(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(k2dParticleEffect, getDataKey, const char*, 3, 3,
              "(keyIndex) Get Data-Key Time/Value from Graph.\n@param keyIndex The index of the desired "
              "data-key\n@return Returns the data-key as a string formatted as \"time value\" or false if failed")
{
   // The selection is read directly here, not through the helper, because a missing graph has to
   // produce two warnings further down, one for each half of the answer.
   k2dGraphField* graph = object->getSelectedGraph();
   const U32 index = (U32)dAtoi(argv[2]);
   // These zeros are what a script receives when no graph is selected: the text is then "0.000000
   // 0.000000".
   F32 time = 0.0f, value = 0.0f;
   if (graph)
   {
      time = graph->getDataKeyTime(index);
      value = graph->getDataKeyValue(index);
   }
   else
   {
      // Both calls are made only for their warnings, one for the time and one for the value. Their
      // result is known to be null at this point and is dropped.
      selectedGraph(object, "getDataKeyTime");
      selectedGraph(object, "getDataKeyValue");
   }
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%f %f", time, value);
   return buffer;
}

ConsoleMethod(k2dParticleEffect, getDataKeyCount, S32, 2, 2,
              "() \n @return Returns the current Data-Key count from selected graph (or false if failed).")
{
   k2dGraphField* graph = selectedGraph(object, "getDataKeyCount");
   // A graph without keys and a missing selection both give 0; only the console warning tells them
   // apart.
   return graph ? (S32)graph->getDataKeyCount() : 0;
}

ConsoleMethod(k2dParticleEffect, getMinValue, F32, 2, 2,
              "() \n @return Returns Min-Value from Graph (or false if failed).")
{
   k2dGraphField* graph = selectedGraph(object, "getMinValue");
   // The 0.0 returned without a selection is also a possible minimum, so a script that needs to
   // know the difference has to make sure a graph is selected beforehand.
   return graph ? graph->getMinValue() : 0.0f;
}

ConsoleMethod(k2dParticleEffect, getMaxValue, F32, 2, 2, "() \n @return Max-Value from Graph (or false if failed).")
{
   k2dGraphField* graph = selectedGraph(object, "getMaxValue");
   return graph ? graph->getMaxValue() : 0.0f;
}

ConsoleMethod(k2dParticleEffect, getMinTime, F32, 2, 2,
              "() \n @return Returns Min-Time from Graph (or false if failed).")
{
   // Every graph starts at time 0.
   selectedGraph(object, "getMinTime");
   // The lookup above serves only to warn about a missing selection; the answer is the same with
   // or without a graph.
   return 0.0f;
}

ConsoleMethod(k2dParticleEffect, getMaxTime, F32, 2, 2,
              "() \n @return Returns Max-Value from Graph (or false if failed).")
{
   k2dGraphField* graph = selectedGraph(object, "getMaxTime");
   return graph ? graph->getMaxTime() : 0.0f;
}

ConsoleMethod(k2dParticleEffect, getGraphValue, F32, 3, 3,
              "(time) Get value at given time from selected graph.\n@param time The desired graph time "
              "step\n@return Returns the value set at given time (or false if failed).")
{
   k2dGraphField* graph = selectedGraph(object, "getGraphValue");
   return graph ? graph->getGraphValue(dAtof(argv[2])) : 0.0f;
}

ConsoleMethod(k2dParticleEffect, setTimeRepeat, bool, 3, 3,
              "(timeRepeat) Set Time-Repeat For Graph.\n@return Returns true on success (or false if failed).")
{
   k2dGraphField* graph = selectedGraph(object, "setTimeRepeat");
   // False covers two cases: no graph is selected, which also warns, or the graph itself refused
   // the value.
   return graph && graph->setTimeRepeat(dAtof(argv[2]));
}

ConsoleMethod(k2dParticleEffect, getTimeRepeat, F32, 2, 2,
              "() \n @return Returns Time-Repeat for Graph (or false if failed).")
{
   k2dGraphField* graph = selectedGraph(object, "getTimeRepeat");
   // The script sees one less than the graph reports: 3.0 from the graph is returned as 2.0, and
   // 1.0 as 0.0. The subtraction applies only to a real graph, so a missing selection gives 0.0
   // and not -1.0.
   return graph ? graph->getTimeRepeat() - 1.0f : 0.0f;
}

ConsoleMethod(k2dParticleEffect, setValueScale, bool, 3, 3,
              "(valueScale) - Set Value-Scale For Graph.\n@return Returns true on success (or false if failed).")
{
   k2dGraphField* graph = selectedGraph(object, "setValueScale");
   return graph && graph->setValueScale(dAtof(argv[2]));
}

ConsoleMethod(k2dParticleEffect, getValueScale, F32, 2, 2,
              "() \n @return Returns Value-Scale for Graph (or false if failed).")
{
   k2dGraphField* graph = selectedGraph(object, "getValueScale");
   return graph ? graph->getValueScale() : 0.0f;
}

//----------------------------------------------------------------------------
// Playing

ConsoleMethod(k2dParticleEffect, findParticlePeak, const char*, 5, 5,
              "(searchTime, timeStep, peakLimit) Finds the time of a particle effect at which there are a peak "
              "number of particles emitted.\n@param searchTime The amount of time into the effect to search.\n@param "
              "timeStep The time step at which the effect will be checked. Smaller time steps will give more "
              "accurate results, but take more time.\n@param peakLimit The maximum number of particles to find. The "
              "search will stop when this number of particles is found.\n@return On success it returns a string "
              "formatted as \"true peakCount peakTime\". On fail it returns \"false\"")
{
   // Both outputs start at zero so that they hold defined values even if the search returns before
   // filling them.
   U32 peakCount = 0;
   F32 peakTime = 0.0f;
   // The limit is converted to unsigned, so a negative one such as -1 becomes 4294967295 and acts
   // as a very high limit.
   const bool ok = object->findParticlePeak(dAtof(argv[2]), dAtof(argv[3]), (U32)dAtoi(argv[4]), peakCount, peakTime);
   return peakResult(ok, peakCount, peakTime);
}

ConsoleMethod(k2dParticleEffect, moveEffectTo, const char*, 4, 4,
              "(moveTime, timeStep) Moves an effect's playback to a particular time.\n@param moveTime The time to "
              "move the effect to.\n@param timeStep The time steps at which the effect will be processed in moving "
              "to the move time.\n@return On success it returns a string formatted as \"true peakCount peakTime\". "
              "On fail it returns \"false\"")
{
   U32 peakCount = 0;
   F32 peakTime = 0.0f;
   // Reports the peak met on the way in the same form as findParticlePeak, but takes no particle
   // limit, so there is no count at which a script can ask it to stop early.
   const bool ok = object->moveEffectTo(dAtof(argv[2]), dAtof(argv[3]), peakCount, peakTime);
   return peakResult(ok, peakCount, peakTime);
}

ConsoleMethod(k2dParticleEffect, playEffect, bool, 2, 3,
              "([resetParticles]) Plays the Particle Effect.\n@param resetParticles Flag for whether to reset "
              "particles before playback (default true)\n@return Returns true on success and false otherwise")
{
   // A plain call resets the particles; a script must pass false explicitly to keep the ones
   // already there.
   return object->playEffect(argc > 2 ? dAtob(argv[2]) : true);
}

ConsoleMethod(k2dParticleEffect, stopEffect, void, 2, 4,
              "([waitForParticles?, killEffect?]) - Stops the Particle Effect.\n@param waitForParticles Whether or "
              "not the effect should wait until all of its particles have run their course, or just stop immediately "
              "and delete the particles (default true).\n@param killEffect Whether or not the effect should be "
              "deleted after it has stopped (default false).\n@return No return value.")
{
   // The two flags default separately: a plain call waits for the particles and keeps the effect.
   // Arguments are positional, so asking for the effect to be deleted means giving the waiting
   // flag as well.
   object->stopEffect(argc > 2 ? dAtob(argv[2]) : true, argc > 3 ? dAtob(argv[3]) : false);
}

ConsoleMethod(k2dParticleEffect, getIsEffectPlaying, bool, 2, 2, "() \n @return Returns true if effect is playing")
{
   return object->getIsEffectPlaying();
}

ConsoleMethod(k2dParticleEffect, setEffectLifeMode, void, 3, 4,
              "(lifeMode, [time]) - Sets the Effect Life Mode/Time.\n@param lifeMode The lifemode of the effect "
              "(either INFINITE CYCLE KILL or STOP)\n@param time The lifetime of the effect. This has different "
              "effects depending on the life mode (required for CYCLE or KILL).@return No return value.")
{
   // The label is resolved first because the mode decides whether a time is required, optional or
   // ignored. For CYCLE and KILL, a missing or unusable time returns before the effect is changed,
   // so its earlier mode and time stay in force.
   const S32 mode = k2dParticleEffect::getEffectLifeModeEnum(argv[2]);
   if (mode == k2dParticleEffect::CYCLE || mode == k2dParticleEffect::KILL)
   {
      // With the method name, the object and the mode taking three places, a time is present only
      // when argc reaches 4; reading argv[3] before this test would go past the arguments given.
      if (argc < 4)
      {
         Con::warnf("k2dParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!");
         return;
      }
      const F32 time = dAtof(argv[3]);
      // Written as a negated comparison so that a time that is not a number is refused along with
      // zero and negatives; testing for "less than or equal to zero" would let it through. 0 is
      // rejected, 0.01 is accepted.
      if (!(time > 0.0f))
      {
         Con::warnf("k2dParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!");
         return;
      }
      object->setEffectLifeMode(mode, time);
      return;
   }
   // STOP takes a time if one is given and uses 0 otherwise. Every remaining mode falls to the
   // else branch, where a time passed by the script is dropped and 0 is stored instead.
   if (mode == k2dParticleEffect::STOP)
      object->setEffectLifeMode(mode, argc > 3 ? dAtof(argv[3]) : 0.0f);
   else
      object->setEffectLifeMode(mode, 0.0f);
}

ConsoleMethod(k2dParticleEffect, getEffectLifeMode, const char*, 2, 2,
              "() \n @return Returns the Effect Life Mode (either INFINITE CYCLE KILL or STOP).")
{
   const char* name = k2dParticleEffect::getEffectLifeModeDescription(object->getEffectLifeMode());
   // An empty description means the mode has no label. The method then returns an empty string
   // before claiming a buffer, so a script never sees a time without a mode in front of it.
   if (!name[0])
      return "";
   char* buffer = Con::getReturnBuffer(128);
   // The result carries the time as well as the mode, for example "CYCLE 2.500000", so a script
   // comparing modes must take the first word only.
   dSprintf(buffer, 128, "%s %f", name, object->getEffectTime());
   return buffer;
}

ConsoleMethod(k2dParticleEffect, setEffectCollisionStatus, void, 3, 3,
              "(status) Set the effect collision status.\n@param status True if the effect as a whole is processing "
              "collisions, false if the individual particles are processing collisions.\n@return No return value.")
{
   object->setUseEffectCollisions(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEffect, getEffectCollisionStatus, bool, 2, 2,
              "() \n @return Returns the effect collision status (true if effect processes collisions, or false if "
              "individual particles are).")
{
   return object->getUseEffectCollisions();
}
