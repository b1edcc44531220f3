// The scene object's mount, link-point, blending, copy and configuration
// methods from script: mount forms and options, the already-mounted
// warning, mount settings ignored while unmounted, link points and the id
// lists with their overflow, blend factors and colours, debug bits, clones,
// copies and copy files, attached GUI refusals, configuration datablocks and
// behaviour lookup.

#include <gtest/gtest.h>

#include <fstream>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "core/resManager.h"
#include "gui/core/guiControl.h"
#include "k2dMethodsTestSupport.h"

using ConsoleTest::TempDir;

namespace
{
// Calls the mount, link-point, blending, debug, copy, configuration and GUI methods by their
// script names and checks results, printed lines and fields. Named objects let calls refer to one
// another as a script would: children mount to a parent by name, and the parent then lists its
// link points and children. A second fixture adds a temporary directory and a resource manager for
// copy files. A third runs a table of refused calls and compares a snapshot of the object before
// and after each one, so a refusal that changes recorded state fails even when its message is
// right.
class K2DSceneObjectMountMethodsTest : public K2DSceneObjectMethodsFixture
{
};

TEST_F(K2DSceneObjectMountMethodsTest, MountFormsOptionsAndRefusals)
{
   k2dSceneObject* parent = addBox(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f), "MountParent");
   // The offset comes as one string or as two numbers, each with and without the five options that
   // may follow.
   const std::vector<std::vector<const char*>> forms = {
      {"mount", "MountParent", "2 3"},
      {"mount", "MountParent", "2", "3"},
      {"mount", "MountParent", "2 3", "0", "1", "1", "1", "1"},
      {"mount", "MountParent", "2", "3", "0", "1", "1", "1", "1"},
   };
   for (const auto& form : forms)
   {
      // A new child for each form, so no form inherits the mount or the settings of the one
      // before.
      k2dSceneObject* child = addObject();
      EXPECT_EQ("1", call(child, form)) << form.size();
      // Offsets count in half sizes of the parent: its half size is 5, so 2 and 3 give (10, 15).
      // The child's own half size of 5 then puts its area at 5 to 15 by 10 to 20.
      EXPECT_EQ("10.000000 15.000000", call(child, {"getPosition"})) << form.size();
      EXPECT_EQ(idOf(parent), call(child, {"getMountedParent"}));
      EXPECT_EQ("1", call(child, {"getMountOwned"}));
      EXPECT_EQ("1", call(child, {"getMountTrackRotation"}));
      // The area is current: the child's box sits around the mount.
      EXPECT_EQ("5.000000 10.000000 15.000000 20.000000", call(child, {"getArea"}));
      call(child, {"dismount"});
      child->deleteObject();
   }

   k2dSceneObject* child = addObject();
   const struct
   {
      std::vector<const char*> args;
      // RootGroup exists but is not a scene object, and gets the same text as a name that finds
      // nothing.
      const char* warning;
   } refusals[] = {
      {{"mount", "MountParent", "2"}, "k2dSceneObject::mount() - Invalid number of parameters!"},
      {{"mount", "MountParent", "1 2 3"}, "k2dSceneObject::mount() - Invalid number of parameters!"},
      {{"mount", "Nobody"}, "k2dSceneObject::mount() - Couldn't find/Invalid object 'Nobody'."},
      {{"mount", "RootGroup"}, "k2dSceneObject::mount() - Couldn't find/Invalid object 'RootGroup'."},
   };
   for (const auto& row : refusals)
   {
      // The returned value and the printed line are both wanted from a single call, so the console
      // is captured here instead of using linesOf.
      ConsoleCapture capture;
      EXPECT_EQ("-1", call(child, row.args)) << row.warning;
      EXPECT_TRUE(hasLine(capture, row.warning)) << row.warning;
      EXPECT_EQ("0", call(child, {"getIsMounted"}));
   }
   // A parent outside every scene: the mount operation refuses.
   k2dSceneObject* loose = makeRegistered<k2dSceneObject>("LooseParent");
   // The failure value is the same -1 as for bad arguments.
   EXPECT_EQ("-1", call(child, {"mount", "LooseParent"}));
   loose->deleteObject();

