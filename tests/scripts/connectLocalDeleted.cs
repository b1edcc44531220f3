// connectLocal while a handshake callback deletes one side or the other:
// the server side's onConnectRequest or onConnect, or the client's
// onConnectionAccepted. connectLocal returns (an error text when it fails),
// and what the callback deleted stays deleted.
function GameConnection::onConnectRequest(%this, %address)
{
   if ($kill $= "request server")
      %this.delete();
   else if ($kill $= "request client")
      $client.delete();
   return "";
}

function GameConnection::onConnect(%this)
{
   $serverSide = %this;
   if ($kill $= "connect server")
      %this.delete();
   else if ($kill $= "connect client")
      $client.delete();
}

function GameConnection::onConnectionAccepted(%this)
{
   if ($kill $= "accepted client")
      %this.delete();
}

function GameConnection::onDrop(%this, %reason)
{
   echo("  onDrop of the server side");
}

function tryKill(%what)
{
   echo($kill = %what);
   $serverSide = "";
   $client = new GameConnection();
   %clientId = $client.getId();
   %before = ClientGroup.getCount();
   echo("  connectLocal [" @ $client.connectLocal() @ "]");
   echo("  client" SPC isObject(%clientId) SPC "server side" SPC isObject($serverSide) SPC
        "local client connection" SPC isObject(LocalClientConnection) SPC "clients" SPC
        (ClientGroup.getCount() - %before));
   if (isObject(%clientId))
      %clientId.delete();
   if (isObject($serverSide))
      $serverSide.delete();
}

tryKill("request server");
tryKill("request client");
tryKill("connect server");
tryKill("connect client");
tryKill("accepted client");
