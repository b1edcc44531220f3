// The stock damage taker and damage dealer: spawns, hits, kills, lives,
// explosions from effect templates, and the victims a dealer accepts.

#include <gtest/gtest.h>

#include "K2D/k2dParticleEffect.h"
#include "component/stockComponentTestSupport.h"
#include "console/scriptObjects.h"

namespace
{
// Builds damage takers with their owners and particle effects to serve as templates, and counts
// onKill calls through a script variable.
class DamageComponents : public StockComponentFixture
{
protected:
   void SetUp() override
   {
      StockComponentFixture::SetUp();
      // Console variables outlive a single call, so the count is set to 0 before each test. Only
      // owners named "Victim" add to it, as the function is defined for that name.
      Con::setIntVariable("$kills", 0);
      Con::evaluate("function Victim::onKill(%this) { $kills++; }");
   }

   // Makes a damage taker with the given fields on an owner at (5, 6), and hands the owner back
   // through out when asked. Under a name other than "Victim", its kills are not counted.
   TakesDamageAdvComponent* taker(Fields fields, k2dSceneObject** out = nullptr, const char* name = "Victim")
   {
      TakesDamageAdvComponent* c = component<TakesDamageAdvComponent>(fields);
      k2dSceneObject* object = owner({c}, k2dVector(5, 6), name);
      if (out)
         *out = object;
      return c;
   }

   k2dParticleEffect* effect(const char* name, S32 mode = k2dParticleEffect::INFINITE, F32 time = 0.0f)
   {
      k2dParticleEffect* e = makeRegistered<k2dParticleEffect>(name);
      mScene->addToScene(e, false);
      // An effect plays only with an emitter.
      EXPECT_NE(nullptr, e->addEmitter(nullptr));
      e->setEffectLifeMode(mode, time);
      return e;
   }

   /// The effects in the scene other than the one given.
   std::vector<k2dParticleEffect*> clonesOf(k2dParticleEffect* source)
   {
      // The scene's list is filtered by type, so other effect templates are returned along with
      // the clones. Callers have to tell them apart.
      Vector<k2dSceneObject*> list;
      mScene->getSceneObjectList(list);
      std::vector<k2dParticleEffect*> out;
      for (k2dSceneObject* object : list)
         if (k2dParticleEffect* e = dynamic_cast<k2dParticleEffect*>(object))
            if (e != source)
               out.push_back(e);
      return out;
   }

   static S32 kills() { return Con::getIntVariable("$kills"); }
};
}

TEST_F(DamageComponents, JoiningASceneSpawnsAtFullHealth)
{
   k2dSceneObject* object = makeRegistered<k2dSceneObject>();
   // Hidden, not receiving collisions and tinted: each is the opposite of what a spawn sets, so
   // the checks below cannot pass on values left as they were.
   object->setVisible(false);
   object->setCollisionActiveReceive(false);
   object->setBlendColour(ColorF(0.2f, 0.2f, 0.2f, 0.5f));
   TakesDamageAdvComponent* c = component<TakesDamageAdvComponent>({{"health", "8"}});
   ASSERT_TRUE(object->addComponent(c));
   mScene->addToScene(object, true);
   // Only "health" was given. Spawning takes the start health from it, so both read 8.
   EXPECT_EQ(8, c->mStartHealth);
   EXPECT_EQ(8, c->mHealth);
   EXPECT_TRUE(object->getVisible());
   EXPECT_TRUE(object->mCollisionActiveReceive);
   EXPECT_EQ(ColorF(1, 1, 1, 1), object->mBlendColour);
   EXPECT_STREQ("8", c->getDataField(StringTable->insert("starthealth"), nullptr));
}

TEST_F(DamageComponents, InvincibilityIgnoresDamageForItsMilliseconds)
{
   TakesDamageAdvComponent* c = taker({{"health", "10"}, {"invincibleTime", "500"}});
   // The time runs from the spawn. A hit at 0 ms or at 499 ms is lost, and the one at exactly 500
   // ms counts: 10 - 3 = 7.
   c->takeDamage(3, nullptr);
   EXPECT_EQ(10, c->mHealth);
   Sim::advanceTime(499);
   c->takeDamage(3, nullptr);
   EXPECT_EQ(10, c->mHealth);
   Sim::advanceTime(1);
   c->takeDamage(3, nullptr);
   EXPECT_EQ(7, c->mHealth);
}

