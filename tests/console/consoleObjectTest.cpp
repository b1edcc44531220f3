/*
 * Tests the class registry: the records that know a class's name, parent, namespace and fields,
 * and the network ids given to classes by group and type. RegistryProbe and its child are
 * registered like any engine class and give the field and look-up tests known content. The
 * numbering tests build a private chain of LocalRep records instead, run buildNetClassTables over
 * it and read the static tables. Because those tables are shared by the whole process, the fixture
 * rebuilds them from the global class list after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "simTestSupport.h"

namespace
{
const EnumTable::Enums gAlignEnums[] = {{0, "Left"}, {1, "Right"}, {2, "Center"}};
// The size given here must match the array. Setting a field by label stores the number beside it,
// so "center" gives 2.
const EnumTable gAlignTable(3, gAlignEnums);
}

// A class with one field of every declaration form.
class RegistryProbe : public SimObject
{
   typedef SimObject Parent;

public:
   S32 mCount = 0;
   // Declared below with an element count of 4; a setField call without an index reaches only the
   // first.
   S32 mValues[4] = {0, 0, 0, 0};
   S32 mAlign = 0;
   S32 mGuarded = 0;

   // Only answers whether a value may be stored and writes nothing itself: "5" gives true, "-4"
   // false. A null object is refused too.
   static bool setGuarded(void* obj, const char* data)
   {
      // Negative values are refused.
      return dAtoi(data) >= 0 && obj;
   }

   static void initPersistFields()
   {
      // Must come first: the parent's fields then lead the list, in the order the field test
      // expects.
      Parent::initPersistFields();
      // A group adds marker entries to the field list, one here and one at endGroup, which is
      // given the same name. Fields declared between the two belong to the group.
      addGroup("Render Options", "How it draws.");
      addField("count", TypeS32, Offset(mCount, RegistryProbe), "A count.");
      addField("values", TypeS32, Offset(mValues, RegistryProbe), 4, nullptr, "Four values.");
      // The table is what lets the enum type turn labels into numbers and back.
      addField("align", TypeEnum, Offset(mAlign, RegistryProbe), 1, &gAlignTable);
      endGroup("Render Options");
      // Declared after endGroup, so it stands outside the group.
      addProtectedField("guarded", TypeS32, Offset(mGuarded, RegistryProbe), &setGuarded, &defaultProtectedGetFn,
                        "Never negative.");
      // Keeps just the name in the list: no member stands behind it, and its type marks it as out
      // of use.
      addDepricatedField("oldCount");
   }

   DECLARE_CONOBJECT(RegistryProbe);
};
IMPLEMENT_CONOBJECT(RegistryProbe);

// Adds nothing to its parent, so it shows what a class inherits: the whole field list, the parent
// link and a place among the parent's descendants.
class RegistryProbeChild : public RegistryProbe
{
   typedef RegistryProbe Parent;

public:
   DECLARE_CONOBJECT(RegistryProbeChild);
};
IMPLEMENT_CONOBJECT(RegistryProbeChild);

namespace
{
// A class record that stays out of the global class list, for numbering tests.
class LocalRep : public AbstractClassRep
{
public:
   // Fills in by hand the three values that the numbering goes by: name, group mask and type.
   LocalRep(const char* name, S32 groupMask, S32 type)
   {
      mClassName = name;
      mClassGroupMask = groupMask;
      mClassType = type;
   }
   // Chains the records through nextClass, the same link that the walk over the global class list
   // follows.
   void link(LocalRep* next) { nextClass = next; }
   // Makes a plain SimObject whatever the record is called; the tests only need something that can
   // be created. The caller owns it.
   ConsoleObject* create() const override { return new SimObject; }
   void init() const override {}
};

// Numbers a private class list; the real tables are rebuilt afterwards.
class NetClassTables : public ::testing::Test
{
protected:
   // Owns the records. The vector may move its pointers as it grows, but the records stay in
   // place, so what add returned remains valid for the whole test.
   std::vector<std::unique_ptr<LocalRep>> mReps;

   // Links the previous record to the new one, so the chain runs in the order of the calls. Tests
   // add names out of order on purpose, to show that the numbering sorts them.
   LocalRep* add(const char* name, S32 groupMask, S32 type)
   {
      mReps.emplace_back(new LocalRep(name, groupMask, type));
      if (mReps.size() > 1)
         mReps[mReps.size() - 2]->link(mReps.back().get());
      return mReps.back().get();
   }
   // Needs at least one add before it, since the chain starts at the first record.
   void build() { AbstractClassRep::buildNetClassTables(mReps.front().get()); }
   // Runs before mReps is destroyed, so the shared tables do not keep pointers to deleted records.
   void TearDown() override { AbstractClassRep::buildNetClassTables(AbstractClassRep::getClassList()); }
};

// Empty text gives an empty list rather than one empty part, which lets a result without classes
// count as zero.
std::vector<std::string> splitTabs(const char* text)
{
   std::vector<std::string> parts;
   if (!*text)
      return parts;
   std::stringstream in(text);
   std::string part;
   while (std::getline(in, part, '\t'))
      parts.push_back(part);
   return parts;
}

// The first entry is the function's name, the rest its arguments, as a script call would pass
// them.
const char* callFunction(std::vector<const char*> argv)
{
   return Con::execute((S32)argv.size(), argv.data());
}
}

//---------------------------------------------------------------- network class numbering

TEST_F(NetClassTables, IdsFollowCaseSensitiveNameOrderAndBitSizes)
{
   const S32 game = AbstractClassRep::NetClassGroupGameMask;
   LocalRep* zed = add("Zed", game, AbstractClassRep::NetClassTypeObject);
   LocalRep* alpha = add("alpha", game, AbstractClassRep::NetClassTypeObject);
   LocalRep* mid = add("Mid", game, AbstractClassRep::NetClassTypeObject);
   for (const char* name : {"EvA", "EvB", "EvC", "EvD"})
      add(name, AbstractClassRep::NetClassGroupCommunityMask, AbstractClassRep::NetClassTypeEvent);
   // A record in two groups, to show that each group in the mask numbers it separately.
   LocalRep* both = add("Both", AbstractClassRep::NetClassGroupGameMask | AbstractClassRep::NetClassGroup3SpaceMask,
                        AbstractClassRep::NetClassTypeDataBlock);
   LocalRep* none = add("Local", 0, AbstractClassRep::NetClassTypeNone);
   build();

   // 'M' < 'Z' < 'a' with case.
   EXPECT_EQ(mid->getClassId(0), 0);
   EXPECT_EQ(zed->getClassId(0), 1);
   EXPECT_EQ(alpha->getClassId(0), 2);
   // The first index is the group and the second the type, so this counts the object classes of
   // the game group.
   EXPECT_EQ(AbstractClassRep::NetClassCount[0][0], 3u);
   // The size is the number of bits in the next power of two at or above the count plus one: 3
   // classes give 4, which is 2 bits.
   EXPECT_EQ(AbstractClassRep::NetClassBitSize[0][0], 2u);   // next power of two of 4 is 4
   EXPECT_EQ(AbstractClassRep::classTable[0][0][0], mid);

   // The four event classes in the community group. Counting one more than there are makes 5, so
   // an exact power of two takes an extra bit.
   EXPECT_EQ(AbstractClassRep::NetClassCount[1][2], 4u);
   EXPECT_EQ(AbstractClassRep::NetClassBitSize[1][2], 3u);   // 5 rounds up to 8

   // Ids are counted for each group and type apart, so this data block is 0 in both of its groups
   // even though Mid is also 0 in group 0. Groups outside its mask give -1.
   EXPECT_EQ(both->getClassId(0), 0);
   EXPECT_EQ(both->getClassId(2), 0);
   EXPECT_EQ(both->getClassId(1), -1);
   EXPECT_EQ(both->getClassId(3), -1);
   // With a mask of 0 the class belongs to no group and gets no id.
   EXPECT_EQ(none->getClassId(0), -1);

   // A group and type without classes has no table at all, and zero bits.
   EXPECT_EQ(AbstractClassRep::NetClassCount[3][0], 0u);
   EXPECT_EQ(AbstractClassRep::NetClassBitSize[3][0], 0u);
   EXPECT_EQ(AbstractClassRep::classTable[3][0], nullptr);
}

TEST_F(NetClassTables, CreateByNetworkIdChecksTheTable)
{
   add("OnlyOne", AbstractClassRep::NetClassGroupGameMask, AbstractClassRep::NetClassTypeEvent);
   build();
   // One class takes one bit, which can also carry the id 1 that no class has. Creation therefore
   // has to check the id against the table, as tested below.
   EXPECT_EQ(AbstractClassRep::NetClassBitSize[0][2], 1u);
   // The arguments are group, type and id. The result is a new object, which the unique_ptr
   // deletes.
   std::unique_ptr<ConsoleObject> made(AbstractClassRep::create(0, 2, 0));
   EXPECT_NE(made, nullptr);
   EXPECT_EQ(AbstractClassRep::create(0, 2, 1), nullptr);
   // There are no classes of type 1 in this group, and in the next line group 4 lies past the last
   // group, 3. Both must give null.
   EXPECT_EQ(AbstractClassRep::create(0, 1, 0), nullptr);
   EXPECT_EQ(AbstractClassRep::create(4, 0, 0), nullptr);
}

TEST(ClassRegistry, ClassCrcStartsAllOnesForGroupZeroOnly)
{
   EXPECT_EQ(AbstractClassRep::classCRC[0], 0xFFFFFFFFu);
   EXPECT_EQ(AbstractClassRep::classCRC[1], 0u);
   EXPECT_EQ(AbstractClassRep::classCRC[2], 0u);
   EXPECT_EQ(AbstractClassRep::classCRC[3], 0u);
}

//---------------------------------------------------------------- records and fields

TEST_F(SimTest, ClassRecordsKnowNamesParentsAndNamespaces)
{
   ASSERT_TRUE(AbstractClassRep::initialized);
   struct Row
   {
      const char* name;
      // Null for SimObject, the top of the chain, which has no parent record.
      const char* parent;
   } rows[] = {{"SimObject", nullptr},
               {"SimSet", "SimObject"},
               {"SimGroup", "SimSet"},
               {"RegistryProbe", "SimObject"},
               {"RegistryProbeChild", "RegistryProbe"}};
   for (const Row& row : rows)
   {
      AbstractClassRep* rep = AbstractClassRep::findClassRep(row.name);
      ASSERT_NE(rep, nullptr) << row.name;
      EXPECT_STREQ(rep->getClassName(), row.name);
      if (row.parent)
      {
         EXPECT_STREQ(rep->getParentClass()->getClassName(), row.parent);
      }
      else
      {
         EXPECT_EQ(rep->getParentClass(), nullptr);
      }
      EXPECT_EQ(rep->getClassGroupMask(), 0);
      EXPECT_EQ(rep->getClassType(), AbstractClassRep::NetClassTypeNone);
      // None of these classes is in a network group, so the id is -1 in each.
      for (U32 g = 0; g < AbstractClassRep::NetClassGroupsCount; g++)
         EXPECT_EQ(rep->getClassId(g), -1);

      Namespace* ns = rep->getNameSpace();
      ASSERT_NE(ns, nullptr);
      EXPECT_STREQ(ns->mName, row.name);
      // Record and namespace point at each other, and the namespaces are chained like the classes.
      // That chain is how a method of a parent class is found for its child.
      EXPECT_EQ(ns->mClassRep, rep);
      if (row.parent)
      {
         EXPECT_STREQ(ns->mParent->mName, row.parent);
      }
   }
   // Names are matched exactly, with case.
   EXPECT_EQ(AbstractClassRep::findClassRep("simset"), nullptr);
   EXPECT_EQ(AbstractClassRep::findClassRep("NoSuchClass"), nullptr);
   // Creating by name goes by exact case as well, and an unknown name gives null instead of an
   // object.
   EXPECT_EQ(AbstractClassRep::create("simobject"), nullptr);
   std::unique_ptr<ConsoleObject> made(AbstractClassRep::create("RegistryProbeChild"));
   ASSERT_NE(made, nullptr);
   EXPECT_STREQ(made->getClassName(), "RegistryProbeChild");
   // True for ancestors further up too: SimObject is two steps above this class.
   EXPECT_TRUE(made->getClassRep()->isClass(AbstractClassRep::findClassRep("SimObject")));
}

TEST_F(SimTest, FieldsAreListedByGroup)
{
   struct Row
   {
      const char* name;
      S32 type;
      // Set only on the group markers; an ordinary field does not carry the name of the group it
      // stands in.
      const char* group;
      const char* docs;
      S32 count;
   };
   // The first nine entries come from SimObject, the rest from RegistryProbe in the order of its
   // declarations. A marker's field name is the group name with spaces turned into underscores
   // plus a suffix, while its group name keeps the spaces. Markers have an element count of 0.
   const Row expected[] = {
      {"SimBase_begingroup", AbstractClassRep::StartGroupFieldType, "SimBase", nullptr, 0},
      {"canSaveDynamicFields", TypeBool, nullptr, nullptr, 1},
      {"internalName", TypeString, nullptr, nullptr, 1},
      {"parentGroup", TypeSimObjectPtr, nullptr, "Group hierarchy parent of the object.", 1},
      {"SimBase_endgroup", AbstractClassRep::EndGroupFieldType, "SimBase", nullptr, 0},
      {"Namespace_Linking_begingroup", AbstractClassRep::StartGroupFieldType, "Namespace Linking", nullptr, 0},
      {"superclass", TypeString, nullptr, "Script Class of object.", 1},
      {"class", TypeString, nullptr, "Script SuperClass of object.", 1},
      {"Namespace_Linking_endgroup", AbstractClassRep::EndGroupFieldType, "Namespace Linking", nullptr, 0},
      {"Render_Options_begingroup", AbstractClassRep::StartGroupFieldType, "Render Options", "How it draws.", 0},
      {"count", TypeS32, nullptr, "A count.", 1},
      {"values", TypeS32, nullptr, "Four values.", 4},
      {"align", TypeEnum, nullptr, nullptr, 1},
      {"Render_Options_endgroup", AbstractClassRep::EndGroupFieldType, "Render Options", nullptr, 0},
      {"guarded", TypeS32, nullptr, "Never negative.", 1},
      {"oldCount", AbstractClassRep::DepricatedFieldType, nullptr, nullptr, 1},
   };

   const AbstractClassRep::FieldList& fields = AbstractClassRep::findClassRep("RegistryProbe")->getFieldList();
   // Has to stop the test on a mismatch, because the loop uses one index for both lists.
   ASSERT_EQ(fields.size(), KORVANE_ARRAY_SIZE(expected));
   for (U32 i = 0; i < fields.size(); i++)
   {
      const Row& row = expected[i];
      const AbstractClassRep::Field& f = fields[i];
      // Compares pointers, not letters: interning gives equal names the same address. The group
      // names and docs below are compared in the same way.
      EXPECT_EQ(f.pFieldname, StringTable->insert(row.name)) << row.name;
      EXPECT_EQ(f.type, row.type) << row.name;
      EXPECT_EQ(f.elementCount, row.count) << row.name;
      EXPECT_EQ(f.pGroupname, row.group ? StringTable->insert(row.group) : nullptr) << row.name;
      EXPECT_EQ(f.pFieldDocs, row.docs ? StringTable->insert(row.docs) : nullptr) << row.name;
      EXPECT_FALSE(f.groupExpand);
   }
   // Entry 12 is "align": nine inherited entries, the group marker, "count" and "values" come
   // before it.
   EXPECT_EQ(fields[12].table, &gAlignTable);

   // A class that declares no fields of its own inherits its parent's.
   EXPECT_EQ(AbstractClassRep::findClassRep("RegistryProbeChild")->getFieldList().size(), fields.size());
   // The same nine entries that SimObject has, so neither SimSet nor SimGroup adds a field.
   EXPECT_EQ(AbstractClassRep::findClassRep("SimGroup")->getFieldList().size(), 9u);

   // Field look-up compares interned pointers, so any letter case finds it.
   RegistryProbe probe;
   EXPECT_NE(probe.findField(StringTable->insert("COUNT")), nullptr);
   EXPECT_EQ(probe.findField(StringTable->insert("nothing")), nullptr);
}

TEST_F(SimTest, SetFieldWritesElementZeroThroughTheType)
{
   RegistryProbe probe;
   // The value goes in as text, and the field's type converts it before it is stored in the
   // member.
   EXPECT_TRUE(probe.setField("count", "12"));
   EXPECT_EQ(probe.mCount, 12);
   EXPECT_TRUE(probe.setField("values", "5"));
   EXPECT_EQ(probe.mValues[0], 5);
   // The label matches "Center" without case and stores its number.
   EXPECT_TRUE(probe.setField("align", "center"));
   EXPECT_EQ(probe.mAlign, 2);
   // The set filter is not consulted here.
   EXPECT_TRUE(probe.setField("guarded", "-4"));
   EXPECT_EQ(probe.mGuarded, -4);

   // Each of these is refused with false: an empty or null name, a null value and a name that no
   // field has.
   EXPECT_FALSE(probe.setField("", "1"));
   EXPECT_FALSE(probe.setField(nullptr, "1"));
   EXPECT_FALSE(probe.setField("count", nullptr));
   EXPECT_FALSE(probe.setField("missing", "1"));
}

//---------------------------------------------------------------- enumerateConsoleClasses

TEST_F(SimTest, EnumerateConsoleClassesListsDescendantsSorted)
{
   // The named class is listed together with its descendants. Its ancestors and classes from other
   // branches are left out.
   std::vector<std::string> sets = splitTabs(callFunction({"enumerateConsoleClasses", "SimSet"}));
   EXPECT_NE(std::find(sets.begin(), sets.end(), "SimSet"), sets.end());
   EXPECT_NE(std::find(sets.begin(), sets.end(), "SimGroup"), sets.end());
   EXPECT_EQ(std::find(sets.begin(), sets.end(), "SimObject"), sets.end());
   EXPECT_EQ(std::find(sets.begin(), sets.end(), "RegistryProbe"), sets.end());
   AbstractClassRep* simSet = AbstractClassRep::findClassRep("SimSet");
   for (const std::string& name : sets)
      EXPECT_TRUE(AbstractClassRep::findClassRep(name.c_str())->isClass(simSet)) << name;

   // Without an argument each registered class is listed, which the count from the linked class
   // list confirms.
   std::vector<std::string> all = splitTabs(callFunction({"enumerateConsoleClasses"}));
   U32 classCount = 0;
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      classCount++;
   EXPECT_EQ(all.size(), classCount);
   for (U32 i = 1; i < all.size(); i++)
   {
      AbstractClassRep* a = AbstractClassRep::findClassRep(all[i - 1].c_str());
      AbstractClassRep* b = AbstractClassRep::findClassRep(all[i].c_str());
      // Classes are sorted by network type first and by name only within one type, so a later
      // entry may have a name that comes earlier in the alphabet.
      bool ordered = a->getClassType() < b->getClassType() ||
                     (a->getClassType() == b->getClassType() && all[i - 1] < all[i]);
      EXPECT_TRUE(ordered) << all[i - 1] << " before " << all[i];
   }

   std::vector<std::string> probes = splitTabs(callFunction({"enumerateConsoleClasses", "RegistryProbe"}));
   EXPECT_EQ(probes, (std::vector<std::string>{"RegistryProbe", "RegistryProbeChild"}));
   // An unknown class gives empty text and does not fall back to the full list.
   EXPECT_STREQ(callFunction({"enumerateConsoleClasses", "NoSuchClass"}), "");
}

TEST_F(SimTest, FieldAndClassLookUpsRepeatAlike)
{
   // Repeated look-ups (answered from recent results) give what a walk of
   // the list gives, hits and misses alike, for names of several classes.
   AbstractClassRep* probe = AbstractClassRep::findClassRep("RegistryProbe");
   AbstractClassRep* simObject = AbstractClassRep::findClassRep("SimObject");
   ASSERT_TRUE(probe);
   ASSERT_TRUE(simObject);
   // Holds the names of both classes. Those that only RegistryProbe declares must miss when
   // SimObject is asked, and the inherited ones appear twice.
   std::vector<StringTableEntry> names;
   for (const AbstractClassRep::Field& f : probe->getFieldList())
      names.push_back(f.pFieldname);
   for (const AbstractClassRep::Field& f : simObject->getFieldList())
      names.push_back(f.pFieldname);
   // Adds certain misses, repeats of real fields, and "Count", which interns to the same pointer
   // as "count".
   for (const char* extra : {"noSuchField", "count", "Count", "values", "position"})
      names.push_back(StringTable->insert(extra));
   // The first round may do the full search; the later ones repeat the same questions and must not
   // answer differently.
   for (int round = 0; round < 3; round++)
   {
      // Asks both classes for the same names one after the other, so a remembered answer that
      // ignored the class would show up as a wrong field.
      for (AbstractClassRep* rep : {probe, simObject})
      {
         for (StringTableEntry name : names)
         {
            // The plain walk is the reference: the first entry with that pointer wins, and null
            // stands for a miss. The comparison is by address, so findField must return the very
            // same entry.
            const AbstractClassRep::Field* walked = nullptr;
            for (const AbstractClassRep::Field& f : rep->getFieldList())
            {
               if (f.pFieldname == name)
               {
                  walked = &f;
                  break;
               }
            }
            EXPECT_EQ(walked, rep->findField(name)) << rep->getClassName() << "." << name;
         }
      }
      EXPECT_EQ(probe, AbstractClassRep::findClassRep("RegistryProbe"));
      EXPECT_EQ(simObject, AbstractClassRep::findClassRep("SimObject"));
      EXPECT_EQ(nullptr, AbstractClassRep::findClassRep("simobject"));   // names are case-sensitive
      EXPECT_EQ(nullptr, AbstractClassRep::findClassRep("NoSuchClass"));
      // A null name counts as a miss.
      EXPECT_EQ(nullptr, AbstractClassRep::findClassRep(nullptr));
   }
}
