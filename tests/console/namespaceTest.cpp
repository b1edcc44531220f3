/*
 * Checks how console namespaces resolve functions when packages are layered over them, when
 * classes are linked to parents and when script functions are redefined. Native callbacks that
 * return distinct texts show which definition a look-up reached. For script functions, replaced
 * code block hooks count references and stand in for the interpreter. Namespaces are global and
 * outlive a test, so the tests use names of their own and take back active packages and the script
 * entries they add.
 */
#include "consoleTestUtil.h"

#include "core/stringTable.h"

namespace
{
StringTableEntry ste(const char* s)
{
   return StringTable->insert(s);
}

const char* plainCb(SimObject*, S32, const char**) { return "plain"; }
const char* pkgACb(SimObject*, S32, const char**) { return "A"; }
const char* pkgBCb(SimObject*, S32, const char**) { return "B"; }
const char* classPlainCb(SimObject*, S32, const char**) { return "classPlain"; }
const char* classACb(SimObject*, S32, const char**) { return "classA"; }

// The function name fills slot 0 of the argument array, so a call without arguments has a count of
// 1.
const char* callGlobal(const char* name)
{
   const char* argv[] = {name};
   return Con::execute(1, argv);
}

/// Two packages over a global function and a class method, removed again
/// when the test ends.
class PackageFixture : public ::testing::Test
{
protected:
   StringTableEntry fn = ste("kvPkgFn");
   StringTableEntry method = ste("kvPkgMethod");
   StringTableEntry pkgA = ste("kvPkgA");
   StringTableEntry pkgB = ste("kvPkgB");
   Namespace* global = Namespace::global();
   Namespace* cls = Namespace::find(ste("KvPkgClass"));

   // Package versions are added to a namespace found by its name together with the package name.
   // They stay out of sight until the package is activated.
   void SetUp() override
   {
      global->addCommand(fn, plainCb, "", 1, 1);
      Namespace::find(nullptr, pkgA)->addCommand(fn, pkgACb, "", 1, 1);
      Namespace::find(nullptr, pkgB)->addCommand(fn, pkgBCb, "", 1, 1);
      cls->addCommand(method, classPlainCb, "", 0, 0);
      Namespace::find(cls->mName, pkgA)->addCommand(method, classACb, "", 0, 0);
   }
   // Also runs after tests that have already deactivated both packages, so deactivating an
   // inactive package has to be harmless.
   void TearDown() override
   {
      Namespace::deactivatePackage(pkgA);
      Namespace::deactivatePackage(pkgB);
   }
};
}

TEST_F(PackageFixture, LaterPackagesLayerOverEarlierOnesAndDeactivationPopsThemAll)
{
   EXPECT_TRUE(Namespace::isPackage(pkgA));
   EXPECT_FALSE(Namespace::isPackage(ste("kvNotAPackage")));
   EXPECT_STREQ("plain", callGlobal(fn));

   Namespace::activatePackage(pkgA);
   EXPECT_STREQ("A", callGlobal(fn));
   // Class methods are called through the callback of the entry found, since no object is needed
   // to see which version won.
   EXPECT_STREQ("classA", cls->lookup(method)->cb.mStringCallbackFunc(nullptr, 0, nullptr));

   Namespace::activatePackage(pkgB);
   // B over A over the plain namespace, each reachable through the parents.
   EXPECT_STREQ("B", callGlobal(fn));
   // Activation exchanges the entries and not the front object: the global namespace keeps its
   // address and now holds B's entries, the object of package B holds A's, and the object of
   // package A holds the plain ones. Pointers to the global namespace therefore stay usable.
   ASSERT_NE(global->mParent, nullptr);
   EXPECT_EQ(global->mParent->mPackage, pkgB);
   EXPECT_EQ(global->mParent->lookup(fn)->cb.mStringCallbackFunc, pkgACb);
   EXPECT_EQ(global->mParent->mParent->lookup(fn)->cb.mStringCallbackFunc, plainCb);
   // The entries have moved between namespaces, so their back pointers must have been updated to
   // the one that holds them now.
   for (Namespace::Entry* e = global->mEntryList; e; e = e->mNext)
      EXPECT_EQ(e->mNamespace, global);

   // Re-activating an active package changes nothing.
   Namespace* parentBefore = global->mParent;
   U32 activeBefore = Namespace::mNumActivePackages;
   Namespace::activatePackage(pkgA);
   EXPECT_EQ(parentBefore, global->mParent);
   EXPECT_EQ(activeBefore, Namespace::mNumActivePackages);

   // Deactivating A pops B too.
   Namespace::deactivatePackage(pkgA);
   EXPECT_STREQ("plain", callGlobal(fn));
   EXPECT_FALSE(Namespace::isPackageActive(pkgB));
   EXPECT_EQ(nullptr, global->mParent);
   EXPECT_STREQ("classPlain", cls->lookup(method)->cb.mStringCallbackFunc(nullptr, 0, nullptr));
   // Being known as a package does not depend on being active.
   EXPECT_TRUE(Namespace::isPackage(pkgB));
}

