// The stock example components, and the script registration of every
// component class: usage texts and argument-count warnings.

#include "componentTestSupport.h"

#include <vector>

namespace
{
// Checks how sibling components find each other's interfaces through their owner, and how the
// console methods of the component classes are registered. The interface tests add the components
// first and register the owner last, because a component that lacks its partner makes that
// registration fail. The method tests read kMethods, look up each entry in its namespace and
// execute it directly with argument counts just outside its limits. The last test gives an entry
// an object of the wrong class.
class ExampleComponentTest : public SimTest
{
};
}

TEST_F(ExampleComponentTest, MoreAdvancedComponentNeedsASimpleSibling)
{
   SimComponent* owner = new SimComponent;
   SimpleComponent* simple = new SimpleComponent;
   MoreAdvancedComponent* advanced = new MoreAdvancedComponent;
   // Both components go in before registerObject(), since the advanced one looks for its partner
   // when the owner registers.
   ASSERT_TRUE(owner->addComponent(simple));
   ASSERT_TRUE(owner->addComponent(advanced));
   ASSERT_TRUE(owner->registerObject());
   EXPECT_TRUE(advanced->testDependentInterface());
   EXPECT_EQ(simple->getSimpleInterface(), owner->getInterface<SimpleComponentInterface>());
   ComponentInterfaceList list;
   // The two names and the simple component together narrow the search to a single interface, so
   // the list must hold exactly the pointer that getSimpleInterface() returns.
   EXPECT_TRUE(owner->getInterfaces(&list, "example", "isfortytwo", simple));
   ASSERT_EQ(1u, list.size());
   EXPECT_EQ(simple->getSimpleInterface(), list[0]);

   // Once the sibling is gone, so is the interface it lent.
   ASSERT_TRUE(owner->removeComponent(simple));
   // After removeComponent() the owner no longer holds this component, so the test deletes it
   // itself; deleting the owner below does not reach it.
   delete simple;
   EXPECT_FALSE(advanced->testDependentInterface());
   owner->deleteObject();

   SimComponent* lonely = new SimComponent;
   ASSERT_TRUE(lonely->addComponent(new MoreAdvancedComponent));
   // Without a SimpleComponent beside it the advanced component refuses, and the refusal makes the
   // whole owner fail to register. An owner that never registered is freed with plain delete
   // instead of deleteObject().
   EXPECT_FALSE(lonely->registerObject());
   delete lonely;

   // This one never had an owner or a registration, so it never obtained an interface; the call
   // has to answer false in that state too.
   MoreAdvancedComponent neverRegistered;
   EXPECT_FALSE(neverRegistered.testDependentInterface());
}

TEST_F(ExampleComponentTest, CachedInterfaceComponentsFindEachOther)
{
   // The count is shared by the whole class, so the test compares against its starting value
   // rather than against zero.
   const U32 before = CachedInterfaceExampleComponent::getInstanceCount();
   SimComponent* owner = new SimComponent;
   CachedInterfaceExampleComponent* a = new CachedInterfaceExampleComponent;
   CachedInterfaceExampleComponent* b = new CachedInterfaceExampleComponent;
   EXPECT_EQ(before + 2, CachedInterfaceExampleComponent::getInstanceCount());
   ASSERT_TRUE(owner->addComponent(a));
   ASSERT_TRUE(owner->addComponent(b));
   ASSERT_TRUE(owner->registerObject());
   // These two are assertions because the lines below dereference the pointers; a missing link
   // must end the test here.
   ASSERT_NE(nullptr, a->getOtherProperty());
   ASSERT_NE(nullptr, b->getOtherProperty());
   // Each component reads an id through the property it received from the other, so the ids must
   // match crosswise. A component that had found itself would return its own id and fail.
   EXPECT_EQ(b->getMyId(), *a->getOtherProperty()->get());
   EXPECT_EQ(a->getMyId(), *b->getOtherProperty()->get());
   // Bit 24 is set in both ids and the lower 24 bits tell the instances apart. An id of 0x1000005,
   // for example, has the bit set and leaves 5 under the mask 0xFFFFFF.
   EXPECT_TRUE(a->getMyId() & (1u << 24));
   EXPECT_TRUE(b->getMyId() & (1u << 24));
   EXPECT_NE(a->getMyId() & 0xFFFFFFu, b->getMyId() & 0xFFFFFFu);
   owner->deleteObject();
   // Deleting the owner destroys its components as well, which brings the count back to where it
   // began.
   EXPECT_EQ(before, CachedInterfaceExampleComponent::getInstanceCount());

   SimComponent* single = new SimComponent;
   ASSERT_TRUE(single->addComponent(new CachedInterfaceExampleComponent));
   // Here the component has an owner but no second one of its kind beside it, so registration
   // fails. The script test below registers one with no owner at all, and that succeeds.
   EXPECT_FALSE(single->registerObject());
   delete single;
}