   // Mount settings read 0 and are ignored while unmounted.
   call(child, {"setMountForce", "5"});
   call(child, {"setMountOwned", "1"});
   // The calls above are dropped, not saved up for a later mount.
   EXPECT_EQ("0", call(child, {"getMountForce"}));
   EXPECT_EQ("0", call(child, {"getMountOwned"}));

   // A link point made by an offset mount keeps one reference of its own:
   // the four mounts above shared it and it outlived them.
   EXPECT_EQ("1 ", call(parent, {"getAllLinkpointIDs"}));
   // At a link point: twice warns and returns the id; unknown ids warn.
   EXPECT_EQ("2", call(parent, {"addLinkPoint", "0.5 0.5"}));
   // Success returns the id of the link point.
   EXPECT_EQ("2", call(child, {"mountToLinkpoint", "MountParent", "2"}));
   ConsoleCapture capture;
   EXPECT_EQ("2", call(child, {"mountToLinkpoint", "MountParent", "2", "7"}));
   EXPECT_EQ(capture.texts(),
             std::vector<std::string>{"k2dSceneObject::mountToLinkpoint() - Already mounted to MountParent at linkpoint 2"});
   // The repeated call carried a force of 7; reading 0 shows that an existing mount keeps its
   // settings.
   EXPECT_EQ("0", call(child, {"getMountForce"}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::mountToLinkpoint() - Couldn't find linkpointID 9 on object "
                                      "MountParent"},
             linesOf(child, {"mountToLinkpoint", "MountParent", "9"}));
   // The failed mount to point 9 did not loosen the child: settings are taken only while mounted,
   // and these are.
   call(child, {"setMountForce", "5"});
   call(child, {"setMountInheritAttributes", "0"});
   EXPECT_EQ("5", call(child, {"getMountForce"}));
   EXPECT_EQ("0", call(child, {"getMountInheritAttributes"}));

   call(parent, {"setMountRotation", "90"});
   EXPECT_EQ("90", call(parent, {"getMountRotation"}));
   call(parent, {"setAutoMountRotation", "15"});
   EXPECT_EQ("15", call(parent, {"getAutoMountRotation"}));
   // Giving a speed also switches the automatic turning on.
   EXPECT_TRUE(parent->mAutoMountRotationActive);
}

TEST_F(K2DSceneObjectMountMethodsTest, MountMethodsLeaveTheAreasCurrent)
{
   // Each call leaves the object's (and for mounts the parent's) area as a
   // refresh would make it, although the size changed without one before.
   const std::vector<std::vector<const char*>> calls = {
      {"setMountRotation", "45"},
      {"mount", "RefreshParent", "1 1"},
      {"mountToLinkpoint", "RefreshParent", "1"},
   };
   for (const auto& c : calls)
   {
      // Both objects are made again for each call, since the sizes changed below would otherwise
      // carry over.
      k2dSceneObject* parent = addBox(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f), "RefreshParent");
      // Gives mountToLinkpoint its point 1, the first id handed out on a new object.
      call(parent, {"addLinkPoint", "1 1"});
      k2dSceneObject* child = addBox(k2dVector(40.0f, 40.0f), k2dVector(10.0f, 10.0f));
      // The object the method is called on.
      k2dSceneObject* moved = c[0] == std::string("setMountRotation") ? parent : child;
      for (k2dSceneObject* o : {parent, child})
         call(o, {"setSizeY", "30"});
      // Confirms that the area is out of date at this point; without this the checks below could
      // pass with no refresh at all.
      EXPECT_EQ("-5.000000 -5.000000 5.000000 5.000000", call(parent, {"getArea"}));
      call(moved, c);
      for (k2dSceneObject* o : {parent, child})
      {
         // Turning the parent's mount does not involve the child, whose area may still be old.
         if (o != moved && c[0] == std::string("setMountRotation"))
            continue;
         // The area is read first and refreshed afterwards. If the refresh changes nothing, the
         // call had already left it current.
         const std::string after = call(o, {"getArea"});
         o->updateSpatialConfig(true);
         EXPECT_EQ(call(o, {"getArea"}), after) << c[0];
      }
      // The new height of 30 gives -15 to 15, while the width stays at 10.
      EXPECT_EQ("-5.000000 -15.000000 5.000000 15.000000", call(parent, {"getArea"})) << c[0];
      child->deleteObject();
      // The name is used again in the next round, so this parent has to be gone by then.
      parent->deleteObject();
   }
}