TEST_F(PackageFixture, DeclarationsBracketedByUnlinkGoIntoThePlainNamespace)
{
   Namespace::activatePackage(pkgA);
   Namespace::activatePackage(pkgB);
   // Takes all layers off but remembers them, so that relinkPackages can put both back in their
   // order.
   Namespace::unlinkPackages();
   EXPECT_EQ(0u, Namespace::mNumActivePackages);
   // With the layers off, the global namespace holds its plain entries again. Done while they were
   // on, this would change the entry of the topmost package.
   global->addCommand(fn, classPlainCb, "", 1, 1);   // redefines the plain one
   Namespace::relinkPackages();
   EXPECT_EQ(2u, Namespace::mNumActivePackages);
   EXPECT_STREQ("B", callGlobal(fn));
   Namespace::deactivatePackage(pkgA);
   // The new definition was hidden under the packages and appears once they are gone.
   EXPECT_STREQ("classPlain", callGlobal(fn));
   global->addCommand(fn, plainCb, "", 1, 1);
}

TEST(Namespace, The513thPackageActivationIsRefused)
{
   ConsoleCapture capture;
   char name[32];
   // Every round needs a new name, because activating an active package again would not count. The
   // total of 512 also relies on no package being active at the start.
   for (U32 i = 0; i < 512; i++)
   {
      dSprintf(name, sizeof(name), "kvLimitPkg%u", i);
      Namespace::activatePackage(ste(name));
   }
   EXPECT_EQ(512u, Namespace::mNumActivePackages);
   EXPECT_TRUE(capture.lines.empty());
   Namespace::activatePackage(ste("kvLimitPkgOneTooMany"));
   EXPECT_EQ(512u, Namespace::mNumActivePackages);
   EXPECT_FALSE(Namespace::isPackageActive(ste("kvLimitPkgOneTooMany")));
   EXPECT_EQ(capture.texts(),
             std::vector<std::string>{"ActivatePackage(kvLimitPkgOneTooMany) failed - Max package limit reached: 512"});
   // Deactivating the earliest package takes off everything activated after it, so this one call
   // clears all 512.
   Namespace::deactivatePackage(ste("kvLimitPkg0"));
   EXPECT_EQ(0u, Namespace::mNumActivePackages);
}

