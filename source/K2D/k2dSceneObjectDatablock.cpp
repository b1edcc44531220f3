// Scene-object configurations and how an object applies one.

#include "K2D/k2dSceneObjectDatablock.h"

#include <string>

#include "K2D/k2dConsoleTypes.h"
#include "console/console.h"
#include "console/simFieldDictionary.h"
#include "math/mathTypes.h"

// Gives the class its console record, so script can create configurations by class name and the
// record can carry the fields that initPersistFields adds.
IMPLEMENT_CO_DATABLOCK_V1(k2dSceneObjectDatablock);

// These values are what a configuration reports for each field its author leaves unset. When the
// default configuration leaves the same field unset, both give the same text and
// setConfigDatablock skips it. If the default sets nothing and a configuration sets only Layer to
// 5, then Layer is the one of these fields that reaches the object. The two collision masks start
// at -1, which has every bit set.
k2dSceneObjectDatablock::k2dSceneObjectDatablock()
   : mSuperClass(StringTable->insert("")), mClass(StringTable->insert("")), mUseMouseEvents(false), mEnabled(true),
     mPaused(false), mVisible(true), mLifetime(0.0f), mPosition(0.0f, 0.0f), mSize(10.0f, 10.0f), mRotation(0.0f),
     mAutoRotation(0.0f), mFlipX(false), mFlipY(false), mSortPoint(0.0f, 0.0f), mLayer(0), mGraphGroup(0),
     mMountRotation(0.0f), mAutoMountRotation(0.0f), mWorldLimitMode(k2dSceneObject::WORLD_LIMIT_OFF),
     mWorldLimitMin(0.0f, 0.0f), mWorldLimitMax(0.0f, 0.0f), mWorldLimitCallback(false),
     mCollisionActiveSend(false), mCollisionActiveReceive(false), mCollisionPhysicsSend(true),
     mCollisionPhysicsReceive(true), mCollisionGroups(-1), mCollisionLayers(-1), mCollisionCallback(false),
     mCollisionPolyScale(1.0f, 1.0f), mCollisionCircleScale(1.0f), mCollisionMaxIterations(1),
     mCollisionDetectionMode(k2dPhysics::POLYGON), mCollisionResponseMode(k2dPhysics::CLAMP),
     mCollisionCircleSuperscribed(true), mBlendingEnabled(true), mSrcBlendFactor(0x0302), mDstBlendFactor(0x0303),
     mBlendColor(1.0f, 1.0f, 1.0f, 1.0f), mUsesPhysics(false), mConstantForce(0.0f, 0.0f),
     mConstantForceGravitic(false), mForceScale(1.0f), mImmovable(false), mForwardOnly(false),
     mAutoMassInertia(true), mMass(1.0f), mInertia(16.6f), mDensity(0.01f), mFriction(0.3f), mRestitution(1.0f),
     mDamping(0.0f), mLinearVelocity(0.0f, 0.0f), mAngularVelocity(0.0f), mMinLinearVelocity(0.0f),
     mMaxLinearVelocity(10000.0f), mMinAngularVelocity(0.0f), mMaxAngularVelocity(10000.0f),
     mMountOffset(0.0f, 0.0f), mMountForce(0.0f), mMountTrackRotation(true), mMountOwned(true),
     mMountInheritAttributes(true)
{
   // The corners run round the edge of a square two units wide, centred on the origin. Neighbours
   // in the list are neighbours on the outline, so changing the order would make edges cross.
   mCollisionPolyList.push_back(Point2F(-1.0f, -1.0f));
   mCollisionPolyList.push_back(Point2F(1.0f, -1.0f));
   mCollisionPolyList.push_back(Point2F(1.0f, 1.0f));
   mCollisionPolyList.push_back(Point2F(-1.0f, 1.0f));
}

// The console reads and writes the member through its byte offset, so the type given here has to
// match the member's C++ type; the compiler does not check it.
#define DB_FIELD(name, type, member) addField(name, type, Offset(member, k2dSceneObjectDatablock))
// The 1 is the element count, needed here because the table that pairs words with enum values
// comes after it in the argument list.
#define DB_ENUM(name, member, table) addField(name, TypeEnum, Offset(member, k2dSceneObjectDatablock), 1, table)

