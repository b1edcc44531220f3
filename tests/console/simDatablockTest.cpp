// Datablocks: their id range and counter, the datablock group, modified
// keys, deleteDataBlocks, and datablock declarations in script (class
// checks, preloading, declarations made again).

#include "simTestSupport.h"

#include <string>

#include "console/consoleTypes.h"
#include "console/simDatablock.h"

// Counts its preloads and fails them while its "failWith" field holds a text.
class KvPreloadBlock : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   // Must not be null, because preload reads its first character.
   StringTableEntry mFailWith = StringTable->insert("");
   S32 mPower = 0;
   // Shared by all blocks of the class; SetUp puts it back to 0 so that each test counts its own
   // preloads.
   static S32 sPreloads;

   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("failWith", TypeString, Offset(mFailWith, KvPreloadBlock));
      addField("power", TypeS32, Offset(mPower, KvPreloadBlock));
   }
   bool preload(bool server, char errorBuffer[256]) override
   {
      // Counted before the check, so failed preloads are included in the count.
      sPreloads++;
      if (!server || mFailWith[0])
      {
         // This text becomes the end of the line the interpreter prints, as in "preload failed for
         // KvFlaky: gone."
         dSprintf(errorBuffer, 256, "%s", mFailWith);
         return false;
      }
      return Parent::preload(server, errorBuffer);
   }
   DECLARE_CONOBJECT(KvPreloadBlock);
};
IMPLEMENT_CO_DATABLOCK_V1(KvPreloadBlock);
S32 KvPreloadBlock::sPreloads = 0;

namespace
{
class DatablockTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      KvPreloadBlock::sPreloads = 0;
   }

   // The file name given here is the one the expected lines begin with, as in "blocks.cs (1):
   // ...".
   std::string run(const char* script) { return Con::evaluate(script, false, "blocks.cs"); }

   /// A datablock made and registered as the interpreter does it.
   SimDataBlock* makeBlock(SimObjectId explicitId = 0)
   {
      SimDataBlock* block = new SimDataBlock;
      // 0 stands for no id given. A given id has to be in place before assignId, which keeps it or
      // replaces it from the counter.
      if (explicitId)
         block->setId(explicitId);
      block->assignId();
      if (!block->registerObject())
      {
         // A block that was never registered is freed with a plain delete instead of deleteObject;
         // callers see the failure as nullptr.
         delete block;
         return nullptr;
      }
      return block;
   }
};
}

TEST_F(DatablockTest, ClassRecordIsANetworkDatablock)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep("SimDataBlock");
   ASSERT_NE(nullptr, rep);
   EXPECT_EQ(SimObject::getStaticClassRep(), rep->getParentClass());
   EXPECT_EQ(1, rep->getClassGroupMask());
   EXPECT_EQ(1, rep->getClassType());
   // No fields of its own: exactly the records of SimObject.
   EXPECT_EQ(SimObject::getStaticClassRep()->getFieldList().size(), rep->getFieldList().size());
   ConsoleObject* made = AbstractClassRep::create("SimDataBlock");
   EXPECT_NE(nullptr, dynamic_cast<SimDataBlock*>(made));
   // Created by class name but never registered, so a plain delete is enough.
   delete made;
   // The group of datablocks answers to the class record of SimGroup.
   EXPECT_STREQ("SimGroup", Sim::getDataBlockGroup()->getClassName());
}

TEST_F(DatablockTest, IdsComeFromTheirOwnRangeAndJoinTheGroup)
{
   SimDataBlock* first = makeBlock();
   SimDataBlock* second = makeBlock();
   ASSERT_TRUE(first && second);
   // The range starts at 3, and each block without an id of its own takes the next one.
   EXPECT_EQ(3u, first->getId());
   EXPECT_EQ(4u, second->getId());
   EXPECT_EQ(Sim::getDataBlockGroup(), first->getGroup());
   EXPECT_EQ(Sim::getDataBlockGroup(), second->getGroup());

   // An explicit id inside the range is kept; outside it is replaced.
   struct Case
   {
      SimObjectId given;
      SimObjectId expected;
   } cases[] = {{500, 500}, {1026, 1026}, {3 + 100, 103}, {2, 5}, {1027, 6}, {0xFFFFFFF0u, 7}};
   // Ids 3 and 4 are taken by now. 500, 1026 and 103 lie inside 3 to 1026 and are kept without
   // moving the counter, so the three ids outside the range get 5, 6 and 7 in turn.
   for (const Case& c : cases)
   {
      SimDataBlock* block = makeBlock(c.given);
      ASSERT_NE(nullptr, block);
      EXPECT_EQ(c.expected, block->getId()) << c.given;
      EXPECT_EQ(Sim::getDataBlockGroup(), block->getGroup()) << c.given;
   }
}