TEST(Namespace, EmptyNamespacesShareTheirParentsTableUntilTheyGetEntries)
{
   Namespace* parent = Namespace::find(ste("KvTableParent"));
   Namespace* child = Namespace::find(ste("KvTableChild"));
   parent->addCommand(ste("kvTableFn"), plainCb, "", 0, 0);
   ASSERT_TRUE(child->classLinkTo(parent));

   // The look-ups also bring the tables up to date, so they have to come before the comparison of
   // the table pointers.
   EXPECT_EQ(parent->lookupLocal(ste("kvTableFn")), child->lookup(ste("kvTableFn")));
   EXPECT_EQ(parent->mHashTable, child->mHashTable);

   // Its first own entry forces the child to have a separate table; otherwise the entry would turn
   // up in the parent as well.
   child->addCommand(ste("kvTableOwn"), pkgACb, "", 0, 0);
   EXPECT_NE(nullptr, child->lookup(ste("kvTableOwn")));
   EXPECT_EQ(nullptr, parent->lookup(ste("kvTableOwn")));
   // Both tables are current only now: a stale table's address may be
   // handed out again to the rebuilt one.
   EXPECT_NE(parent->mHashTable, child->mHashTable);
   // The child's own table must still contain what it inherits.
   EXPECT_NE(nullptr, child->lookup(ste("kvTableFn")));

   // A namespace made after the last change never built a table: it must
   // build one rather than read a table it does not have.
   Namespace* fresh = Namespace::find(ste("KvNeverBuilt"));
   EXPECT_EQ(nullptr, fresh->lookup(ste("kvTableFn")));
}

TEST(Namespace, ClassLinksRefuseASecondParentAndCountLinks)
{
   Namespace* a = Namespace::find(ste("KvLinkA"));
   Namespace* b = Namespace::find(ste("KvLinkB"));
   Namespace* c = Namespace::find(ste("KvLinkC"));
   ConsoleCapture capture;

   EXPECT_TRUE(c->classLinkTo(a));
   // A namespace has one parent, so a different one is refused while the link to KvLinkA exists
   // and the count is left alone.
   EXPECT_FALSE(c->classLinkTo(b));
   EXPECT_EQ(a, c->mParent);
   EXPECT_TRUE(c->classLinkTo(a));
   // Linking again to the same parent only raises the count. Each link needs its own unlink: the
   // first one below lowers 2 to 1 and keeps the parent, the second clears it.
   EXPECT_EQ(2u, c->mRefCountToParent);

   // Naming a namespace that is not the parent is an error and must not use up one of the counted
   // links.
   EXPECT_FALSE(c->unlinkClass(b));
   EXPECT_TRUE(c->unlinkClass(a));
   EXPECT_EQ(a, c->mParent);
   EXPECT_TRUE(c->unlinkClass(a));
   EXPECT_EQ(nullptr, c->mParent);

   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{"Error: cannot change namespace parent linkage of KvLinkC from KvLinkA to KvLinkB.",
                                       "Namespace::unlinkClass - cannot unlink namespace parent linkage for KvLinkC "
                                       "for KvLinkA."}));
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[0].level);
}

