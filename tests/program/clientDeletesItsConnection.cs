// A local connection whose client side deletes itself from what the
// server's send loop delivers to it: a client command, the start of the
// ghost-always objects, one ghost-always object. The client connection goes;
// the server goes on with the connections after it, and its side of the
// pair is left without a peer, to send nothing more.
function GameConnection::onConnectRequest(%this) { return ""; }

function GameConnection::onConnect(%this)
{
   $serverSide = %this;
   if ($mode $= "command")
      commandToClient(%this, 'Kill');
   else if ($mode !$= "")
      %this.activateGhosting();
}

function GameConnection::onDrop(%this, %reason) { echo("  the server side is deleted"); }

function clientCmdKill()
{
   echo("  clientCmdKill deletes the client");
   ServerConnection.delete();
}

function onGhostAlwaysStarted(%count)
{
   if ($mode $= "started")
   {
      echo("  onGhostAlwaysStarted deletes the client");
      ServerConnection.delete();
   }
}

function onGhostAlwaysObjectReceived()
{
   if ($mode $= "received")
   {
      echo("  onGhostAlwaysObjectReceived deletes the client");
      ServerConnection.delete();
   }
}

new SimpleNetObject(Ghostly);

function start(%mode)
{
   echo(%mode);
   // A connection pair older than the one under test: the send loop reaches
   // it after the client deleted itself.
   $mode = "";
   new GameConnection(OtherClient).connectLocal();
   $otherServer = $serverSide;
   $mode = %mode;
   %client = new GameConnection(ServerConnection);
   echo("  connectLocal [" @ %client.connectLocal() @ "]");
   schedule(1000, 0, "check");
}

function check()
{
   echo("  client" SPC isObject(ServerConnection) SPC "server side" SPC isObject($serverSide) SPC
        "local" SPC ($serverSide.getAddress() $= "local") SPC "other pair" SPC isObject(OtherClient) SPC
        ($otherServer.getAddress() $= "local"));
   $serverSide.delete();
   OtherClient.delete();
   $otherServer.delete();
   if ($mode $= "command")
      start("started");
   else if ($mode $= "started")
      start("received");
   else
      quit();
}

start("command");
