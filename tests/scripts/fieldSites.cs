// The same field instructions meeting different objects and changing fields
// in turn: each read and write reaches the selected object's own field as it
// is now, whatever the same code met before.
function fieldSitesBump(%o, %x)
{
   %o.count = %o.count + %x;
   return %o.count;
}

function fieldSitesRead(%o)
{
   return %o.count;
}

function fieldSitesNumber(%o)
{
   return %o.count * 2;
}

function fieldSitesSet(%o, %v)
{
   %o.count = %v;
}

// Two objects of two classes through one site, in turn.
%a = new ScriptObject(FieldSitesObjA) { count = 10; };
%b = new SimObject(FieldSitesObjB);
%b.count = 100;
for (%k = 0; %k < 3; %k++)
   echo(fieldSitesBump(%a, 1) SPC fieldSitesBump(%b, 2) SPC fieldSitesRead(%a) SPC fieldSitesRead(%b));

// A field removed (set to "") and given again between two reads.
fieldSitesSet(%a, "");
echo("<" @ fieldSitesRead(%a) @ "> " @ %a.getDynamicFieldCount() SPC fieldSitesBump(%a, 5));
%a.count = "";
echo("<" @ fieldSitesRead(%a) @ "> <" @ fieldSitesNumber(%a) @ ">");
%a.setFieldValue("count", 7);
echo(fieldSitesRead(%a) SPC fieldSitesNumber(%a));

// A field written as text and read as a number, and the text kept as written.
%texts = "3.50 12abc -0 1e3 0x10 abc 2.5e-1 007 999999 1000000 -1.5 1e+06";
for (%i = 0; %i < getWordCount(%texts); %i++)
{
   fieldSitesSet(%a, getWord(%texts, %i));
   echo(fieldSitesRead(%a) SPC fieldSitesNumber(%a) SPC fieldSitesBump(%a, 0.5) SPC %a.count);
}

// A field another object gained from the first by copying.
%a.count = 41;
%c = new ScriptObject(FieldSitesObjC : FieldSitesObjA);
fieldSitesBump(%c, 1);
echo(fieldSitesRead(%a) SPC fieldSitesRead(%c));

// An object deleted, then new objects (and their ids) through the same sites.
%id = %c.getId();
%c.delete();
echo("<" @ fieldSitesRead(%id) @ "> <" @ fieldSitesBump(%id, 1) @ ">");
for (%k = 0; %k < 3; %k++)
{
   %n = new ScriptObject();
   echo("<" @ fieldSitesRead(%n) @ "> " @ fieldSitesBump(%n, %k) SPC fieldSitesRead(%n) SPC
        %n.getDynamicFieldCount());
   %n.delete();
}

// A persistent field with a setter and a getter, and a dynamic field of the
// same name on another object, through the same sites: the text control's
// field never becomes a dynamic field.
function fieldSitesText(%o, %v)
{
   %o.text = %v;
   return %o.text;
}

%g = new GuiTextCtrl();
for (%k = 0; %k < 2; %k++)
   echo(fieldSitesText(%a, "abc" @ %k) SPC "<" @ fieldSitesText(%g, "xyz" @ %k) @ ">" SPC
        %a.getDynamicFieldCount() SPC %g.getDynamicFieldCount() SPC fieldSitesText(%a, "def" @ %k));
echo(%a.getFieldValue("text") SPC %a.getFieldValue("count") SPC %a.getDynamicFieldCount());
%a.delete();
%b.delete();
%g.delete();
