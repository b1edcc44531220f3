// Stock components given to an object that is already in a scene start as
// they do when the object joins the scene afterwards: a damage taker takes
// its start health, so half health tints the object red.

$scene = new k2dSceneGraph();
$ship = new k2dSceneObject();
$scene.addToScene($ship);

$taker = new TakesDamageAdvComponent() { health = 10; tintRedForDamage = true; };
$ship.addComponents($taker);
$dealer = new DealsDamageAdvComponent();
$ship.addComponents($dealer);
echo("start health" SPC $taker.starthealth);
echo("deal" SPC $dealer.dealDamage(5, $ship) SPC "health" SPC $taker.health SPC "colour" SPC $ship.getBlendColor());

// Joining later still starts the component once.
$late = new k2dSceneObject();
$lateTaker = new TakesDamageAdvComponent() { health = 4; };
$late.addComponents($lateTaker);
echo("before joining" SPC $lateTaker.starthealth);
$scene.addToScene($late);
echo("after joining" SPC $lateTaker.starthealth);
$scene.delete();
