#ifndef _KORVANE_TESTS_GUIINSPECTORTESTKIT_H_
#define _KORVANE_TESTS_GUIINSPECTORTESTKIT_H_

// Inspector tests: a probe object class with every kind of field the
// inspector treats differently, a probe datablock class (and a subclass)
// with its pointer type, and a canvas fixture with an awake inspector and
// the editor-script profiles the inspector names. The probe classes are
// registered only in korvane_tests, so GUI script tests may use them too.
//
// InspectorProbe fields, in declaration order: inspPlain (string),
// inspGuarded (protected: refuses "no"), inspMode (enum), inspFile (file
// name), inspTint (ColorF), inspBlock (probe datablock pointer), group
// "InspAlpha" {inspB, inspC[3]}, group "inspBeta" {inspD (bool)}, group
// "INSPALPHA" {inspE}, and the deprecated inspOld.
// InspectorOddProbe: inspBare (an enum without a table), inspOdd (a console
// type whose inspector class is no row) and inspPair (an enum array of 2).
//
// Field and group names are interned when the classes register, for the
// whole test program: the prefix keeps them from fixing the letter case of
// names other tests use ("b", "alpha").

#include <string>

#include "console/simDatablock.h"
#include "gui/core/guiCanvasTestKit.h"
#include "gui/editor/guiInspector.h"
#include "gui/core/guiTestSupport.h"

class InspectorProbeData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(InspectorProbeData);
};

class InspectorProbeDataSub : public InspectorProbeData
{
   typedef InspectorProbeData Parent;

public:
   DECLARE_CONOBJECT(InspectorProbeDataSub);
};

class InspectorProbe : public SimObject
{
   typedef SimObject Parent;

public:
   StringTableEntry mPlain = nullptr;
   StringTableEntry mGuarded = nullptr;
   S32 mMode = 0;
   StringTableEntry mFile = nullptr;
   ColorF mTint = ColorF(1, 0, 0, 1);
   InspectorProbeData* mBlock = nullptr;
   S32 mB = 0;
   S32 mC[3] = {0, 0, 0};
   bool mD = false;
   S32 mE = 0;

   InspectorProbe();
   DECLARE_CONOBJECT(InspectorProbe);
   static void initPersistFields();
};

class InspectorOddProbe : public SimObject
{
   typedef SimObject Parent;

public:
   S32 mBare = 0;
   S32 mOdd = 0;
   S32 mPair[2] = {0, 0};

   DECLARE_CONOBJECT(InspectorOddProbe);
   static void initPersistFields();
   static void consoleInit();
};

/// The GUI editor as the inspector sees it: records the hooks and runs the
/// script functions "onControlInspectPreApply"/"...PostApply" when defined.
class ScriptingEditor : public GuiTests::RecordingEditor
{
public:
   void controlInspectPreApply(GuiControl* c) override
   {
      RecordingEditor::controlInspectPreApply(c);
      if (Con::isFunction("onControlInspectPreApply"))
         Con::executef(2, "onControlInspectPreApply", c->getIdString());
   }
   void controlInspectPostApply(GuiControl* c) override
   {
      RecordingEditor::controlInspectPostApply(c);
      if (Con::isFunction("onControlInspectPostApply"))
         Con::executef(2, "onControlInspectPostApply", c->getIdString());
   }
};

/// An awake inspector under the canvas, 300 wide, with the profiles the
/// inspector's rows name (a box font, modal, for hit tests and drawing).
class InspectorTest : public CanvasTest
{
protected:
   GuiControl* root = nullptr;
   GuiInspector* inspector = nullptr;

   void SetUp() override;

   /// A registered probe in the root group (so Sim's shutdown frees it).
   static InspectorProbe* makeProbe(const char* name = nullptr);
   /// Inspects the object (by id, through the script method).
   void inspect(SimObject* object);
   /// The group of that caption, or null.
   GuiInspectorGroup* group(const char* caption);
   /// The row of that field name in any group, or null.
   GuiInspectorField* row(const char* fieldName);
   /// The captions of the inspector's children in order, joined by ",".
   std::string groupCaptions();
   /// The field names of the group's rows in stack order, joined by ",".
   static std::string rowNames(GuiInspectorGroup* group);
   /// Registered objects (the id dictionary's size).
   static U32 objectCount();
};

#endif
