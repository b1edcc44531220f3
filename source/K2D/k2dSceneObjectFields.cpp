// The persistent fields of scene objects, the script-text save filter and
// the blend tables behind the blend fields.

#include <cstdio>
#include <string>

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dConsoleTypes.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"
#include "console/scriptNumbers.h"
#include "console/simBase.h"
#include "core/memoCast.h"
#include "math/mathTypes.h"

//------------------------------------------------------------------ blend tables

namespace
{
// The numbers are the OpenGL values of the named factors, so what an object stores is the row's
// number and not its place in the table. These rows are for the source side: SRC_ALPHA_SATURATE is
// listed, SRC_COLOR is not.
const EnumTable::Enums gSrcBlendRows[] = {
   {0, "ZERO"},
   {1, "ONE"},
   {0x0306, "DST_COLOR"},
   {0x0307, "ONE_MINUS_DST_COLOR"},
   {0x0302, "SRC_ALPHA"},
   {0x0303, "ONE_MINUS_SRC_ALPHA"},
   {0x0304, "DST_ALPHA"},
   {0x0305, "ONE_MINUS_DST_ALPHA"},
   {0x0308, "SRC_ALPHA_SATURATE"},
};
// The destination side has the two SRC_COLOR rows where the source side has the two DST_COLOR
// rows, and no SRC_ALPHA_SATURATE. A label that works on one side can therefore fail on the other:
// "DST_COLOR" finds nothing here.
const EnumTable::Enums gDstBlendRows[] = {
   {0, "ZERO"},
   {1, "ONE"},
   {0x0300, "SRC_COLOR"},
   {0x0301, "ONE_MINUS_SRC_COLOR"},
   {0x0302, "SRC_ALPHA"},
   {0x0303, "ONE_MINUS_SRC_ALPHA"},
   {0x0304, "DST_ALPHA"},
   {0x0305, "ONE_MINUS_DST_ALPHA"},
};

// Taking the array by reference lets the compiler supply N, so a new row needs no count changed.
// The result is the number of the matching row, or -1. Case does not matter: "src_alpha" gives
// 0x0302. The text must not be null, because its first character is read at once; empty text
// matches no row.
template <size_t N>
S32 lookupFactor(const EnumTable::Enums (&rows)[N], const char* label)
{
   // Every label starts with a letter: a row whose first letter is not the
   // text's first character in either case cannot match.
   const char first = (char)(label[0] | 0x20);
   // Setting bit 0x20 turns an ASCII capital into its small letter, so the full comparison is made
   // only for rows sharing the first letter. For "one_minus_src_alpha" in the source table, ONE
   // and ONE_MINUS_DST_COLOR are compared and fail, the rows starting with other letters are
   // skipped, and the third comparison returns 0x0303.
   for (const EnumTable::Enums& row : rows)
      if ((char)(row.label[0] | 0x20) == first && dStricmp(row.label, label) == 0)
         return row.index;
   // Numeric text is not accepted as a factor: "770" ends here, although 770 is 0x0302 and that
   // number is in both tables.
   return -1;
}

// The reverse of lookupFactor. No number occurs twice within a table, so the first hit is the only
// one.
template <size_t N>
const char* describeFactor(const EnumTable::Enums (&rows)[N], S32 factor)
{
   // A plain walk in table order is enough for fewer than ten rows.
   for (const EnumTable::Enums& row : rows)
      if (row.index == factor)
         return row.label;
   // A number outside the table, the -1 of a failed lookup included, gives empty text and not
   // null, so the result can be used as a string without a check.
   return "";
}
} // namespace

// Both counts are worked out from the arrays, nine source rows and eight destination rows. The
// enum fields and the lookup functions share these arrays, so a factor has the same name and
// number in both.
const EnumTable srcBlendFactorTable(sizeof(gSrcBlendRows) / sizeof(gSrcBlendRows[0]), gSrcBlendRows);
const EnumTable dstBlendFactorTable(sizeof(gDstBlendRows) / sizeof(gDstBlendRows[0]), gDstBlendRows);

S32 k2dSceneObject::getSrcBlendFactorEnum(const char* label)
{
   return lookupFactor(gSrcBlendRows, label);
}

