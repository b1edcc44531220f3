// Remote commands over a local game connection: what arrives of tagged,
// numeric, empty and plain arguments, and what is never sent.

function serverCmdHello(%client, %a, %b, %c, %d, %e)
{
   echo("serverCmdHello from client:" SPC (%client == $serverSide) SPC "[" @ %a @ "] [" @ %b @ "] [" @
        detag(%c) @ "] [" @ %d @ "] [" @ %e @ "]");
}

function clientCmdBack(%a, %b)
{
   echo("clientCmdBack [" @ %a @ "] [" @ detag(%b) @ "]");
}

function serverCmdNumbers(%client, %a, %b, %c, %d)
{
   echo("numbers [" @ %a @ "] [" @ %b @ "] [" @ %c @ "] [" @ %d @ "]");
}

function serverCmdGaps(%client, %a, %b, %c)
{
   echo("gaps [" @ %a @ "] [" @ %b @ "] [" @ %c @ "]");
}

function serverCmdText(%client, %text)
{
   $texts = $texts @ detag(%text) @ ",";
}

function GameConnection::onConnectRequest(%this)
{
   return "";
}

function GameConnection::onConnectionAccepted(%this)
{
}

function GameConnection::onDrop(%this, %reason)
{
}

function GameConnection::onConnect(%this)
{
   $serverSide = %this;
}

$client = new GameConnection();
echo("connect [" @ $client.connectLocal() @ "]");

commandToServer('Hello', "a", 12, 'Hi %1!', "Bob", "", "");
kvTestNetPump($client, 2);
commandToClient($serverSide, 'Back', "one", 'two');
kvTestNetPump($client, 2);

commandToServer('Numbers', 12, -40000, "012", "1.5");
commandToServer('Gaps', "x", "", "z");
kvTestNetPump($client, 2);

// Not sent at all.
commandToServer("Hello", "plain name");
commandToClient(999999, 'Back', "nobody");
commandToClient("NoSuchConnection", 'Back', "nobody");
kvTestNetPump($client, 2);

// More tags than a connection has slots: each arrives with its own text.
$texts = "";
for (%i = 0; %i < 40; %i++)
{
   commandToServer('Text', addTaggedString("text" @ %i));
   kvTestNetPump($client, 1);
}
kvTestNetPump($client, 3);
echo($texts);

$client.delete();
commandToServer('Hello', "after the server connection went");
echo("done");
