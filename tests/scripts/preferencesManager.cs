// The preferences catalogue: registration, defaults for fresh variables,
// typed values, groups and selectors, enumeration, broadcasts and labels.
// Variable names are built while running, so that the script's own text
// never interns them (a name never interned gets the default).

%unique = getRealTime() @ "n" @ mFloor(getRandom() * 1000000);
function freshVar(%what)
{
   return "$pmFresh" @ %what @ $pmUnique;
}
$pmUnique = %unique;

function showVar(%name)
{
   return eval("return " @ %name @ ";");
}

%plain = new ScriptObject();
echo("not a manager:" SPC registerPreferencesManager(%plain));
echo("nothing:" SPC registerPreferencesManager(987654));
%plain.delete();
%pm = new PreferencesManager(Prefs);
echo("register:" SPC registerPreferencesManager(Prefs));
echo("again:" SPC registerPreferencesManager(Prefs));
%other = new PreferencesManager();
echo("other while registered:" SPC registerPreferencesManager(%other));

// A fresh variable takes the default; an existing one keeps its value.
%fresh = freshVar("Count");
Prefs.addPrefS32("Count", "How many", "TextEdit", %fresh, 7);
echo("fresh int:" SPC Prefs.getInt("count") SPC "variable:" SPC showVar(%fresh));
%held = freshVar("Held");
eval(%held @ " = 12;");
Prefs.addPrefS32("Held", "Kept", "TextEdit", %held, 99);
echo("held int:" SPC Prefs.getInt("HELD") SPC "variable:" SPC showVar(%held));
echo("missing int:" SPC Prefs.getInt("nothing") SPC "text:\"" @ Prefs.get("nothing") @ "\"");

// Typed values.
%flag = freshVar("Flag");
Prefs.addPrefBool("Flag", "A switch", "CheckBox", %flag, "0");
echo("bool before:" SPC Prefs.getBool("Flag"));
Prefs.set("Flag", "true");
echo("bool after:" SPC Prefs.getBool("Flag") SPC "variable:" SPC showVar(%flag) SPC "get:" SPC Prefs.get("Flag"));
%tint = freshVar("Tint");
Prefs.addPrefColorI("Tint", "Colour", "ColorPicker", %tint, "255 128 0");
echo("colorI:" SPC Prefs.getColorI("Tint") SPC "colorF:" SPC Prefs.getColorF("Tint"));
%shade = freshVar("Shade");
Prefs.addPrefColorF("Shade", "Colour F", "ColorPicker", %shade, "0.5 1 0");
echo("colorF pref:" SPC Prefs.getColorF("Shade") SPC "as bytes:" SPC Prefs.getColorI("Shade"));
echo("non-colour:" SPC Prefs.getColorI("Flag") SPC "/" SPC Prefs.getColorF("Count"));
%speed = freshVar("Speed");
Prefs.addPrefF32("Speed", "Speed", "Slider", %speed, "2.5");
echo("float:" SPC Prefs.getFloat("Speed") SPC "int of float pref:" SPC Prefs.getInt("Speed"));
Prefs.set("Speed", "0.25");
echo("float set:" SPC Prefs.getFloat("Speed") SPC "variable:" SPC showVar(%speed));
%title = freshVar("Title");
Prefs.addPref("Title", "Window title", "TextEdit", %title, "My Game", 3, "Title:");
echo("text:" SPC Prefs.get("Title") SPC "label:" SPC Prefs.getPrefCtrlLabel("Title"));

// Groups: selectors are inherited, nesting is refused, ends are listed only
// by an unfiltered enumeration.
Prefs.addPrefGroup("grp", "G", 2);
Prefs.addPrefGroup("grp2", "Other");
%inner = freshVar("Inner");
Prefs.addPrefS32("Inner", "Inside", "TextEdit", %inner, 1);
%own = freshVar("OwnPrefName");
Prefs.addPrefS32("OwnPrefName", "Own page", "TextEdit", %own, 1, 5);
Prefs.endPrefGroup();
Prefs.endPrefGroup();

function listPref(%name, %desc, %isGroup, %type, %broadcast, %data, %label, %setup, %selector)
{
   echo("  [" @ %name @ "|" @ %desc @ "|" @ %isGroup @ "|" @ %type @ "|" @ %broadcast @ "|" @ %data @ "|" @
        %label @ "|" @ %setup @ "|" @ %selector @ "]");
}
echo("selector 2:");
echo("result:" SPC Prefs.enumeratePrefs(2, "listPref", "d2"));
echo("all:");
Prefs.enumeratePrefs(-1, "listPref", "all");
echo("group grp:");
echo("result:" SPC Prefs.enumeratePrefGroup("GRP", -1, "listPref", "g"));
echo("group grp, selector 5:");
Prefs.enumeratePrefGroup("grp", 5, "listPref", "g5");
echo("group of a preference:" SPC Prefs.enumeratePrefGroup("Count", -1, "listPref", "x"));
echo("group of nothing:" SPC Prefs.enumeratePrefGroup("zzz", -1, "listPref", "x"));
echo("group label:" SPC Prefs.getPrefCtrlLabel("grp") SPC "group int:" SPC Prefs.getInt("grp"));

// Broadcasts, labels and setup callbacks.
function Prefs::broadcastPrefChange(%this, %name)
{
   echo("broadcast:" SPC %name);
}
Prefs.set("Count", 3);
echo("broadcast state:" SPC Prefs.getPrefBroadcastState("Count"));
Prefs.setPrefBroadcastState("Count", 1);
echo("broadcast state:" SPC Prefs.getPrefBroadcastState("Count"));
Prefs.set("count", 4);
echo("after set:" SPC Prefs.getInt("Count") SPC "variable:" SPC showVar(%fresh));
Prefs.setPrefBroadcastState("Count", 0);
Prefs.set("Count", 5);
echo("label:\"" @ Prefs.getPrefCtrlLabel("Count") @ "\" setup:\"" @ Prefs.getPrefSetupCtrlCB("Count") @ "\"");
Prefs.setPrefCtrlLabel("Count", "Count:");
Prefs.setPrefSetupCtrlCB("Count", "SetUpCount");
echo("label:\"" @ Prefs.getPrefCtrlLabel("Count") @ "\" setup:\"" @ Prefs.getPrefSetupCtrlCB("Count") @ "\"");
Prefs.setPrefBroadcastState("grp", 1);
echo("group broadcast:" SPC Prefs.getPrefBroadcastState("grp"));

// A second preference of one name hides the first from look-ups; both are
// listed.
%twin = freshVar("Twin");
Prefs.addPrefS32("count", "Second count", "TextEdit", %twin, 40, 9);
echo("twin:" SPC Prefs.getInt("Count"));
Prefs.enumeratePrefs(9, "listPref", "twin");

// Deleting the registered manager lets another one register.
Prefs.delete();
echo("after delete:" SPC registerPreferencesManager(%other));
%other.delete();
