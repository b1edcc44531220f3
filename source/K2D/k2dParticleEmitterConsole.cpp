// The particle emitter's script interface: the selected-graph family and
// the settings.

#include "K2D/k2dParticleEmitter.h"

#include "K2D/k2dStringElements.h"
#include "console/console.h"
#include "platform/platformGL.h"

namespace
{
/// The selected graph, or null after "<method>() - No Graph Selected!".
k2dGraphField* selectedGraph(k2dParticleEmitter* emitter, const char* method)
{
   // The lookup and its warning sit together so that each script method only has to choose its own
   // fallback for null. The method text goes into the warning and has no other effect, so it must
   // be typed to match the script name.
   k2dGraphField* graph = emitter->getSelectedGraph();
   if (!graph)
      Con::warnf("k2dParticleEmitter::%s() - No Graph Selected!", method);
   return graph;
}
} // namespace

//----------------------------------------------------------------------------
// The selected graph

ConsoleMethod(k2dParticleEmitter, selectGraph, void, 3, 3, "(graphName) - Select Graph Name.")
{
   // Script arguments start at argv[2], after the method name and the object, so the bounds 3, 3
   // mean exactly one argument. The choice is kept in the emitter: the methods below take no graph
   // name and act on whatever getSelectedGraph returns.
   object->selectGraph(argv[2]);
}

ConsoleMethod(k2dParticleEmitter, addDataKey, S32, 4, 4, "(time, value) - Add Data-Key to Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "addDataKey");
   // No graph gives -1 rather than 0, because 0 is a possible key index and a script could not
   // tell the two apart.
   return graph ? graph->addDataKey(dAtof(argv[2]), dAtof(argv[3])) : -1;
}

