// A remote command that deletes the connection delivering it: the
// connection is gone for the script at once (isObject 0, out of
// ClientGroup), so a loop emptying ClientGroup ends, and the rest of the
// packet is not read for the deleted connection.
function GameConnection::onConnectRequest(%this) { return ""; }
function GameConnection::onConnect(%this) { $serverSide[$pairs] = %this; }
function GameConnection::onDrop(%this, %reason) { echo("  onDrop [" @ %reason @ "]"); }

function serverCmdKickAll(%client)
{
   echo("serverCmdKickAll: clients" SPC ClientGroup.getCount());
   // Bounded, so that a connection that stays in the group ends the loop too.
   for (%i = 0; ClientGroup.getCount() && %i < 5; %i++)
   {
      %next = ClientGroup.getObject(0);
      %next.delete("kicked");
      echo("  deleted: exists" SPC isObject(%next) SPC "clients" SPC ClientGroup.getCount());
   }
   echo("  the sender exists" SPC isObject(%client));
}

function serverCmdAfter(%client)
{
   echo("serverCmdAfter from" SPC (isObject(%client) ? "a live connection" : "a deleted connection"));
}

$pairs = 0;
$first = new GameConnection();
$first.connectLocal();
$pairs = 1;
$second = new GameConnection();
$second.connectLocal();
echo("clients" SPC ClientGroup.getCount());

// Both commands travel in one packet of the second client.
commandToServer('KickAll');
commandToServer('After');
kvTestNetPump($second, 2);
echo("after the pump: clients" SPC ClientGroup.getCount() SPC "server sides" SPC isObject($serverSide0) SPC
     isObject($serverSide1));
$first.delete();
$second.delete();