TEST(Namespace, ClassLinksThatWouldCloseALoopAreRefused)
{
   // A -> B -> C, as native classes and script classes are linked.
   Namespace* a = Namespace::find(ste("KvLoopA"));
   Namespace* b = Namespace::find(ste("KvLoopB"));
   Namespace* c = Namespace::find(ste("KvLoopC"));
   ASSERT_TRUE(a->classLinkTo(b));
   ASSERT_TRUE(b->classLinkTo(c));
   c->addCommand(ste("kvLoopFn"), plainCb, "", 0, 0);
   ConsoleCapture capture;

   // Itself, or a namespace whose chain leads back: nothing changes.
   EXPECT_FALSE(c->classLinkTo(c));
   EXPECT_FALSE(c->classLinkTo(a));
   EXPECT_FALSE(c->classLinkTo(b));
   EXPECT_EQ(nullptr, c->mParent);
   EXPECT_EQ(0u, c->mRefCountToParent);
   // The unlink matching a refused link changes nothing either.
   EXPECT_TRUE(c->unlinkClass(a));
   EXPECT_EQ(nullptr, c->mParent);
   EXPECT_EQ(b, a->mParent);
   EXPECT_EQ(c, b->mParent);
   EXPECT_EQ(1u, b->mRefCountToParent);
   EXPECT_NE(nullptr, a->lookup(ste("kvLoopFn")));
   EXPECT_EQ(nullptr, a->lookup(ste("kvLoopMissing")));   // the look-up ends

   // KvLoopC has no parent, so its name is empty in the messages and two spaces stand between
   // "from" and "to".
   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{"Error: cannot change namespace parent linkage of KvLoopC from  to KvLoopC.",
                                       "Error: cannot change namespace parent linkage of KvLoopC from  to KvLoopA.",
                                       "Error: cannot change namespace parent linkage of KvLoopC from  to KvLoopB."}));

   // A package layer of the namespace's own name is no loop: linking goes
   // below it, and linking again to the same parent only counts.
   StringTableEntry pkg = ste("kvLoopPkg");
   Namespace* d = Namespace::find(ste("KvLoopD"));
   Namespace::find(d->mName, pkg)->addCommand(ste("kvLoopPkgFn"), pkgACb, "", 0, 0);
   Namespace::activatePackage(pkg);
   EXPECT_TRUE(d->classLinkTo(a));
   EXPECT_TRUE(d->classLinkTo(a));
   // The direct parent is the package layer, and the linked class comes after it. The count is
   // still kept on KvLoopD itself.
   EXPECT_EQ(a, d->mParent->mParent);
   EXPECT_EQ(2u, d->mRefCountToParent);
   // Found through the whole chain: the package layer, then A, B and at last C.
   EXPECT_NE(nullptr, d->lookup(ste("kvLoopFn")));
   Namespace::deactivatePackage(pkg);
   EXPECT_EQ(a, d->mParent);
   // Still the three refusals from above, so linking below the layer reported nothing.
   EXPECT_EQ(3u, capture.texts().size());
}

TEST(Namespace, ClassLinksGoBelowActivePackageLayers)
{
   Namespace* base = Namespace::find(ste("KvLayerBase"));
   Namespace* cls = Namespace::find(ste("KvLayerClass"));
   StringTableEntry pkg = ste("kvLayerPkg");
   Namespace::find(cls->mName, pkg)->addCommand(ste("kvLayerFn"), pkgACb, "", 0, 0);
   base->addCommand(ste("kvBaseFn"), plainCb, "", 0, 0);

   Namespace::activatePackage(pkg);
   ASSERT_TRUE(cls->classLinkTo(base));
   // The link is added under the package layer, so that removing the layer later leaves the class
   // linked to its base and takes only the package's function away.
   EXPECT_EQ(pkg, cls->mParent->mPackage);
   EXPECT_EQ(base, cls->mParent->mParent);
   EXPECT_NE(nullptr, cls->lookup(ste("kvBaseFn")));
   Namespace::deactivatePackage(pkg);
   EXPECT_EQ(base, cls->mParent);
   EXPECT_EQ(nullptr, cls->lookup(ste("kvLayerFn")));
}

TEST(Namespace, EntryListIsSortedWithoutCaseAndNearestDefinitionWins)
{
   Namespace* parent = Namespace::find(ste("KvListParent"));
   Namespace* child = Namespace::find(ste("KvListChild"));
   child->classLinkTo(parent);
   parent->addCommand(ste("DeltaKv"), plainCb, "", 0, 0);
   parent->addCommand(ste("beta"), plainCb, "", 0, 0);
   child->addCommand(ste("gamma"), pkgACb, "", 0, 0);
   child->addCommand(ste("AlphaKv"), pkgACb, "", 0, 0);
   // Defined in parent and child alike, so it must be listed once and resolve to the child's
   // version.
   child->addCommand(ste("beta"), pkgBCb, "", 0, 0);

   Vector<Namespace::Entry*> list;
   child->getEntryList(&list);
   std::vector<std::string> names;
   for (Namespace::Entry* e : list)
      names.push_back(e->mFunctionName);
   // Five commands give four names. Sorting by character code would put "DeltaKv" before "beta",
   // as capitals come first.
   EXPECT_EQ(names, (std::vector<std::string>{"AlphaKv", "beta", "DeltaKv", "gamma"}));
   EXPECT_EQ(pkgBCb, child->lookup(ste("beta"))->cb.mStringCallbackFunc);
}