// The names are a contract with the scene object: setConfigDatablock walks the object's own fields
// and asks the configuration for the value under the same name. Renaming a field here breaks that
// match as well as the scripts that set it.
void k2dSceneObjectDatablock::initPersistFields()
{
   Parent::initPersistFields();
   DB_FIELD("SuperClass", TypeString, mSuperClass);
   DB_FIELD("Class", TypeString, mClass);
   DB_FIELD("UseMouseEvents", TypeBool, mUseMouseEvents);
   DB_FIELD("Enabled", TypeBool, mEnabled);
   DB_FIELD("Paused", TypeBool, mPaused);
   DB_FIELD("Visible", TypeBool, mVisible);
   DB_FIELD("Lifetime", TypeF32, mLifetime);
   DB_FIELD("Position", TypePoint2F, mPosition);
   DB_FIELD("Size", TypePoint2F, mSize);
   DB_FIELD("Rotation", TypeF32, mRotation);
   DB_FIELD("AutoRotation", TypeF32, mAutoRotation);
   DB_FIELD("FlipX", TypeBool, mFlipX);
   DB_FIELD("FlipY", TypeBool, mFlipY);
   DB_FIELD("SortPoint", TypePoint2F, mSortPoint);
   DB_FIELD("Layer", TypeS32, mLayer);
   DB_FIELD("GraphGroup", TypeS32, mGraphGroup);
   DB_FIELD("MountRotation", TypeF32, mMountRotation);
   DB_FIELD("AutoMountRotation", TypeF32, mAutoMountRotation);
   DB_ENUM("WorldLimitMode", mWorldLimitMode, &worldLimitTable);
   DB_FIELD("WorldLimitMin", TypePoint2F, mWorldLimitMin);
   DB_FIELD("WorldLimitMax", TypePoint2F, mWorldLimitMax);
   DB_FIELD("WorldLimitCallback", TypeBool, mWorldLimitCallback);
   DB_FIELD("CollisionActiveSend", TypeBool, mCollisionActiveSend);
   DB_FIELD("CollisionActiveReceive", TypeBool, mCollisionActiveReceive);
   DB_FIELD("CollisionPhysicsSend", TypeBool, mCollisionPhysicsSend);
   DB_FIELD("CollisionPhysicsReceive", TypeBool, mCollisionPhysicsReceive);
   DB_FIELD("CollisionGroups", TypeS32, mCollisionGroups);
   DB_FIELD("CollisionLayers", TypeS32, mCollisionLayers);
   DB_FIELD("CollisionCallback", TypeBool, mCollisionCallback);
   DB_FIELD("CollisionPolyScale", TypePoint2F, mCollisionPolyScale);
   DB_FIELD("CollisionCircleScale", TypeF32, mCollisionCircleScale);
   DB_FIELD("CollisionMaxIterations", TypeS32, mCollisionMaxIterations);
   DB_ENUM("CollisionDetectionMode", mCollisionDetectionMode, &collisionDetectionTable);
   DB_ENUM("CollisionResponseMode", mCollisionResponseMode, &collisionResponseTable);
   DB_FIELD("CollisionCircleSuperscribed", TypeBool, mCollisionCircleSuperscribed);
   DB_FIELD("CollisionPolyList", TypePoint2FVector, mCollisionPolyList);
   DB_FIELD("BlendingEnabled", TypeBool, mBlendingEnabled);
   DB_ENUM("SrcBlendFactor", mSrcBlendFactor, &srcBlendFactorTable);
   DB_ENUM("DstBlendFactor", mDstBlendFactor, &dstBlendFactorTable);
   DB_FIELD("BlendColor", TypeColorF, mBlendColor);
   DB_FIELD("UsesPhysics", TypeBool, mUsesPhysics);
   DB_FIELD("ConstantForce", TypePoint2F, mConstantForce);
   DB_FIELD("ConstantForceGravitic", TypeBool, mConstantForceGravitic);
   DB_FIELD("ForceScale", TypeF32, mForceScale);
   DB_FIELD("Immovable", TypeBool, mImmovable);
   DB_FIELD("ForwardOnly", TypeBool, mForwardOnly);
   DB_FIELD("AutoMassInertia", TypeBool, mAutoMassInertia);
   DB_FIELD("Mass", TypeF32, mMass);
   DB_FIELD("Inertia", TypeF32, mInertia);
   DB_FIELD("Density", TypeF32, mDensity);
   DB_FIELD("Friction", TypeF32, mFriction);
   DB_FIELD("Restitution", TypeF32, mRestitution);
   DB_FIELD("Damping", TypeF32, mDamping);
   DB_FIELD("LinearVelocity", TypePoint2F, mLinearVelocity);
   DB_FIELD("AngularVelocity", TypeF32, mAngularVelocity);
   DB_FIELD("MinLinearVelocity", TypeF32, mMinLinearVelocity);
   DB_FIELD("MaxLinearVelocity", TypeF32, mMaxLinearVelocity);
   DB_FIELD("MinAngularVelocity", TypeF32, mMinAngularVelocity);
   DB_FIELD("MaxAngularVelocity", TypeF32, mMaxAngularVelocity);
   DB_FIELD("LinkPoints", TypePoint2FVector, mLinkPoints);
   DB_FIELD("MountOffset", TypePoint2F, mMountOffset);
   DB_FIELD("MountForce", TypeF32, mMountForce);
   DB_FIELD("MountTrackRotation", TypeBool, mMountTrackRotation);
   DB_FIELD("MountOwned", TypeBool, mMountOwned);
   DB_FIELD("MountInheritAttributes", TypeBool, mMountInheritAttributes);
}