TEST_F(DamageComponents, HalfHealthTintsTheOwnerAndAStartHealthOfZeroDoesNot)
{
   k2dSceneObject* object = nullptr;
   TakesDamageAdvComponent* c = taker({{"health", "10"}, {"tintRedForDamage", "1"}}, &object);
   // 5 of 10 health is left, a fraction of 0.5, which becomes the green and blue of the blend
   // colour while red stays at 1.
   c->takeDamage(5, nullptr);
   EXPECT_EQ(ColorF(1.0f, 0.5f, 0.5f, 1.0f), object->mBlendColour);

   k2dSceneObject* zero = nullptr;
   TakesDamageAdvComponent* z = taker({{"health", "0"}, {"tintRedForDamage", "1"}}, &zero, "Zero");
   // The spawn took a start health of 0. Setting only the health afterwards gives a taker that can
   // be hurt, 4 - 1 = 3, but has nothing to divide by for the tint.
   z->setDataField(StringTable->insert("health"), nullptr, "4");
   z->takeDamage(1, nullptr);
   EXPECT_EQ(3, z->mHealth);
   EXPECT_EQ(ColorF(1, 1, 1, 1), zero->mBlendColour) << "no fraction of no start health";
}

TEST_F(DamageComponents, LethalDamageExplodesKillsAndCallsOnKillOnce)
{
   k2dSceneObject* object = nullptr;
   // With an invincible time of 0, each hit right after spawn() counts without moving the clock.
   TakesDamageAdvComponent* c = taker({{"health", "4"}, {"lives", "3"}, {"invincibleTime", "0"}}, &object);
   SimObjectPtr<k2dSceneObject> alive(object);
   // Two of the three lives: each kill hides the owner and takes one life, from 3 to 2 and then to
   // 1.
   for (int life = 1; life <= 2; ++life)
   {
      c->takeDamage(4, nullptr);
      EXPECT_EQ(life, kills());
      EXPECT_FALSE(object->getVisible());
      EXPECT_FALSE(object->mCollisionActiveReceive);
      EXPECT_EQ(3 - life, c->mLives);
      // A tick would carry out a pending deletion, so surviving it shows that none was scheduled.
      // The respawn is then made by the test.
      tick();
      ASSERT_TRUE(alive) << "still has lives";
      c->spawn();
      EXPECT_TRUE(object->getVisible());
   }
   // Far more damage than the 4 health left still makes a single kill, so the count goes from 2 to
   // 3.
   c->takeDamage(100, nullptr);
   EXPECT_EQ(3, kills());
   EXPECT_TRUE(alive) << "deleted at the next tick";
   tick();
   EXPECT_FALSE(alive);
}

TEST_F(DamageComponents, OneLifeDeletesAtTheFirstKillAndAKillEndsInvincibility)
{
   k2dSceneObject* object = nullptr;
   TakesDamageAdvComponent* c = taker({{"health", "2"}, {"lives", "2"}, {"invincibleTime", "300"}}, &object);
   Sim::advanceTime(300);
   c->takeDamage(2, nullptr);
   // The kill itself sets the time to 0, so the hit straight after the respawn lands: 2 - 1 = 1.
   EXPECT_EQ(0.0f, c->mInvincibleTime);
   c->spawn();
   c->takeDamage(1, nullptr);
   EXPECT_EQ(1, c->mHealth) << "no invincibility after the first death";

   SimObjectPtr<k2dSceneObject> single;
   {
      k2dSceneObject* o = nullptr;
      TakesDamageAdvComponent* one = taker({{"health", "1"}, {"lives", "1"}}, &o, "Single");
      single = o;
      one->takeDamage(1, nullptr);
   }
   tick();
   EXPECT_FALSE(single);
}

