// What every stock scene-object component shares: the owner must be a scene
// object (also through the "Owner" field, held weakly), and the fields and
// methods each class registers.

#include <gtest/gtest.h>

#include "component/stockComponentTestSupport.h"
#include "console/scriptObjects.h"

namespace
{
// Checks the rules the stock components have in common, running one table of class names and
// fields through creation, adding and field lookup. A component accepts only a scene object as
// owner, whether it comes from addComponent or from the "Owner" field, and keeps just a weak
// reference to it. Once that owner is gone, its hooks must return quietly. A component starts when
// its owner is in a scene, whichever of the two joins first, and the last test follows that start
// through health, fire time and physics.
class StockComponents : public StockComponentFixture
{
};

/// Each class with its fields in registration order.
struct ClassRow
{
   const char* className;
   std::vector<const char*> fields;
};

// Built once on first use and then shared by reference, so the loops in the tests may hold
// references to its rows.
const std::vector<ClassRow>& classes()
{
   // Order and spelling both count: the names are compared position by position and
   // case-sensitively, so "turnspeed" and "fireRate" must stand exactly as registered. A field
   // added to a class needs its place in the row too.
   static const std::vector<ClassRow> rows = {
      {"MoveTowardComponent", {"Owner", "object", "speed"}},
      {"MoveForwardComponent", {"Owner", "speed", "angleOffset", "updateRate"}},
      {"FaceObjectComponent", {"Owner", "object", "turnspeed", "rotationOffset"}},
      {"MoveWaveComponent", {"Owner", "direction", "speed", "useWaveOffset", "waveOffset"}},
      {"TimerShootsAdvComponent",
       {"Owner", "projectile", "fireRate", "projectileSpeed", "fireAngleOffset", "rotationOffset", "shootsound",
        "fireStartDelay", "fireRateVariance"}},
      {"ShootsAdvComponent",
       {"Owner", "projectile", "fireRate", "projectileSpeed", "fireAngleOffset", "rotationOffset", "shootsound"}},
      {"TakesDamageAdvComponent",
       {"Owner", "health", "starthealth", "lives", "tintRedForDamage", "respawnTime", "invincibleTime",
        "respawnEffect", "explodeEffect", "scoreboard", "value", "resetScore", "startframe", "nextLevel",
        "explodesound"}},
      {"DealsDamageAdvComponent", {"Owner", "strength", "deleteOnHit", "explodeEffect"}},
   };
   return rows;
}

// Makes a component from its class name alone, as script would, and registers it. The result is
// null when no component comes back or registration fails. An object that failed to register is
// deleted directly, since the simulation does not hold it.
SimComponent* create(const char* className)
{
   SimComponent* c = dynamic_cast<SimComponent*>(AbstractClassRep::create(className));
   if (c && !c->registerObject())
   {
      delete c;
      return nullptr;
   }
   return c;
}
}

TEST_F(StockComponents, EachClassRefusesAnOwnerThatIsNoSceneObject)
{
   for (const ClassRow& row : classes())
   {
      SimComponent* c = create(row.className);
      ASSERT_NE(nullptr, c) << row.className;
      // Checks the immediate parent class, so slipping another class in between would fail here.
      EXPECT_STREQ("DynamicConsoleMethodComponent", c->getClassRep()->getParentClass()->getClassName());
      // A plain SimComponent can hold components but is no scene object, so the refusal must come
      // from the added component's own check.
      SimComponent* plain = makeRegistered<SimComponent>();
      ConsoleCapture capture;
      EXPECT_FALSE(plain->addComponent(c)) << row.className;
      // The message starts with the class's own name, so each class has to report under its name
      // and not under that of a shared base.
      EXPECT_TRUE(hasLine(capture, std::string(row.className) + "::onComponentAdd - Must be added to a k2dSceneObject."))
         << row.className;
      EXPECT_EQ(0u, plain->getComponentCount());
      plain->deleteObject();

      k2dSceneObject* object = makeRegistered<k2dSceneObject>();
      EXPECT_TRUE(object->addComponent(c)) << row.className;
      // Reading the field back gives the id of the object the component was added to, so adding
      // sets the same owner that the field shows.
      EXPECT_STREQ(object->getIdString(), c->getDataField(StringTable->insert("Owner"), nullptr)) << row.className;
   }
}