TEST_F(DatablockTest, PastTheRangeIdsGoOnWithoutAGroupAndSkipHeldIds)
{
   // Jumps the counter to the end of the range, which saves making a block for every id before it.
   SimDataBlock::sNextObjectId = SimDataBlock::LastDataBlockId;
   SimDataBlock* last = makeBlock();
   ASSERT_NE(nullptr, last);
   EXPECT_EQ(1026u, last->getId());
   EXPECT_EQ(Sim::getDataBlockGroup(), last->getGroup());

   SimDataBlock* beyond = makeBlock();
   ASSERT_NE(nullptr, beyond);
   EXPECT_EQ(1027u, beyond->getId());
   // The block is registered and can be used, but only ids inside the range join the group.
   EXPECT_EQ(nullptr, beyond->getGroup());
   EXPECT_FALSE(Sim::getDataBlockGroup()->isMember(beyond));

   // Ids from 1091 belong to ordinary objects: one already held is passed over.
   SimDataBlock::sNextObjectId = Sim::FirstObjectId;
   // Confirms that the counter now points at a held id; otherwise nothing would be skipped below.
   ASSERT_NE(nullptr, Sim::findObject(Sim::FirstObjectId));
   SimDataBlock* skipping = makeBlock();
   ASSERT_NE(nullptr, skipping);
   EXPECT_EQ(Sim::FirstFreeObjectId, skipping->getId());
   EXPECT_EQ(skipping, Sim::findObject(Sim::FirstFreeObjectId));
   // The counter ends one past the id that was taken, not one past the id where the search began.
   EXPECT_EQ(Sim::FirstFreeObjectId + 1, SimDataBlock::sNextObjectId);

   // Neither block is in the datablock group, so emptying the group would not reach them.
   beyond->deleteObject();
   skipping->deleteObject();
}

TEST_F(DatablockTest, TheThousandAndTwentyFifthBlockTakes1027)
{
   // Fills the range exactly: ids 3 to 1026 are 1024 blocks.
   for (U32 i = 0; i < 1024; i++)
      ASSERT_NE(nullptr, makeBlock());
   EXPECT_EQ(1024u, Sim::getDataBlockGroup()->size());
   EXPECT_EQ(1026u, Sim::getDataBlockGroup()->last()->getId());
   SimDataBlock* next = makeBlock();
   ASSERT_NE(nullptr, next);
   EXPECT_EQ(1027u, next->getId());
   EXPECT_EQ(nullptr, next->getGroup());
   next->deleteObject();
}

TEST_F(DatablockTest, ModifiedKeysOrderRegistrationsAndChanges)
{
   SimDataBlock* first = makeBlock();
   SimDataBlock* second = makeBlock();
   ASSERT_TRUE(first && second);
   // Registration advances the counter and then takes it, so the newest key equals the counter: 1,
   // then 2.
   EXPECT_EQ(1u, first->getModifiedKey());
   EXPECT_EQ(2u, second->getModifiedKey());
   EXPECT_EQ(2u, SimDataBlock::sNextModifiedKey);

   // A persistent field change takes the counter before it moves on.
   first->setDataField(StringTable->insert("internalName"), nullptr, "changed");
   // Here the order is reversed: the block takes 2 and the counter moves on to 3. Both blocks hold
   // key 2 at this point.
   EXPECT_EQ(2u, first->getModifiedKey());
   EXPECT_EQ(3u, SimDataBlock::sNextModifiedKey);
   // A dynamic field is no persistent field change.
   first->setDataField(StringTable->insert("kvDynamic"), nullptr, "x");
   EXPECT_EQ(2u, first->getModifiedKey());
   EXPECT_EQ(3u, SimDataBlock::sNextModifiedKey);
}

