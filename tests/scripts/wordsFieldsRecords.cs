// Words, fields and records with the examples of their documentation.
function show(%label, %value)
{
   echo(%label @ " [" @ %value @ "]");
}

show("count a b", getWordCount("a b"));
show("count a b _", getWordCount("a b "));
show("count a__b", getWordCount("a  b"));
show("count _a", getWordCount(" a"));
show("count empty", getWordCount(""));
show("getWord a__b 1", getWord("a  b", 1));
show("getWord a__b 2", getWord("a  b", 2));
show("getWord a b 2", getWord("a b", 2));
show("getWord utf8", getWord("déjà vu über", 2));
show("getWords 1..", getWords("a b c", 1));
show("getWords 0..0", getWords("a b ", 0, 0));
show("getWords keeps last", getWords("a ", 0, 0) $= "a ");
show("getWords 2..1", getWords("a b c", 2, 1));
show("removeWord 1", removeWord("a b c", 1));
show("removeWord 2", removeWord("a b c", 2));
show("removeWord 3", removeWord("a b c", 3));
show("removeWord only", removeWord("a", 0));
show("setWord 1", setWord("a b c", 1, "x"));
show("setWord pad 1", setWord("a", 1, "x"));
show("setWord pad 2", setWord("a", 2, "x"));
show("setWord empty", setWord("", 0, "x"));
show("firstWord", firstWord("first second third"));
show("restWords", restWords("first second third"));
show("restWords one", restWords("alone"));
%fields = "a b" TAB "c" NL "d";
show("fields count", getFieldCount(%fields));
show("field 0", getField(%fields, 0));
show("field 2", getField(%fields, 2));
show("setField", setField("a", 2, "x") $= ("a" TAB "" TAB "x"));
show("removeField", removeField(%fields, 0) $= ("c" NL "d"));
show("getFields", getFields(%fields, 1) $= ("c" NL "d"));
%records = "one two" NL "three" NL "four";
show("records count", getRecordCount(%records));
show("record 1", getRecord(%records, 1));
show("record 0 words", getWordCount(getRecord(%records, 0)));
show("setRecord", setRecord(%records, 1, "3") $= ("one two" NL "3" NL "four"));
show("removeRecord", removeRecord(%records, 2) $= ("one two" NL "three"));
show("getRecords", getRecords(%records, 0, 1) $= ("one two" NL "three"));

// A long list of ids is walked whole.
%list = "";
for (%i = 0; %i < 600; %i++)
   %list = %list @ (%i ? " " : "") @ (1000 + %i);
show("long count", getWordCount(%list));
show("long last", getWord(%list, 599));
%sum = 0;
for (%i = 0; %i < getWordCount(%list); %i++)
   %sum += getWord(%list, %i);
show("long sum", %sum);
show("long length kept", strlen(setWord(%list, 0, "x")) == strlen(%list) - 3);

function tokens(%list)
{
   %out = "";
   while (%list !$= "")
   {
      %list = nextToken(%list, "tok", " ,");
      %out = %out @ "<" @ %tok @ ">";
   }
   return %out;
}
show("nextToken", tokens("  a,b,, c "));
