// The label.

#include "gui/core/guiTextCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mMathFn.h"

// Keeps one text buffer, mText, and funnels changes to a live label through setText, which copies
// the text, takes the profile's font, resizes the control and writes the bound variable. The
// string id, the script value and the per-frame check of the variable all end there. Only onAdd
// fills the buffer directly, from the initial text. The font is taken on waking or in setText and
// dropped on sleeping, so measuring is skipped while there is none.
IMPLEMENT_CONOBJECT(GuiTextCtrl);

namespace
{
/// Copies at most max characters and terminates.
void copyText(char* dst, const char* src, S32 max)
{
   // A strncpy-style copy leaves no terminator when src has max or more characters, so dst must
   // have room for max + 1 bytes; a max of 0 gives an empty string.
   dStrncpy(dst, src, (dsize_t)max);
   dst[max] = 0;
}
}

GuiTextCtrl::GuiTextCtrl()
   : mInitialText(StringTable->insert("")), mInitialTextID(StringTable->insert("")), mMaxStrLen(MAX_STRING_LENGTH),
     mWritesVariable(true)
{
   mText[0] = 0;
}

GuiTextCtrl::~GuiTextCtrl()
{
   mFont = (ResourceObject*)nullptr;
}

void GuiTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addProtectedField("text", TypeCaseString, Offset(mInitialText, GuiTextCtrl), &setTextProperty, &getTextProperty, "");
   addField("textID", TypeString, Offset(mInitialTextID, GuiTextCtrl));
   addField("maxLength", TypeS32, Offset(mMaxStrLen, GuiTextCtrl));
}

bool GuiTextCtrl::setTextProperty(void* object, const char* data)
{
   static_cast<GuiTextCtrl*>(object)->setText(data);
   return true;
}

const char* GuiTextCtrl::getTextProperty(void* object, const char*)
{
   return static_cast<GuiTextCtrl*>(object)->mText;
}

bool GuiTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Copied directly because setText does nothing without a profile and would also write the bound
   // variable.
   copyText(mText, mInitialText, MAX_STRING_LENGTH);
   return true;
}

bool GuiTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();

   // Sources are tried in rising priority: the initial text is already in the buffer, a string id
   // replaces it, and a non-empty bound variable replaces both.
   if (mInitialTextID && mInitialTextID[0])
      setTextID(mInitialTextID);

   if (mConsoleVariable[0])
   {
      const char* value = getVariable();
      if (value && value[0])
      {
         // The length is a script number: only 0..1024 characters are cut.
         char cut[MAX_STRING_LENGTH + 1];
         // With maxLength 5, "Welcome" is cut to "Welco"; -3 becomes 0 and gives an empty label,
         // and 5000 becomes 1024, the most that cut can hold.
         copyText(cut, value, mClamp(mMaxStrLen, 0, (S32)MAX_STRING_LENGTH));
         // Only the label is cut: the variable keeps its whole value, which
         // the label shows from the next frame on.
         mWritesVariable = false;
         setScriptValue(cut);
         mWritesVariable = true;
      }
   }
   autoSize();
   return true;
}

void GuiTextCtrl::onSleep()
{
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiTextCtrl> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   mFont = (ResourceObject*)nullptr;
}

void GuiTextCtrl::autoSize()
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getObject();
   if (!profile || !font || !(profile->mAutoSizeWidth || profile->mAutoSizeHeight))
      return;
   Point2I extent = mBounds.extent;
   if (profile->mAutoSizeWidth)
      extent.x = (S32)font->getStrWidth((const UTF8*)mText);
   // A font 14 pixels high gives a control 18 high; an axis the profile does not name keeps its
   // current size.
   if (profile->mAutoSizeHeight)
      extent.y = (S32)font->getHeight() + 4;
   resize(mBounds.point, extent);
}

void GuiTextCtrl::setText(const char* text)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   // Copying mText onto itself would overlap, so that case is skipped like null; both still
   // refresh the font, size and variable below.
   if (text && text != mText)
      copyText(mText, text, MAX_STRING_LENGTH);
   mText[MAX_STRING_LENGTH] = 0;

   // If nobody else uses the profile, this reference loads its font, so the next line has one to
   // take even while the label is asleep.
   profile->incRefCount();
   mFont = profile->mFont;
   autoSize();
   if (mWritesVariable)
      setVariable(mText);
   setUpdate();
   // The resize or the variable's script may have changed the profile.
   profile->decRefCount();
}

void GuiTextCtrl::setTextID(S32 id)
{
   if (const UTF8* text = getGUIString(id))
      setText((const char*)text);
}

void GuiTextCtrl::setTextID(const char* id)
{
   // -1 stands for an undefined variable, so a variable that really holds -1 is ignored too. The
   // name is remembered only after this test, and the next wake looks it up again.
   const S32 n = Con::getIntVariable(id, -1);
   if (n == -1)
      return;
   mInitialTextID = StringTable->insert(id);
   setTextID(n);
}

void GuiTextCtrl::onPreRender()
{
   // An empty variable does not clear the label; the last text stays.
   const char* value = getVariable();
   if (value && value[0] && dStricmp(value, mText))
      setText(value);
}

void GuiTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (GuiControlProfile* profile = mProfile)
      dglSetBitmapModulation(ColorF(profile->mFontColors[0]));
   renderJustifiedText(offset, mBounds.extent, mText);
   renderChildControls(offset, updateRect);
}

const char* GuiTextCtrl::getScriptValue()
{
   return mText;
}

void GuiTextCtrl::setScriptValue(const char* value)
{
   setText(value);
}

void GuiTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // A string id takes precedence over the text field here, as it does on waking.
   if (mInitialTextID && mInitialTextID[0])
      setTextID(mInitialTextID);
   else
      setText(mInitialText);
}

ConsoleMethod(GuiTextCtrl, setText, void, 3, 3, "(string newText) Shows the text.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiTextCtrl, setTextID, void, 3, 3, "(string newTextID) Shows the language table's string whose id the named variable holds.")
{
   object->setTextID(argv[2]);
}