S32 k2dSceneObject::getDstBlendFactorEnum(const char* label)
{
   return lookupFactor(gDstBlendRows, label);
}

const char* k2dSceneObject::getSrcBlendFactorDescription(S32 factor)
{
   return describeFactor(gSrcBlendRows, factor);
}

const char* k2dSceneObject::getDstBlendFactorDescription(S32 factor)
{
   return describeFactor(gDstBlendRows, factor);
}

void k2dSceneObject::setBlendColourString(const char* text)
{
   // Three or four words, however many blanks stand around them.
   const U32 count = k2dStringElements::getStringElementCount(text);
   // Any other number of words leaves the current colour as it was.
   if (count != 3 && count != 4)
      return;
   // The starting ones matter for alpha: with three words only the first three entries are filled,
   // so "1 0.5 0" becomes (1, 0.5, 0, 1), fully opaque.
   F32 channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   k2dStringElements::getStringElementNumbers(text, 0, count, channels);
   setBlendColour(ColorF(channels[0], channels[1], channels[2], channels[3]));
}

//------------------------------------------------------------------ field setters
//
// A field takes its value through the object's own setter, so a declaration
// refuses what the setter refuses (a number that is not finite among them).

namespace
{
typedef k2dSceneObject SO;

// The two casts undo the conversion in steps: the untyped pointer is taken as a SimObject first
// and only then moved down to the scene object, which keeps the address right if the base does not
// sit at the start. Nothing is checked at run time, so these setters may be registered on scene
// objects only.
inline SO* so(void* object)
{
   return static_cast<SO*>(static_cast<SimObject*>(object));
}

k2dVector readPoint(const char* text)
{
   // The zeros stand in for a component that the scan leaves unwritten.
   F32 xy[2] = {0.0f, 0.0f};
   ScriptNumbers::scanFloats(text, xy, 2);
   return k2dVector(xy[0], xy[1]);
}

// Returning false tells the console that the setter has dealt with the value and that nothing is
// to be stored in the member. The setters below that do their own work follow the same rule;
// storeField returns true for the opposite case.
bool setSceneGraphField(void* object, const char* data)
{
   SimObject* target = Sim::findObject(data);
   // The target is checked before anything is undone, so text that leads to no scene leaves the
   // object in the one it has.
   k2dSceneGraphBase* scene = memoCrossCast<k2dSceneGraphBase>(target);
   if (!scene)
      return false;
   // Leaving runs the object's "onRemoveFromScene", which may delete it or
   // the scene it is going to, or put it into a scene of its own choosing:
   // the move ends there.
   k2dSceneObject* sceneObject = so(object);
   // Both pointers are used again after the callback has run, so the pins are taken before the
   // object leaves its scene.
   SimObjectPin moving(sceneObject), destination(target);
   // An object whose fields are being set before it is registered does not count as alive yet.
   // Remembering this keeps the check below from mistaking such an object for one the callback
   // deleted.
   const bool registered = SimObject::isAlive(sceneObject);
   // There is no shortcut for naming the scene the object is already in: it leaves and joins
   // again, callback included.
   if (k2dSceneGraphBase* current = sceneObject->getSceneGraph())
   {
      current->removeFromScene(sceneObject);
      // Three outcomes end the move: an object that was registered is gone, the callback has
      // already put it into some scene, or the target scene is gone. The liveness test comes
      // first, so getSceneGraph is not called on a registered object that was deleted.
      if ((registered && !SimObject::isAlive(sceneObject)) || sceneObject->getSceneGraph() ||
          !SimObject::isAlive(target))
         return false;
   }
   scene->addToScene(sceneObject, true);
   return false;
}

bool setConfigField(void* object, const char* data)
{
   // The text is handed on as it is; finding the configuration is left to setConfigDatablock.
   so(object)->setConfigDatablock(data);
   return false;
}

bool setLifetimeField(void* object, const char* data)
{
   so(object)->setLifetime(ScriptNumbers::textToFloat(data));
   return false;
}

bool setPositionField(void* object, const char* data)
{
   so(object)->setPosition(readPoint(data));
   // Runs after the setter so that the update works from the new position. Size, rotation and the
   // two flips follow the same order.
   so(object)->updateSpatialConfig(true);
   return false;
}

bool setSizeField(void* object, const char* data)
{
   so(object)->setSize(readPoint(data));
   so(object)->updateSpatialConfig(true);
   return false;
}

bool setRotationField(void* object, const char* data)
{
   so(object)->setRotation(ScriptNumbers::textToFloat(data));
   so(object)->updateSpatialConfig(true);
   return false;
}

bool setAutoRotationField(void* object, const char* data)
{
   so(object)->setAutoRotation(ScriptNumbers::textToFloat(data));
   return false;
}

bool setFlipXField(void* object, const char* data)
{
   so(object)->setFlipX(dAtob(data));
   so(object)->updateSpatialConfig(true);
   return false;
}

bool setFlipYField(void* object, const char* data)
{
   so(object)->setFlipY(dAtob(data));
   so(object)->updateSpatialConfig(true);
   return false;
}

bool setLayerField(void* object, const char* data)
{
   // The cast makes negative text a very large number: "-1" reaches the setter as 4294967295.
   // Graph groups and the iteration limit are passed in the same way.
   so(object)->setLayer((U32)ScriptNumbers::textToInt(data));
   return false;
}

bool setGraphGroupField(void* object, const char* data)
{
   so(object)->setGraphGroup((U32)ScriptNumbers::textToInt(data));
   return false;
}

bool setMountRotationField(void* object, const char* data)
{
   so(object)->setMountRotation(ScriptNumbers::textToFloat(data));
   return false;
}

bool setAutoMountRotationField(void* object, const char* data)
{
   const F32 value = ScriptNumbers::textToFloat(data);
   so(object)->mAutoMountRotation = value;
   // The flag is derived from the value and has to change with it. The sign is ignored and tiny
   // values count as none: -30 switches automatic rotation on, while 0.00005 is stored but leaves
   // it off.
   so(object)->mAutoMountRotationActive = mFabs(value) >= 0.0001f;
   return false;
}

bool setWorldLimitModeField(void* object, const char* data)
{
   // The text is a mode name, turned into its number here because the setter takes the number.
   so(object)->setWorldLimitMode(SO::getWorldLimitEnum(data));
   return false;
}

bool setWorldLimitMinField(void* object, const char* data)
{
   so(object)->setWorldLimitMin(readPoint(data));
   return false;
}

bool setWorldLimitMaxField(void* object, const char* data)
{
   so(object)->setWorldLimitMax(readPoint(data));
   return false;
}

bool setCollisionActiveSendField(void* object, const char* data)
{
   so(object)->setCollisionActiveSend(dAtob(data));
   return false;
}

bool setCollisionActiveReceiveField(void* object, const char* data)
{
   so(object)->setCollisionActiveReceive(dAtob(data));
   return false;
}

bool setCollisionPolyScaleField(void* object, const char* data)
{
   so(object)->setCollisionPolyScale(readPoint(data));
   return false;
}

bool setCollisionCircleScaleField(void* object, const char* data)
{
   so(object)->setCollisionCircleScale(ScriptNumbers::textToFloat(data));
   return false;
}

bool setCollisionMaxIterationsField(void* object, const char* data)
{
   // Collision modes, the iteration limit and several body flags go straight to the physics body,
   // with no scene object setter in between.
   so(object)->getParentPhysics().setCollisionMaxIterations((U32)ScriptNumbers::textToInt(data));
   return false;
}

bool setCollisionDetectionField(void* object, const char* data)
{
   so(object)->getParentPhysics().setCollisionDetectionMode(k2dPhysics::getCollisionDetectionEnum(data));
   return false;
}

bool setCollisionResponseField(void* object, const char* data)
{
   so(object)->getParentPhysics().setCollisionResponseMode(k2dPhysics::getCollisionResponseEnum(data));
   return false;
}

bool setCollisionCircleSuperscribedField(void* object, const char* data)
{
   so(object)->getParentPhysics().setCollisionCircleSuperscribed(dAtob(data));
   return false;
}

bool setCollisionPolyListField(void* object, const char* data)
{
   // Read with the list type's own rules; the whole count goes to the body,
   // which refuses more vertices than it holds.
   Vector<Point2F> points;
   // The whole list travels as one string, so the argument array has a single entry.
   const char* argv[1] = {data};
   Con::setData(TypePoint2FVector, &points, 0, 1, argv);
   // The cast relies on k2dVector and Point2F having the same layout. An empty list is passed as a
   // count of zero with a null pointer, so no address is asked of an empty vector.
   so(object)->setCollisionPolyCustom(points.size(), points.empty() ? nullptr : (const k2dVector*)points.address());
   return false;
}

bool setSrcBlendFactorField(void* object, const char* data)
{
   // Only the name is looked up, against the source table. The destination setter uses its own
   // table, so the two are not interchangeable.
   so(object)->mSrcBlendFactor = SO::getSrcBlendFactorEnum(data);
   return false;
}

bool setDstBlendFactorField(void* object, const char* data)
{
   so(object)->mDstBlendFactor = SO::getDstBlendFactorEnum(data);
   return false;
}

bool setBlendColorField(void* object, const char* data)
{
   // A wrong number of words is dropped there without a message, and the old colour stays.
   so(object)->setBlendColourString(data);
   return false;
}

bool setConstantForceField(void* object, const char* data)
{
   so(object)->setConstantForce(readPoint(data));
   return false;
}

bool setConstantForceGraviticField(void* object, const char* data)
{
   so(object)->setConstantForceGravitic(dAtob(data));
   return false;
}

bool setForceScaleField(void* object, const char* data)
{
   so(object)->setForceScale(ScriptNumbers::textToFloat(data));
   return false;
}

bool setImmovableField(void* object, const char* data)
{
   so(object)->getParentPhysics().setImmovable(dAtob(data));
   return false;
}

bool setForwardOnlyField(void* object, const char* data)
{
   so(object)->getParentPhysics().setForwardMovementOnly(dAtob(data));
   return false;
}

bool setAutoMassInertiaField(void* object, const char* data)
{
   so(object)->getParentPhysics().setAutoMassInertia(dAtob(data));
   return false;
}

bool setMassField(void* object, const char* data)
{
   so(object)->setMass(ScriptNumbers::textToFloat(data));
   return false;
}

bool setInertiaField(void* object, const char* data)
{
   so(object)->setInertialMoment(ScriptNumbers::textToFloat(data));
   return false;
}

bool setDensityField(void* object, const char* data)
{
   so(object)->setDensity(ScriptNumbers::textToFloat(data));
   return false;
}

bool setFrictionField(void* object, const char* data)
{
   so(object)->setDynamicFriction(ScriptNumbers::textToFloat(data));
   return false;
}

bool setRestitutionField(void* object, const char* data)
{
   so(object)->setRestitution(ScriptNumbers::textToFloat(data));
   return false;
}

bool setDampingField(void* object, const char* data)
{
   so(object)->setDamping(ScriptNumbers::textToFloat(data));
   return false;
}

bool setLinearVelocityField(void* object, const char* data)
{
   so(object)->setLinearVelocity(readPoint(data));
   return false;
}

bool setAngularVelocityField(void* object, const char* data)
{
   so(object)->setAngularVelocity(ScriptNumbers::textToFloat(data));
   return false;
}

bool setMinLinearVelocityField(void* object, const char* data)
{
   so(object)->setMinLinearVelocity(ScriptNumbers::textToFloat(data));
   return false;
}

bool setMaxLinearVelocityField(void* object, const char* data)
{
   so(object)->setMaxLinearVelocity(ScriptNumbers::textToFloat(data));
   return false;
}

bool setMinAngularVelocityField(void* object, const char* data)
{
   so(object)->setMinAngularVelocity(ScriptNumbers::textToFloat(data));
   return false;
}

bool setMaxAngularVelocityField(void* object, const char* data)
{
   so(object)->setMaxAngularVelocity(ScriptNumbers::textToFloat(data));
   return false;
}

// Replaces all link points at once. The list is parsed and checked in full before the old points
// are removed, so a refused list leaves the object as it was. An empty list passes the check and
// simply clears the points.
bool setLinkPointsField(void* object, const char* data)
{
   Vector<Point2F> points;
   const char* argv[1] = {data};
   Con::setData(TypePoint2FVector, &points, 0, 1, argv);
   // A list holding a point that is not finite is refused whole.
   for (const Point2F& point : points)
      if (!SO::checkFinite("k2dSceneObject::addLinkPoint()", "offset", k2dVector(point.x, point.y)))
         return false;
   so(object)->removeAllLinkPoints();
   // Points are added in list order, the order in which getLinkPointsField writes the nodes out.
   for (const Point2F& point : points)
      so(object)->addLinkPoint(k2dVector(point.x, point.y));
   return false;
}

// Builds the text from the mount nodes and ignores the value it is given. Coordinates keep three
// decimals, so 0.12345 is written as 0.123 and a saved point can differ slightly from the one in
// memory.
const char* getLinkPointsField(void* object, const char*)
{
   const Vector<SO::tMountNode>& nodes = so(object)->mMountNodes;
   const U32 size = nodes.size() * 64 + 1;
   char* buffer = Con::getReturnBuffer(size);
   U32 length = 0;
   buffer[0] = '\0';
   for (const SO::tMountNode& node : nodes)
      length += (U32)dSprintf(buffer + length, size - length, "%.3f %.3f ", node.mLocalMountPosition.x,
                              node.mLocalMountPosition.y);
   // Each point ends with a blank, so the last one is cut off: a single node at (1, 2) gives
   // "1.000 2.000". Without nodes there is nothing to cut and the text stays empty.
   if (length > 0)
      buffer[length - 1] = '\0';
   return buffer;
}

bool setMountOffsetField(void* object, const char* data)
{
   so(object)->setMountOffset(readPoint(data));
   return false;
}

/// A field that stores its value as given.
bool storeField(void*, const char*)
{
   return true;
}
} // namespace

