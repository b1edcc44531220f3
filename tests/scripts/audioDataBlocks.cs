// Sound datablocks: what a description keeps of the values written, and
// the pointer fields of profiles.

// Without is3D the distances and the cone stay as written.
datablock AudioDescription(Flat) { referenceDistance = 5; maxDistance = 5; coneInsideAngle = 90; coneOutsideAngle = 45; };
echo("flat " @ Flat.referenceDistance SPC Flat.maxDistance SPC Flat.coneInsideAngle SPC Flat.coneOutsideAngle);

datablock AudioDescription(Near) { is3D = true; referenceDistance = 5; maxDistance = 5; };
echo("near " @ Near.referenceDistance SPC Near.maxDistance);
datablock AudioDescription(WideCone) { is3D = true; coneInsideAngle = 400; coneOutsideAngle = 100; };
echo("wide " @ WideCone.coneInsideAngle SPC WideCone.coneOutsideAngle);
datablock AudioDescription(NarrowCone) { is3D = true; coneInsideAngle = 90; coneOutsideAngle = 45; };
echo("narrow " @ NarrowCone.coneInsideAngle SPC NarrowCone.coneOutsideAngle);
datablock AudioDescription(Pointing) { is3D = true; coneVector = "0 0 2"; coneOutsideVolume = 3; environmentLevel = -1; };
echo("pointing " @ Pointing.coneVector SPC Pointing.coneOutsideVolume SPC Pointing.environmentLevel);
datablock AudioDescription(NegativeDistance) { is3D = true; referenceDistance = -4; };
echo("negative distance " @ NegativeDistance.referenceDistance SPC NegativeDistance.maxDistance);

datablock AudioDescription(Loud) { volume = 2; loopCount = -7; };
echo("loud " @ Loud.volume SPC Loud.loopCount);
datablock AudioDescription(Quiet) { volume = -1; loopCount = 3; };
echo("quiet " @ Quiet.volume SPC Quiet.loopCount);
datablock AudioDescription(GapsSwapped) { minLoopGap = 500; maxLoopGap = 100; };
echo("gaps " @ GapsSwapped.minLoopGap SPC GapsSwapped.maxLoopGap);
datablock AudioDescription(GapsNegative) { minLoopGap = -5; maxLoopGap = 7; };
echo("gaps " @ GapsNegative.minLoopGap SPC GapsNegative.maxLoopGap);

datablock AudioDescription(Channel32) { type = 32; };
datablock AudioDescription(Channel31) { type = 31; };
datablock AudioDescription(ChannelNegative) { type = -3; };
echo("types " @ Channel32.type SPC Channel31.type SPC ChannelNegative.type);

// Defaults.
datablock AudioDescription(Plain) { isStreaming = false; };
echo("plain " @ Plain.volume SPC Plain.isLooping SPC Plain.referenceDistance SPC Plain.maxDistance SPC Plain.coneVector SPC Plain.loopCount SPC Plain.type);
datablock AudioEnvironment(Room) { flags = 0; };
echo("room " @ Room.useRoom SPC Room.roomRolloffFactor SPC Room.environmentSize SPC Room.environmentDiffusion);

// Pointer fields take objects of their own class only.
datablock AudioProfile(Beep) { filename = "beep.wav"; description = Near; };
echo("beep " @ (Beep.description == Near.getId()) SPC Beep.preload);
datablock AudioProfile(Honk) { description = Beep; };
echo("honk [" @ Honk.description @ "]");
Beep.description = "";
echo("cleared [" @ Beep.description @ "]");
Beep.description = "NoSuchThing";
echo("unknown [" @ Beep.description @ "]");
Beep.description = Flat;
echo("set " @ (Beep.description == Flat.getId()));
Beep.environment = Flat;
echo("environment [" @ Beep.environment @ "]");

// A networked profile cannot point at a description made with new.
%local = new AudioDescription();
echo("local " @ (%local.getId() > 1026));
datablock AudioProfile(Stranded) { description = %local; };
echo("stranded " @ isObject(Stranded));
%local.delete();

// A profile made with new may use it.
%localDesc = new AudioDescription(LocalDesc);
%localProfile = new AudioProfile(LocalProfile) { description = LocalDesc; };
echo("local profile " @ isObject(LocalProfile) SPC (LocalProfile.description == LocalDesc.getId()));
LocalProfile.delete();
LocalDesc.delete();
deleteDataBlocks();
