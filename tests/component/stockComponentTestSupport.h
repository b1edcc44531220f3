#ifndef _KORVANE_TESTS_STOCKCOMPONENTTESTSUPPORT_H_
#define _KORVANE_TESTS_STOCKCOMPONENTTESTSUPPORT_H_

// A scene fixture for the stock scene-object components: registered
// components with fields set as script sets them, owners that join the
// scene after their components, and the simulation clock stepped by hand.

#include "K2D/k2dSceneGraphTestSupport.h"
#include "component/moveComponents.h"
#include "component/shooterComponents.h"

#include <initializer_list>
#include <utility>
#include <vector>

class StockComponentFixture : public K2DSceneGraphFixture
{
protected:
   typedef std::initializer_list<std::pair<const char*, const char*>> Fields;
   /// Every component made here: those no owner took are deleted at the end.
   std::vector<SimObjectPtr<SimComponent>> mMade;

   void TearDown() override
   {
      for (SimObjectPtr<SimComponent>& c : mMade)
         if (c)
            c->deleteObject();
      mMade.clear();
      K2DSceneGraphFixture::TearDown();
   }

   /// A registered component of class T with its fields set by name.
   template <class T>
   T* component(Fields fields = {}, const char* name = nullptr)
   {
      T* c = makeRegistered<T>(name);
      mMade.emplace_back(c);
      for (const auto& field : fields)
         c->setDataField(StringTable->insert(field.first), nullptr, field.second);
      return c;
   }

   /// A registered scene object holding the components, then added to the
   /// scene (so the components hear onAddToScene).
   template <class T = k2dSceneObject>
   T* owner(std::initializer_list<SimComponent*> components, const k2dVector& position = k2dVector(0, 0),
            const char* name = nullptr)
   {
      T* object = makeRegistered<T>(name);
      for (SimComponent* c : components)
         EXPECT_TRUE(object->addComponent(c));
      object->setPosition(position);
      mScene->addToScene(object, true);
      return object;
   }

   static k2dVector velocity(k2dSceneObject* object)
   {
      return object->getParentPhysics().getGrossLinearVelocity();
   }

   static size_t count(const ConsoleCapture& capture, const std::string& line)
   {
      const std::vector<std::string> texts = capture.texts();
      return (size_t)std::count(texts.begin(), texts.end(), line);
   }
};

#endif