TEST_F(DamageComponents, ExplosionsAndRespawnsPlayKillClonesOfEffectTemplates)
{
   // Both templates start in modes other than KILL, so the checks can tell a clone's mode from the
   // one put back on its template.
   k2dParticleEffect* boom = effect("Boom", k2dParticleEffect::CYCLE, 4.0f);
   k2dParticleEffect* sparkle = effect("Sparkle", k2dParticleEffect::STOP, 3.0f);
   TakesDamageAdvComponent* c = component<TakesDamageAdvComponent>(
      {{"health", "1"}, {"lives", "5"}, {"explodeEffect", "Boom"}, {"respawnEffect", "Sparkle"}});
   k2dSceneObject* object = owner({c}, k2dVector(30, 40), "Victim");

   // Joining the scene has already spawned the owner and so played the respawn effect. No
   // explosion has happened yet, which is why leaving out Boom leaves just two effects.
   std::vector<k2dParticleEffect*> spawned = clonesOf(boom);
   ASSERT_EQ(2u, spawned.size()) << "the sparkle template and its clone";
   k2dParticleEffect* sparkleClone = spawned[0] == sparkle ? spawned[1] : spawned[0];
   EXPECT_EQ(k2dParticleEffect::KILL, sparkleClone->getEffectLifeMode());
   EXPECT_FLOAT_EQ(1.0f, sparkleClone->getEffectTime());
   EXPECT_TRUE(sparkleClone->getIsEffectPlaying());
   EXPECT_NEAR(30.0f, sparkleClone->getParentPhysics().getPosition().x, 1e-4f);
   EXPECT_EQ(k2dParticleEffect::STOP, sparkle->getEffectLifeMode()) << "the template's mode is back";
   EXPECT_FLOAT_EQ(1.0f, sparkle->getEffectTime()) << "with one second of life";

   // Moved away from where it spawned, so the explosion's place shows that the position is read at
   // the kill.
   object->setPosition(k2dVector(-8, 2));
   c->takeDamage(1, nullptr);
   std::vector<k2dParticleEffect*> after = clonesOf(sparkle);
   k2dParticleEffect* boomClone = nullptr;
   // The list still holds the Boom template and the earlier sparkle clone. What remains after
   // leaving both out is the explosion.
   for (k2dParticleEffect* e : after)
      if (e != boom && e != sparkleClone)
         boomClone = e;
   ASSERT_NE(nullptr, boomClone);
   EXPECT_EQ(k2dParticleEffect::KILL, boomClone->getEffectLifeMode());
   EXPECT_TRUE(boomClone->isEnabled());
   EXPECT_NEAR(-8.0f, boomClone->getParentPhysics().getPosition().x, 1e-4f);
   EXPECT_NEAR(2.0f, boomClone->getParentPhysics().getPosition().y, 1e-4f);
   EXPECT_EQ(k2dParticleEffect::CYCLE, boom->getEffectLifeMode());

   SimObjectPtr<k2dParticleEffect> gone(boomClone);
   // The loop ends as soon as the clone is gone; the limit keeps a clone that never ends from
   // hanging the test.
   for (int i = 0; i < 300 && gone; ++i)
      tick();
   EXPECT_FALSE(gone) << "a KILL clone deletes itself";
}

TEST_F(DamageComponents, TemplatesThatAreNoEffectsAreNotCloned)
{
   k2dSceneObject* plain = makeRegistered<k2dSceneObject>("PlainTemplate");
   mScene->addToScene(plain, false);
   ScriptObject* script = makeRegistered<ScriptObject>("ScriptedTemplate");
   ASSERT_NE(nullptr, script);
   // Has to start before the owner is made, as the message about the respawn effect is printed
   // while the owner spawns.
   ConsoleCapture capture;
   TakesDamageAdvComponent* c = component<TakesDamageAdvComponent>(
      {{"health", "1"}, {"explodeEffect", "PlainTemplate"}, {"respawnEffect", "ScriptedTemplate"}});
   owner({c}, k2dVector(0, 0), "Victim");
   Vector<k2dSceneObject*> before;
   // Counted after the spawn, so a difference could only come from explode().
   mScene->getSceneObjectList(before);
   c->explode();
   Vector<k2dSceneObject*> after;
   mScene->getSceneObjectList(after);
   EXPECT_EQ(before.size(), after.size());
   EXPECT_TRUE(hasLine(capture, "TakesDamageAdvComponent::explode() - explodeEffect 'PlainTemplate' is not a "
                                "k2dParticleEffect; it is not used."));
   EXPECT_TRUE(hasLine(capture, "TakesDamageAdvComponent::spawn() - respawnEffect 'ScriptedTemplate' is not a "
                                "k2dParticleEffect; it is not used."));
   script->deleteObject();
}

