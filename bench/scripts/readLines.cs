// Reads a 100,000-line text file line by line with FileObject.readLine,
// counting the lines and their characters. The file (the same bytes the
// Lua and Python programs write) is written once.
$readLinesBench::file = $Bench::TempDir @ "/korvane-readLines-bench.txt";
%out = new FileStreamObject();
if (%out.open($readLinesBench::file, "write"))
{
   for (%i = 0; %i < 100000; %i++)
      %out.writeLine("line " @ %i @ " of the text the file object reads back");
   %out.close();
}
%out.delete();

function run()
{
   %file = new FileObject();
   %file.openForRead($readLinesBench::file);
   %lines = 0;
   %chars = 0;
   while (!%file.isEOF())
   {
      %chars += strlen(%file.readLine());
      %lines++;
   }
   %file.close();
   %file.delete();
   return %lines SPC %chars;
}