TEST_F(K2DSceneObjectMountMethodsTest, LinkPointsAndIdLists)
{
   k2dSceneObject* parent = addBox(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f), "LinkParent");
   // Asking again for the same offset returns the existing point 1. With no offset the method
   // makes another point, 2.
   EXPECT_EQ("1", call(parent, {"addLinkPoint", "0.5 0.5"}));
   EXPECT_EQ("1", call(parent, {"addLinkPoint", "0.5", "0.5"}));
   EXPECT_EQ("2", call(parent, {"addLinkPoint"}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::addLinkPoint() - Invalid number of parameters!"},
             linesOf(parent, {"addLinkPoint", "1 2 3"}));
   // Called a second time for its return value. Neither refused call uses up an id, as the next
   // point is 3.
   EXPECT_EQ("-1", call(parent, {"addLinkPoint", "1 2 3"}));
   EXPECT_EQ("3", call(parent, {"addLinkPoint", "-1 1"}));
   EXPECT_EQ("1 2 3 ", call(parent, {"getAllLinkpointIDs"}));
   EXPECT_EQ("3", call(parent, {"getLinkCount"}));
   // Offsets are in half sizes: 0.5 of 5 is 2.5.
   EXPECT_EQ("2.500000 2.500000", call(parent, {"getLinkPoint", "1"}));
   // An unknown id reads as the origin, the same text a point at the centre would give here, so
   // callers cannot tell the two apart by it.
   EXPECT_EQ("0.000000 0.000000", call(parent, {"getLinkPoint", "9"}));

   call(parent, {"setLinkPoint", "2", "1 0"});
   EXPECT_EQ("5.000000 0.000000", call(parent, {"getLinkPoint", "2"}));
   call(parent, {"setLinkPoint", "2", "0", "1"});
   EXPECT_EQ("0.000000 5.000000", call(parent, {"getLinkPoint", "2"}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setLinkPoint() - Invalid number of parameters!"},
             linesOf(parent, {"setLinkPoint", "2", "1 0", "1"}));
   // The refused form leaves the point where the last good call put it.
   EXPECT_EQ("0.000000 5.000000", call(parent, {"getLinkPoint", "2"}));

   // Children in the order they were told of, and per link point.
   k2dSceneObject* a = addObject();
   k2dSceneObject* b = addObject();
   k2dSceneObject* c = addObject();
   // Mounted to points 3, 1 and 3 in that order, so a list sorted by link point would differ from
   // one in mounting order.
   call(a, {"mountToLinkpoint", "LinkParent", "3"});
   call(b, {"mountToLinkpoint", "LinkParent", "1"});
   call(c, {"mountToLinkpoint", "LinkParent", "3"});
   EXPECT_EQ(idOf(a) + " " + idOf(b) + " " + idOf(c) + " ", call(parent, {"getAllMountedChildren"}));
   EXPECT_EQ(idOf(a) + " " + idOf(c) + " ", call(parent, {"getChildrenOfLinkpoint", "3"}));
   EXPECT_EQ("", call(parent, {"getChildrenOfLinkpoint", "2"}));

   call(parent, {"removeAllLinkPoints"});
   EXPECT_EQ("", call(parent, {"getAllLinkpointIDs"}));
   // Removing the link points also releases the children mounted to them.
   EXPECT_EQ("", call(parent, {"getAllMountedChildren"}));
}

TEST_F(K2DSceneObjectMountMethodsTest, ChildListsStopBeforeTheBufferEnds)
{
   k2dSceneObject* parent = addBox(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f), "BusyParent");
   std::string expected;
   bool full = false;
   // Ids have no fixed length, so the expected text is built alongside. With three-digit ids and a
   // space, 1200 children already need 4800 characters.
   for (int i = 0; i < 1200; ++i)
   {
      k2dSceneObject* child = addObject();
      // Every child shares the one link point at the centre.
      ASSERT_EQ("1", call(child, {"mount", "BusyParent"}));
      const std::string id = idOf(child) + " ";
      // After the first id that does not fit nothing more is added, even if a shorter one would
      // fit, because the list must be an unbroken run from the start. 4095 characters leave room
      // for the terminator in a buffer of 4096.
      if (!full && expected.size() + id.size() <= 4095)
         expected += id;
      else
         full = true;
   }
   // If the ids all fitted, the overflow below would not be tested.
   ASSERT_TRUE(full);
   ConsoleCapture capture;
   const std::string list = call(parent, {"getAllMountedChildren"});
   EXPECT_EQ(expected, list);
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::getAllMountedChildren() - Too many children to return to scripts!"));
   EXPECT_LE(list.size(), 4095u);
}

