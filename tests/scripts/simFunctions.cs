// The standard objects and the object functions and methods that need no
// new objects: ids, names, groups, classes and wrong argument counts.

echo(GuiGroup.getId() SPC DataBlockGroup.getId() SPC nameToID("activeactionmapset"));
echo(isObject(0) SPC isObject("") SPC isObject(GuiGroup) SPC isObject(1105) SPC isObject(NoSuchThing));
// The root group's id reads as -1, like "none": top-level objects say -1 too.
echo(nameToID(RootGroup) SPC nameToID(NoSuchThing) SPC GuiGroup.getGroup() SPC RootGroup.getId());
echo(DataBlockGroup.getClassName() SPC BehaviorSet.getClassName() SPC GuiGroup.isMemberOfClass("simset"));
echo(GuiGroup.getName() SPC "/" SPC GuiGroup.call("getName") SPC "/" SPC GuiGroup.isMethod("getCount"));
echo(LightSet.isChildOfGroup(nameToID(RootGroup)) SPC LightSet.isChildOfGroup(RootGroup));
echo(GuiGroup.getFieldCount() SPC GuiGroup.getField(0) SPC GuiGroup.getFieldType("internalName"));
GuiGroup.setFieldValue("note", "kept");
echo(GuiGroup.getDynamicFieldCount() SPC GuiGroup.getDynamicField(0) SPC GuiGroup.getFieldValue("note"));
echo("[" @ GuiGroup.getDynamicField(1) @ "]");
GuiGroup.getId(1);
nameToID();
echo("end");