// The member gives the type's reader its offset, while writes pass through the setter first.
// Members inside mPhysics work too, since the offset is taken from the start of the scene object.
#define SO_FIELD(name, type, member, setter) addProtectedField(name, type, Offset(member, k2dSceneObject), setter)
// The default getter and the element count of 1 are spelled out only because the table comes after
// them in the argument list.
#define SO_ENUM(name, member, setter, table)                                                                      \
   addProtectedField(name, TypeEnum, Offset(member, k2dSceneObject), setter, &defaultProtectedGetFn, 1, table)

void k2dSceneObject::initPersistFields()
{
   // The inherited fields are registered first, ahead of those of the scene object.
   Parent::initPersistFields();

   SO_FIELD("scenegraph", TypeSimObjectPtr, mSceneGraph, &setSceneGraphField);
   // writeField reads this reference to decide which values a saved text can leave out.
   SO_FIELD("config", TypeSimObjectName, mConfigDataBlock, &setConfigField);
   // With storeField the value goes into the member and no other code of the object runs. A field
   // whose change must update something else needs a setter of its own.
   SO_FIELD("UseMouseEvents", TypeBool, mUseMouseEvents, &storeField);
   SO_FIELD("Paused", TypeBool, mPaused, &storeField);
   SO_FIELD("Visible", TypeBool, mVisible, &storeField);
   SO_FIELD("Lifetime", TypeF32, mLifetime, &setLifetimeField);
   SO_FIELD("Position", TypePoint2F, mPhysics.mPosition, &setPositionField);
   SO_FIELD("Size", TypePoint2F, mPhysics.mSize, &setSizeField);
   SO_FIELD("Rotation", TypeF32, mPhysics.mRotation, &setRotationField);
   SO_FIELD("AutoRotation", TypeF32, mPhysics.mAutoRotation, &setAutoRotationField);
   SO_FIELD("FlipX", TypeBool, mFlipX, &setFlipXField);
   SO_FIELD("FlipY", TypeBool, mFlipY, &setFlipYField);
   SO_FIELD("SortPoint", TypePoint2F, mSortPoint, &storeField);
   SO_FIELD("Layer", TypeS32, mLayer, &setLayerField);
   SO_FIELD("GraphGroup", TypeS32, mGraphGroup, &setGraphGroupField);
   SO_FIELD("MountRotation", TypeF32, mMountRotation, &setMountRotationField);
   SO_FIELD("AutoMountRotation", TypeF32, mAutoMountRotation, &setAutoMountRotationField);
   // The table lets the field show a mode by name, while the member holds the number.
   SO_ENUM("WorldLimitMode", mWorldLimitMode, &setWorldLimitModeField, &worldLimitTable);
   SO_FIELD("WorldLimitMin", TypePoint2F, mWorldLimitMin, &setWorldLimitMinField);
   SO_FIELD("WorldLimitMax", TypePoint2F, mWorldLimitMax, &setWorldLimitMaxField);
   SO_FIELD("WorldLimitCallback", TypeBool, mWorldLimitCallback, &storeField);
   SO_FIELD("CollisionActiveSend", TypeBool, mCollisionActiveSend, &setCollisionActiveSendField);
   SO_FIELD("CollisionActiveReceive", TypeBool, mCollisionActiveReceive, &setCollisionActiveReceiveField);
   SO_FIELD("CollisionPhysicsSend", TypeBool, mCollisionPhysicsSend, &storeField);
   SO_FIELD("CollisionPhysicsReceive", TypeBool, mCollisionPhysicsReceive, &storeField);
   SO_FIELD("CollisionGroups", TypeS32, mCollisionGroups, &storeField);
   SO_FIELD("CollisionLayers", TypeS32, mCollisionLayers, &storeField);
   SO_FIELD("CollisionCallback", TypeBool, mCollisionCallback, &storeField);
   SO_FIELD("CollisionPolyScale", TypePoint2F, mPhysics.mCollisionPolyScale, &setCollisionPolyScaleField);
   SO_FIELD("CollisionCircleScale", TypeF32, mPhysics.mCollisionCircleScale, &setCollisionCircleScaleField);
   SO_FIELD("CollisionMaxIterations", TypeS32, mPhysics.mCollisionMaxIterations, &setCollisionMaxIterationsField);
   SO_ENUM("CollisionDetectionMode", mPhysics.mCollisionDetectionMode, &setCollisionDetectionField,
           &collisionDetectionTable);
   SO_ENUM("CollisionResponseMode", mPhysics.mCollisionResponseMode, &setCollisionResponseField,
           &collisionResponseTable);
   SO_FIELD("CollisionCircleSuperscribed", TypeBool, mPhysics.mCollisionCircleSuperscribed,
            &setCollisionCircleSuperscribedField);
   // The basis polygon is a list of k2dVector, laid out as Point2F.
   SO_FIELD("CollisionPolyList", TypePoint2FVector, mPhysics.mCollisionPolyBasis, &setCollisionPolyListField);
   SO_FIELD("BlendingEnabled", TypeBool, mBlending, &storeField);
   // Must be given the table that matches its setter, or names shown by the field might not be
   // accepted when read back.
   SO_ENUM("SrcBlendFactor", mSrcBlendFactor, &setSrcBlendFactorField, &srcBlendFactorTable);
   SO_ENUM("DstBlendFactor", mDstBlendFactor, &setDstBlendFactorField, &dstBlendFactorTable);
   SO_FIELD("BlendColor", TypeColorF, mBlendColour, &setBlendColorField);
   SO_FIELD("UsesPhysics", TypeBool, mUsesPhysics, &storeField);
   SO_FIELD("ConstantForce", TypePoint2F, mPhysics.mConstantForce, &setConstantForceField);
   SO_FIELD("ConstantForceGravitic", TypeBool, mPhysics.mGraviticConstantForce, &setConstantForceGraviticField);
   SO_FIELD("ForceScale", TypeF32, mPhysics.mForceScale, &setForceScaleField);
   SO_FIELD("Immovable", TypeBool, mPhysics.mImmovable, &setImmovableField);
   SO_FIELD("ForwardOnly", TypeBool, mPhysics.mForwardMovementOnly, &setForwardOnlyField);
   SO_FIELD("AutoMassInertia", TypeBool, mPhysics.mAutoMassInertia, &setAutoMassInertiaField);
   SO_FIELD("Mass", TypeF32, mPhysics.mMass, &setMassField);
   SO_FIELD("Inertia", TypeF32, mPhysics.mInertialMoment, &setInertiaField);
   SO_FIELD("Density", TypeF32, mPhysics.mDensity, &setDensityField);
   SO_FIELD("Friction", TypeF32, mPhysics.mDynamicFriction, &setFrictionField);
   SO_FIELD("Restitution", TypeF32, mPhysics.mRestitution, &setRestitutionField);
   SO_FIELD("Damping", TypeF32, mPhysics.mDamping, &setDampingField);
   SO_FIELD("LinearVelocity", TypePoint2F, mPhysics.mGrossLinearVelocity, &setLinearVelocityField);
   SO_FIELD("AngularVelocity", TypeF32, mPhysics.mGrossAngularVelocity, &setAngularVelocityField);
   SO_FIELD("MinLinearVelocity", TypeF32, mPhysics.mMinLinearVelocity, &setMinLinearVelocityField);
   SO_FIELD("MaxLinearVelocity", TypeF32, mPhysics.mMaxLinearVelocity, &setMaxLinearVelocityField);
   SO_FIELD("MinAngularVelocity", TypeF32, mPhysics.mMinAngularVelocity, &setMinAngularVelocityField);
   SO_FIELD("MaxAngularVelocity", TypeF32, mPhysics.mMaxAngularVelocity, &setMaxAngularVelocityField);
   // The offset only fills a required argument with a member of a point list type. The setter
   // returns false and the getter ignores the value passed in, so the link points themselves are
   // read from and written to the mount nodes.
   addProtectedField("LinkPoints", TypePoint2FVector, Offset(mPhysics.mCollisionPolyBasis, k2dSceneObject),
                     &setLinkPointsField, &getLinkPointsField);
   SO_FIELD("MountOffset", TypePoint2F, mMountOffset, &setMountOffsetField);
   SO_FIELD("MountForce", TypeF32, mMountForce, &storeField);
   SO_FIELD("MountTrackRotation", TypeBool, mMountTrackRotation, &storeField);
   SO_FIELD("MountOwned", TypeBool, mMountOwned, &storeField);
   SO_FIELD("MountInheritAttributes", TypeBool, mMountInheritAttributes, &storeField);
}

