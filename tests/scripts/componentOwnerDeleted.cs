// A component's onComponentAdd or onComponentRemove that deletes the owner
// while addComponents or removeComponents goes through its arguments: the
// owner takes the component no more, the loop stops with the owner, and the
// method still answers true. The components the owner held go with it.
function Killer::onComponentAdd(%this, %owner)
{
   echo("  Killer onComponentAdd" @ ($killOnAdd ? ": deletes the owner" : ""));
   if ($killOnAdd)
      %owner.delete();
}
function Killer::onComponentRemove(%this, %owner)
{
   echo("  Killer onComponentRemove: deletes the owner");
   %owner.delete();
}
function SimComponent::onComponentAdd(%this, %owner)
{
   echo("  " @ %this.getName() SPC "onComponentAdd");
}
function SimComponent::onComponentRemove(%this, %owner)
{
   echo("  " @ %this.getName() SPC "onComponentRemove");
}

echo("addComponents");
$killOnAdd = true;
new SimComponent(Owner);
new SimComponent(Killer);
new SimComponent(After);
echo("  result" SPC Owner.addComponents(Killer, After));
echo("  owner" SPC isObject(Owner) SPC "killer" SPC isObject(Killer) SPC "after" SPC isObject(After));
Killer.delete();
After.delete();

echo("removeComponents");
$killOnAdd = false;
new SimComponent(Owner);
new SimComponent(Before);
new SimComponent(Killer);
new SimComponent(After);
new SimComponent(Outsider);
Owner.addComponents(Before, Killer, After);
echo("  held" SPC Owner.getComponentCount());
// Outsider is in no list: only a live owner would look for it.
echo("  result" SPC Owner.removeComponents(Before, Killer, Outsider, After));
echo("  owner" SPC isObject(Owner) SPC "before" SPC isObject(Before) SPC "killer" SPC isObject(Killer) SPC
     "after" SPC isObject(After) SPC "outsider" SPC isObject(Outsider));
Before.delete();
Outsider.delete();

