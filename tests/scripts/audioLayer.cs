// The sound layer's script functions: enum names, handles read back from
// their text, channel volumes and the messages of what cannot be done.

echo("init " @ OpenALInitDriver());
echo("again " @ OpenALInitDriver());
OpenALRegisterExtensions();

// Enum names in any case; the wrong kind of name is refused by name.
alxSourcef(0, "al_gain_linear", 0.5);
alxSourcef(0, "AL_POSITION", 1);
alxSourcei(0, "AL_GAIN", 1);
alxSource3f(0, "Al_Position", "1 2 3");
alxSource3f(0, "AL_POSITION", 1, 2, 3);
alxSource3f(0, "AL_POSITION", 1, 2);
alxSource3f(0, "AL_PITCH", 1, 2, 3);
echo("get3f [" @ alxGetSource3f(0, "AL_NOTHING") @ "]");
echo("get3f [" @ alxGetSource3f(0, "AL_POSITION") @ "]");
echo("getf " @ alxGetSourcef(0, "AL_LOOPING"));
echo("geti " @ alxGetSourcei(0, "AL_GAIN"));
echo("geti " @ alxGetSourcei(12345, "al_looping"));
echo("string [" @ alGetString("AL_GAIN") @ "]");
echo("vendor " @ (alGetString("al_vendor") !$= ""));

// The listener.
alxListenerf("AL_GAIN_LINEAR", 0.5);
echo("listener " @ alxGetListenerf("AL_GAIN_LINEAR") SPC alxGetListenerf("al_gain"));
alxListenerf("AL_PITCH", 1);
alListener3f("AL_POSITION", "1 2 3");
echo("listener at [" @ alGetListener3f("AL_POSITION") @ "]");
alListener3f("AL_POSITION", 4, 5, 6);
echo("listener at [" @ alGetListener3f("AL_POSITION") @ "]");
alListener3f("AL_POSITION", 4, 5);
alListener3f("AL_DIRECTION", 4, 5, 6);
echo("listener [" @ alGetListener3f("AL_ORIENTATION") @ "]");
echo("listeneri " @ alGetListeneri("AL_GAIN"));
echo("listeneri " @ alGetListeneri("AL_LOOPING"));
alxListenerf("AL_GAIN", 1);
alListener3f("AL_POSITION", 0, 0, 0);

// Channels: clamped volumes, and the range message.
echo("set " @ alxSetChannelVolume(5, 2) SPC alxGetChannelVolume(5));
echo("set " @ alxSetChannelVolume(6, -1) SPC alxGetChannelVolume(6));
echo("set " @ alxSetChannelVolume(31, 0.25) SPC alxGetChannelVolume(31));
echo("set " @ alxSetChannelVolume(32, 1));
echo("set " @ alxSetChannelVolume(-1, 1));
echo("get " @ alxGetChannelVolume(40));
alxSetChannelVolume(5, 1);
alxSetChannelVolume(31, 1);

// Handles: a bare number is a handle; names must be profiles.
echo("play " @ alxPlay(1234));
echo("play " @ alxPlay(NoAudioProfile));
echo("play " @ alxPlay(NoAudioProfile, "1 2 3"));
echo("playing " @ alxIsPlaying(0) SPC alxIsPlaying(1234));
echo("stream " @ alxGetStreamPosition(0) SPC alxGetStreamPosition(1234) SPC alxGetStreamDuration(-5));
echo("create " @ alxCreateSource(NoAudioProfile));
new ScriptObject(NotASound);
echo("create " @ alxCreateSource(NotASound, "tone.wav"));
NotASound.delete();
datablock AudioDescription(Plain) { volume = 1; };
datablock AudioProfile(Missing) { description = Plain; fileName = "no/such/sound.wav"; };
echo("create " @ alxCreateSource(Missing));
echo("create " @ alxCreateSource(Plain, "no/such/sound.wav"));
echo("create " @ alxCreateSource(Plain));
echo("play " @ alxPlay(Missing));
echo("wave " @ alxGetWaveLen("no/such/sound.wav"));
alxStop(0);
alxStop(1234);
alxStopAll();

OpenALShutdownDriver();
echo("after " @ alxCreateSource(Missing));
