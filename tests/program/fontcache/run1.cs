// First run: fills a font cache, writes it, reports it and copies it.
$GUI::fontCacheDirectory = "fonts";
echo("--- begin");
populateFontCacheRange("DejaVu Sans Mono", 12, 48, 58);
populateFontCacheRange("DejaVu Sans Mono", 12, 58, 48);
populateFontCacheRange("DejaVu Sans Mono", 12, 30, 33);
populateFontCacheString("DejaVu Sans Mono", 12, "Hello");
writeFontCache();
dumpFontCacheStatus();
duplicateCachedFont("DejaVu Sans Mono", 12, "Digits");
duplicateCachedFont("DejaVu Sans Mono", 12, "../Escaped");
echo("--- end");
quit();