TEST_F(DamageComponents, DealDamageFindsTheVictimsDamageTaker)
{
   // Boom does not exist yet. The effect is found by name when explode() runs, so it can be made
   // later in the test.
   DealsDamageAdvComponent* dealer = component<DealsDamageAdvComponent>({{"explodeEffect", "Boom"}});
   owner({dealer}, k2dVector(0, 0), "Dealer");
   TakesDamageAdvComponent* c = component<TakesDamageAdvComponent>({{"health", "20"}}, "NamedTaker");
   k2dSceneObject* victim = owner({c}, k2dVector(0, 0), "Victim");
   k2dSceneObject* bystander = owner({component<MoveForwardComponent>()});
   ScriptObject* script = makeRegistered<ScriptObject>();

   ConsoleCapture capture;
   EXPECT_STREQ("1", Con::executef(dealer, 3, "dealDamage", "5", victim->getIdString()));
   EXPECT_EQ(15, c->mHealth) << "a named damage taker is found by its class";
   // The bystander has a component, but none that takes damage, so the call returns 0.
   EXPECT_STREQ("0", Con::executef(dealer, 3, "dealDamage", "5", bystander->getIdString()));
   EXPECT_STREQ("0", Con::executef(dealer, 3, "dealDamage", "5", "999999"));
   // Only the id that belongs to no object prints this; the bystander, which exists, does not. The
   // script object is tried after the count.
   EXPECT_EQ(1u, count(capture, "DealsDamageAdvComponent::dealDamage()\tNo victim"));
   EXPECT_STREQ("0", Con::executef(dealer, 3, "dealDamage", "5", script->getIdString()));
   EXPECT_EQ(15, c->mHealth);
   script->deleteObject();

   k2dParticleEffect* boom = effect("Boom", k2dParticleEffect::INFINITE, 0.0f);
   Con::executef(dealer, 2, "explode", "3 4");
   Con::executef(dealer, 2, "explode", "3");
   std::vector<k2dParticleEffect*> clones = clonesOf(boom);
   ASSERT_EQ(2u, clones.size());
   // Relies on the scene listing objects in the order they were added: the first clone comes from
   // "3 4", the second from "3".
   EXPECT_NEAR(3.0f, clones[0]->getParentPhysics().getPosition().x, 1e-4f);
   EXPECT_NEAR(4.0f, clones[0]->getParentPhysics().getPosition().y, 1e-4f);
   EXPECT_NEAR(0.0f, clones[1]->getParentPhysics().getPosition().y, 1e-4f) << "a missing number reads as 0";
   EXPECT_EQ(k2dParticleEffect::INFINITE, boom->getEffectLifeMode());
}

TEST_F(DamageComponents, OnKillMayDeleteTheOwnerAndItsComponent)
{
   Con::evaluate("function Doomed::onKill(%this) { %this.delete(); }");
   k2dSceneObject* object = nullptr;
   TakesDamageAdvComponent* c = taker({{"health", "1"}, {"lives", "4"}}, &object, "Doomed");
   SimObjectPtr<k2dSceneObject> alive(object);
   // Three lives would remain after this kill, so it is the script's delete that removes the
   // owner, from inside the component's own call. Afterwards only the weak pointer is used.
   c->takeDamage(5, nullptr);
   tick();
   EXPECT_FALSE(alive);

   // Outside a scene the last life deletes the owner (and its component) at once.
   TakesDamageAdvComponent* loose = component<TakesDamageAdvComponent>({{"health", "1"}, {"lives", "1"}});
   k2dSceneObject* lonely = makeRegistered<k2dSceneObject>("Victim");
   ASSERT_TRUE(lonely->addComponent(loose));
   // The owner joins no scene here, so the test sets the start health itself.
   loose->setDataField(StringTable->insert("starthealth"), nullptr, "1");
   SimObjectPtr<TakesDamageAdvComponent> keep(loose);
   SimObjectPtr<k2dSceneObject> owner(lonely);
   loose->takeDamage(3, nullptr);
   // No tick comes in between, unlike in a scene, where the owner lasts until the next one.
   EXPECT_FALSE(owner);
}
