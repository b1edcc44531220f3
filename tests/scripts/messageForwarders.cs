// Forwarders re-post every message to their target queue before their own
// script hears it.

function MfEcho::onMessageReceived(%this, %queue, %event, %data)
{
   echo(%this.getName() SPC "heard" SPC %queue SPC %event SPC %data);
   return %this.answer;
}

function MfEcho::onMessageObjectReceived(%this, %queue, %msg)
{
   echo(%this.getName() SPC "got" SPC %queue SPC %msg.getType() SPC (%msg >= 1027));
   return %this.answer;
}

// A script class links under one native class only: the forwarder's own.
function MfFwdEcho::onMessageReceived(%this, %queue, %event, %data)
{
   return MfEcho::onMessageReceived(%this, %queue, %event, %data);
}

function MfFwdEcho::onMessageObjectReceived(%this, %queue, %msg)
{
   return MfEcho::onMessageObjectReceived(%this, %queue, %msg);
}

new ScriptMsgListener(MfOnA) { class = MfEcho; answer = 1; };
new MessageForwarder(MfForward) { class = MfFwdEcho; answer = 1; toQueue = "MfB"; };
new ScriptMsgListener(MfOnB) { class = MfEcho; answer = 0; };
registerMessageListener("MfA", MfOnA);
registerMessageListener("MfA", MfForward);
registerMessageListener("MfB", MfOnB);
echo(MfForward.toQueue);

// B's listener runs first and consumes on B; A's answer is A's listeners'.
echo("A ->" SPC dispatchMessage("MfA", "ev", "x"));
MfForward.answer = 0;
echo("A ->" SPC dispatchMessage("MfA", "ev", "y"));
MfForward.answer = 1;

// Message objects travel the same way and are released afterwards.
%m = new Message() { class = "MfPing"; };
echo("A ->" SPC dispatchMessageObject("MfA", %m) SPC isObject(%m));

// With no target it is a plain listener.
MfForward.toQueue = "";
echo("A ->" SPC dispatchMessage("MfA", "ev", "z"));

// A forwarder without methods forwards, then consumes on its own queue.
unregisterMessageListener("MfA", MfForward);
new MessageForwarder(MfBare) { toQueue = "MfB"; };
registerMessageListener("MfA", MfBare);
echo("A ->" SPC dispatchMessage("MfA", "ev", "w"));

// A target that is no queue: the dispatcher's error, then its own answer.
MfBare.toQueue = "MfNowhere";
echo("A ->" SPC dispatchMessage("MfA", "ev", "v"));

// Forwarders in a cycle stop at the nesting limit with one error, and the
// dispatch that started it finishes.
new MessageForwarder(MfCycleAB) { class = MfSilent; toQueue = "MfCycleB"; };
new MessageForwarder(MfCycleBA) { class = MfSilent; toQueue = "MfCycleA"; };
function MfSilent::onMessageReceived(%this, %queue, %event, %data)
{
   $MfCalls++;
   return true;
}
registerMessageListener("MfCycleA", MfCycleAB);
registerMessageListener("MfCycleB", MfCycleBA);
$MfCalls = 0;
echo("cycle ->" SPC dispatchMessage("MfCycleA", "loop", "") SPC $MfCalls);

// Queues differing in case: "MfB" is not "mfb".
MfBare.toQueue = "mfb";
echo("A ->" SPC dispatchMessage("MfA", "ev", "u"));

unregisterMessageQueue("MfA");
unregisterMessageQueue("MfB");
unregisterMessageQueue("MfCycleA");
unregisterMessageQueue("MfCycleB");