//------------------------------------------------------------------ script entries
namespace
{
// Stands in for a code block and holds only the number of references taken on it.
struct FakeBlock
{
   S32 refs = 0;
};

// The result must never be used as a real CodeBlock. It is valid only while hooks are installed
// that cast it back to FakeBlock.
CodeBlock* asBlock(FakeBlock& b)
{
   return reinterpret_cast<CodeBlock*>(&b);
}

struct ExecRecord
{
   U32 argc;
   std::string name;
   S32 setFrame;
   StringTableEntry package;
   Namespace* ns;
};
// Its size also controls the recursion in recordingExec, so it has to be cleared before each
// measured call.
std::vector<ExecRecord> gExecRecords;

void fakeIncRef(CodeBlock* b) { reinterpret_cast<FakeBlock*>(b)->refs++; }
void fakeDecRef(CodeBlock* b) { reinterpret_cast<FakeBlock*>(b)->refs--; }

const char* recordingExec(CodeBlock*, U32, const char* fn, Namespace* ns, U32 argc, const char**, bool,
                          StringTableEntry pkg, S32 setFrame)
{
   // Recorded before the nested call, so the records stand in call order and the size check below
   // can end the recursion: with sizes 1 and 2 it calls itself again, with 3 it stops.
   gExecRecords.push_back({argc, fn, setFrame, pkg, ns});
   if (gExecRecords.size() < 3)
   {
      const char* argv[] = {fn, "again"};
      Con::execute(2, argv);   // recursion: the call count rises
   }
   return "ran";
}

const CodeBlockHooks kRecordingHooks = {fakeIncRef, fakeDecRef, recordingExec, nullptr};
}

TEST(Namespace, ScriptEntriesHoldCodeReferencesAndRunThroughTheInterpreterHook)
{
   // Has to be in place before the first addFunction, which already takes a reference through the
   // hooks.
   ScopedHooks<CodeBlockHooks> hooks(gCodeBlockHooks, kRecordingHooks);
   FakeBlock first, second;
   Namespace* global = Namespace::global();
   StringTableEntry name = ste("kvScriptFn");

   global->addFunction(name, asBlock(first), 7, dStrdup("first usage"));
   Namespace::Entry* entry = global->lookup(name);
   EXPECT_EQ(1, first.refs);
   // Redefining keeps the entry's address, releases the old block and takes a reference on the new
   // one, so pointers to the entry remain valid.
   global->addFunction(name, asBlock(second), 9, nullptr);
   EXPECT_EQ(entry, global->lookup(name));   // one entry, redefined
   EXPECT_EQ(0, first.refs);
   EXPECT_EQ(1, second.refs);

   gExecRecords.clear();
   const char* argv[] = {"kvScriptFn", "x"};
   EXPECT_STREQ("ran", Con::execute(2, argv));
   ASSERT_EQ(3u, gExecRecords.size());
   // Each nested call of the same function gets the next higher frame number, which follows the
   // entry's count of running calls. The count must be back at 0 once all have returned.
   EXPECT_EQ(1, gExecRecords[0].setFrame);
   EXPECT_EQ(2, gExecRecords[1].setFrame);
   EXPECT_EQ(3, gExecRecords[2].setFrame);
   EXPECT_EQ(global, gExecRecords[0].ns);
   EXPECT_EQ(0, entry->mCallCount);

   // A function declared without a body runs nothing.
   global->addFunction(name, asBlock(second), 0, nullptr);
   gExecRecords.clear();
   EXPECT_STREQ("", Con::execute(2, argv));
   EXPECT_TRUE(gExecRecords.empty());
   // Only this test's entry: the fake hooks must not release other tests' code.
   entry->clear();
   EXPECT_EQ(0, second.refs);
}