TEST_F(DatablockTest, DeleteDataBlocksEmptiesTheGroupAndResetsBothCounters)
{
   for (U32 i = 0; i < 5; i++)
      ASSERT_NE(nullptr, makeBlock());
   // Last to first: each deletion is heard in order.
   Vector<SimObjectId> order;
   // A plain object on the stack, never registered; deleteNotify below is what makes it hear of
   // each block's deletion.
   struct Listener : public SimObject
   {
      Vector<SimObjectId>* order;
      void onDeleteNotify(SimObject* obj) override { order->push_back(obj->getId()); }
   } listener;
   // The member has the same name as the local vector, so the listener writes into the test's own
   // list.
   listener.order = &order;
   for (SimObject* block : *Sim::getDataBlockGroup())
      listener.deleteNotify(block);

   Con::evaluate("deleteDataBlocks();", false, nullptr);
   EXPECT_TRUE(Sim::getDataBlockGroup()->empty());
   ASSERT_EQ(5u, order.size());
   // The five blocks have ids 3 to 7, so index 0 expects 7 and index 4 expects 3.
   for (U32 i = 0; i < 5; i++)
      EXPECT_EQ(7u - i, order[i]);
   EXPECT_EQ(3u, SimDataBlock::sNextObjectId);
   EXPECT_EQ(0u, SimDataBlock::sNextModifiedKey);

   // Numbering begins again as in a new session: id 3, and key 1 after the counter went back to 0.
   SimDataBlock* again = makeBlock();
   ASSERT_NE(nullptr, again);
   EXPECT_EQ(3u, again->getId());
   EXPECT_EQ(1u, again->getModifiedKey());
}

TEST_F(DatablockTest, ScriptDeclarationsCheckTheClassAndPreload)
{
   struct Case
   {
      // The cases build on each other: the fourth and fifth declare KvFirst again, which the first
      // one made.
      const char* script;
      const char* result;
      std::vector<std::string> lines;
   } cases[] = {
      {"datablock KvPreloadBlock(KvFirst) { power = 1; }; return KvFirst.getId();", "3", {}},
      {"datablock ScriptObject(KvNotBlock) { power = 1; }; return isObject(KvNotBlock);",
       "0",
       {"blocks.cs (1): Unable to instantiate non-datablock class ScriptObject."}},
      {"datablock KvPreloadBlock(KvPreloadBroken) { failWith = \"no texture\"; }; return isObject(KvPreloadBroken);",
       "0",
       {"blocks.cs (1): preload failed for KvPreloadBroken: no texture."}},
      {"datablock KvPreloadBlock(KvFirst) { power = 7; }; return KvFirst.power SPC KvFirst.getId();", "7 3", {}},
      {"datablock SimDataBlock(KvFirst) { power = 9; }; return KvFirst.power;",
       "7",
       {"Cannot re-declare data block KvFirst with a different class."}},
   };
   // Declaring KvFirst again changes the existing block in place, so power becomes 7 while the id
   // stays 3. With another class the declaration is refused and power stays 7.
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_EQ(c.result, run(c.script)) << c.script;
      // Compares the whole output, so a case with an empty list must print nothing.
      EXPECT_EQ(c.lines, capture.texts()) << c.script;
   }
   // First declaration, the failing one, the declaration made again.
   EXPECT_EQ(3, KvPreloadBlock::sPreloads);
   EXPECT_EQ(nullptr, Sim::findObject("KvPreloadBroken"));
   EXPECT_EQ(1u, Sim::getDataBlockGroup()->size());
}

TEST_F(DatablockTest, ADeclarationMadeAgainThatFailsItsPreloadIsDeleted)
{
   run("datablock KvPreloadBlock(KvFlaky) { power = 1; };");
   // Makes sure the block existed, so that its absence at the end is the work of the second
   // declaration.
   ASSERT_NE(nullptr, Sim::findObject("KvFlaky"));
   // Made after the first declaration, so only lines of the second are compared.
   ConsoleCapture capture;
   EXPECT_EQ("0", run("datablock KvPreloadBlock(KvFlaky) { failWith = \"gone\"; }; return isObject(KvFlaky);"));
   EXPECT_EQ(std::vector<std::string>{"blocks.cs (1): preload failed for KvFlaky: gone."}, capture.texts());
   EXPECT_EQ(nullptr, Sim::findObject("KvFlaky"));
}
