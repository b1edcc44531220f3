// Configuration datablocks beside a default configuration: a value equal to
// the default's is not pushed, every other value is; and saving an object
// leaves out only the values its configuration holds (script text and XML
// properties alike).

datablock k2dSceneObjectDatablock(Def) { Layer = 3; };
datablock k2dSceneObjectDatablock(Cfg) { Layer = 3; GraphGroup = 4; Rotation = 45; };
setDefaultSceneObjectDatablock(Def);

%o = new k2dSceneObject();
%o.Layer = 31;
%o.config = Cfg;
echo("layer" SPC %o.getLayer() SPC "group" SPC %o.getGraphGroup() SPC "rotation" SPC %o.getRotation());

// Without a configuration of its own the default's values are left out of
// a save; the others are written.
%p = new k2dSceneObject(Saved);
%p.Layer = 3;
%p.GraphGroup = 7;
%doc = new SimXMLDocument();
%doc.pushNewElement("Object");
%doc.setObjectAttributes(Saved);
%layer = "";
%group = "";
for (%more = %doc.pushFirstChildElement("Property"); %more; %more = %doc.nextSiblingElement("Property"))
{
   if (%doc.attribute("name") $= "Layer")
      %layer = %doc.attribute("data");
   if (%doc.attribute("name") $= "GraphGroup")
      %group = %doc.attribute("data");
}
echo("xml layer [" @ %layer @ "] group [" @ %group @ "]");
%doc.delete();
%p.delete();
%o.delete();
