// FileObject: reading a text file line by line, writing lines and objects
// under the preferences path.
addResPath($Test::DataDir @ "/core/fileObject");
%f = new FileObject();

// Lines end at CR LF, LF and a lone CR.
echo("nothing open: eof" SPC %f.isEOF() SPC "line \"" @ %f.readLine() @ "\" peek \"" @ %f.peekLine() @ "\"");
echo("open:" SPC %f.openForRead($Test::DataDir @ "/core/fileObject/lines.txt"));
echo("peek \"" @ %f.peekLine() @ "\" peek \"" @ %f.peekLine() @ "\"");
for (%i = 0; %i < 3; %i++)
   echo("line" SPC %i @ ": \"" @ %f.readLine() @ "\" eof" SPC %f.isEOF());
echo("after the end: \"" @ %f.readLine() @ "\" eof" SPC %f.isEOF());
%f.close();
echo("closed: eof" SPC %f.isEOF());
echo("missing file:" SPC %f.openForRead($Test::DataDir @ "/core/fileObject/none.txt"));

// Writing and appending land under the preferences path.
echo("write:" SPC %f.openForWrite("saves/out.txt"));
%f.writeLine("one");
echo("append:" SPC %f.openForAppend("saves/out.txt"));
%f.writeLine("two");
%f.close();
%s = new FileStreamObject();
echo("on disk:" SPC %s.open($Test::PrefsDir @ "/saves/out.txt", "read") SPC "size" SPC %s.getStreamSize());
echo("raw:" SPC %s.readLine() @ "|" @ %s.readLine() @ "|" @ %s.readLine() @ "|" SPC %s.getStatus());
%s.close();
echo("read back:" SPC %f.openForRead("saves/out.txt"));
while (!%f.isEOF())
   echo("  \"" @ %f.readLine() @ "\"");
%f.close();

// Appending creates a missing file.
echo("append new:" SPC %f.openForAppend("saves/new.txt"));
%f.writeLine("first");
%f.close();
echo("created:" SPC isFile($Test::PrefsDir @ "/saves/new.txt") SPC %f.openForRead("saves/new.txt") SPC %f.readLine());
%f.close();

// A name that climbs out of the preferences path is refused.
echo("climbing:" SPC %f.openForWrite("../escape.txt") SPC %f.openForAppend("saves/../../escape.txt"));
%f.writeLine("lost");
%f.close();
echo("nothing written:" SPC isFile($Test::PrefsDir @ "/../escape.txt") SPC "eof" SPC %f.isEOF());

// Objects in script form, after CR LF or the prepend text.
new ScriptObject(FileObjWritten) { class = "FileObjWrittenClass"; fileObjLevel = 3; fileObjTitle = "hello world"; };
echo("object:" SPC %f.openForWrite("saves/object.cs"));
%f.writeObject(FileObjWritten);
%f.writeObject(FileObjWritten, "// second copy\r\n");
%f.writeObject(NoSuchObject);
%f.close();
%f.openForRead("saves/object.cs");
while (!%f.isEOF())
   echo("  |" @ %f.readLine());
%f.close();
FileObjWritten.delete();
%f.delete();
%s.delete();