TEST_F(K2DSceneObjectMountMethodsTest, BlendingAndDebugBits)
{
   k2dSceneObject* o = addObject();
   EXPECT_EQ("1 SRC_ALPHA ONE_MINUS_SRC_ALPHA", call(o, {"getBlending"}));
   // A bad factor does not stop the call: the valid source factor is still set and only the bad
   // one falls back.
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setBlending() - Invalid dstBlendFactor 'BOGUS', defaulting to "
                                      "ONE_MINUS_SRC_ALPHA!"},
             linesOf(o, {"setBlending", "1", "ONE", "BOGUS"}));
   EXPECT_EQ("1 ONE ONE_MINUS_SRC_ALPHA", call(o, {"getBlending"}));
   // The destination is not given here and takes its default without a message.
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setBlending() - Invalid srcBlendFactor 'nope', defaulting to "
                                      "SRC_ALPHA!"},
             linesOf(o, {"setBlending", "0", "nope"}));
   EXPECT_EQ("0 SRC_ALPHA ONE_MINUS_SRC_ALPHA", call(o, {"getBlending"}));
   call(o, {"setBlending", "1", "one", "zero"});
   EXPECT_EQ("1 ONE ZERO", call(o, {"getBlending"}));
   // The status alone also puts both factors back to their defaults; ONE and ZERO from the call
   // before are lost.
   call(o, {"setBlending", "1"});
   EXPECT_EQ("1 SRC_ALPHA ONE_MINUS_SRC_ALPHA", call(o, {"getBlending"}));

   // The single setter, unlike setBlending, neither warns nor falls back: it stores -1, which
   // reads back as an empty name.
   EXPECT_TRUE(linesOf(o, {"setSrcBlendFactor", "nope"}).empty());
   EXPECT_EQ("", call(o, {"getSrcBlendFactor"}));
   EXPECT_EQ(-1, o->mSrcBlendFactor);
   call(o, {"setDstBlendFactor", "ONE"});
   EXPECT_EQ("ONE", call(o, {"getDstBlendFactor"}));
   call(o, {"setBlendingStatus", "0"});
   EXPECT_EQ("0", call(o, {"getBlendingStatus"}));

   // Both spellings share one behaviour, and the warnings below name setBlendColour whichever was
   // called.
   for (const char* method : {"setBlendColour", "setBlendColor"})
   {
      for (const std::vector<const char*>& form : std::vector<std::vector<const char*>>{
              {"1 0 0"}, {"1", "0", "0"}, {"1 0 0 1"}, {"1", "0", "0", "1"}})
      {
         // Starts from a colour that differs in all four parts. The three-number forms then have
         // to set alpha to 1 and not keep 0.5.
         call(o, {"setBlendColour", "0 1 1 0.5"});
         std::vector<const char*> args = form;
         args.insert(args.begin(), method);
         EXPECT_TRUE(linesOf(o, args).empty()) << method;
         EXPECT_EQ("1.000000 0.000000 0.000000 1.000000", call(o, {"getBlendColour"})) << method << form.size();
      }
      // Two numbers, joined or separate, are too few and five are too many; the colour set last
      // stays in place.
      for (const std::vector<const char*>& bad :
           std::vector<std::vector<const char*>>{{"1", "0"}, {"1 0"}, {"1 0 0 0 0"}})
      {
         std::vector<const char*> args = bad;
         args.insert(args.begin(), method);
         EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setBlendColour() - Invalid Number of parameters!"},
                   linesOf(o, args))
            << method;
         EXPECT_EQ("1.000000 0.000000 0.000000 1.000000", call(o, {"getBlendColor"})) << method;
      }
   }
   call(o, {"setBlendAlpha", "0.25"});
   EXPECT_EQ("0.25", call(o, {"getBlendAlpha"}));

   // Bits 0 and 1 make a mask of 3; the unknown 9 is skipped and the others still count.
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setDebugOn() - Invalid debug mode specified (9); skipped!"},
             linesOf(o, {"setDebugOn", "0 1 9"}));
   EXPECT_EQ(3u, o->mDebugMask);
   // Nine entries are too many even though one repeats, and the whole call is refused, not just
   // the surplus.
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setDebugOn() - Invalid number of parameters!"},
             linesOf(o, {"setDebugOn", "0 1 2 3 4 5 6 7 0"}));
   EXPECT_EQ(3u, o->mDebugMask);
   call(o, {"setDebugOn", "5", "7"});
   // Bits 5 and 7 are 0x20 and 0x80; added to the 3 already there they give 0xA3, so setDebugOn
   // never clears a bit.
   EXPECT_EQ(0xA3u, o->mDebugMask);
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setDebugOff() - Invalid number of parameters!"},
             linesOf(o, {"setDebugOff", ""}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setDebugOff() - Invalid debug mode specified (-1); skipped!"},
             linesOf(o, {"setDebugOff", "0 5 -1"}));
   // Clearing bits 0 and 5 takes 0x21 from 0xA3 and leaves 0x82, again skipping only the invalid
   // entry.
   EXPECT_EQ(0x82u, o->mDebugMask);
}

