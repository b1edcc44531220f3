// The network test objects over a local connection pair: a ghosted object
// whose text reaches the client, and a message event printed where it
// arrives. The pair is a test connection class that takes the roles of a
// game connection; kvTestNetPump runs main-loop passes of the pair.

function onGhostAlwaysStarted(%count)
{
   echo("ghost-always objects coming:" SPC %count);
}

function onGhostAlwaysObjectReceived()
{
   echo("a ghost-always object arrived");
}

function GhostTestConnection::onGhostAlwaysObjectsReceived(%this)
{
   echo("the client has them all:" SPC (%this == $server.getId()));
}

$client = new GhostTestConnection();
echo("connect:" @ $client.connectLocal() @ ".");
$server = LocalClientConnection;

$object = new SimpleNetObject();
echo("ghost always:" SPC GhostAlwaysSet.isMember($object));
$server.activateGhosting();
kvTestNetPump($client, 4);
echo("ghosts:" SPC $client.getGhostsActive());
%ghost = $client.resolveGhostID($server.getGhostID($object));
echo("ghost class:" SPC %ghost.getClassName() SPC "id matches:" SPC (%ghost.getGhostID() == $server.getGhostID($object)));

$object.setMessage("bye");
kvTestNetPump($client, 3);

// Messages print on the side they arrive on, with that connection's id.
msg($client, "hi");
kvTestNetPump($client, 2);
echo("client" SPC $client.getId() SPC "server" SPC $server.getId());
msg($server, "back");
kvTestNetPump($client, 2);

// Nothing happens without a connection.
msg(0, "nobody");
msg("NoSuchConnection", "nobody");
msg($object, "not a connection");
kvTestNetPump($client, 2);

// Texts travel as their first 255 characters.
%long = "";
for (%i = 0; %i < 30; %i++)
   %long = %long @ "0123456789";
msg($client, %long);
$object.setMessage(%long);
kvTestNetPump($client, 3);

$object.delete();
kvTestNetPump($client, 3);
echo("ghosts after delete:" SPC $client.getGhostsActive());
$client.delete();
