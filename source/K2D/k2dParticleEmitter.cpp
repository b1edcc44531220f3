// The particle emitter's settings: construction, initialisation by its
// effect, the graph selections, the enumerations and the setters that do
// more than store a value.

#include "K2D/k2dParticleEmitter.h"

#include "K2D/k2dParticleEffectGraphs.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

IMPLEMENT_CONOBJECT(k2dParticleEmitter);

namespace
{
const EnumTable::Enums gEmitterTypeRows[] = {
   {k2dParticleEmitter::POINT, "POINT"},
   {k2dParticleEmitter::LINEX, "LINEX"},
   {k2dParticleEmitter::LINEY, "LINEY"},
   {k2dParticleEmitter::AREA, "AREA"},
};

const EnumTable::Enums gParticleOrientationRows[] = {
   {k2dParticleEmitter::ALIGNED, "ALIGNED"},
   {k2dParticleEmitter::FIXED, "FIXED"},
   {k2dParticleEmitter::RANDOM, "RANDOM"},
};

// Matches labels without regard to case, so "linex" finds LINEX. An unknown label quietly gives
// the caller's fallback, with no warning.
template <size_t N>
S32 lookupLabel(const EnumTable::Enums (&rows)[N], const char* label, S32 fallback)
{
   for (const EnumTable::Enums& row : rows)
      if (dStricmp(row.label, label) == 0)
         return row.index;
   return fallback;
}

// The reverse of lookupLabel. A value outside the table gives an empty string and not null, so
// callers can print the result directly.
template <size_t N>
const char* describeValue(const EnumTable::Enums (&rows)[N], S32 value)
{
   for (const EnumTable::Enums& row : rows)
      if (row.index == value)
         return row.label;
   return "";
}

/// The emitter's graphs in selection order: name, max time (1000 for the
/// graphs read at the effect's age, 1 for those read over a particle's
/// life), range and default.
struct GraphRow
{
   const char* name;
   F32 maxTime, minValue, maxValue, defaultValue;
};

// The order must match the array in getGraphByIndex, because initialise joins the two by index
// alone. Row 6, "sizex_life", goes with mSizeX.mLife and has a max time of 1. The colour and
// visibility rows end in "_life" but are held in the mBase graph of their fields.
const GraphRow gGraphRows[32] = {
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
} // namespace

// The row counts come from the array sizes, so a row added above is picked up here and by the
// label lookups without further changes.
const EnumTable emitterTypeLookup(sizeof(gEmitterTypeRows) / sizeof(gEmitterTypeRows[0]), gEmitterTypeRows);
const EnumTable particleOrientationLookup(sizeof(gParticleOrientationRows) / sizeof(gParticleOrientationRows[0]),
                                          gParticleOrientationRows);

// Puts every setting into a usable state, but leaves the graph list empty and the graph bounds
// unset; that is the work of initialise, and until it has run no graph can be selected by name.
k2dParticleEmitter::k2dParticleEmitter()
   : mpParentEffect(nullptr), mEmitterName(StringTable->insert("")), mTimeSinceLastGeneration(0.0f),
     mPauseEmitter(false), mVisible(true), mQuantityScale(1.0f), mpCurrentGraph(nullptr),
     mCurrentGraphName(StringTable->insert("")), mpFreeParticleNodes(nullptr), mParticleNodeHead(),
     mActiveParticleCount(0),
     mFixedAspect(true), mFixedForceDirection(0.0f, -1.0f), mFixedForceAngle(0.0f), mParticleOrientationMode(FIXED),
     mAlignAngleOffset(0.0f), mAlignKeepAligned(false), mRandomAngleOffset(0.0f), mRandomArc(360.0f),
     mFixedAngleOffset(0.0f), mEmitterType(POINT), mFrame(0), mImageMapName(StringTable->insert("")),
     mAnimationName(StringTable->insert("")), mUsingAnimation(false), mPivotPoint(0.5f, 0.5f),
     mUseEffectEmission(true), mLinkEmissionRotation(false), mIntenseParticles(false), mSingleParticle(false),
     mAttachPositionToEmitter(false), mAttachRotationToEmitter(false), mFirstInFrontOrder(false), mBlending(true),
     mSrcBlendFactor(GL_SRC_ALPHA), mDstBlendFactor(GL_ONE_MINUS_SRC_ALPHA), mEmitterCollisionStatus(true),
     mLastSerialiseID(1), mStreamHeaderID(StreamTag)
{
   // An empty particle list is a ring in which the head points to itself in both directions. Loops
   // over the particles stop on coming back to the head, so null links here would send them
   // through a null pointer.
   mParticleNodeHead.mPreviousNode = mParticleNodeHead.mNextNode = &mParticleNodeHead;
   // Assigns the pivot its own value for the side effect: the quad corners are computed from it
   // and would otherwise be unset.
   setPivotPoint(mPivotPoint);
   // The preference is read once per emitter, at construction. A missing or empty value leaves the
   // scale at 1.
   const char* scale = Con::getVariable("$pref::K2D::particleEngineQuantityScale");
   if (scale && scale[0])
      mQuantityScale = dAtof(scale);
}

k2dParticleEmitter::~k2dParticleEmitter()
{
   destroyParticlePool();
   clearGraphSelections();
}

void k2dParticleEmitter::onRemove()
{
   // The particles are released before the base class takes the emitter out of the simulation.
   freeAllParticles();
   Parent::onRemove();
}

//----------------------------------------------------------------------------
// Set-up and graph selections

k2dGraphField* k2dParticleEmitter::getGraphByIndex(U32 index)
{
   // Built on each call from this emitter's own members; the position in the array is the
   // selection index used by gGraphRows.
   k2dGraphField* const graphs[32] = {
      &mParticleLife.mBase,   &mParticleLife.mVariation,  &mQuantity.mBase,          &mQuantity.mVariation,
      &mSizeX.mBase,          &mSizeX.mVariation,         &mSizeX.mLife,             &mSizeY.mBase,
      &mSizeY.mVariation,     &mSizeY.mLife,              &mSpeed.mBase,             &mSpeed.mVariation,
      &mSpeed.mLife,          &mSpin.mBase,               &mSpin.mVariation,         &mSpin.mLife,
      &mFixedForce.mBase,     &mFixedForce.mVariation,    &mFixedForce.mLife,        &mRandomMotion.mBase,
      &mRandomMotion.mVariation, &mRandomMotion.mLife,    &mEmissionForce.mBase,     &mEmissionForce.mVariation,
      &mEmissionAngle.mBase,  &mEmissionAngle.mVariation, &mEmissionArc.mBase,       &mEmissionArc.mVariation,
      &mColourRed.mBase,      &mColourGreen.mBase,        &mColourBlue.mBase,        &mVisibility.mBase,
   };
   return index < 32 ? graphs[index] : nullptr;
}

// Ties the emitter to its parent and resets it to defaults. It may be called again, but it is not
// a full reset: the emitter's name, visibility, pause state and quantity scale are left alone. The
// parent may be null, in which case the parent object is null too.
void k2dParticleEmitter::initialise(k2dParticleEmitterParent* parent)
{
   mpParentEffect = parent;
   mParentObject = parent ? parent->getEmitterParentObject() : nullptr;

   // A second initialisation rebuilds the list rather than adding to it.
   clearGraphSelections();
   // One pass registers each graph under its name and gives it its limits, so a graph that can be
   // selected has its bounds set as well.
   for (U32 i = 0; i < 32; ++i)
   {
      const GraphRow& row = gGraphRows[i];
      k2dGraphField* graph = getGraphByIndex(i);
      addGraphSelection(row.name, graph);
      graph->setValueBounds(row.maxTime, row.minValue, row.maxValue, row.defaultValue);
   }

   mFixedAspect = true;
   // Goes through the setter so that the stored direction follows the angle; assigning the angle
   // alone would leave the old direction in use.
   setFixedForceAngle(0.0f);
   mFixedAngleOffset = 0.0f;
   mAlignAngleOffset = 0.0f;
   mRandomAngleOffset = 0.0f;
   mParticleOrientationMode = FIXED;
   mRandomArc = 360.0f;
   mAlignKeepAligned = false;
   mEmitterType = POINT;
   setPivotPoint(k2dVector(0.5f, 0.5f));
   mUsingAnimation = false;
   mImageMap = nullptr;
   mUseEffectEmission = true;
   mLinkEmissionRotation = false;
   mIntenseParticles = false;
   mSingleParticle = false;
   mAttachPositionToEmitter = false;
   mAttachRotationToEmitter = false;
   mFirstInFrontOrder = false;
   mBlending = true;
   mSrcBlendFactor = GL_SRC_ALPHA;
   mDstBlendFactor = GL_ONE_MINUS_SRC_ALPHA;
}

void k2dParticleEmitter::addGraphSelection(const char* name, k2dGraphField* graph)
{
   // The name is stored as its string table entry, which lets findGraphSelection compare pointers
   // and not characters.
   mGraphSelectionList.push_back(tGraphSelection{StringTable->insert(name), graph});
}

k2dGraphField* k2dParticleEmitter::findGraphSelection(const char* name) const
{
   // The searched name must pass through the string table as well; comparing the caller's own
   // pointer would never match a stored entry except by chance.
   const StringTableEntry entry = StringTable->insert(name);
   for (const tGraphSelection& selection : mGraphSelectionList)
      if (selection.mGraphName == entry)
         return selection.mpGraph;
   return nullptr;
}

void k2dParticleEmitter::clearGraphSelections()
{
   mGraphSelectionList.clear();
   // The current selection came from the list just emptied, so it is dropped with it.
   mpCurrentGraph = nullptr;
   mCurrentGraphName = StringTable->insert("");
}

// Selects by exact registered name. After an unknown name nothing is selected, while
// mCurrentGraphName keeps its last value, so test mpCurrentGraph, not the name, to learn whether
// there is a selection.
void k2dParticleEmitter::selectGraph(const char* name)
{
   k2dGraphField* graph = findGraphSelection(name);
   if (!graph)
   {
      Con::warnf("k2dParticleEmitter::selectGraph() - Invalid Graph Selected! (%s)", name);
      mpCurrentGraph = nullptr;
      return;
   }
   mpCurrentGraph = graph;
   mCurrentGraphName = StringTable->insert(name);
}

//----------------------------------------------------------------------------
// Settings

S32 k2dParticleEmitter::getEmitterTypeEnum(const char* label)
{
   // An unknown label gives POINT, which is also the type set by initialise.
   return lookupLabel(gEmitterTypeRows, label, POINT);
}

S32 k2dParticleEmitter::getParticleOrientationEnum(const char* label)
{
   return lookupLabel(gParticleOrientationRows, label, FIXED);
}

const char* k2dParticleEmitter::getEmitterType() const
{
   return describeValue(gEmitterTypeRows, mEmitterType);
}

const char* k2dParticleEmitter::getParticleOrientation() const
{
   return describeValue(gParticleOrientationRows, mParticleOrientationMode);
}

void k2dParticleEmitter::setEmitterName(const char* name)
{
   mEmitterName = StringTable->insert(name);
}

void k2dParticleEmitter::setVisible(bool status)
{
   mVisible = status;
   // Hiding discards the live particles, so an emitter shown again starts with none and does not
   // resume where it was.
   if (!status)
      freeAllParticles();
}

void k2dParticleEmitter::setSingleParticle(bool flag)
{
   mSingleParticle = flag;
   // Particles are dropped on every call, even when the flag does not change, so none made under
   // one mode live on under the other.
   freeAllParticles();
}

// Keeps the corners in step with the pivot, so always change the pivot through here. The corners
// are those of a unit square measured from the pivot: (0.5, 0.5) gives corners from (-0.5, -0.5)
// to (0.5, 0.5), and (0, 0) gives them from (0, 0) to (1, 1).
void k2dParticleEmitter::setPivotPoint(const k2dVector& pivot)
{
   mPivotPoint = pivot;
   mQuadCorners[0].set(-pivot.x, -pivot.y);
   mQuadCorners[1].set(1.0f - pivot.x, -pivot.y);
   mQuadCorners[2].set(1.0f - pivot.x, 1.0f - pivot.y);
   mQuadCorners[3].set(-pivot.x, 1.0f - pivot.y);
}

// Stores the angle together with a unit direction derived from it. 0 degrees gives (0, -1), the
// same as the constructor's starting value, and 90 degrees gives (1, 0).
void k2dParticleEmitter::setFixedForceAngle(F32 degrees)
{
   mFixedForceAngle = degrees;
   const F32 radians = mDegToRad(degrees);
   mFixedForceDirection.set(mSin(radians), -mCos(radians));
}

bool k2dParticleEmitter::setImageMap(const char* name, U32 frame)
{
   if (!name || !name[0])
      return false;
   k2dImageMapDatablock* imageMap = dynamic_cast<k2dImageMapDatablock*>(Sim::findObject(name));
   // An object of another class has already become null through the cast, so a wrong type and an
   // unknown name end in the same warning.
   if (!k2dCheckDatablock(imageMap))
   {
      Con::warnf("k2dParticleEmitter::setImageMap() - k2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // Frames count from 0: an image map with 4 frames accepts 0 to 3.
   if (frame >= imageMap->getImageMapFrameCount())
   {
      Con::warnf("k2dParticleEmitter::setImageMap() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)",
                 frame, name);
      return false;
   }
   // Nothing is changed until every check has passed, so a failed call leaves the previous image
   // or animation in use. From here on the emitter shows a still frame, and particles made with
   // the old picture are dropped.
   mUsingAnimation = false;
   mImageMapName = StringTable->insert(name);
   mImageMap = imageMap;
   mFrame = frame;
   freeAllParticles();
   return true;
}

bool k2dParticleEmitter::setAnimationName(const char* name)
{
   // Starting the animation doubles as the check of its name. On failure the method returns before
   // touching the emitter's own fields, so an image map in use stays in use.
   if (!mAnimationController.playAnimation(name, false, -1, false))
      return false;
   mUsingAnimation = true;
   mAnimationName = StringTable->insert(name);
   return true;
}

const char* k2dParticleEmitter::getImageMapNameFrame() const
{
   // With an animation in use the answer is empty, even though an image map name may still be
   // stored from before. Otherwise it is the name and frame, such as "smoke 3".
   if (mUsingAnimation)
      return "";
   char* buffer = Con::getReturnBuffer(256);
   dSprintf(buffer, 256, "%s %d", mImageMapName, mFrame);
   return buffer;
}

// Switches live particles between world positions and positions relative to the effect without
// moving them on screen. With the effect at (100, 50), a particle at (110, 50) becomes (10, 0)
// when attached, and detaching adds the offset back.
void k2dParticleEmitter::setAttachPositionToEmitter(bool flag)
{
   k2dSceneObject* effect = getParent() ? mParentObject.getObject() : nullptr;
   // The shift is made only when the flag really changes; repeating a call with the same value
   // would otherwise move the particles a second time. Without a parent effect there is no offset
   // to apply, and only the flag is stored.
   if (effect && flag != mAttachPositionToEmitter)
   {
      const k2dVector offset = effect->getParentPhysics().getPosition();
      for (tParticleNode* node = mParticleNodeHead.mNextNode; node != &mParticleNodeHead; node = node->mNextNode)
      {
         const k2dVector shift = flag ? -offset : offset;
         node->mPosition += shift;
         // Every stored copy of the position moves by the same amount. Leaving one behind would
         // mix the two coordinate systems, and the particle would jump between ticks.
         node->mPreTickPosition += shift;
         node->mPostTickPosition += shift;
         node->mRenderTickPosition += shift;
         // The vertices hold finished positions as well, so they need the same shift.
         for (k2dVector& vertex : node->mRenderVertices)
            vertex += shift;
      }
   }
   // Stored last, because the test above compares the new flag with the old one.
   mAttachPositionToEmitter = flag;
}