TEST_F(K2DSceneObjectMountMethodsTest, ClonesCopiesConfigurationAndBehaviours)
{
   k2dSceneObject* o = addBox(k2dVector(3.0f, 4.0f), k2dVector(6.0f, 2.0f), "CloneSource");
   // A field added at run time, which tells the two clone modes apart below.
   o->setDataField(StringTable->insert("custom"), nullptr, "yes");
   call(o, {"setLayer", "5"});
   // Colours travel as bytes in object streams: k/255 survives a copy.
   call(o, {"setBlendColour", "0.2 0.4 0.6"});

   const std::vector<const char*> getters = {"getPosition", "getSize", "getLayer", "getBlendColour", "getMass"};
   // Joins the readings with a bar so that a shift between neighbouring values cannot go
   // unnoticed.
   auto readAll = [&](SimObject* object) {
      std::string all;
      for (const char* getter : getters)
         all += call(object, {getter}) + "|";
      return all;
   };

   for (const char* copyFields : {"0", "1"})
   {
      // clone returns the new object's id as text, or 0 if it could not make one.
      const S32 id = dAtoi(call(o, {"clone", copyFields}).c_str());
      k2dSceneObject* made = dynamic_cast<k2dSceneObject*>(Sim::findObject(id));
      ASSERT_NE(made, nullptr);
      // The clone must land in the source's scene; the inner test avoids following a null scene.
      EXPECT_EQ(mScene.getObject(), made->getSceneGraph() ? made->getSceneGraph()->getSceneObject() : nullptr);
      EXPECT_EQ(readAll(o), readAll(made));
      // Only a clone asked to copy fields carries the custom one; without it the field reads as
      // empty.
      EXPECT_STREQ(copyFields[0] == '1' ? "yes" : "", made->getDataField(StringTable->insert("custom"), nullptr));
      made->deleteObject();
   }

   k2dSceneObject* loose = makeRegistered<k2dSceneObject>();
   // An object outside a scene cannot be cloned.
   EXPECT_EQ("0", call(loose, {"clone"}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::copy() - Couldn't find/Invalid object 'Nobody'."},
             linesOf(o, {"copy", "Nobody"}));
   k2dSceneObject* target = addObject();
   EXPECT_EQ("1", call(target, {"copy", "CloneSource"}));
   EXPECT_EQ(readAll(o), readAll(target));

   // Behaviours come with cloneWithBehaviors, enabled unless asked not to.
   Con::evaluate("new BehaviorTemplate(MethodsMover) { friendlyName = \"Mover\"; };"
                 "CloneSource.addBehavior(MethodsMover.createInstance());");
   // The behaviour is found by its template's name in any case; a template the object does not
   // have gives 0.
   EXPECT_NE("0", call(o, {"behavior", "methodsmover"}));
   EXPECT_EQ("0", call(o, {"behavior", "Nothing"}));
   for (const char* disable : {"0", "1"})
   {
      // The source is disabled, so an enabled clone shows that the state is set by the argument
      // and not copied along.
      o->setEnabled(false);
      const S32 id = dAtoi(call(o, {"cloneWithBehaviors", disable}).c_str());
      k2dSceneObject* made = dynamic_cast<k2dSceneObject*>(Sim::findObject(id));
      ASSERT_NE(made, nullptr);
      EXPECT_NE("0", call(made, {"behavior", "MethodsMover"}));
      EXPECT_EQ(disable[0] == '0', made->isEnabled()) << disable;
      made->deleteObject();
   }
   o->setEnabled(true);

   // Configuration datablocks by name; "none" in any case removes one.
   Con::evaluate("datablock k2dSceneObjectDatablock(MethodsConfig) { Layer = 3; };");
   call(target, {"setConfigDatablock", "MethodsConfig"});
   // Layer 5 came with the copy from CloneSource; the datablock replaces it with 3.
   EXPECT_EQ("3", call(target, {"getLayer"}));
   EXPECT_EQ("MethodsConfig", call(target, {"getConfigDatablock"}));
   call(target, {"setConfigDatablock", "nOnE"});
   EXPECT_EQ("", call(target, {"getConfigDatablock"}));
   // Set again so that the call without an argument has something to remove.
   call(target, {"setConfigDatablock", "MethodsConfig"});
   call(target, {"setConfigDatablock"});
   EXPECT_EQ("", call(target, {"getConfigDatablock"}));

   // The default configuration is named silently, and only by a datablock.
   ConsoleCapture capture;
   Con::evaluate("setDefaultSceneObjectDatablock(new ScriptObject());");
   EXPECT_TRUE(capture.texts().empty());
   // An object that is not a datablock is ignored without a message.
   EXPECT_EQ(nullptr, k2dSceneObject::mDefaultConfig.getObject());
   Con::evaluate("setDefaultSceneObjectDatablock(MethodsConfig);");
   EXPECT_STREQ("MethodsConfig", k2dSceneObject::mDefaultConfig->getName());
   // The default is static and would otherwise reach the objects of later tests.
   k2dSceneObject::mDefaultConfig = nullptr;
   loose->deleteObject();
}

TEST_F(K2DSceneObjectMountMethodsTest, AttachGuiNamesWhatIsMissing)
{
   k2dSceneObject* o = addObject();
   Con::evaluate("new GuiControl(MethodsControl);");
   // Both names are unknown but only the control is reported, as it is looked up first.
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::attachGui() - Couldn't find GuiControl NoControl!"},
             linesOf(o, {"attachGui", "NoControl", "NoWindow"}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::attachGui() - Couldn't find k2dSceneWindow NoWindow!"},
             linesOf(o, {"attachGui", "MethodsControl", "NoWindow"}));
   // A missing window must not leave the control half attached.
   EXPECT_TRUE(o->mAttachedGui.isNull());

   // A control held elsewhere moves into the window; detaching lets both go.
   Con::evaluate("new GuiControl(MethodsHolder); MethodsHolder.add(MethodsControl);"
                 "new k2dSceneWindow(MethodsWindow);");
   GuiControl* control = dynamic_cast<GuiControl*>(Sim::findObject("MethodsControl"));
   SimObject* window = Sim::findObject("MethodsWindow");
   ASSERT_NE(control, nullptr);
   ASSERT_NE(window, nullptr);
   // The last argument asks for the control to be sized with the object, as
   // mAttachedGuiSizeControl shows.
   EXPECT_TRUE(linesOf(o, {"attachGui", "MethodsControl", "MethodsWindow", "1"}).empty());
   // The control had been added to MethodsHolder; attaching takes it out of there.
   EXPECT_EQ(window, control->getParent());
   EXPECT_EQ(control, o->mAttachedGui.getObject());
   EXPECT_EQ(window, o->mAttachedGuiWindow.getObject());
   EXPECT_TRUE(o->mAttachedGuiSizeControl);
   call(o, {"detachGui"});
   EXPECT_TRUE(o->mAttachedGui.isNull());
   EXPECT_TRUE(o->mAttachedGuiWindow.isNull());
   Con::evaluate("MethodsWindow.delete(); MethodsHolder.delete();");
}

class K2DSceneObjectCopyFileMethodsTest : public K2DSceneObjectMethodsFixture
{
protected:
   TempDir mDir;
   // True only if this fixture made the resource manager, so that TearDown never destroys one it
   // found in place.
   bool mOwnsResources = false;

   void SetUp() override
   {
      K2DSceneObjectMethodsFixture::SetUp();
      if (!ResourceManager)
      {
         ResManager::create();
         mOwnsResources = true;
      }
      // Set for a manager that was already there too, because saving is allowed only below this
      // path.
      ResourceManager->setWriteablePath(mDir.path.c_str());
   }
   void TearDown() override
   {
      // The objects go first, while the resource manager still exists. The temporary directory is
      // a member and outlasts both.
      K2DSceneObjectMethodsFixture::TearDown();
      if (mOwnsResources)
         ResManager::destroy();
   }
};

TEST_F(K2DSceneObjectCopyFileMethodsTest, SaveThenLoadGivesEqualGettersAndStaysInTheWriteablePath)
{
   k2dSceneObject* source = addBox(k2dVector(1.0f, 2.0f), k2dVector(4.0f, 8.0f));
   // Rotation and velocity are given values a new object does not have, so equal readings can only
   // come from the file.
   call(source, {"setRotation", "30"});
   call(source, {"setLinearVelocity", "3 4"});
   const std::string file = mDir.file("object.copy");
   EXPECT_EQ("1", call(source, {"saveCopy", file.c_str()}));
   k2dSceneObject* target = addObject();
   EXPECT_EQ("1", call(target, {"loadCopy", file.c_str()}));
   for (const char* getter : {"getPosition", "getSize", "getRotation", "getLinearVelocity", "getMass"})
      EXPECT_EQ(call(source, {getter}), call(target, {getter})) << getter;

   // The text begins with the writeable path but the .. leads out of it, so comparing the start of
   // the path alone would let it through.
   const std::string outside = mDir.path + "/../outside.copy";
   ConsoleCapture capture;
   EXPECT_EQ("0", call(source, {"saveCopy", outside.c_str()}));
   // The returned 0 is not enough; no file may have been made either.
   EXPECT_FALSE(std::ifstream(outside).good());
}
} // namespace

