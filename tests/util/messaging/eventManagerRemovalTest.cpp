// Taking subscribers off an event manager's event: the first subscription of
// the object leaves and the last subscription takes its place, whatever
// moves came before (an object subscribed more than once, removals that
// moved it, deleted subscribers).

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/simTestSupport.h"
#include "util/messaging/eventManager.h"

namespace
{
class EventManagerRemovalTest : public SimTest
{
protected:
   EventManager* manager = nullptr;
   std::map<char, SimObject*> objects;

   void SetUp() override
   {
      SimTest::SetUp();
      manager = makeRegistered<EventManager>();
      manager->setMessageQueue("RemovalTestQueue");
      manager->registerEvent("Ev");
   }
   void TearDown() override
   {
      manager->deleteObject();
      for (auto& named : objects)
         if (named.second)
            named.second->deleteObject();
      objects.clear();
      SimTest::TearDown();
   }

   SimObject* object(char name)
   {
      SimObject*& obj = objects[name];
      if (!obj)
         obj = makeRegistered<SimObject>();
      return obj;
   }

   /// Runs the steps: a letter subscribes that object, "-" and a letter
   /// removes it, "x" and a letter deletes it.
   void run(const std::string& steps)
   {
      for (size_t i = 0; i < steps.size(); i++)
      {
         if (steps[i] == '-')
            manager->remove(object(steps[++i]), "Ev");
         else if (steps[i] == 'x')
         {
            objects[steps[++i]]->deleteObject();
            objects[steps[i]] = nullptr;
         }
         else
            manager->subscribe(object(steps[i]), "Ev");
      }
   }

   /// The subscriptions in list order, a deleted object's as '?'.
   std::string order()
   {
      EventManagerListener& listener = const_cast<EventManagerListener&>(manager->getListener());
      std::string out;
      for (const EventManagerListener::Subscriber* sub : listener.mSubscribers.retreive("Ev")->mEntries)
      {
         char name = '?';
         for (const auto& named : objects)
            if (named.second && named.second == sub->listener.getObject())
               name = named.first;
         out += name;
      }
      return out;
   }
};
}

TEST_F(EventManagerRemovalTest, TheFirstSubscriptionLeavesAndTheLastTakesItsPlace)
{
   const struct
   {
      const char* steps;
      const char* order;
   } cases[] = {
      {"ABC-A", "CB"},
      {"ABCD-A-B-C", "D"},
      {"ABCD-A-B-C-D", ""},
      {"ABA-A", "AB"},
      {"ABA-A-A", "B"},
      {"ABCA-B", "AAC"},
      {"ABCA-B-A", "CA"},
      {"ABCA-B-A-A", "C"},
      {"AABB-A-B", "BA"},
      {"ABCB-A-B", "CB"},
      {"ABCBA-C-A-B", "AB"},
      {"ABC-D", "ABC"},
      {"ABC-A-A", "CB"},
      {"ABCxB-B", "A?C"},
      {"ABCxBD-D", "A?C"},
      {"ABCxB-A", "C?"},
      {"ABCxBB-B", "A?C"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.steps);
      run(c.steps);
      EXPECT_EQ(c.order, order());
      manager->unregisterEvent("Ev");
      manager->registerEvent("Ev");
      for (auto& named : objects)
         if (named.second)
            named.second->deleteObject();
      objects.clear();
   }
}
