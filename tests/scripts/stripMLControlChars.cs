// StripMLControlChars: the tags it removes, the ones it keeps as text, the
// 63-character result and dropped control characters.

echo("[" @ StripMLControlChars("<color:ff0000>Hi<br>there") @ "]");
echo("[" @ StripMLControlChars("<font:Arial:12>a<shadow:1:1>b<color:ff000080>c") @ "]");
echo("[" @ StripMLControlChars("a\tb\nc") @ "]");
echo("[" @ StripMLControlChars("<spush><just:center><a:shop>link</a><spop><tag:4><div:1><tab:1,2><clip:9>x</clip>") @ "]");
echo("[" @ StripMLControlChars("<lmargin%:5><lmargin:5><rmargin%:5><rmargin:5><bitmap:x>y<bitmapk:z>") @ "]");
echo("[" @ StripMLControlChars("<font:Arial>a<foo>b<a:http://x>") @ "]");
%s = "";
for (%i = 0; %i < 10; %i++)
   %s = %s @ "0123456789";
%r = StripMLControlChars(%s);
echo(strlen(%r) SPC %r);
// Two-byte characters: the result never ends inside one.
%s = "";
for (%i = 0; %i < 40; %i++)
   %s = %s @ "é";
echo(strlen(StripMLControlChars(%s)));
