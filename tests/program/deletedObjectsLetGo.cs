// An object deleted from a script callback running on it keeps its memory
// until the engine code that made the call is done, but what it holds besides
// memory goes at once, as for any deletion. Each row deletes one object in a
// callback of its own and looks at once: the written file reads back whole,
// the message queue is gone, the music track's player (and its sound) is
// gone, the menu's own set of sub-menus is gone, the inspector's groups set
// aside are gone, the listening port is free again, and a new canvas can be
// made.
$pref::Video::allowOpenGL = true;
// Without it the network closes its sockets once the main script has run.
$pref::iPhone::UsesNetwork = true;
createCanvas("t");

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

// A FileObject writing a file.
function FileObject::finish(%this)
{
   %this.writeLine("one");
   %this.writeLine("two");
   %this.delete();
   row("FileObject", readBack("saves/fileObject.txt"));
}
%f = new FileObject();
%f.openForWrite("saves/fileObject.txt");
%f.call("finish");

// A FileStreamObject writing a file. It may write in the run's user data
// folder, which the test runner makes beside the program.
$streamFile = filePath($Game::argv0) @ "/program-work/deletedObjectsLetGo/userdata/fileStream.txt";
function FileStreamObject::finish(%this)
{
   %this.writeLine("three");
   %this.writeLine("four");
   %this.delete();
   %r = new FileStreamObject();
   %r.open($streamFile, "read");
   %text = "";
   while (!%r.isEOF())
      %text = %text @ %r.readLine() @ "|";
   %r.delete();
   row("FileStreamObject", "\"" @ %text @ "\"");
}
%s = new FileStreamObject();
%s.open($streamFile, "write");
%s.call("finish");

// An event manager with its message queue.
function EventManager::finish(%this)
{
   %this.delete();
   row("EventManager", "queue registered" SPC isQueueRegistered("LetGoQueue"));
}
%m = new EventManager() { queue = "LetGoQueue"; };
%m.call("finish");

// A music track playing.
function AVMusicTrack::finish(%this)
{
   %this.delete();
   row("AVMusicTrack", "deleted");
}
%t = new AVMusicTrack();
%t.load("../../first-game/game/assets/beep.wav");
%t.play();
%t.call("finish");

// A popup menu and the set of its sub-menus.
function PopupMenu::finish(%this)
{
   %set = %this.getId() - 1;
   %this.delete();
   row("PopupMenu", "sub-menu set" SPC isObject(%set));
}
%p = new PopupMenu();
%p.call("finish");

// An inspector deleted by a value its row writes, after the write rebuilt
// its groups: the groups it set aside for the write's end go with it.
new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Screen) { extent = "480 480"; };
Canvas.setContent(Screen);
new GuiInspector(Insp) { extent = "300 40"; };
Screen.add(Insp);
new GuiControl(Inspected) { class = Rewriter; extent = "10 10"; };
Screen.add(Inspected);
Insp.inspect(Inspected);
function Rewriter::onWake(%this)
{
   if (!$rewrite)
      return;
   $rewrite = false;
   $setAside = Insp.getObject(0);
   Insp.inspect(Screen);
   Insp.delete();
}
function GuiInspectorField::finish(%this)
{
   $rewrite = true;
   %this.apply("3 4");
   row("GuiInspector", "group set aside" SPC isObject($setAside));
}
nameToID("IE_GuiTextEditCtrl_" @ Inspected.getId() @ "_Position_Field").getGroup().call("finish");

// A listening TCPObject: a new object listens on the port at once, and hears
// a connection. The client closes first, so the listening port is left with
// no closing connection.
$port = 28473;
function TCPObject::finish(%this)
{
   %this.delete();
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
   canvasRow();
}
%l = new TCPObject();
%l.listen($port);
%l.call("finish");

// The canvas, last: today a second canvas is a fatal assertion.
function GuiCanvas::finish(%this)
{
   %this.delete();
   row("GuiCanvas", "new canvas" SPC createCanvas("again") SPC isObject(Canvas));
}
function canvasRow()
{
   Canvas.call("finish");
   quit();
}
