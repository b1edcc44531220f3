// An object deleted by a callback that is not its own (another object's
// method, a callback the engine makes on another object, a scheduled
// function) keeps its memory while the code around that callback runs: here
// each object is made before the function, loop or event that deletes it, so
// its memory waits until that ends. What it holds besides memory goes at
// once, and each row looks right after the deletion: the written file and
// the console log read back whole, the music track's player (and its sound)
// is gone before the row is printed, and a new object listens on the freed
// port and hears a connection.
// Without it the network closes its sockets once the main script has run.
$pref::iPhone::UsesNetwork = true;

function row(%name, %result)
{
   echo(%name @ ":" SPC %result);
}

function readBack(%name)
{
   %r = new FileObject();
   %r.openForRead(%name);
   %text = "";
   while (!%r.isEOF())
      %text = %text @ %r.readLine() @ "|";
   %r.delete();
   return "\"" @ %text @ "\"";
}

// Deletes what it is given: the callback is never the victim's own.
new ScriptObject(Deleter);
function Deleter::take(%this, %victim)
{
   %victim.delete();
}

// A FileObject writing a file, deleted by another object's method that a
// function calls.
function fileRow(%file)
{
   Deleter.take(%file);
   row("FileObject", readBack("saves/byOther.txt"));
}
%f = new FileObject();
%f.openForWrite("saves/byOther.txt");
%f.writeLine("one");
%f.writeLine("two");
fileRow(%f);

// A console log, deleted by a callback the engine makes on another object.
// It writes in the run's user data folder, which the test runner makes
// beside the program.
$logFile = filePath($Game::argv0) @ "/program-work/deletedByOthersLetGo/userdata/byOther.log";
function logRow(%logger)
{
   Deleter.call("take", %logger);
   %r = new FileStreamObject();
   %r.open($logFile, "read");
   %text = "";
   while (!%r.isEOF())
      %text = %text @ %r.readLine() @ "|";
   %r.delete();
   row("ConsoleLogger", "\"" @ %text @ "\"");
}
%log = new ConsoleLogger(LetGoLog, $logFile, false);
echo("logged one");
echo("logged two");
logRow(%log);

// Music tracks playing, deleted in a loop by another object's method: the
// loop has not come round yet when each row is printed.
function musicRows(%tracks)
{
   for (%i = 0; %i < getWordCount(%tracks); %i++)
   {
      Deleter.call("take", getWord(%tracks, %i));
      row("AVMusicTrack", "deleted" SPC %i);
   }
}
for (%i = 0; %i < 2; %i++)
{
   %t = new AVMusicTrack();
   %t.load("../../first-game/game/assets/beep.wav");
   %t.play();
   %tracks = %tracks SPC %t;
}
musicRows(trim(%tracks));

// A listening TCPObject, deleted by a scheduled function, which at once has
// a new object listen on the port; the new listener hears a connection.
$port = 28474;
function tcpRow()
{
   Deleter.take($listener);
   new TCPObject(Again);
   Again.listen($port);
   row("TCPObject", "listening again");
   new TCPObject(Client);
   Client.connect("127.0.0.1:" @ $port);
}
function Again::onConnectRequest(%this, %address, %tag)
{
   new TCPObject(Served, %tag);
   row("TCPObject", "the new listener hears a connection");
   Client.delete();
}
function Served::onDisconnect(%this)
{
   %this.delete();
   endTcpRow();
}
function Client::onConnectFailed(%this)
{
   row("TCPObject", "the connection failed");
   %this.delete();
   endTcpRow();
}
function endTcpRow()
{
   Again.delete();
   quit();
}
$listener = new TCPObject();
$listener.listen($port);
schedule(10, 0, tcpRow);