//------------------------------------------------------------------ packages while running
namespace
{
FakeBlock gRunnerBlock;
// Set by the test before the call, because the hook's fixed parameters leave no way to pass it in.
StringTableEntry gRunnerLocal = nullptr;
std::string gRunnerSeen;

const char* runnerPackageCb(SimObject*, S32, const char**) { return "packaged"; }

// A script function that, while it runs, switches a package over itself,
// redefines itself and keeps using its own locals and entry.
const char* packageSwitchingExec(CodeBlock* block, U32, const char* fn, Namespace* ns, U32, const char**, bool,
                                 StringTableEntry, S32 setFrame)
{
   // The hook replaces the interpreter, so it has to open its own frame and close it again before
   // it returns.
   gEvalState.pushFrame(StringTable->insert(fn), ns, setFrame);
   gEvalState.setCurVarNameCreate(gRunnerLocal, StringTable->insert(fn));
   gEvalState.currentVariable->setStringValue("mine");
   // The addresses are kept to show later that neither the frame nor the variable was moved or
   // rebuilt.
   Dictionary::Entry* local = gEvalState.currentVariable;
   Dictionary* frame = &gEvalState.getCurrentFrame();

   StringTableEntry pkg = StringTable->insert("kvRunnerPkg");
   Namespace::find(nullptr, pkg)->addCommand(StringTable->insert(fn), runnerPackageCb, "", 1, 1);
   Namespace::activatePackage(pkg);
   const char* argv[] = {fn};
   // The package now covers the running function with a native one, so this reaches
   // runnerPackageCb and does not enter this hook again.
   gRunnerSeen = Con::execute(1, argv);
   // While the package is active, the plain entry being executed has moved to the global
   // namespace's parent, so the redefinition is aimed there.
   Namespace::global()->mParent->addFunction(StringTable->insert(fn), block, 1, nullptr);   // redefined while running
   Namespace::deactivatePackage(pkg);

   // Our frame and local are untouched by the switch.
   EXPECT_EQ(frame, &gEvalState.getCurrentFrame());
   EXPECT_EQ(frame, local->dictionary);
   EXPECT_STREQ("mine", local->getStringValue());
   gEvalState.popFrame();
   return "done";
}
}

TEST(Namespace, SwitchingPackagesWhileAFunctionRunsLeavesItsStateIntact)
{
   const CodeBlockHooks runner = {fakeIncRef, fakeDecRef, packageSwitchingExec, nullptr};
   ScopedHooks<CodeBlockHooks> hooks(gCodeBlockHooks, runner);
   gRunnerLocal = StringTable->insert("%runnerLocal");
   StringTableEntry name = ste("kvRunner");
   Namespace::global()->addFunction(name, asBlock(gRunnerBlock), 1, nullptr);

   const char* argv[] = {"kvRunner"};
   EXPECT_STREQ("done", Con::execute(1, argv));
   EXPECT_EQ("packaged", gRunnerSeen);
   // The hook popped the frame it pushed, and nothing else may be left behind.
   EXPECT_EQ(0u, gEvalState.getStackDepth());
   // Looked up afresh after the package is gone: it must be the script function again, owned by
   // the global namespace and not by the package.
   Namespace::Entry* entry = Namespace::global()->lookup(name);
   ASSERT_NE(nullptr, entry);
   EXPECT_EQ(Namespace::Entry::ScriptFunctionType, entry->mType);
   EXPECT_EQ(Namespace::global(), entry->mNamespace);
   // Releases the fake block while the fake hooks are still installed, as the real ones would
   // treat it as a CodeBlock.
   Namespace::global()->lookupLocal(name)->clear();
}
