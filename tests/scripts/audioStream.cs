// The music stream functions without a playable file: the object the start
// makes, what the stop finds and deletes, and wrong argument counts.

$stream = startiPhoneAudioStream("no/such/music.wav", true);
echo(isObject($stream) SPC $stream.getClassName() SPC ($stream > 0));
echo("unknown " @ stopiPhoneAudioStream(987654));
echo(isObject($stream));
echo("stream " @ stopiPhoneAudioStream($stream));
echo(isObject($stream));

// Any object with the id stops the music and is deleted.
$other = new ScriptObject();
$second = startiPhoneAudioStream("no/such/music.wav");
echo("other " @ stopiPhoneAudioStream($other));
echo(isObject($other) SPC isObject($second));
$second.delete();
echo(isObject($second));

startiPhoneAudioStream();
stopiPhoneAudioStream(1, 2, 3);
