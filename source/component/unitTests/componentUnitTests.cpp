// The component and behaviour self-tests.

#include "component/unitTests/componentUnitTests.h"

#include "component/behaviorComponent.h"
#include "component/behaviorTemplate.h"
#include "component/exampleComponents.h"
#include "console/console.h"
#include "core/resManager.h"

//---------------------------------------------------------------- simple component

void TestSimpleComponent::run()
{
   SimpleComponent* simple = new SimpleComponent;
   simple->registerObject();
   SimComponent* owner = new SimComponent;
   // The component joins while the owner is still unregistered, so it is the owner's registration
   // below that publishes its interface into the owner.
   owner->addComponent(simple);
   owner->registerObject();

   SimpleComponentInterface* own = simple->getInterface<SimpleComponentInterface>();
   SimpleComponentInterface* found = owner->getInterface<SimpleComponentInterface>();
   // Both lookups must give the very same object: the owner hands out the component's own
   // interface, not a copy.
   test(own && own == found, "This really shouldn't be possible to fail given the setup of the test");
   // The interface the owner hands out must be one that works, and it must
   // be gone from the owner once the component is.
   test(found && found->isValid(), "Don't panic, but it's a bad day in the component system.");
   owner->removeComponent(simple);
   test(!owner->getInterface<SimpleComponentInterface>(), "Don't panic, but it's a bad day in the component system.");

   // The component left the list at removeComponent, so it is still alive here and needs a
   // deletion of its own.
   owner->deleteObject();
   simple->deleteObject();
}

//---------------------------------------------------------------- dependent interfaces

void MoreAdvancedComponentTest::run()
{
   SimComponent* owner = new SimComponent;
   SimpleComponent* simple = new SimpleComponent;
   MoreAdvancedComponent* advanced = new MoreAdvancedComponent;
   // Unlike the first test, both components are listed before they are registered themselves, and
   // the owner is again registered last.
   owner->addComponent(simple);
   owner->addComponent(advanced);
   simple->registerObject();
   advanced->registerObject();
   // The result is tested because any component may refuse its owner during registration, which
   // makes registerObject fail.
   test(owner->registerObject(), "Parent component not properly added!");
   // Asked only after the owner is registered: by then the first walk has published every
   // component's interfaces, so a sibling's can be found whatever the list order.
   test(advanced->testDependentInterface(), "Dependent interface test failed.");

   // Both are taken off the list before the owner is deleted, so the pointers stay valid for the
   // deleteObject calls that follow.
   owner->removeComponent(simple);
   owner->removeComponent(advanced);
   owner->deleteObject();
   simple->deleteObject();
   advanced->deleteObject();
}

//---------------------------------------------------------------- behaviours

namespace
{
/// The boolean value of a script method's result.
bool callsTrue(SimObject* object, const char* method)
{
   // The count of 1 covers the method name alone; no further arguments are passed.
   return dAtob(Con::executef(object, 1, method));
}
}

// Builds a behaviour from end to end: it runs the script, registers a template, creates an
// instance, attaches it through the interface a BehaviorComponent publishes, then calls two script
// methods on the instance. A failed check does not end the run, so each later step guards against
// the null pointers an earlier failure leaves behind.
void TestComponentInterfacing::run()
{
   // The manager pointer is tested first, so a missing manager counts as a missing script instead
   // of being dereferenced.
   const bool found = ResourceManager && ResourceManager->find("unitTests/behaviorUnitTest.cs");
   test(found, "Unable to find behavior unit test script file.");
   Con::evaluate("exec(\"unitTests/behaviorUnitTest.cs\");", false, nullptr);

   BehaviorTemplate* behaviorTemplate = new BehaviorTemplate;
   const bool templateRegistered = behaviorTemplate->registerObject("aTestTemplate");
   test(templateRegistered, "Failed to register template");
   if (!templateRegistered)
   {
      // Registration failed, so the object is freed with plain delete rather than deleteObject.
      // Setting the pointer to null makes the later steps and the cleanup skip it.
      delete behaviorTemplate;
      behaviorTemplate = nullptr;
   }
   else
   {
      // Field names go through the string table because setDataField takes a StringTableEntry; the
      // null argument means no array index.
      behaviorTemplate->setDataField(StringTable->insert("friendlyName"), nullptr, "Behavior Unit Test Behavior");
      behaviorTemplate->setDataField(StringTable->insert("description"), nullptr,
                                     "A behavior to test the behavior component");
      behaviorTemplate->setDataField(StringTable->insert("behaviorType"), nullptr, "test");
      behaviorTemplate->setDataField(StringTable->insert("fromResource"), nullptr, "The great beyond");
      // The class and superclass names are set before createInstance, so they are in place when
      // the instance is made. The calls to test and parent_test further down check that the
      // namespaces are linked.
      behaviorTemplate->setDataField(StringTable->insert("behaviorClass"), nullptr, "UnitTestBehavior");
      behaviorTemplate->setDataField(StringTable->insert("behaviorSuperClass"), nullptr, "UnitTestBehaviorParent");
      behaviorTemplate->addBehaviorField("unitTestField", "A test dynamic field", "string", "foo");
   }
   test(behaviorTemplate && behaviorTemplate->getBehaviorFieldCount() > 0, "Dynamic field addition failed");

   // Without a template there is no instance, and every check written as "instance && ..." then
   // fails without touching it.
   BehaviorInstance* instance = behaviorTemplate ? behaviorTemplate->createInstance() : nullptr;
   test(instance != nullptr, "Failed to create behavior instance");
   test(instance && instance->isProperlyAdded(), "Behavior was not properly registered by createInstance");
   test(instance && instance->getTemplate() == behaviorTemplate, "Behavior doesn't know what it's template is.");

   SimComponent* component = new SimComponent;
   BehaviorComponent* behaviors = new BehaviorComponent;
   // The behaviour component is registered and listed first, so registering the outer component
   // last takes it through the registration walks.
   test(behaviors->registerObject(), "Failed to register behavior component");
   test(component->addComponent(behaviors), "Failed to add behavior component");
   test(component->registerObject(), "Failed to register test component");

   ComponentInterfaceList list;
   // A null type leaves the search open to any type, so only the name "behaviors" selects. The
   // list is judged by its contents, and its first entry is read only when there is one.
   behaviors->getInterfaces(&list, nullptr, "behaviors");
   test(!list.empty(), "Behavior component has not correctly exposed it's BehaviorInterface");
   // An interface of another class under that name becomes null here and fails the next check.
   BehaviorInterface* bInterface = list.empty() ? nullptr : dynamic_cast<BehaviorInterface*>(list[0]);
   test(bInterface != nullptr, "Behavior interface exposed is not a instance of BehaviorInterface");
   if (bInterface)
   {
      test(bInterface->isValid(), "Behavior interface is not valid, check registration of interfaces");
      test(instance && bInterface->addBehavior(instance), "Failed to add behavior to behavior component.");
   }

   // Without an instance these checks fail without being tried.
   test(instance && callsTrue(instance, "test"), "Script test function failed, check namespace linking and link mask");
   test(instance && callsTrue(instance, "parent_test"),
        "Script parent test function failed, check namespace linking and link mask");

   // The instance goes first, while its template and the behaviour component it was added to still
   // exist.
   if (instance)
      instance->deleteObject();
   if (behaviorTemplate)
      behaviorTemplate->deleteObject();
   // The behaviour component is still in this one's list and goes with it, so it gets no
   // deleteObject of its own.
   component->deleteObject();
}