TEST_F(ExampleComponentTest, ScriptCreatesTheExampleClasses)
{
   ConsoleTest::ConsoleCapture capture;
   // Objects written inside the braces become components of KvEx, so a count of 2 shows that both
   // were attached and that the owner registered. The simple component is listed first, as the
   // advanced one depends on it.
   EXPECT_STREQ("1", Con::evaluate("new SimComponent(KvEx) { new SimpleComponent(); new MoreAdvancedComponent(); };"
                                   "return isObject(KvEx) && KvEx.getComponentCount() == 2;",
                                   false, nullptr));
   // A component created alone registers; its owner links nothing yet.
   EXPECT_STREQ("1", Con::evaluate("return isObject(new CachedInterfaceExampleComponent());", false, nullptr));
}

namespace
{
// Ties an expected registration to the namespace it must be found in.
struct MethodRow
{
   // An empty string stands for the global namespace, used for a plain function such as
   // copyBehaviorToComponent.
   const char* ns;
   RegistrationRow row;
};

// The two numbers are the smallest and largest argument counts, and they include the function name
// and, for methods, the object. So 2 and 2 means a method without script arguments, and 64 leaves
// room for 62 names in addComponents. The usage texts are compared character by character, so a
// changed registration needs the same change here.
const MethodRow kMethods[] = {
   {"SimComponent",
    {"addComponents", 3, 64,
     "%obj.addComponents( %compObjName, %compObjName2, ... );\nAdds additional components to current list.\n"
     "@param Up to 62 component names\n@return Returns true on success, false otherwise."}},
   {"SimComponent",
    {"removeComponents", 3, 64,
     "%obj.removeComponents( %compObjName, %compObjName2, ... );\nRemoves components by name from current list.\n"
     "@param objNamex Up to 62 component names\n@return Returns true on success, false otherwise."}},
   {"SimComponent",
    {"getComponentCount", 2, 2,
     "() Get the current component count\n@return The number of components in the list as an integer"}},
   {"SimComponent",
    {"getComponent", 3, 3,
     "(idx) Get the component corresponding to the given index.\n@param idx An integer index value corresponding to "
     "the desired component.\n@return The id of the component at the given index as an integer"}},
   {"SimComponent",
    {"setEnabled", 3, 3, "(enabled) Sets or unsets the enabled flag\n@param enabled Boolean value\n@return No return value"}},
   {"SimComponent",
    {"isEnabled", 2, 2, "() Check whether SimComponent is currently enabled\n@return true if enabled and false if not"}},
   {"DynamicConsoleMethodComponent",
    {"callMethod", 3, 64,
     "(methodName, argi) Calls script defined method\n@param methodName The method's name as a string\n@param argi "
     "Any arguments to pass to the method\n@return No return value@note %obj.callMethod( %methodName, %arg1, %arg2, "
     "... );\n"}},
   {"BehaviorTemplate",
    {"addBehaviorField", 5, 7,
     "(fieldName, desc, type, [defaultValue, userData])\nAdds a named BehaviorField to a Behavior Template\n@param "
     "fieldName The name of this field\n@param desc The Description of this field\n@param type The DataType for this "
     "field (default, int, float, Point2F, bool, enum, Object, keybind, color)\n@param defaultValue The Default value "
     "for this field\n@param userData An extra data field that can be used for custom data on a per-field "
     "basis<br>Usage for default types<br>-enum: a TAB separated list of possible values<br>-object: the K2D object "
     "type that are valid choices for the field.  The object types observe inheritance, so if you have a "
     "k2dSceneObject field you will be able to choose k2dStaticSrpites, k2dAnimatedSprites, etc.\n@return Nothing\n"}},
   {"BehaviorTemplate",
    {"getBehaviorFieldCount", 2, 2,
     "() - Get the number of BehaviorField's on this object\n@return Returns the number of BehaviorFields as a "
     "nonnegative integer\n"}},
   {"BehaviorTemplate",
    {"getBehaviorField", 3, 3,
     "(int index) - Gets a Tab-Delimited list of information about a BehaviorField specified by Index\n@param index "
     "The index of the behavior\n@return FieldName, FieldType and FieldDefaultValue, each separated by a TAB "
     "character.\n"}},
   {"BehaviorTemplate",
    {"getBehaviorFieldUserData", 3, 3,
     "(int index) - Gets the UserData associated with a field by index in the field list\n@param index The index of "
     "the behavior\n@return Returns a string representing the user data of this field\n"}},
   {"BehaviorTemplate",
    {"getBehaviorFieldDescription", 3, 3,
     "(int index) - Gets a field description by index\n@param index The index of the behavior\n@return Returns a "
     "string representing the description of this field\n"}},
   {"BehaviorTemplate",
    {"createInstance", 2, 2,
     "() - Create an instance of this behavior\n@return (BehaviorInstance inst) The behavior instance created"}},
   {"BehaviorInstance",
    {"getTemplateName", 2, 2,
     "() - Get the template name of this behavior\n@return (string name) The name of the template this behaivor was "
     "created from"}},
   {"",
    {"copyBehaviorToComponent", 3, 3, "(behavior, component)Copies a behaviors values to a component"}},
   {"BehaviorComponent",
    {"addBehavior", 3, 3,
     "(BehaviorInstance bi) - Add a behavior to the object\n@param bi The behavior instance to add@return (bool "
     "success) Whether or not the behavior was successfully added"}},
   {"BehaviorComponent",
    {"removeBehavior", 3, 4,
     "(BehaviorInstance bi, [bool deleteBehavior = true])\n@param bi The behavior instance to remove\n@param "
     "deleteBehavior Whether or not to delete the behavior\n@return (bool success) Whether the behavior was "
     "successfully removed"}},
   {"BehaviorComponent", {"clearBehaviors", 2, 2, "() - Clear all behavior instances\n@return No return value"}},
   {"BehaviorComponent",
    {"getBehaviorByIndex", 3, 3,
     "(int index) - Gets a particular behavior\n@param index The index of the behavior to get\n@return "
     "(BehaviorInstance bi) The behavior instance you requested"}},
   {"BehaviorComponent",
    {"getBehavior", 3, 3,
     "(string BehaviorTemplateName) - gets a behavior\n@param BehaviorTemplateName The name of the template of the "
     "behavior instance you want\n@return (BehaviorInstance bi) The behavior instance you requested"}},
   {"BehaviorComponent",
    {"reOrder", 3, 4,
     "(BehaviorInstance inst, [int desiredIndex = 0])\n@param inst The behavior instance you want to reorder\n@param "
     "desiredIndex The index you want the behavior instance to be reordered to\n@return (bool success) Whether or "
     "not the behavior instance was successfully reordered"}},
   {"BehaviorComponent",
    {"getBehaviorCount", 2, 2,
     "() - Get the count of behaviors on an object\n@return (int count) The number of behaviors on an object"}},
};
}