#undef SO_FIELD
#undef SO_ENUM

//------------------------------------------------------------------ script-text save filter

bool k2dSceneObject::writeField(StringTableEntry fieldname, const char* value)
{
   // A field the parent refuses is dropped before any rule of the scene object is tried.
   if (!Parent::writeField(fieldname, value))
      return false;

   // The object's own configuration comes first; the default one is consulted only when there is
   // none. With neither, the comparison is skipped.
   SimObject* config = mConfigDataBlock.getObject();
   if (!config)
      config = mDefaultConfig.getObject();
   if (config)
   {
      // Copied: the value may sit in the console's one return buffer, which
      // the configuration's value reuses.
      const std::string text = value ? value : "";
      const char* configValue = config->getDataField(fieldname, nullptr);
      // A value equal to the configuration's is left out, as the configuration already supplies
      // it. The texts are compared without regard to case and not as numbers, so "1" and "1.0"
      // count as different and the field is written.
      if (configValue && dStricmp(configValue, text.c_str()) == 0)
         return false;
   }

   // The scene is left out whatever the configuration says, so saved text does not name the scene
   // an object was in.
   if (dStricmp(fieldname, "scenegraph") == 0)
      return false;

   if (!mMountedTo)
   {
      // These settings describe a mount, so they are written only while the object is mounted. The
      // spelling differs from the registered names in case alone, which the comparison ignores.
      static const char* const mountFields[] = {"mountOffset", "mountForce", "mountTrackRotation", "mountOwned",
                                                "mountInheritAttributes"};
      for (const char* name : mountFields)
         if (dStricmp(fieldname, name) == 0)
            return false;
   }

   // With automatic mass and inertia on, these two are left out, while density is not held back
   // here. With it off, both are written like other fields.
   if (mPhysics.getAutoMassInertia() && (dStricmp(fieldname, "mass") == 0 || dStricmp(fieldname, "inertia") == 0))
      return false;
   return true;
}
