// Scripts may delete the engine's standard sets and groups. The next use
// makes each again as start-up does: under the same name, in the root
// group. The root group itself, deleted with everything in it, comes back
// the same way, and the program then ends as usual.
function report(%name, %member)
{
   echo(%name SPC "exists" SPC isObject(%name) SPC "in RootGroup" SPC (%name.getGroup() == RootGroup.getId()) SPC
        "holds it" SPC %name.isMember(%member) SPC "class" SPC %name.getClassName());
}

function GameConnection::onConnectRequest(%this) { return ""; }

ActiveActionMapSet.delete();
new ActionMap(Keys);
Keys.push();
report(ActiveActionMapSet, Keys);
Keys.pop();

ActionMapGroup.delete();
report(ActionMapGroup, new ActionMap(MoreKeys));

BehaviorSet.delete();
report(BehaviorSet, new BehaviorTemplate(Mover));

DataBlockGroup.delete();
datablock AudioDescription(Quiet) { volume = 0.5; };
report(DataBlockGroup, Quiet);

GuiDataGroup.delete();
report(GuiDataGroup, new GuiControlProfile(Look));

GuiGroup.delete();
report(GuiGroup, new GuiControl(Panel));

TCPGroup.delete();
report(TCPGroup, new TCPObject(Socket));

ClientGroup.delete();
$client = new GameConnection();
echo("connectLocal [" @ $client.connectLocal() @ "]");
report(ClientGroup, LocalClientConnection);
$client.delete();

GhostAlwaysSet.delete();
report(GhostAlwaysSet, new SimpleNetObject(Ghostly));

RootGroup.delete();
echo("RootGroup exists" SPC isObject(RootGroup) SPC "id" SPC nameToID(RootGroup) SPC "GuiGroup" SPC
     isObject(GuiGroup) SPC "Quiet" SPC isObject(Quiet));
new ScriptObject(Later);
echo("Later in RootGroup" SPC (Later.getGroup() == RootGroup.getId()));
report(GuiGroup, new GuiControl(Again));
quit();
