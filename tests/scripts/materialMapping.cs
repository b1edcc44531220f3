// addMaterialMapping: the map object it needs, overwrites, unknown maps and
// the argument count.

echo(addMaterialMapping("sand", "detail: sandDetail"));
new MaterialPropertyMap(MaterialPropertyMap);
echo(addMaterialMapping("sand", "detail: sandDetail", "color: 0.5 0.4 0.3 1 0"));
echo(addMaterialMapping("SAND", "sound: 3"));
echo(addMaterialMapping("rock", "footstep:3", ""));
echo(addMaterialMapping("bare"));
echo(addMaterialMapping());
MaterialPropertyMap.delete();
echo(addMaterialMapping("sand", "sound: 1"));
