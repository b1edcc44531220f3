// A game connection made locally: the server side's request check, the
// client's acceptance, the server side joining the client group, and the
// server connection the client becomes.

function GameConnection::onConnectRequest(%this, %address, %name, %extra)
{
   echo("onConnectRequest" SPC %address SPC %name SPC %extra);
   return "";
}

function GameConnection::onConnectionAccepted(%this)
{
   echo("onConnectionAccepted" SPC (%this == $client.getId()));
}

function GameConnection::onConnect(%this, %name, %extra)
{
   echo("onConnect" SPC %name SPC %extra SPC "in ClientGroup:" SPC ClientGroup.isMember(%this));
   $serverSide = %this;
}

function GameConnection::onDrop(%this, %reason)
{
   echo("onDrop" SPC %this.getName() SPC "[" @ %reason @ "]");
}

$client = new GameConnection(ServerConnection);
$client.setConnectArgs("bob", "x");
echo("connectLocal [" @ $client.connectLocal() @ "]");
echo("named:" SPC $serverSide.getName());
echo("server connection is the client:" SPC ($client.getServerConnection() == $client.getId()));
$client.delete();
echo("server connection:" SPC $serverSide.getServerConnection());
$serverSide.delete("done");

// A request the server script refuses leaves neither side.
function GameConnection::onConnectRequest(%this, %address, %name)
{
   return "go away" SPC %name;
}
function GameConnection::onConnectRequestRejected(%this, %reason)
{
   echo("rejected:" SPC %reason);
}
$count = ClientGroup.getCount();
%refused = new GameConnection();
%refused.setConnectArgs("eve");
echo("connectLocal [" @ %refused.connectLocal() @ "]");
echo("left behind:" SPC isObject(%refused) SPC (ClientGroup.getCount() - $count));

// Later scripts get a server that takes every request.
function GameConnection::onConnectRequest(%this)
{
   return "";
}