namespace
{
// Holds the table of refused calls apart from the other mount tests, on the same fixture.
class K2DSceneObjectRefusedFormsTest : public K2DSceneObjectMethodsFixture
{
};

TEST_F(K2DSceneObjectRefusedFormsTest, EachRefusedFormPrintsItsTextAndChangesNothing)
{
   const struct
   {
      // The method name and its arguments; each row must print exactly one line. The long mount
      // row has six options after its offset, one more than the form allows, and the polygon row
      // gives 3 numbers where 2 vertices need 4.
      std::vector<const char*> args;
      const char* warning;
   } rows[] = {
      {{"setCollisionPolyScale", "1 1", "1"}, "k2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!"},
      {{"setCollisionPolyScale", ""}, "k2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!"},
      {{"setCollisionAgainst", "Nobody", "1"}, "k2dSceneObject::setCollisionAgainst() - Couldn't find/Invalid object 'Nobody'."},
      {{"setCollisionPolyCustom", "2", "1 2 3"}, "k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '3'; expected '4'!"},
      {{"setPositionTarget", "1 2 3"}, "k2dSceneObject::setPositionTarget() - Invalid number of parameters!"},
      {{"moveTo", "1", "5"}, "k2dSceneObject::moveTo() - Invalid number of parameters!"},
      {{"setImpulseForce", "1"}, "k2dSceneObject::setImpulseForce() - Invalid number of parameters!"},
      {{"setConstantForce", "1 2", "1", "0"}, "k2dSceneObject::setConstantForce() - Invalid number of parameters!"},
      {{"setLinearVelocity", "1 2", "3"}, "k2dSceneObject::setLinearVelocity - Invalid number of parameters!"},
      {{"setForwardSpeed", "-1"}, "k2dSceneObject::setForwardSpeed() - Negative speed is not allowed!"},
      {{"mount", "RefusalParent", "1"}, "k2dSceneObject::mount() - Invalid number of parameters!"},
      {{"mount", "RefusalParent", "1 2", "0", "1", "1", "1", "1", "1"}, "k2dSceneObject::mount() - Invalid number of parameters!"},
      {{"mountToLinkpoint", "RefusalParent", "5"}, "k2dSceneObject::mountToLinkpoint() - Couldn't find linkpointID 5 on object RefusalParent"},
      {{"addLinkPoint", "1 2", "3"}, "k2dSceneObject::addLinkPoint() - Invalid number of parameters!"},
      {{"addLinkPoint", "1"}, "k2dSceneObject::addLinkPoint() - Invalid number of parameters!"},
      {{"setLinkPoint", "1", "1"}, "k2dSceneObject::setLinkPoint() - Invalid number of parameters!"},
      {{"setBlendColour", "1", "0"}, "k2dSceneObject::setBlendColour() - Invalid Number of parameters!"},
      {{"setBlendColor", "1 0 0 1 1"}, "k2dSceneObject::setBlendColour() - Invalid Number of parameters!"},
      {{"setDebugOn", ""}, "k2dSceneObject::setDebugOn() - Invalid number of parameters!"},
      {{"copy", "Nobody"}, "k2dSceneObject::copy() - Couldn't find/Invalid object 'Nobody'."},
      {{"attachGui", "Nobody", "Nowhere"}, "k2dSceneObject::attachGui() - Couldn't find GuiControl Nobody!"},
   };
   // Shared by the rows that mount. It has no link points of its own, which is why point 5 is not
   // found.
   addBox(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f), "RefusalParent");
   for (const auto& row : rows)
   {
      k2dSceneObject* o = addBox(k2dVector(1.0f, 2.0f), k2dVector(4.0f, 6.0f));
      // Gives the object a link point 1, so the setLinkPoint row is refused for its single number
      // and not for an unknown id.
      call(o, {"addLinkPoint", "0.5 0.5"});
      // Taken after the link point is added, so that the comparison covers only what the refused
      // call does.
      const std::string before = k2dMethodsSnapshot(o);
      EXPECT_EQ(std::vector<std::string>{row.warning}, linesOf(o, row.args)) << row.args[0];
      EXPECT_EQ(before, k2dMethodsSnapshot(o)) << row.args[0];
      o->deleteObject();
   }
}
} // namespace