ConsoleMethod(k2dParticleEmitter, removeDataKey, bool, 3, 3, "(keyIndex) - Remove Data-Key from Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "removeDataKey");
   // The index is parsed as signed and then cast, so "-1" reaches the graph as 4294967295, a very
   // large index and not a negative one. The && keeps a null graph from being called.
   return graph && graph->removeDataKey((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, clearDataKeys, bool, 2, 2, "Clear Data-Key(s) from Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "clearDataKeys");
   if (!graph)
      return false;
   // The graph's own call reports nothing, so the true below only says that a graph was selected,
   // not that it held any keys.
   graph->clearDataKeys();
   return true;
}

ConsoleMethod(k2dParticleEmitter, setDataKeyValue, bool, 4, 4, "(keyIndex, value) - Set Data-Key Value in Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "setDataKeyValue");
   // False covers both a missing graph and a change the graph refused; the warning from
   // selectedGraph marks the first case.
   return graph && graph->setDataKeyValue((U32)dAtoi(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(k2dParticleEmitter, getDataKey, const char*, 3, 3, "(keyIndex) - Get Data-Key Time/Value from Graph.")
{
   // Read directly instead of through selectedGraph, because the missing-graph case below warns
   // twice, under two other names, and a lookup here through the helper would add a third warning.
   k2dGraphField* graph = object->getSelectedGraph();
   const U32 index = (U32)dAtoi(argv[2]);
   // These zeros are the answer when no graph is selected, so the script still receives two words
   // and can split the result as usual.
   F32 time = 0.0f, value = 0.0f;
   if (graph)
   {
      time = graph->getDataKeyTime(index);
      value = graph->getDataKeyValue(index);
   }
   else
   {
      // Both calls are made for their warnings alone, one for each half of the result; the graph
      // is known to be null here, so their return values are dropped.
      selectedGraph(object, "getDataKeyTime");
      selectedGraph(object, "getDataKeyValue");
   }
   char* buffer = Con::getReturnBuffer(32);
   // Time comes first, then value, each with six decimals: a key at 1.5 with value 20 gives
   // "1.500000 20.000000", 18 characters. The text goes into a console return buffer because a
   // local array would be gone once the method returns.
   dSprintf(buffer, 32, "%f %f", time, value);
   return buffer;
}

ConsoleMethod(k2dParticleEmitter, getDataKeyCount, S32, 2, 2, "Get Data-Key Count from Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "getDataKeyCount");
   // An empty graph and no graph both give 0; only the warning tells them apart.
   return graph ? (S32)graph->getDataKeyCount() : 0;
}

ConsoleMethod(k2dParticleEmitter, getMinValue, F32, 2, 2, "Get Min-Value from Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "getMinValue");
   return graph ? graph->getMinValue() : 0.0f;
}

ConsoleMethod(k2dParticleEmitter, getMaxValue, F32, 2, 2, "Get Max-Value from Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "getMaxValue");
   return graph ? graph->getMaxValue() : 0.0f;
}

ConsoleMethod(k2dParticleEmitter, getMinTime, F32, 2, 2, "Get Min-Time from Graph.")
{
   // Every graph starts at time 0.
   selectedGraph(object, "getMinTime");
   // The call above serves only to warn, and its result is ignored: the answer is 0 with or
   // without a selected graph.
   return 0.0f;
}

ConsoleMethod(k2dParticleEmitter, getMaxTime, F32, 2, 2, "Get Max-Value from Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "getMaxTime");
   // This is the upper end of the graph's time axis, the counterpart of getMinTime, and not a
   // value from the curve.
   return graph ? graph->getMaxTime() : 0.0f;
}

ConsoleMethod(k2dParticleEmitter, getGraphValue, F32, 3, 3, "(time) - Get Value from Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "getGraphValue");
   return graph ? graph->getGraphValue(dAtof(argv[2])) : 0.0f;
}

ConsoleMethod(k2dParticleEmitter, setTimeRepeat, bool, 3, 3, "(timeRepeat) - Set Time-Repeat for Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "setTimeRepeat");
   return graph && graph->setTimeRepeat(dAtof(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, getTimeRepeat, F32, 2, 2, "Get Time-Repeat for Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "getTimeRepeat");
   // The script sees one less than the graph's own figure: a graph that returns 1 reads as 0, and
   // one that returns 3 reads as 2. The subtraction applies only when there is a graph, so a
   // missing one gives 0 and not -1.
   return graph ? graph->getTimeRepeat() - 1.0f : 0.0f;
}

ConsoleMethod(k2dParticleEmitter, setValueScale, bool, 3, 3, "(valueScale) - Set Value-Scale For Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "setValueScale");
   return graph && graph->setValueScale(dAtof(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, getValueScale, F32, 2, 2, "Get Value-Scale for Graph.")
{
   k2dGraphField* graph = selectedGraph(object, "getValueScale");
   return graph ? graph->getValueScale() : 0.0f;
}

//----------------------------------------------------------------------------
// Settings

ConsoleMethod(k2dParticleEmitter, getParentEffect, S32, 2, 2,
              "()\n @return Returns the effect containing this emitter.")
{
   // getParent is tested first because it turns null once the parent's scene object has been
   // deleted, or when no parent was set. The id has to come from the scene object, as the parent
   // itself is held through a separate interface type.
   k2dSceneObject* effect = object->getParent() ? object->getParentObject() : nullptr;
   // An emitter without a living effect answers 0 and, unlike the graph methods, gives no warning.
   return effect ? (S32)effect->getId() : 0;
}

ConsoleMethod(k2dParticleEmitter, setVisible, void, 3, 3, "(status?) - Set the Emitters Visibility.")
{
   object->setVisible(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setEmitterName, void, 3, 3, "(emitterName$) - Set the Emitters Name.")
{
   object->setEmitterName(argv[2]);
}

ConsoleMethod(k2dParticleEmitter, setFixedAspect, void, 3, 3, "(fixedAspect) - Set Fixed-Aspect.")
{
   object->setFixedAspect(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setFixedForceAngle, void, 3, 3, "(fixedForceAngle) - Set Fixed-Force Angle.")
{
   // The angle is in degrees. The emitter also keeps a direction vector for this force, which
   // scripts cannot set or read here.
   object->setFixedForceAngle(dAtof(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setParticleOrientationMode, void, 3, 3,
              "(particleOrientationMode$) - Set Particle Orientation.")
{
   // The script passes a label and the emitter stores a number. The setter keeps any S32 without a
   // range check, so whatever the lookup returns becomes the mode.
   object->setParticleOrientation(k2dParticleEmitter::getParticleOrientationEnum(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setAlignAngleOffset, void, 3, 3,
              "(alignAngleOffset) - Set Align-Orientation Angle Offset.")
{
   // Each orientation mode has its own offset field, and setting one neither selects that mode nor
   // touches the others. A script can therefore set all the angles first and switch modes later
   // without losing them.
   object->setAlignAngleOffset(dAtof(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setAlignKeepAligned, void, 3, 3,
              "(keepAligned) - Set Align-Orientation Keep-Aligned Flag.")
{
   object->setAlignKeepAligned(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setRandomAngleOffset, void, 3, 3,
              "(randomAngle) - Set Random-Orientation Angle-Offset.")
{
   object->setRandomAngleOffset(dAtof(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setRandomArc, void, 3, 3, "(randomArc) - Set Random-Orientation Arc.")
{
   object->setRandomArc(dAtof(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setFixedAngleOffset, void, 3, 3,
              "(randomAngle) - Set Fixed-Orientation Angle-Offset.")
{
   object->setFixedAngleOffset(dAtof(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setEmitterType, void, 3, 3, "(emitterType$) - Set Emitter Type.")
{
   // Works like the orientation mode: the label is turned into a number here, and the setter
   // stores that number as it comes.
   object->setEmitterType(k2dParticleEmitter::getEmitterTypeEnum(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setImageMap, bool, 3, 4,
              "(imageMapName$, [int frame]) - Set the ImageMap/Frame.")
{
   // The frame is optional and falls back to 0, so naming an image map without a frame does not
   // keep the frame used before.
   return object->setImageMap(argv[2], argc > 3 ? (U32)dAtoi(argv[3]) : 0);
}

ConsoleMethod(k2dParticleEmitter, setAnimationName, bool, 3, 3, "(animationName$) - Set the Animation.")
{
   return object->setAnimationName(argv[2]);
}

ConsoleMethod(k2dParticleEmitter, setPivotPoint, void, 3, 4, "(pivotX / pivotY) - Set the Pivot-Point.")
{
   k2dVector pivot;
   // Two spellings are accepted: one argument holding two words, "0.5 0.25", or two arguments, 0.5
   // and 0.25. The word count separates them, so a single "0.5" is refused, and so is "0.5 0.25"
   // followed by another argument.
   if (argc == 3 && k2dStringElements::getStringElementCount(argv[2]) == 2)
      pivot = k2dStringElements::getStringElementVector(argv[2]);
   else if (argc == 4 && k2dStringElements::getStringElementCount(argv[2]) == 1)
      pivot.set(dAtof(argv[2]), dAtof(argv[3]));
   else
   {
      Con::warnf("k2dParticleEmitter::setPivotPoint() - Invalid number of parameters!");
      // Leaving here, before the setter, means a bad call keeps the emitter's previous pivot.
      return;
   }
   object->setPivotPoint(pivot);
}

ConsoleMethod(k2dParticleEmitter, setUseEffectEmission, void, 3, 3,
              "(useEffectEmission) - Set Use-Effect-Emission Flag.")
{
   object->setUseEffectEmission(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setLinkEmissionRotation, void, 3, 3,
              "(linkEmissionRotation) - Set Link-Emission-Rotation Flag.")
{
   object->setLinkEmissionRotation(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setIntenseParticles, void, 3, 3,
              "(intenseParticles) - Set Intense-Particles Flag.")
{
   object->setIntenseParticles(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setSingleParticle, void, 3, 3, "(singleParticle) - Set Single-Particle Flag.")
{
   object->setSingleParticle(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setAttachPositionToEmitter, void, 3, 3,
              "(attachPositionToEmitter) - Set Attach-Position-To-Emitter Flag.")
{
   // This is more than a flag: the setter also converts the live particles into or out of the
   // effect's frame, so switching it during play rewrites their positions.
   object->setAttachPositionToEmitter(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setAttachRotationToEmitter, void, 3, 3,
              "(attachRotationToEmitter) - Set Attach-Rotation-To-Emitter Flag.")
{
   // Unlike the position flag above, this is a plain store and converts nothing on live particles.
   object->setAttachRotationToEmitter(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setFirstInFrontOrder, void, 3, 3,
              "(firstInFrontOrder) - Set First-InFront-Order Flag.")
{
   object->setFirstInFrontOrder(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, setBlending, void, 3, 5,
              "(blendStatus?, [srcBlendFactor], [dstBlendFactor]) - Sets the Rendering Blend Options.")
{
   // These defaults are ordinary alpha blending: with a source alpha of 0.25 the result is a
   // quarter source and three quarters destination. They are not the emitter's current factors, so
   // a call that gives only the status resets both factors to this pair.
   S32 srcFactor = GL_SRC_ALPHA;
   S32 dstFactor = GL_ONE_MINUS_SRC_ALPHA;
   if (argc > 3)
   {
      srcFactor = k2dSceneObject::getSrcBlendFactorEnum(argv[3]);
      // No GL blend factor has the value -1, so the lookup can use it to mean an unknown name. A
      // bad name costs only its own factor; the status and the other factor are still applied.
      if (srcFactor == -1)
      {
         Con::warnf("k2dParticleEmitter::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!",
                    argv[3]);
         srcFactor = GL_SRC_ALPHA;
      }
   }
   // Arguments are positional, so a destination factor can only be given together with a source
   // factor.
   if (argc > 4)
   {
      dstFactor = k2dSceneObject::getDstBlendFactorEnum(argv[4]);
      if (dstFactor == -1)
      {
         Con::warnf("k2dParticleEmitter::setBlending() - Invalid dstBlendFactor '%s', defaulting to "
                    "ONE_MINUS_SRC_ALPHA!",
                    argv[4]);
         dstFactor = GL_ONE_MINUS_SRC_ALPHA;
      }
   }
   // The factors are stored even when the status turns blending off.
   object->setBlending(dAtob(argv[2]), srcFactor, dstFactor);
}

ConsoleMethod(k2dParticleEmitter, getBlending, const char*, 2, 2, "Gets the Rendering Blend Options.")
{
   char* buffer = Con::getReturnBuffer(128);
   // The result is three words in the order setBlending takes its arguments: the status as 1 or 0,
   // the source factor's name, then the destination factor's name.
   dSprintf(buffer, 128, "%d %s %s", object->getBlending(),
            k2dSceneObject::getSrcBlendFactorDescription(object->getSrcBlendFactor()),
            k2dSceneObject::getDstBlendFactorDescription(object->getDstBlendFactor()));
   return buffer;
}

ConsoleMethod(k2dParticleEmitter, getVisible, bool, 2, 2, "Get the Emitters Visibility.")
{
   return object->getVisible();
}

ConsoleMethod(k2dParticleEmitter, getEmitterName, const char*, 2, 2, "Get the Emitters Name.")
{
   // The name is a string table entry, which outlives the call, so it can be returned without
   // copying it to a return buffer.
   return object->getEmitterName();
}

ConsoleMethod(k2dParticleEmitter, getFixedAspect, bool, 2, 2, "Get Fixed-Aspect.")
{
   return object->getFixedAspect();
}

ConsoleMethod(k2dParticleEmitter, getFixedForceAngle, F32, 2, 2, "Get Fixed-Force-Direction.")
{
   return object->getFixedForceAngle();
}

ConsoleMethod(k2dParticleEmitter, getParticleOrientation, const char*, 2, 2, "Get Particle Orientation.")
{
   return object->getParticleOrientation();
}

ConsoleMethod(k2dParticleEmitter, getParticleOrientationMode, const char*, 2, 2, "Get Particle Orientation.")
{
   // Gives the same label as getParticleOrientation, not the mode's number. A label is also what
   // setParticleOrientationMode expects.
   return object->getParticleOrientation();
}

ConsoleMethod(k2dParticleEmitter, getAlignAngleOffset, F32, 2, 2, "Get Align-Orientation Angle-Offset.")
{
   return object->getAlignAngleOffset();
}

ConsoleMethod(k2dParticleEmitter, getAlignKeepAligned, F32, 2, 2, "Get Align-Orientation Keep-Aligned Flag.")
{
   // The method is declared F32, so the flag is spelled out as 1 or 0; a script can still test it
   // as a truth value.
   return object->getAlignKeepAligned() ? 1.0f : 0.0f;
}

ConsoleMethod(k2dParticleEmitter, getRandomAngleOffset, F32, 2, 2, "Get Random-Orientation Angle-Offset.")
{
   return object->getRandomAngleOffset();
}

ConsoleMethod(k2dParticleEmitter, getRandomArc, F32, 2, 2, "Get Random-Orientation Arc.")
{
   return object->getRandomArc();
}

ConsoleMethod(k2dParticleEmitter, getFixedAngleOffset, F32, 2, 2, "Get Fixed-Orientation Angle-Offset.")
{
   return object->getFixedAngleOffset();
}

ConsoleMethod(k2dParticleEmitter, getEmitterType, const char*, 2, 2, "Get Emitter Type.")
{
   return object->getEmitterType();
}

ConsoleMethod(k2dParticleEmitter, getImageMapNameFrame, const char*, 2, 2, "Get ImageMap Name and Frame.")
{
   return object->getImageMapNameFrame();
}

ConsoleMethod(k2dParticleEmitter, getAnimationName, const char*, 2, 2, "Get Animation Name.")
{
   // The flag decides, not the stored name. Since getImageMapNameFrame is empty while an animation
   // is in use, at most one of the two methods returns text at a time.
   return object->getUsingAnimation() ? object->getAnimationName() : "";
}

ConsoleMethod(k2dParticleEmitter, getPivotPoint, const char*, 2, 2, "Get Pivot-Point.")
{
   char* buffer = Con::getReturnBuffer(32);
   // The two words form a single string that setPivotPoint accepts as its one-argument form, for
   // example "0.500000 0.250000".
   dSprintf(buffer, 32, "%f %f", object->getPivotPoint().x, object->getPivotPoint().y);
   return buffer;
}

ConsoleMethod(k2dParticleEmitter, getUseEffectEmission, bool, 2, 2, "Get Use-Effect-Emission Flag.")
{
   return object->getUseEffectEmission();
}

ConsoleMethod(k2dParticleEmitter, getLinkEmissionRotation, bool, 2, 2, "Get Link-Emission-Rotation Flag.")
{
   return object->getLinkEmissionRotation();
}

ConsoleMethod(k2dParticleEmitter, getIntenseParticles, bool, 2, 2, "Get Intense-Particles Flag.")
{
   return object->getIntenseParticles();
}

ConsoleMethod(k2dParticleEmitter, getSingleParticle, bool, 2, 2, "Get Single-Particle Flag.")
{
   return object->getSingleParticle();
}

ConsoleMethod(k2dParticleEmitter, getAttachPositionToEmitter, bool, 2, 2, "Get Attach-Position-To-Emitter Flag.")
{
   return object->getAttachPositionToEmitter();
}

ConsoleMethod(k2dParticleEmitter, getAttachRotationToEmitter, bool, 2, 2, "Get Attach-Rotation-To-Emitter Flag.")
{
   return object->getAttachRotationToEmitter();
}

ConsoleMethod(k2dParticleEmitter, getFirstInFrontOrder, bool, 2, 2, "Get First-In-Front-Order Flag.")
{
   return object->getFirstInFrontOrder();
}

ConsoleMethod(k2dParticleEmitter, getUsingAnimation, bool, 2, 2, "Get Using Animation Flag.")
{
   return object->getUsingAnimation();
}

ConsoleMethod(k2dParticleEmitter, setEmitterCollisionStatus, void, 3, 3, "Set the emitter collision status.")
{
   object->setEmitterCollisionStatus(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, getEffectCollisionStatus, bool, 2, 2, "Get the emitter collision status.")
{
   // Returns the emitter's own flag, the one setEmitterCollisionStatus stores, and does not
   // consult the parent effect.
   return object->getEmitterCollisionStatus();
}
