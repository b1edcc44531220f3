// The string functions with the examples of their documentation, multi-byte
// text and empty inputs.
function show(%label, %value)
{
   echo(%label @ " [" @ %value @ "]");
}

show("strpos", strpos("abcabc", "c", 3));
show("strpos negative", strpos("abcabc", "c", -1));
show("strpos past end", strpos("abc", "c", 9));
show("strpos default", strpos("abcabc", "b"));
show("strstr empty", strstr("abc", ""));
show("strstr none", strstr("abc", "d"));
show("strlen", strlen("héllo"));
show("strlen empty", strlen(""));
show("strreplace", strreplace("aaa", "aa", "b"));
show("strreplace empty from", strreplace("abc", "", "x"));
show("strreplace utf8", strreplace("naïve naïve", "ï", "i"));
show("getSubStr", getSubStr("hello", 3, 10));
show("getSubStr past", getSubStr("hello", 6, 1));
show("getSubStr utf8", getSubStr("日本語", 3, 3));
show("stripTrailingSpaces", stripTrailingSpaces("name__  "));
show("stripTrailingSpaces all", stripTrailingSpaces("___"));
show("trim", trim("  \t mid dle \n "));
show("ltrim", ltrim("\n\t x "));
show("rtrim keeps cr", strlen(rtrim("x\r \t")));
show("stripChars", stripChars("a-b_c", "-_"));
show("strupr", strupr("abc é"));
show("strlwr", strlwr("ABC É"));
show("strchr", strchr("path/to/file", "/"));
show("strrchr", strrchr("path/to/file", "/"));
show("strchr none", strchr("abc", "z"));
show("stricmp", stricmp("Hello", "hELLO"));
show("strcmp equal", strcmp("same", "same"));
show("strcmp order", strcmp("a", "b") < 0);
show("detag plain", detag("plain"));
show("detag tagged", detag("\x0112 hello"));
show("getTag tagged", getTag("\x0112 hello"));
%tagged = 'tagged text';
show("tag literal is a number", getTag(%tagged) > 0);
show("expandEscape", expandEscape("a\tb\"c"));
show("collapseEscape", collapseEscape("x\\ny") $= "x\ny");
