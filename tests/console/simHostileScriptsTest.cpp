// Object system behaviour under scripts that size things at will or delete
// what is being deleted: no abort, no object freed under itself, and a
// shutdown that ends.

#include <gtest/gtest.h>

#include <string>

#include "console/simBase.h"
#include "core/frameAllocator.h"
#include "simTestSupport.h"

namespace
{
/// Leaves only `room` bytes of the frame buffer free while alive, standing in
/// for a script that makes something larger than the whole buffer.
class FrameNearlyFull
{
   // The mark found at construction. The destructor puts it back, so frame memory taken while this
   // object lives must be released before it goes.
   U32 mSaved;

public:
   explicit FrameNearlyFull(U32 room)
   {
      FrameAllocator::hasRoom(0);   // makes the buffer
      mSaved = FrameAllocator::getWaterMark();
      // Raises the mark to `room` bytes below the top: with 256, only the last 256 bytes stay
      // free. `room` must not exceed the high water mark, since the unsigned subtraction would
      // wrap.
      FrameAllocator::setWaterMark(FrameAllocator::smHighWaterMark - room);
   }
   ~FrameNearlyFull() { FrameAllocator::setWaterMark(mSaved); }
};

bool exists(const char* name)
{
   return Sim::findObject(name) != nullptr;
}
}

TEST_F(SimTest, GroupDeletionLargerThanTheFrameBufferFallsBackToTheHeap)
{
   SimGroup* group = makeRegistered<SimGroup>("KvHugeGroup");
   ASSERT_TRUE(group);
   SimObjectId lastId = 0;
   // Even at one byte per member, 2000 members need more than the 256 bytes left free below.
   for (U32 i = 0; i < 2000; i++)
   {
      SimObject* member = makeRegistered<SimObject>();
      group->addObject(member);
      lastId = member->getId();
   }
   FrameNearlyFull frame(256);
   // Read after the mark was raised, so the final comparison shows that the deletion gave back
   // whatever it took from the frame.
   U32 mark = FrameAllocator::getWaterMark();
   group->deleteObject();
   EXPECT_FALSE(exists("KvHugeGroup"));
   EXPECT_EQ(nullptr, Sim::findObject(lastId));
   EXPECT_EQ(mark, FrameAllocator::getWaterMark());
}

TEST_F(SimTest, ShutdownWithMoreObjectsThanTheFrameBufferHoldsEnds)
{
   for (U32 i = 0; i < 2000; i++)
      Sim::getRootGroup()->addObject(makeRegistered<SimObject>());
   {
      // The inner scope restores the mark before Sim::init runs.
      FrameNearlyFull frame(256);
      Sim::shutdown();
   }
   Sim::init();
}

TEST_F(SimTest, CopyingALongInternalNameFallsBackToTheHeap)
{
   // 262144 characters, four times the 65536 bytes left free for the copy. The source object is
   // made first, while the frame still has its usual room.
   std::string name(256 * 1024, 'n');
   Con::evaluate(("new ScriptObject(KvLongNameA) { internalName = \"" + name + "\"; };").c_str());
   FrameNearlyFull frame(64 * 1024);   // room for running the script
   Con::evaluate("new ScriptObject(KvLongNameB : KvLongNameA);");
   SimObject* copy = Sim::findObject("KvLongNameB");
   ASSERT_TRUE(copy);
   EXPECT_EQ(name, copy->getInternalName());
}

TEST_F(SimTest, AMemberWhoseRemovalDeletesItsGroupIsNotFreedUnderItself)
{
   ConsoleCapture capture;
   // Deleting the member runs onRemove, which deletes the group that still holds it. The echo
   // after that uses %this, so it prints the name only if the member outlives its group's
   // deletion.
   Con::evaluate("new SimGroup(KvOwnerG); KvOwnerG.add(new ScriptObject(KvMemberM) { class = KvGroupKiller; });"
                 "function KvGroupKiller::onRemove(%this) { KvOwnerG.delete(); echo(\"removed\" SPC %this.getName()); }"
                 "KvMemberM.delete();");
   EXPECT_TRUE(hasLine(capture, "removed KvMemberM"));
   EXPECT_FALSE(exists("KvOwnerG"));
   EXPECT_FALSE(exists("KvMemberM"));

   // The same from an enclosing group: the member's removal deletes the
   // group above its own.
   Con::evaluate("new SimGroup(KvOuterG) { new SimGroup(KvInnerG) { new ScriptObject(KvDeepM) { class = KvOuterKiller; "
                 "}; }; };"
                 "function KvOuterKiller::onRemove(%this) { KvOuterG.delete(); }"
                 "KvDeepM.delete();");
   EXPECT_FALSE(exists("KvOuterG"));
   EXPECT_FALSE(exists("KvInnerG"));
   EXPECT_FALSE(exists("KvDeepM"));
}

TEST_F(SimTest, AnObjectWhoseAddDeletesItsGroupFailsToRegister)
{
   ConsoleCapture capture;
   // onAdd runs while the object is still registering; deleting the group takes the object with
   // it, so `new` yields 0.
   Con::evaluate("new SimGroup(KvAddG);"
                 "function KvAddKiller::onAdd(%this) { KvAddG.add(%this); KvAddG.delete(); }"
                 "$kvMade = new ScriptObject(KvAddM) { class = KvAddKiller; }; echo(\"made\" SPC $kvMade);");
   EXPECT_FALSE(exists("KvAddG"));
   EXPECT_FALSE(exists("KvAddM"));
   EXPECT_TRUE(hasLine(capture, "<input> (0): Register object failed for object KvAddM of class ScriptObject."));
   EXPECT_TRUE(hasLine(capture, "made 0"));
}

TEST_F(SimTest, ObjectsMadeWhileTheRootGroupIsTornDownAreRefused)
{
   // Each removal makes another object of the same class, so teardown would never run out of
   // objects if registration stayed open.
   Con::evaluate("function KvReviver::onRemove(%this) { $kvRevived++; new ScriptObject(KvReborn) { class = KvReviver; "
                 "}; }"
                 "$kvRevived = 0; new ScriptObject(KvReborn) { class = KvReviver; };");
   ConsoleCapture capture;
   Sim::shutdown();
   // One run only: the replacement was refused, so it never got an onRemove of its own.
   EXPECT_EQ(1, Con::getIntVariable("$kvRevived"));
   EXPECT_TRUE(hasLine(capture, "SimObject::registerObject - objects can't be registered while the simulation shuts "
                                "down."));
   Sim::init();
}
