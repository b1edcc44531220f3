// Script listeners on message queues: what their answers mean, the
// arguments they get and the queue callbacks.

function MlAnswer::onMessageReceived(%this, %queue, %event, %data)
{
   echo(%this.getName() SPC "heard" SPC %queue SPC %event SPC "[" @ %data @ "]");
   return %this.answer;
}

function MlSilent::onMessageReceived(%this, %queue, %event, %data)
{
   echo(%this.getName() SPC "heard" SPC %event);
}

new ScriptMsgListener(MlLast) { class = MlAnswer; answer = "1"; };
new ScriptMsgListener(MlFirst) { class = MlAnswer; };
echo(registerMessageListener("MlQueue", MlLast) SPC registerMessageListener("MlQueue", MlFirst));

function mlTry(%answer)
{
   MlFirst.answer = %answer;
   echo("[" @ %answer @ "] ->" SPC dispatchMessage("MlQueue", "ev", "d"));
}
// True answers pass the message on to MlLast, the rest consume it.
mlTry("true");
mlTry("1");
mlTry("TRUE");
mlTry("7");
mlTry("");
mlTry("0");
mlTry("false");
mlTry("yes");

// No data: the listener gets "".
MlFirst.answer = 1;
echo(dispatchMessage("MlQueue", "three"));

// A method that returns nothing consumes; so does no method at all.
new ScriptMsgListener(MlQuiet) { class = MlSilent; };
registerMessageListener("MlQueue", MlQuiet);
echo("silent ->" SPC dispatchMessage("MlQueue", "ev", ""));
unregisterMessageListener("MlQueue", MlQuiet);
new ScriptMsgListener(MlBare);
registerMessageListener("MlQueue", MlBare);
echo("bare ->" SPC dispatchMessage("MlQueue", "ev", ""));
unregisterMessageListener("MlQueue", MlBare);
echo("without them ->" SPC dispatchMessage("MlQueue", "ev", ""));

// Message objects arrive as their id, with nothing after it.
function MlObject::onMessageObjectReceived(%this, %queue, %msg, %extra)
{
   echo("object on" SPC %queue SPC %msg SPC %msg.getType() SPC "[" @ %extra @ "]");
   return true;
}
new ScriptMsgListener(MlObjects) { class = MlObject; };
registerMessageListener("MlObjQueue", MlObjects);
%m = new Message();
echo("message" SPC %m);
echo(dispatchMessageObject("MlObjQueue", %m) SPC isObject(%m));

// The queue callbacks: once per queue joined, none when it is joined again
// or when the listener is deleted.
function MlTrack::onAddToQueue(%this, %queue)
{
   echo("added to" SPC %queue);
}
function MlTrack::onRemoveFromQueue(%this, %queue)
{
   echo("removed from" SPC %queue);
}
function MlTrack::onAdd(%this)
{
   echo("MlTrack::onAdd" SPC %this.getName());
}
function MlTrack::onRemove(%this)
{
   echo("MlTrack::onRemove" SPC %this.getName());
}
%t = new ScriptMsgListener(MlTracked) { class = MlTrack; };
echo(registerMessageListener("MlA", %t));
echo(registerMessageListener("MlA", %t));
echo(registerMessageListener("MlB", %t));
unregisterMessageListener("MlA", %t);
unregisterMessageListener("MlA", %t);
%t.delete();
echo(isQueueRegistered("MlB") SPC dispatchMessage("MlB", "ev", ""));

// Only listener objects can join queues, only messages can be posted.
echo(registerMessageListener("MlQueue", "MlNobody"));
%plain = new ScriptObject();
echo(registerMessageListener("MlQueue", %plain));
unregisterMessageListener("MlQueue", %plain);
echo(dispatchMessageObject("MlQueue", %plain));
echo(dispatchMessage("MlNoQueue", "ev"));
%plain.delete();

unregisterMessageQueue("MlQueue");
unregisterMessageQueue("MlObjQueue");
unregisterMessageQueue("MlA");
unregisterMessageQueue("MlB");
echo(isQueueRegistered("MlQueue"));
