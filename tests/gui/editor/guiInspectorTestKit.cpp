// The inspector probe classes and fixture (see guiInspectorTestKit.h).

#include "gui/editor/guiInspectorTestKit.h"

#include "console/consoleBaseType.h"
#include "console/consoleTypes.h"
#include "console/simDataBlockPtrType.h"
#include "gui/editor/guiInspectorDynamicField.h"

// Sets up what the inspector tests run on: registered probe classes, an integer console type, and
// a canvas with a live inspector in it. A test makes a probe, hands it to inspect(), which goes
// through the script method, and then looks up groups and rows by caption or field name. Those
// lookups walk the inspector's children on each call and cache nothing. A console function at the
// end swaps a GUI editor double in or out through static GuiControl state.
IMPLEMENT_CO_DATABLOCK_V1(InspectorProbeData);
IMPLEMENT_CO_DATABLOCK_V1(InspectorProbeDataSub);
IMPLEMENT_CONOBJECT(InspectorProbe);
IMPLEMENT_CONOBJECT(InspectorOddProbe);

// The type object below gets this variable's address, while initPersistFields reads its value, so
// the real id must be in place before the probe's fields are registered.
S32 TypeInspectorProbeDataPtr = -1;
static DataBlockPtrType<InspectorProbeData> sInspectorProbeDataPtrType(&TypeInspectorProbeDataPtr,
                                                                       "TypeInspectorProbeDataPtr",
                                                                       "InspectorProbeData");

// A console type whose inspector class is a control but no row.
extern S32 TypeInspectorOdd;
ConsoleType(TypeInspectorOdd, sizeof(S32), "inspectorOdd")

ConsoleGetType(TypeInspectorOdd)
{
   // Sixteen bytes are enough for any S32: the longest text, "-2147483648", takes 11 characters
   // and a terminator.
   char* buffer = Con::getReturnBuffer(16);
   dSprintf(buffer, 16, "%d", *static_cast<S32*>(dptr));
   return buffer;
}

ConsoleSetType(TypeInspectorOdd)
{
   // Only a single-argument value is stored; with any other count the field keeps what it had.
   if (argc == 1)
      *static_cast<S32*>(dptr) = dAtoi(argv[0]);
}

namespace
{
// The order follows neither value (3, 5, 7) nor name (alpha, Mid, Zeta), so a sorted list can be
// told from one in table order. The count given to gModeTable must match this array.
const EnumTable::Enums modeEnums[] = {{7, "Zeta"}, {3, "alpha"}, {5, "Mid"}};
const EnumTable gModeTable(3, modeEnums);

// Returning false rejects the write. The compare ignores case, so "NO" is refused too, while
// "none" passes.
bool refuseNo(void*, const char* data)
{
   return dStricmp(data, "no") != 0;
}

// Counts memberships depth first, leaving out the starting set: a group holding one set of two
// objects gives 3. An object in two visited sets counts twice, and no set may contain itself,
// directly or through others, or the recursion would not end.
U32 countMembers(SimSet* set)
{
   U32 count = 0;
   for (SimObject* obj : *set)
   {
      count++;
      if (SimSet* inner = dynamic_cast<SimSet*>(obj))
         count += countMembers(inner);
   }
   return count;
}

void collectCaptions(GuiControl* control, std::string& out)
{
   for (SimObject* obj : *control)
      if (GuiInspectorGroup* g = dynamic_cast<GuiInspectorGroup*>(obj))
         out += (out.empty() ? "" : ",") + std::string(g->getCaption());
}
}

InspectorProbe::InspectorProbe()
{
   // Replaces the null member defaults, so the three string fields read as empty text from the
   // start.
   mPlain = mGuarded = mFile = StringTable->insert("");
}

void InspectorProbe::initPersistFields()
{
   Parent::initPersistFields();
   addField("inspPlain", TypeString, Offset(mPlain, InspectorProbe));
   addProtectedField("inspGuarded", TypeString, Offset(mGuarded, InspectorProbe), &refuseNo);
   // mMode starts at 0, which is not among the table's values 7, 3 and 5, so a fresh probe has no
   // named mode.
   addField("inspMode", TypeEnum, Offset(mMode, InspectorProbe), 1, &gModeTable);
   addField("inspFile", TypeFilename, Offset(mFile, InspectorProbe));
   addField("inspTint", TypeColorF, Offset(mTint, InspectorProbe));
   addField("inspBlock", TypeInspectorProbeDataPtr, Offset(mBlock, InspectorProbe));
   addGroup("InspAlpha");
   addField("inspB", TypeS32, Offset(mB, InspectorProbe));
   addField("inspC", TypeS32, Offset(mC, InspectorProbe), 3, nullptr);
   endGroup("InspAlpha");
   addGroup("inspBeta");
   addField("inspD", TypeBool, Offset(mD, InspectorProbe));
   endGroup("inspBeta");
   addGroup("INSPALPHA");
   addField("inspE", TypeS32, Offset(mE, InspectorProbe));
   endGroup("INSPALPHA");
   addDepricatedField("inspOld");
}

