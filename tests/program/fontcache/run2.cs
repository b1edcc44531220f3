// Second run: the cache and its copy written by the first are found and
// loaded (the copy keeps the face name it was made from, so both report
// alike whatever order the directory lists them in).
$GUI::fontCacheDirectory = "fonts";
echo("--- begin");
dumpFontCacheStatus();
populateAllFontCacheRange(70, 65);
populateAllFontCacheString("Hi");
dumpFontCacheStatus();
echo("--- end");
quit();