TEST_F(ExampleComponentTest, EveryMethodIsRegisteredWithItsUsageAndLimits)
{
   for (const MethodRow& method : kMethods)
   {
      // Adds the method's name to each failure message, since all rows share the same checks.
      SCOPED_TRACE(method.row.name);
      Namespace* ns = method.ns[0] ? Con::lookupNamespace(method.ns) : Namespace::global();
      // expectRegistrations takes an array of rows, and neighbouring rows may belong to different
      // namespaces, so each is passed as an array of one.
      const RegistrationRow rows[] = {method.row};
      expectRegistrations(ns, rows);
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(method.row.name));
      ASSERT_NE(nullptr, entry);

      // One argument short and one too many: a warning and the usage, nothing run.
      for (S32 argc : {method.row.minArgs - 1, method.row.maxArgs + 1})
      {
         // For addBehaviorField, with limits 5 and 7, the counts tried are 4 and 8. Every row has
         // a minimum of at least 2, so argv holds at least one element; a row with minimum 1 would
         // make it empty and the write to argv[0] invalid.
         std::vector<const char*> argv((size_t)argc, "0");
         argv[0] = method.row.name;
         // A new capture for each call keeps the line count below to the output of that call
         // alone.
         ConsoleTest::ConsoleCapture capture;
         EXPECT_STREQ("", entry->execute(argc, argv.data(), &gEvalState));
         ASSERT_EQ(2u, capture.lines.size());
         // The namespace is printed even when empty, so the global function's warning starts with
         // "::copyBehaviorToComponent".
         EXPECT_EQ(std::string(method.ns) + "::" + method.row.name + " - wrong number of arguments.",
                   capture.lines[0].text);
         EXPECT_EQ(std::string("usage: ") + method.row.usage, capture.lines[1].text);
      }
   }
}

TEST_F(ExampleComponentTest, AMethodOfAnotherClassIsRefusedWithAnError)
{
   SimObject* plain = makeRegistered<SimObject>();
   Namespace::Entry* entry =
      Con::lookupNamespace("BehaviorTemplate")->lookupLocal(StringTable->insert("createInstance"));
   ASSERT_NE(nullptr, entry);
   std::vector<const char*> argv = {"createInstance", plain->getIdString()};
   SimObject* saved = gEvalState.thisObject;
   // The entry takes its object from gEvalState.thisObject, so the test puts the plain object
   // there, as a script call would.
   gEvalState.thisObject = plain;
   ConsoleTest::ConsoleCapture capture;
   // Two arguments are within createInstance's limits, so the refusal comes from the object's
   // class and not from the argument count.
   EXPECT_STREQ("0", entry->execute(2, argv.data(), &gEvalState));
   // The saved object goes back before the next assertion, because a failing ASSERT leaves the
   // function and would let later tests start with this object still set.
   gEvalState.thisObject = saved;
   ASSERT_EQ(1u, capture.lines.size());
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[0].level);
   plain->deleteObject();
}