void InspectorOddProbe::initPersistFields()
{
   Parent::initPersistFields();
   addField("inspBare", TypeEnum, Offset(mBare, InspectorOddProbe), 1, nullptr);
   addField("inspOdd", TypeInspectorOdd, Offset(mOdd, InspectorOddProbe));
   addField("inspPair", TypeEnum, Offset(mPair, InspectorOddProbe), 2, &gModeTable);
}

void InspectorOddProbe::consoleInit()
{
   // The result of getType is used unchecked, so the type must already be registered under its id
   // when this runs.
   ConsoleBaseType::getType(TypeInspectorOdd)->setInspectorFieldType("GuiButtonCtrl");
}

//---------------------------------------------------------------- fixture

void InspectorTest::SetUp()
{
   CanvasTest::SetUp();
   // The profiles the editor scripts would define.
   eval("new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = \"DejaVu Sans\"; fontSize = 12;"
        " fontColor = \"0 0 0 255\"; canKeyFocus = true; };");
   // Each profile copies GuiDefaultProfile, so that one has to exist before this loop.
   for (const char* name : {"GuiInspectorGroupProfile", "GuiTransparentProfile", "GuiInspectorFieldProfile",
                            "GuiInspectorTextEditProfile", "GuiInspectorTextEditRightProfile",
                            "InspectorTypeEnumProfile", "InspectorTypeCheckboxProfile",
                            "GuiInspectorTypeFileNameProfile"})
      eval(std::string("new GuiControlProfile(") + name + " : GuiDefaultProfile);");
   root = new GuiControl;
   ASSERT_TRUE(root->registerObject("Root"));
   root->resize(Point2I(0, 0), Point2I(640, 480));
   Canvas->setContentControl(root);
   Canvas->showCursor(false);
   inspector = new GuiInspector;
   // inspect() reaches this object from script by the name "Inspector", so the two must stay the
   // same.
   ASSERT_TRUE(inspector->registerObject("Inspector"));
   root->addObject(inspector);
   inspector->resize(Point2I(0, 0), Point2I(300, 40));
}

InspectorProbe* InspectorTest::makeProbe(const char* name)
{
   InspectorProbe* probe = new InspectorProbe;
   // EXPECT is used because ASSERT macros only compile in functions returning void.
   EXPECT_TRUE(name ? probe->registerObject(name) : probe->registerObject());
   Sim::getRootGroup()->addObject(probe);
   return probe;
}

void InspectorTest::inspect(SimObject* object)
{
   eval(std::string("Inspector.inspect(") + (object ? object->getIdString() : "0") + ");");
}

GuiInspectorGroup* InspectorTest::group(const char* caption)
{
   // The match is case-sensitive and the first one wins, so callers must pass the caption exactly
   // as the group stores it.
   for (SimObject* obj : *inspector)
      if (GuiInspectorGroup* g = dynamic_cast<GuiInspectorGroup*>(obj))
         if (!dStrcmp(g->getCaption(), caption))
            return g;
   return nullptr;
}

GuiInspectorField* InspectorTest::row(const char* fieldName)
{
   for (SimObject* obj : *inspector)
      if (GuiInspectorGroup* g = dynamic_cast<GuiInspectorGroup*>(obj))
         if (GuiInspectorField* r = g->findField(fieldName))
            return r;
   return nullptr;
}

std::string InspectorTest::groupCaptions()
{
   std::string out;
   collectCaptions(inspector, out);
   return out;
}

std::string InspectorTest::rowNames(GuiInspectorGroup* group)
{
   std::string out;
   // A null group, a group without a stack and a group without rows all give the same empty
   // string.
   if (!group || !group->getContentStack())
      return out;
   for (SimObject* obj : *group->getContentStack())
      if (GuiInspectorField* r = dynamic_cast<GuiInspectorField*>(obj))
         out += (out.empty() ? "" : ",") + std::string(r->getFieldName());
   return out;
}

U32 InspectorTest::objectCount()
{
   return countMembers(Sim::getRootGroup());
}

//---------------------------------------------------------------- script half

ConsoleFunction(testInspectorEditor, void, 2, 2,
                "(on) Test kit: a GUI editor double that runs the script functions "
                "onControlInspectPreApply/PostApply, and design time, on or off.")
{
   // Static because smEditorHandle keeps pointing at it after the call returns; switching off and
   // on again reuses the same editor and whatever it has recorded.
   static ScriptingEditor editor;
   const bool on = dAtob(argv[1]);
   GuiControl::smEditorHandle = on ? &editor : nullptr;
   GuiControl::smDesignTime = on;
}
