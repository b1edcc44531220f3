// AVMusicTrack from script without a playable file: the console prints, the
// path, the gain of a track that never loaded, and the usage texts of wrong
// argument counts.

$track = new AVMusicTrack();
echo("[" @ $track.getPath() @ "]");
$track.load("no/such/music.caf");
echo("path " @ $track.getPath());
echo("gain " @ $track.getGain());
$track.setGain(0.5);
echo("gain " @ $track.getGain());
$track.setRepeat("true");
$track.play();
$track.resume();
$track.pause();
$track.stop();
$track.load();
$track.setRepeat();
$track.play(1);
doDeviceVibrate(1);
echo(isObject($track) SPC $track.getClassName());
$track.delete();