#undef DB_FIELD
#undef DB_ENUM

bool k2dSceneObjectDatablock::onAdd()
{
   return Parent::onAdd();
}

// Runs when the configuration leaves the simulation.
void k2dSceneObjectDatablock::onRemove()
{
   // The set is a member, so it is unregistered rather than deleted, and only when it was
   // registered in the first place.
   if (mSceneObjects.isProperlyAdded())
      mSceneObjects.unregisterObject();
   Parent::onRemove();
}

// Records one side of the link only. The caller also has to point the object's mConfigDataBlock
// here, as setConfigDatablock and copyTo do.
void k2dSceneObjectDatablock::addSceneObjectReference(k2dSceneObject* object)
{
   mSceneObjects.addObject(object);
}

// Leaves the object's mConfigDataBlock as it is; the caller clears or replaces it.
void k2dSceneObjectDatablock::removeSceneObjectReference(k2dSceneObject* object)
{
   mSceneObjects.removeObject(object);
}

//------------------------------------------------------------------ applying a configuration

void k2dSceneObject::setConfigDatablock(const char* name)
{
   // The object leaves the old set first. Applying the same configuration again therefore takes it
   // out and puts it back at the end.
   if (k2dSceneObjectDatablock* current = mConfigDataBlock)
      current->removeSceneObjectReference(this);

   if (!name || !name[0])
   {
      // Only the link goes. Values the configuration already gave the object stay, since nothing
      // remembers what they replaced.
      mConfigDataBlock = nullptr;
      return;
   }

   k2dSceneObjectDatablock* config = dynamic_cast<k2dSceneObjectDatablock*>(Sim::findObject(name));
   if (!config)
      return;

   // May be null when no default has been chosen; every non-empty value is then applied.
   k2dSceneObjectDatablock* defaults = mDefaultConfig;
   // The string table keeps one pointer for each text, so the loop can compare field names by
   // pointer.
   const StringTableEntry parentGroupName = StringTable->insert("parentGroup");
   // These are the fields of the object's actual class, so a derived class has its own fields
   // looked up too.
   const AbstractClassRep::FieldList& fields = getClassRep()->getFieldList();
   for (U32 i = 0; i < fields.size(); ++i)
   {
      const AbstractClassRep::Field& field = fields[i];
      if (field.type < 0)
         continue;
      // The group an object lives in is never configured: the datablock's
      // value is the datablock group.
      if (field.pFieldname == parentGroupName)
         continue;
      // An array field is handled element by element: a count of 3 asks for "0", "1" and "2". A
      // single field passes a null index.
      for (S32 element = 0; element < field.elementCount; ++element)
      {
         char indexText[16];
         const char* index = nullptr;
         if (field.elementCount > 1)
         {
            dSprintf(indexText, sizeof(indexText), "%d", element);
            index = indexText;
         }
         // Copied: the value lives in the console's one return buffer,
         // which the default's value and the setter reuse.
         const char* text = config->getDataField(field.pFieldname, index);
         // No text means nothing to apply, so this loop cannot blank a field of the object.
         if (!text || !text[0])
            continue;
         const std::string value = text;
         if (defaults)
         {
            // A value equal to the default's counts as not configured, and the object keeps its
            // own. With a default Layer of 0, a configuration's 0 leaves an object on layer 3
            // there, while 5 moves it. The test compares text and ignores case.
            const char* defaultValue = defaults->getDataField(field.pFieldname, index);
            if (defaultValue && dStricmp(defaultValue, value.c_str()) == 0)
               continue;
         }
         setDataField(field.pFieldname, index, value.c_str());
      }
   }

   // Dynamic fields are set last and without the default test, so they overwrite the object's
   // value even when the default holds the same one.
   if (SimFieldDictionary* dictionary = config->getFieldDictionary())
      for (SimFieldDictionaryIterator it(dictionary); *it; ++it)
         setDataField((*it)->slotName, nullptr, (*it)->value);

   // The set and the pointer change together, so each side can find the other.
   config->addSceneObjectReference(this);
   mConfigDataBlock = config;
}

// The counts include the function's own name, so script passes exactly one argument, argv[1].
ConsoleFunction(setDefaultSceneObjectDatablock, void, 2, 2,
                "(obj) Set the default configuration@return No return value.")
{
   // A name that finds no configuration leaves the earlier default in force. The default is shared
   // by all scene objects and is read while a configuration is applied, so changing it does not
   // touch objects configured before.
   if (k2dSceneObjectDatablock* config = dynamic_cast<k2dSceneObjectDatablock*>(Sim::findObject(argv[1])))
      k2dSceneObject::mDefaultConfig = config;
}

// The last configuration linked, or null. It does not show that the object's fields still hold
// those values, as they can be set separately afterwards.
k2dSceneObjectDatablock* k2dSceneObject::getConfigDatablock() const
{
   return mConfigDataBlock;
}