TEST_F(StockComponents, FieldsAreRegisteredInOrderBeforeTheBaseFields)
{
   for (const ClassRow& row : classes())
   {
      SimComponent* c = create(row.className);
      ASSERT_NE(nullptr, c);
      const AbstractClassRep::FieldList& list = c->getFieldList();
      // At least as many fields, not exactly as many, because those of the base classes follow.
      // The assertion also keeps the indexing below within the list.
      ASSERT_GE(list.size(), row.fields.size());
      for (size_t i = 0; i < row.fields.size(); ++i)
         EXPECT_STREQ(row.fields[i], list[(U32)i].pFieldname) << row.className << " field " << i;
      c->deleteObject();
   }
}

TEST_F(StockComponents, MethodRegistrations)
{
   // Each row gives the method name, its lowest and highest argument count and its usage text. The
   // counts include the method name and the object, so 2, 2 takes no arguments and the 2, 3 of
   // fire allows one optional argument.
   const RegistrationRow wave[] = {{"updateMove", 2, 2, ""}};
   expectRegistrations(Namespace::find(StringTable->insert("MoveWaveComponent")), wave);
   const RegistrationRow fire[] = {{"fire", 2, 3, "no arguments"}};
   expectRegistrations(Namespace::find(StringTable->insert("TimerShootsAdvComponent")), fire);
   expectRegistrations(Namespace::find(StringTable->insert("ShootsAdvComponent")), fire);
   const RegistrationRow taker[] = {{"setVincible", 2, 2, ""}, {"spawn", 2, 2, ""}, {"explode", 2, 2, ""}};
   expectRegistrations(Namespace::find(StringTable->insert("TakesDamageAdvComponent")), taker);
   // The two explode methods differ: here 3, 3 asks for one argument, while the one of
   // TakesDamageAdvComponent takes none.
   const RegistrationRow dealer[] = {{"dealDamage", 4, 4, ""}, {"explode", 3, 3, ""}};
   expectRegistrations(Namespace::find(StringTable->insert("DealsDamageAdvComponent")), dealer);
}

TEST_F(StockComponents, TheOwnerFieldTakesOnlySceneObjectsAndIsAWeakReference)
{
   // The projectile is named before any object called "Bullet" exists, yet the shot below
   // succeeds, so the name is looked up later than the field is set.
   ShootsAdvComponent* shooter = component<ShootsAdvComponent>({{"projectile", "Bullet"}});
   k2dSceneObject* bullet = makeRegistered<k2dSceneObject>("Bullet");
   mScene->addToScene(bullet, false);
   ScriptObject* script = makeRegistered<ScriptObject>("Script");
   ASSERT_NE(nullptr, script);

   ConsoleCapture capture;
   // The name does resolve to an object, but one of the wrong kind. The field must stay empty and
   // the console must say something.
   shooter->setDataField(StringTable->insert("Owner"), nullptr, "Script");
   EXPECT_TRUE(shooter->mOwner.isNull()) << "a script object is no owner";
   EXPECT_FALSE(capture.texts().empty());
   EXPECT_FALSE(shooter->fire()) << "no owner, no shot";
   script->deleteObject();

   k2dSceneObject* gun = makeRegistered<k2dSceneObject>("Gun");
   mScene->addToScene(gun, false);
   // Setting the field is enough to shoot: this component is never added to the gun.
   shooter->setDataField(StringTable->insert("Owner"), nullptr, "Gun");
   EXPECT_EQ(gun, shooter->mOwner.getObject());
   EXPECT_TRUE(shooter->fire());

   // The owner deleted before its component: every hook then does nothing.
   TakesDamageAdvComponent* taker = component<TakesDamageAdvComponent>({{"health", "5"}});
   TimerShootsAdvComponent* timer = component<TimerShootsAdvComponent>({{"projectile", "Bullet"}});
   MoveForwardComponent* mover = component<MoveForwardComponent>({{"speed", "1"}});
   k2dSceneObject* doomed = owner({taker, timer, mover});
   // The components are taken out first because an object deletes those it still holds. Removed
   // ones survive it, which gives the case of a living component whose owner is gone.
   ASSERT_TRUE(doomed->removeComponent(taker));
   ASSERT_TRUE(doomed->removeComponent(timer));
   ASSERT_TRUE(doomed->removeComponent(mover));
   EXPECT_EQ(doomed, taker->mOwner.getObject()) << "removing keeps the owner";
   doomed->deleteObject();
   EXPECT_TRUE(taker->mOwner.isNull());
   // From here on mOwner is null, so each of these calls must test it before use. A hook that
   // follows it unchecked would crash the test.
   taker->takeDamage(10, nullptr);
   taker->spawn();
   taker->explode();
   taker->kill();
   timer->onUpdate();
   EXPECT_FALSE(timer->fire());
   mover->onUpdate();
   mover->onAddToScene();
}

