// Callbacks that change a delivery while it runs: subscribers and listeners
// removed, deleted or added, events unregistered, managers moved or
// deleted, messages deleted.

function EmcSub::onHit(%this, %data)
{
   echo(%this.getName() SPC "hit" SPC %data);
   switch$ (%this.action)
   {
      case "removeNext":
         $emc.remove(EmcB, "Hit");
      case "deleteNext":
         EmcB.delete();
      case "subscribe":
         $emc.subscribe(EmcD, "Hit");
      case "unregister":
         $emc.unregisterEvent("Hit");
      case "move":
         $emc.queue = "EmcElsewhere";
      case "deleteManager":
         $emc.delete();
      case "post":
         %this.action = "";
         echo("inner" SPC $emc.postEvent("Hit", "inner"));
   }
   return 1;
}

function emcRun(%action)
{
   if (isObject($emc))
      $emc.delete();
   for (%i = 0; %i < 4; %i++)
   {
      %name = getWord("EmcA EmcB EmcC EmcD", %i);
      if (isObject(%name))
         %name.delete();
      new ScriptObject(%name) { class = EmcSub; };
   }
   $emc = new EventManager() { queue = "EmcQueue"; };
   $emc.registerEvent("Hit");
   $emc.subscribe(EmcA, "Hit");
   $emc.subscribe(EmcB, "Hit");
   $emc.subscribe(EmcC, "Hit");
   EmcA.action = %action;
   echo("--" SPC %action SPC "->" SPC $emc.postEvent("Hit", %action));
}

emcRun("removeNext");
emcRun("deleteNext");
emcRun("subscribe");
echo("again ->" SPC $emc.postEvent("Hit", "again"));
emcRun("post");
emcRun("unregister");
emcRun("move");
emcRun("deleteManager");
echo(isObject($emc) SPC isQueueRegistered("EmcQueue"));

// Script listeners deleting themselves or each other.
function DcSelf::onMessageReceived(%this, %queue, %event, %data)
{
   echo(%this.getName() SPC "heard" SPC %event);
   %answer = %this.answer;   // the object may be gone below
   if (%this.doomed !$= "")
      %this.doomed.delete();
   return %answer;
}
function DcSelf::onMessageObjectReceived(%this, %queue, %msg)
{
   echo(%this.getName() SPC "got" SPC %msg.getType());
   if (%this.deleteMessage)
      %msg.delete();
   return 1;
}

function dcListener(%name, %answer, %doomed)
{
   %l = new ScriptMsgListener(%name) { class = DcSelf; answer = %answer; doomed = %doomed; };
   registerMessageListener("DcQueue", %l);
   return %l;
}

// The middle one deletes itself; the others hear the message once.
dcListener(DcLast, 1, "");
dcListener(DcMiddle, 1, "DcMiddle");
dcListener(DcFirst, 1, "");
echo("self ->" SPC dispatchMessage("DcQueue", "one", ""));
echo("after ->" SPC dispatchMessage("DcQueue", "two", ""));

// The first one deletes the next one, which is then skipped.
dcListener(DcVictim, 1, "");
dcListener(DcKiller, 1, "DcVictim");
echo("other ->" SPC dispatchMessage("DcQueue", "three", ""));
DcKiller.doomed = "";

// A listener deleting itself with a consuming answer still consumes.
dcListener(DcQuitter, 0, "DcQuitter");
echo("consumed ->" SPC dispatchMessage("DcQueue", "four", ""));

// A message deleted by a listener ends its delivery.
DcKiller.deleteMessage = 1;
%m = new Message(DcDoomed) { class = "DcPing"; };
%m.addReference();
echo("deleted ->" SPC dispatchMessageObject("DcQueue", %m) SPC isObject(%m));

unregisterMessageQueue("DcQueue");
unregisterMessageQueue("EmcQueue");
unregisterMessageQueue("EmcElsewhere");
