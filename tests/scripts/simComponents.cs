// Components: attaching, counting, enabling and routing calls to them.
function SimComponent::onComponentAdd(%this, %owner)
{
   // Creation arguments attach before the owner has an id.
   echo("add" SPC %this.getName() SPC "to" SPC (%owner == 0 ? "a new object" : %owner.getName()));
}
function SimComponent::onComponentRemove(%this, %owner)
{
   echo("remove" SPC %this.getName() SPC "from" SPC %owner.getName());
}
new SimComponent(SubA);
new SimComponent(SubB);
new SimComponent(Top, SubA, SubB);
echo(Top.getComponentCount() SPC (Top.getComponent(0) == SubA.getId()) SPC (Top.getComponent(1) == SubB.getId()));
echo(Top.addComponents(SubA));
echo(Top.getComponentCount());
echo(Top.removeComponents(SubA, NoSuchThing));
echo(Top.removeComponents(SubA));
echo(Top.getComponentCount());
echo(Top.addComponents(SubA, NoSuchThing));
echo(Top.getComponentCount());
echo(Top.getComponent(-1));
echo(Top.getComponent(2));
echo(Top.isEnabled());
Top.setEnabled(false);
echo(Top.isEnabled() SPC Top.Enabled);
Top.Enabled = true;
echo(Top.isEnabled() SPC Top.Enabled);
// A component cannot hold itself, its owner, or one another list holds.
new SimComponent(Other);
echo(Top.addComponents(Top) SPC Top.getComponentCount());
echo(SubA.addComponents(Top) SPC SubA.getComponentCount());
echo(Other.addComponents(SubA) SPC Other.getComponentCount());
// Deleted by script, a sub-component leaves its owner's list.
SubB.delete();
echo(Top.getComponentCount() SPC (Top.getComponent(0) == SubA.getId()));
Top.delete();
echo(isObject(SubA) SPC isObject(Top));
Other.delete();

// Routing: the object's own methods, its sub-components' and both.
new DynamicConsoleMethodComponent(RouteA);
new DynamicConsoleMethodComponent(RouteB);
new DynamicConsoleMethodComponent(Router)
{
   new DynamicConsoleMethodComponent(Inner);
};
Router.addComponents(RouteA, RouteB);
function Router::own(%this) { echo("own on" SPC %this.getName()); return "mine"; }
function RouteA::subOnly(%this, %x) { echo("subOnly on" SPC %this.getName() SPC %x); return "sub"; }
function RouteA::both(%this) { echo("both on RouteA"); }
function RouteB::both(%this) { echo("both on RouteB"); }
function Router::both(%this) { echo("both on Router"); }
function RouteA::m(%this, %a, %b) { echo("m on RouteA" SPC %a SPC %b); }
function RouteB::m(%this, %a, %b) { echo("m on RouteB" SPC %a SPC %b); }
function Inner::m(%this, %a, %b) { echo("m on Inner" SPC %a SPC %b); }
function Router::m(%this, %a, %b) { echo("m on Router" SPC %a SPC %b); }
echo(Router.getComponentCount() SPC (Router.getComponent(0) == Inner.getId()));
echo(Router.own());
echo("[" @ Router.subOnly(5) @ "]");
Router.both();
Router.callMethod("both");
Router.callMethod("m", 1, 2);
RouteB.setEnabled(false);
Router.callMethod("m", 3, 4);
echo("call:" SPC Router.call("both"));
Router.delete();
echo(isObject(RouteA) SPC isObject(RouteB) SPC isObject(Inner));

// A component's new block attaches its sub-components.
new SimComponent(OuterComponent)
{
   new SimComponent(NestedComponent);
   new ScriptObject(NotAComponent);
};
echo(OuterComponent.getComponentCount() SPC (OuterComponent.getComponent(0) == NestedComponent.getId()) SPC
     isObject(NotAComponent));
OuterComponent.delete();
echo(isObject(NestedComponent) SPC isObject(NotAComponent));
NotAComponent.delete();
