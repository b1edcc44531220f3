// Message objects: ids, reference counts, types, newmsg and placement.

function MsgEcho::onMessageObjectReceived(%this, %queue, %msg)
{
   echo("got" SPC %msg SPC %msg.getType());
   if (%this.keep)
      %msg.addReference();
   return true;
}
new ScriptMsgListener(MsgHearer) { class = MsgEcho; };
registerMessageListener("MsgQueue", MsgHearer);

// Script messages take the lowest free message id.
%a = new Message();
%b = new Message();
echo(%a SPC %b SPC %a.getType() SPC (%a.getGroup() == RootGroup.getId()));

// Dispatched with no reference of its own, a message is deleted after it.
echo(dispatchMessageObject("MsgQueue", %a) SPC isObject(%a));
%c = new Message();
echo("reused" SPC %c);

// A listener's reference keeps it until the matching freeReference.
MsgHearer.keep = 1;
echo(dispatchMessageObject("MsgQueue", %b) SPC isObject(%b));
%b.freeReference();
echo(isObject(%b));
MsgHearer.keep = 0;

// Posted to an unknown queue it is released (and so deleted) just the same.
echo(dispatchMessageObject("MsgNoQueue", %c) SPC isObject(%c));

// The type is the script class; newmsg names it and the superclass.
function MsgBase::describe(%this)
{
   return "base of" SPC %this.getType();
}
%ping = newmsg Message(MsgPing);
echo(%ping.getType() SPC (%ping.getName() $= ""));
%derived = newmsg Message(MsgPong : MsgBase) { note = "n"; };
echo(%derived.getType() SPC %derived.getSuperClassNamespace() SPC %derived.describe() SPC %derived.note);
%classed = new Message() { class = "MsgByField"; };
echo(%classed.getType());

// Message callbacks.
function MsgLoud::onAdd(%this)
{
   echo("MsgLoud::onAdd" SPC %this.getType());
}
function MsgLoud::onRemove(%this)
{
   echo("MsgLoud::onRemove" SPC %this.getType());
}
%loud = newmsg Message(MsgLoud);
%loud.delete();

// newmsg needs a message class.
%bad = newmsg ScriptObject(MsgNotAMessage);
echo("[" @ %bad @ "]");

// Messages always land in the root group.
%group = new SimGroup(MsgGroup)
{
   new ScriptObject(MsgInside);
   new Message(MsgInsideMessage);
};
echo(MsgInside.getGroup().getName() SPC (MsgInsideMessage.getGroup() == RootGroup.getId()));
$instantGroup = MsgGroup;
%instant = new Message();
%object = new ScriptObject();
echo((%instant.getGroup() == RootGroup.getId()) SPC %object.getGroup().getName());
$instantGroup = "";

// With every message id taken there are no more messages.
%count = 0;
while ((%m = new Message()) != 0)
   %held[%count++] = %m;
echo("made" SPC %count);
%none = newmsg Message(MsgTooMany);
echo("[" @ %none @ "]");
for (%i = 1; %i <= %count; %i++)
   %held[%i].delete();
echo(isObject(new Message()));

unregisterMessageQueue("MsgQueue");
