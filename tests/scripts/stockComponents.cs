// The stock scene-object components from script: created by class name,
// set up by their fields, added with addComponents, refused by an owner
// that is no scene object, and called through their methods.

$plain = new SimComponent(Plain);
$wave = new MoveWaveComponent() { direction = "Right"; speed = 2; };
$plain.addComponents($wave);
echo("plain holds" SPC $plain.getComponentCount());

$ship = new k2dSceneObject(Ship);
$ship.addComponents($wave);
echo("ship holds" SPC $ship.getComponentCount() SPC "owner" SPC ($wave.Owner $= Ship));
echo("direction" SPC $wave.direction);

$chase = new MoveTowardComponent() { speed = 3; };
$ship.addComponents($chase);

$gun = new ShootsAdvComponent() { fireRate = 0.5; };
$ship.addComponents($gun);
echo("fire" SPC $gun.fire());
$gun.projectile = "Ghost";
echo("fire" SPC $gun.fire());

$dealer = new DealsDamageAdvComponent();
$ship.addComponents($dealer);
echo("deal" SPC $dealer.dealDamage(5, 999999));
echo("deal to the ship" SPC $dealer.dealDamage(5, $ship));

$taker = new TakesDamageAdvComponent() { health = 7; lives = 2; };
$ship.addComponents($taker);
echo("deal to the ship" SPC $dealer.dealDamage(5, $ship) SPC "health" SPC $taker.health);
$taker.Owner = Plain;
echo("owner still the ship" SPC ($taker.Owner $= Ship));

$ship.delete();
$plain.delete();