TEST_F(StockComponents, ComponentsAddedToAnObjectInASceneStartAsIfItJoinedAfterwards)
{
   // Scripts commonly make the object, add it to the level, then give it
   // its components: each must start as it does when the object joins later.
   k2dSceneObject* ship = makeRegistered<k2dSceneObject>("Ship");
   mScene->addToScene(ship, false);
   // Moving the clock off its start makes the delay check meaningful. If now is 500, a delay
   // counted from the add ends at 2500, and one counted from zero at 2000.
   Sim::advanceTime(500);
   const S32 now = (S32)Sim::getCurrentTime();

   TakesDamageAdvComponent* taker = component<TakesDamageAdvComponent>({{"health", "10"}, {"tintRedForDamage", "1"}});
   TimerShootsAdvComponent* timer =
      component<TimerShootsAdvComponent>({{"projectile", "Bullet"}, {"fireRate", "1"}, {"fireStartDelay", "2"}});
   MoveForwardComponent* mover = component<MoveForwardComponent>({{"speed", "1"}});
   ASSERT_TRUE(ship->addComponent(taker));
   ASSERT_TRUE(ship->addComponent(timer));
   ASSERT_TRUE(ship->addComponent(mover));

   EXPECT_EQ(10, taker->mStartHealth);
   taker->takeDamage(5, nullptr);
   // Health falls from 10 to 5, a share of 0.5. Green and blue drop to that share while red stays
   // at 1, which tints the object red.
   EXPECT_EQ(ColorF(1.0f, 0.5f, 0.5f, 1.0f), ship->mBlendColour) << "half health tints";
   // The field is in seconds and the clock in milliseconds, so a fireStartDelay of 2 becomes 2000.
   EXPECT_EQ(now + 2000, timer->mNextFireTime) << "the start delay counts from the add";
   EXPECT_TRUE(ship->mUsesPhysics) << "a mover switches physics on";

   // Adding again, or to an object in no scene, starts nothing anew.
   taker->mHealth = 3;
   // With mHealth set to 3 just before, a second start would copy 3 into mStartHealth. It staying
   // at 10 shows that the repeated add started nothing.
   EXPECT_TRUE(ship->addComponent(taker));
   EXPECT_EQ(10, taker->mStartHealth);
   k2dSceneObject* loose = makeRegistered<k2dSceneObject>("Loose");
   TakesDamageAdvComponent* unstarted = component<TakesDamageAdvComponent>({{"health", "4"}});
   ASSERT_TRUE(loose->addComponent(unstarted));
   // Without a scene the start health is not yet taken from the health field. It becomes 4 only
   // when the object joins the scene below.
   EXPECT_EQ(0, unstarted->mStartHealth);
   mScene->addToScene(loose, false);
   EXPECT_EQ(4, unstarted->mStartHealth) << "joining the scene starts it";
}
