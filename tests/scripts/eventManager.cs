// EventManager: events, subscribers, posting, dumps and moving queues.

function EmSub::onJump(%this, %data)
{
   echo(%this.getName() SPC "onJump" SPC "[" @ %data @ "]");
   return %this.answer;
}

function EmSub::onLand(%this, %data)
{
   echo(%this.getName() SPC "onLand" SPC "[" @ %data @ "]");
}

%em = new EventManager(EmHub) { queue = "EmQueue"; };
echo(%em.queue SPC isQueueRegistered("EmQueue"));

// Registering twice: true, then false with a warning.
echo(%em.registerEvent("Jump"));
echo(%em.registerEvent("Jump"));
echo(%em.registerEvent("Land"));

// Subscribed without a callback, the method is on<event>.
new ScriptObject(EmA) { class = EmSub; };
new ScriptObject(EmB) { class = EmSub; };
echo(%em.subscribe(EmA, "Jump") SPC %em.subscribe(EmB, "Jump"));
echo(%em.postEvent("Jump", "high"));

// A's "0" stops B and the post reports false; "" or "1" lets B run.
EmA.answer = "0";
echo(%em.postEvent("Jump", "a"));
EmA.answer = "";
echo(%em.postEvent("Jump", "b"));
EmA.answer = "1";
echo(%em.postEvent("Jump"));

// Other listeners of the queue hear the same message, after the manager.
function EmOther::onMessageReceived(%this, %queue, %event, %data)
{
   echo("listener heard" SPC %queue SPC %event SPC %data);
   return true;
}
new ScriptMsgListener(EmSpy) { class = EmOther; };
registerMessageListener("EmQueue", EmSpy);
echo(%em.postEvent("Land", "soft"));
unregisterMessageListener("EmQueue", EmSpy);

// A registered event without subscribers, and an unknown one.
echo(%em.registerEvent("Idle") SPC %em.postEvent("Idle", "") SPC %em.postEvent("Nothing", ""));

// Names are interned without regard to case: "jump" counts as registered,
// but no subscriber list is stored under it.
echo(%em.isRegisteredEvent("jump") SPC %em.isRegisteredEvent("JUMP") SPC %em.isRegisteredEvent("Run"));
echo(%em.registerEvent("jump"));
echo(%em.postEvent("jump", "lower"));
echo(%em.subscribe(EmA, "jump"));
echo(%em.subscribe(EmA, "Run"));
echo(%em.subscribe(EmNobody, "Jump"));

// Custom callbacks and removal: the last subscriber takes the place of the
// one removed.
function EmSub::landFirst(%this, %data) { echo("first" SPC %data); }
function EmSub::landSecond(%this, %data) { echo("second" SPC %data); }
function EmSub::landThird(%this, %data) { echo("third" SPC %data); }
new ScriptObject(EmC) { class = EmSub; };
new ScriptObject(EmD) { class = EmSub; };
new ScriptObject(EmE) { class = EmSub; };
%em.subscribe(EmC, "Land", "landFirst");
%em.subscribe(EmD, "Land", "landSecond");
%em.subscribe(EmE, "Land", "landThird");
%em.remove(EmC, "Land");
%em.remove(EmNobody, "Land");
%em.remove(EmC, "Land");
%em.postEvent("Land", "order");

// The dumps.
%em.dumpEvents();
%em.dumpSubscribers("Land");
%em.dumpSubscribers("Nope");
%em.dumpSubscribers();

// A deleted subscriber is dropped, never called.
EmD.delete();
%em.postEvent("Land", "after delete");
%em.dumpSubscribers("Land");

// Unregistering under another spelling removes the registered list.
%em.unregisterEvent("JUMP");
echo(%em.isRegisteredEvent("Jump") SPC %em.postEvent("Jump", "gone"));
%em.dumpEvents();

// Moving the manager drops its events and the old queue.
%em.queue = "EmMoved";
echo(%em.queue SPC isQueueRegistered("EmQueue") SPC isQueueRegistered("EmMoved"));
%em.dumpEvents();

// "" leaves the queue but the name stays readable.
%em.queue = "";
echo(%em.queue SPC isQueueRegistered("EmMoved"));

// A manager keeps the spelling of its queue: "emchat" is not "EmChat".
registerMessageListener("EmChat", EmSpy);
%em.queue = "emchat";
%em.registerEvent("Talk");
echo(%em.queue SPC %em.postEvent("Talk", "hi"));
%em.queue = "";
echo(isQueueRegistered("emchat") SPC isQueueRegistered("EmChat"));
unregisterMessageQueue("EmChat");

// A manager that never had a queue posts to no queue.
%lonely = new EventManager();
echo(%lonely.postEvent("Jump", "x"));
%lonely.delete();

// An event whose name was first interned in another spelling keeps its
// subscriber list under the spelling it was registered with, and loses it
// when the manager moves.
function emleak() {}
%em2 = new EventManager() { queue = "EmLeakQueue"; };
%em2.registerEvent("EmLeak");
%em2.subscribe(EmA, "EmLeak", "onLand");
%em2.dumpEvents();
%em2.dumpSubscribers();
echo(%em2.postEvent("EmLeak", "before"));
%em2.queue = "EmLeakMoved";
echo(%em2.postEvent("EmLeak", "after"));
%em2.delete();
echo(isQueueRegistered("EmLeakMoved"));
