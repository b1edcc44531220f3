// StreamObject and FileStreamObject from script.

// A plain stream object cannot be made from script.
%plain = new StreamObject();
echo("plain stream object:" SPC (%plain $= "" ? 0 : %plain));

%s = new FileStreamObject();
echo("before open: status \"" @ %s.getStatus() @ "\" eos" SPC %s.isEOS() SPC "eof" SPC %s.isEOF() SPC
     "position" SPC %s.getPosition() SPC "size" SPC %s.getStreamSize() SPC "set" SPC %s.setPosition(2) SPC
     "line \"" @ %s.readLine() @ "\" string \"" @ %s.readString() @ "\" long \"" @ %s.readLongString(5) @ "\"");

// Modes in any letter case; anything else is refused.
%file = $Test::ScratchDir @ "/stream.bin";
echo("append mode:" SPC %s.open(%file, "append"));
echo("WRITE:" SPC %s.open(%file, "WRITE") SPC %s.getStatus());
%s.writeString("hello");
%s.writeLongString(100, "longer text");
%s.writeLine("line");
echo("written: position" SPC %s.getPosition() SPC "size" SPC %s.getStreamSize());
%s.close();
echo("closed: status \"" @ %s.getStatus() @ "\"");

echo("read:" SPC %s.open(%file, "read") SPC "size" SPC %s.getStreamSize());
echo("  string \"" @ %s.readString() @ "\" position" SPC %s.getPosition());
echo("  long \"" @ %s.readLongString(100) @ "\" position" SPC %s.getPosition());
echo("  line \"" @ %s.readLine() @ "\" position" SPC %s.getPosition() SPC "status" SPC %s.getStatus());
echo("  past the end \"" @ %s.readString() @ "\" eos" SPC %s.isEOS() SPC "eof" SPC %s.isEOF() SPC %s.getStatus());

// A stored length above the maximum, or above the bytes left, gives "" and
// an IOError; a negative maximum reads nothing.
%s.setPosition(6);
echo("long max 3: \"" @ %s.readLongString(3) @ "\"" SPC %s.getStatus());
%s.setPosition(6);
echo("long max -1: \"" @ %s.readLongString(-1) @ "\" position" SPC %s.getPosition() SPC %s.getStatus());
echo("long max 11: \"" @ %s.readLongString(11) @ "\"" SPC %s.getStatus());
%s.setPosition(0);
echo("long from the start: \"" @ %s.readLongString(2000000000) @ "\"" SPC %s.getStatus() SPC "position" SPC %s.getPosition());

%s.close();

// Interned short strings.
%st = new FileStreamObject();
%st.open($Test::ScratchDir @ "/interned.bin", "write");
%st.writeString("StreamObjInternedWord");
%st.writeString("streamobjinternedword");
%st.close();
%st.open($Test::ScratchDir @ "/interned.bin", "read");
echo("ST string:" SPC %st.readSTString() SPC %st.getPosition());
echo("ST string, case ignored:" SPC %st.readSTString(false) SPC %st.getPosition());
%st.setPosition(22);
echo("ST string, case kept:" SPC %st.readSTString(1));
echo("ST string at the end: \"" @ %st.readSTString() @ "\"" SPC %st.getStatus());
%st.delete();

// ReadWrite and WriteAppend.
echo("writeappend:" SPC %s.open(%file, "writeappend"));
%s.writeString("tail");
%s.close();
echo("ReadWrite:" SPC %s.open(%file, "ReadWrite") SPC "size" SPC %s.getStreamSize());
%s.setPosition(27);
echo("  appended \"" @ %s.readString() @ "\"");
%s.setPosition(0);
%s.writeString("JELLO, WORLD", 5);
%s.setPosition(0);
echo("  overwritten:" SPC %s.readString() SPC "then" SPC %s.readLongString(11) SPC "size" SPC %s.getStreamSize());
%s.close();

// copyFrom copies what is left of the other stream.
%a = new FileStreamObject();
%a.open(%file, "read");
%a.setPosition(6);
%b = new FileStreamObject();
%b.open($Test::ScratchDir @ "/copy.bin", "write");
echo("copy:" SPC %b.copyFrom(%a) SPC "size" SPC %b.getStreamSize());
echo("copy from a non-stream:" SPC %b.copyFrom(%plain) SPC %b.copyFrom(0) SPC %b.copyFrom(%s));
%b.close();
%b.open($Test::ScratchDir @ "/copy.bin", "read");
echo("copied long \"" @ %b.readLongString(100) @ "\" line \"" @ %b.readLine() @ "\"");
%a.delete();
%b.delete();

// The write modes only reach the writeable places; reading reaches any file.
%outside = $Test::ScratchDir @ "/../" @ fileName($Test::ScratchDir) @ "-escape.bin";
echo("write outside:" SPC %s.open(%outside, "write") SPC %s.open(%outside, "readwrite") SPC
     %s.open(%outside, "writeappend") SPC "status \"" @ %s.getStatus() @ "\"");
echo("nothing created:" SPC !%s.open(%outside, "read"));
echo("read outside:" SPC %s.open($Test::DataDir @ "/core/fileObject/lines.txt", "read") SPC %s.getStreamSize());
%s.delete();
