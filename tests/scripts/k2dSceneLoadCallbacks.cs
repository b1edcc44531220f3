// Loading a scene calls its objects' callbacks as their namespace has them
// at that moment: none before any is defined, then what packages add as
// they are switched on and off (the clear first, newest object first, then
// each object as it is made and joins, before its stream is read), and none
// again once all are off. (The
// callbacks live in packages, so nothing is left defined after the run.)
$scene = new k2dSceneGraph();
for (%i = 1; %i <= 2; %i++)
{
   %object = new k2dSceneObject();
   %object.setPosition(%i, 0);
   $scene.addToScene(%object);
}
%file = $Test::ScratchDir @ "/callbacks.scene";
echo($scene.saveScene(%file));

package LoadJoin
{
   function k2dSceneObject::onAddToScene(%this, %scene)
   {
      echo("joins" SPC %this.getClassName() SPC %this.getPosition());
   }
};
package LoadLife
{
   function k2dSceneObject::onAdd(%this)
   {
      echo("added" SPC %this.getClassName());
   }
   function k2dSceneObject::onRemove(%this)
   {
      echo("removed" SPC %this.getClassName() SPC %this.getPosition());
   }
   function k2dSceneObject::onRemoveFromScene(%this, %scene)
   {
      echo("leaves" SPC %this.getClassName() SPC %this.getPosition());
   }
};

$loaded = new k2dSceneGraph();
echo("-- none defined");
echo($loaded.loadScene(%file) SPC $loaded.getSceneObjectCount());
activatePackage(LoadLife);
echo("-- life");
echo($loaded.loadScene(%file));
activatePackage(LoadJoin);
echo("-- both");
echo($loaded.loadScene(%file));
deactivatePackage(LoadJoin);
echo("-- life again");
echo($loaded.loadScene(%file));
deactivatePackage(LoadLife);
echo("-- none again");
echo($loaded.loadScene(%file) SPC $loaded.getSceneObjectCount());
$loaded.delete();
$scene.delete();
echo("done");
