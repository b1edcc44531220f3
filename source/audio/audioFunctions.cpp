// The script functions of the sound layer: the driver, sources by handle,
// the listener, channel volumes, streams and the background music stream.
// Parameters are named by their OpenAL enum names, looked up in a table
// that says what each applies to and how it may be used. Handles travel as
// the signed decimal text of the 32-bit handle, so looping sounds read
// negative in script.

#include <AL/al.h>
#include <AL/alc.h>
#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "audio/iPhoneStreamSource.h"
#include "console/console.h"
#include "console/simBase.h"
#include "platform/platform.h"

namespace
{
/// A point given as one "x y z" text or as three numbers from argv[first]
/// on; false for any other argument count.
bool readPoint3(S32 argc, const char** argv, S32 first, F32& x, F32& y, F32& z)
{
   // Cleared first so that a text with fewer than three numbers leaves the rest at 0: "1 2" gives
   // 1, 2, 0.
   x = y = z = 0.0f;
   // argc counts the function's own name in argv[0]. With first = 3, an argc of 4 means one text,
   // 6 means three numbers, and 5 is refused.
   if (argc == first + 1)
      dSscanf(argv[first], "%g %g %g", &x, &y, &z);
   else if (argc == first + 3)
   {
      x = dAtof(argv[first]);
      y = dAtof(argv[first + 1]);
      z = dAtof(argv[first + 2]);
   }
   else
      return false;
   return true;
}

// Bits in three groups: what a parameter belongs to, whether it may be read or written, and what
// kind of value it takes. A lookup joins one bit from each group, as in Source | Set | Float; the
// Context rows have no value kind and are looked up without one.
enum EnumMarks : U32
{
   Source = 1 << 0,
   Listener = 1 << 1,
   Context = 1 << 2,
   Get = 1 << 4,
   Set = 1 << 5,
   Int = 1 << 6,
   Float = 1 << 7,
   Float3 = 1 << 8,
   Float6 = 1 << 9
};

// One parameter: the name scripts use, the OpenAL number passed on, and the EnumMarks it allows.
struct EnumEntry
{
   const char* name;
   S32 value;
   U32 marks;
};

// Adding a row is enough to open a parameter to the script functions whose marks it carries. A
// parameter may carry both Source and Listener, as AL_GAIN does, and then serves both groups of
// functions.
const EnumEntry sEnumTable[] = {
   {"AL_GAIN", AL_GAIN, Source | Listener | Get | Set | Float},
   {"AL_GAIN_LINEAR", AL_GAIN_LINEAR, Source | Listener | Get | Set | Float},
   {"AL_PITCH", AL_PITCH, Source | Get | Set | Float},
   {"AL_REFERENCE_DISTANCE", AL_REFERENCE_DISTANCE, Source | Get | Set | Float},
   {"AL_MAX_DISTANCE", AL_MAX_DISTANCE, Source | Get | Set | Float},
   {"AL_CONE_OUTER_GAIN", AL_CONE_OUTER_GAIN, Source | Get | Set | Float},
   {"AL_POSITION", AL_POSITION, Source | Listener | Get | Set | Float3},
   {"AL_DIRECTION", AL_DIRECTION, Source | Get | Set | Float3},
   {"AL_VELOCITY", AL_VELOCITY, Source | Listener | Get | Set | Float3},
   {"AL_ORIENTATION", AL_ORIENTATION, Listener | Set | Float6},
   {"AL_CONE_INNER_ANGLE", AL_CONE_INNER_ANGLE, Source | Get | Set | Int},
   {"AL_CONE_OUTER_ANGLE", AL_CONE_OUTER_ANGLE, Source | Get | Set | Int},
   {"AL_LOOPING", AL_LOOPING, Source | Get | Set | Int},
   {"AL_VENDOR", AL_VENDOR, Context | Get},
   {"AL_VERSION", AL_VERSION, Context | Get},
   {"AL_RENDERER", AL_RENDERER, Context | Get},
   {"AL_EXTENSIONS", AL_EXTENSIONS, Context | Get},
};

/// The value of the first row named `name` (any case) that has every one
/// of `marks`; -1 when none does.
S32 getEnum(const char* name, U32 marks)
{
   // A row must have all the marks asked for, though it may have more. AL_PITCH with Source | Set
   // | Float is found; with Listener | Set | Float it gives -1, because its row lacks Listener. A
   // known name used in the wrong place is thus reported just like an unknown one.
   for (const EnumEntry& entry : sEnumTable)
      if ((entry.marks & marks) == marks && !dStricmp(entry.name, name))
         return entry.value;
   return -1;
}

/// The enum named, or false after the caller's "invalid enum name" error.
bool lookupEnum(const char* name, U32 flags, const char* caller, S32& e)
{
   // On failure e is left at -1, so callers must return without using it. They each do so with
   // their own neutral result, such as 0 or an empty string.
   e = getEnum(name, flags);
   if (e != -1)
      return true;
   Con::errorf("%s: invalid enum name '%s'", caller, name);
   return false;
}

// Reads the text as signed and reinterprets the bits, which undoes the (S32) cast used when a
// handle is returned. The text "-2147483647" becomes 0x80000001. Text that does not begin with a
// number gives 0, which the functions below treat as no handle.
U32 readHandle(const char* text)
{
   return (U32)dAtoi(text);
}

/// Three values as script text, "%7.3f %7.3f %7.3f".
const char* formatPoint(F32 x, F32 y, F32 z)
{
   // The buffer comes from the console, so the text outlives this call, as a local array would
   // not. Each number is padded to at least seven characters: 1, 2.5 and -3 give "  1.000   2.500
   // -3.000", with leading blanks.
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%7.3f %7.3f %7.3f", x, y, z);
   return buffer;
}

/// A translation to the three values of argv[first..first+2].
MatrixF translation(const char** argv, S32 first)
{
   // Starts from the identity, so the result has no rotation. The caller must have checked that
   // argv holds three values from first on.
   MatrixF transform(true);
   transform.setPosition(Point3F(dAtof(argv[first]), dAtof(argv[first + 1]), dAtof(argv[first + 2])));
   return transform;
}

// Lives for the whole run and is not cleared by OpenALShutdownDriver, so a driver started again
// does not register the loaders a second time.
bool sLoadersRegistered = false;
}

// Script functions between this line and the matching end belong to the Audio group. The two
// numbers in each declaration are the least and most arguments allowed, counting the function's
// name, so 1, 1 means none and argv[1] is the first real one.
ConsoleFunctionGroupBegin(Audio, "Functions dealing with the OpenAL audio layer.");

//------------------------------------------------------------------ the driver

ConsoleFunction(OpenALInitDriver, bool, 1, 1,
                "() Use the OpenALInitDriver function to initialize the OpenAL driver.\n"
                "@return Returns true on successful initialization, false otherwise.\n"
                "@sa OpenALShutdownDriver")
{
   // Returning before the loaders are touched leaves the flag unset, so a later successful attempt
   // still registers them.
   if (!Audio::OpenALInit())
      return false;
   // The sound file loaders go in once, on the first driver that opens.
   if (!sLoadersRegistered)
   {
      AudioBuffer::registerLoaders();
      sLoadersRegistered = true;
   }
   return true;
}

ConsoleFunction(OpenALShutdownDriver, void, 1, 1,
                "() Use the OpenALShutdownDriver function to stop/shut down the OpenAL driver.\n"
                "After this is called, you must restart the driver with OpenALInitDriver to execute any new sound "
                "operations.\n"
                "@return No return value.\n"
                "@sa OpenALInitDriver")
{
   Audio::OpenALShutdown();
}

ConsoleFunction(OpenALRegisterExtensions, void, 1, 1,
                "OpenALRegisterExtensions()\n"
                "This function currently does nothing.")
{
}

// Only the four rows marked Context pass the lookup; other names, even valid OpenAL ones, are
// reported and give an empty string.
ConsoleFunction(alGetString, const char*, 2, 2,
                "( ALEnum ) Use the alGetString function to get the string equivalent to the specified OpenAL "
                "enumerated value.\n"
                "@param ALEnum A string containing an OpenAL enumerated type name: AL_VENDOR, AL_VERSION, "
                "AL_RENDERER or AL_EXTENSIONS.\n"
                "@return Returns a string corresponding to the passed ALEnum.")
{
   S32 e;
   if (!lookupEnum(argv[1], Context | Get, "alGetString", e))
      return "";
   const ALchar* text = alGetString((ALenum)e);
   // alGetString returns null on an error, for example with no current context, and the script
   // then gets an empty string.
   return Con::getReturnBuffer(text ? text : "");
}

ConsoleFunction(alxGetWaveLen, S32, 2, 2,
                "( fileName ) Use the alGetWaveLen function to get the play-length of a specified sound file in "
                "milliseconds.\n"
                "@param fileName A path to a sound file.\n"
                "@return Returns the play-length of the sound file in milliseconds, or 0 when it cannot be read.")
{
   // The handle keeps the sound loaded until the length has been read, and drops it on return.
   Resource<AudioBuffer> buffer = AudioBuffer::find(argv[1]);
   if (!buffer.getObject())
      return 0;
   // OpenAL's buffer name 0 stands for no buffer, so there is nothing to measure and the result is
   // 0.
   const U32 name = buffer->getALBuffer();
   if (!name)
      return 0;
   return (S32)alxGetWaveLen(name);
}

//------------------------------------------------------------------ sources

static const char* const sCreateSourceUsage =
   "(profile, [x,y,z]) or (description, filename, [x,y,z]"
   "@param profile An audio profile (AudioProfile) to play from.\n"
   "@param description An audio description (AudioDescription) to play with.\n"
   "@param filename The sound file to play with the description.\n"
   "@param x,y,z The position of a 3D sound.\n"
   "@return Returns the handle of the new sound, or 0 when it cannot be made.";

// The class of the object named first decides how the other arguments are read: for a profile the
// position starts at argv[2], for a description the file name comes first and the position starts
// at argv[3].
ConsoleFunction(alxCreateSource, S32, 2, 6, sCreateSourceUsage)
{
   // If nothing is found the pointer is null, both casts below give null as well, and the call
   // ends at the error message.
   SimObject* object = Sim::findObject(argv[1]);
   if (AudioProfile* profile = dynamic_cast<AudioProfile*>(object))
   {
      // With no position given, a null transform is passed on instead of one at the origin.
      if (argc == 2)
         return (S32)alxCreateSource(profile, nullptr);
      // A position needs all three coordinates.
      if (argc < 5)
      {
         Con::warnf("alxCreateSource: usage: %s", sCreateSourceUsage);
         return 0;
      }
      MatrixF transform = translation(argv, 2);
      return (S32)alxCreateSource(profile, &transform);
   }
   if (AudioDescription* description = dynamic_cast<AudioDescription*>(object))
   {
      // A description holds no file name, so there is nothing to play. This returns 0 without a
      // message.
      if (argc == 2)
         return 0;
      if (argc == 3)
         return (S32)alxCreateSource(description, argv[2]);
      // Counts of 4 and 5 hold an incomplete position. They are refused with the usage text, as
      // are 3 and 4 for a profile.
      if (argc < 6)
      {
         Con::warnf("alxCreateSource: usage: %s", sCreateSourceUsage);
         return 0;
      }
      MatrixF transform = translation(argv, 3);
      return (S32)alxCreateSource(description, argv[2], &transform);
   }
   Con::errorf("Unable to locate audio profile/description '%s'", argv[1]);
   return 0;
}

// The argument is joined to its neighbours as adjacent string literals, so it must itself be a
// literal and not a variable.
#define SOURCE_SET_USAGE(args)                                                                                   \
   "( handle , ALEnum , " args " ) Use the alxSource* function to set a source parameter(s) as specified by the " \
   "OpenAL enumerated type ALEnum.\n"                                                                           \
   "@param handle The ID (a non-negative integer) corresponding to a previously set up sound source.\n"         \
   "@param ALEnum An enumerated type corresponding to one of the OpenAL source parameters.\n"                   \
   "@return No return value."

// Takes parameters marked Float. A name that belongs to alxSource3f or alxSourcei fails the lookup
// and the source is left alone.
ConsoleFunction(alxSourcef, void, 4, 4, SOURCE_SET_USAGE("value"))
{
   S32 e;
   if (!lookupEnum(argv[2], Source | Set | Float, "cAudio_alxSourcef", e))
      return;
   alxSourcef(readHandle(argv[1]), e, dAtof(argv[3]));
}

// Accepts the position either as one text or as three numbers, so the useful argument counts are 4
// and 6. The others within the declared limits end in the error below.
ConsoleFunction(alxSource3f, void, 3, 6, SOURCE_SET_USAGE("x , y , z"))
{
   S32 e;
   if (!lookupEnum(argv[2], Source | Set | Float3, "cAudio_alxSource3f", e))
      return;
   F32 x, y, z;
   if (!readPoint3(argc, argv, 3, x, y, z))
   {
      Con::errorf("cAudio_alxSource3f: wrong number of args");
      return;
   }
   alxSource3f(readHandle(argv[1]), e, x, y, z);
}

// The value is read as a whole number: cone angles in degrees, and 1 or 0 for AL_LOOPING.
ConsoleFunction(alxSourcei, void, 4, 4, SOURCE_SET_USAGE("value"))
{
   S32 e;
   if (!lookupEnum(argv[2], Source | Set | Int, "cAudio_alxSourcei", e))
      return;
   alxSourcei(readHandle(argv[1]), e, dAtoi(argv[3]));
}

// As with SOURCE_SET_USAGE, the argument must be a string literal.
#define SOURCE_GET_USAGE(result)                                                                                  \
   "( handle , ALEnum ) Use the alxGetSource* function to get the current value of a source parameter, as "     \
   "specified by ALEnum.\n"                                                                                     \
   "@param handle The ID (a non-negative integer) corresponding to a previously set up sound source.\n"         \
   "@param ALEnum An enumerated type corresponding to one of the OpenAL source parameters.\n"                   \
   "@return Returns " result "."

ConsoleFunction(alxGetSourcef, F32, 3, 3, SOURCE_GET_USAGE("a floating-point value"))
{
   S32 e;
   if (!lookupEnum(argv[2], Source | Get | Float, "cAudio_alxGetSourcef", e))
      return 0.0f;
   // Set beforehand so that the script gets 0 if the call below stores nothing. The other getters
   // do the same with their values.
   F32 value = 0.0f;
   alxGetSourcef(readHandle(argv[1]), e, &value);
   return value;
}

// Both ways out give three numbers as one text, so a script can split the result without checking
// for failure. Only the padding differs.
ConsoleFunction(alxGetSource3f, const char*, 3, 3, SOURCE_GET_USAGE("three floating-point values"))
{
   S32 e;
   if (!lookupEnum(argv[2], Source | Get | Float3, "cAudio_alxGetSource3f", e))
      return "0 0 0";
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   alxGetSource3f(readHandle(argv[1]), e, &x, &y, &z);
   return formatPoint(x, y, z);
}

// Serves the rows marked Source, Get and Int: the two cone angles and AL_LOOPING.
ConsoleFunction(alxGetSourcei, S32, 3, 3, SOURCE_GET_USAGE("an integer value"))
{
   S32 e;
   if (!lookupEnum(argv[2], Source | Get | Int, "cAudio_alxGetSourcei", e))
      return 0;
   S32 value = 0;
   alxGetSourcei(readHandle(argv[1]), e, &value);
   return value;
}

ConsoleFunction(alxPlay, S32, 2, 5,
                "( profile [or handle] [x , y , z (with profile)] ) Use the alxPlay function to start playing a sound "
                "specified by either a previously set up sound (handle), or a previously defined audio profile. For "
                "3D sounds, you must specify a XYZ coordinate for the source to play at.\n"
                "@param profile An audio profile (AudioProfile) to play.\n"
                "@param handle The ID of a previously set up sound source.\n"
                "@param x,y,z The position of a 3D sound.\n"
                "@return Returns the handle of the playing sound, or 0 on failure.")
{
   // A single argument may be a handle or a profile. A profile's name normally reads as 0 and
   // falls through to the lookup below, while text that begins with a nonzero number is taken as a
   // handle and does not reach it.
   if (argc == 2)
   {
      const U32 handle = readHandle(argv[1]);
      if (handle)
         return (S32)alxPlay(handle);
   }
   // The cast gives null both for an unknown name and for an object of another class, so one
   // message covers both.
   AudioProfile* profile = dynamic_cast<AudioProfile*>(Sim::findObject(argv[1]));
   if (!profile)
   {
      Con::errorf("Unable to locate audio profile '%s'", argv[1]);
      return 0;
   }
   Point3F position(0.0f, 0.0f, 0.0f);
   // One extra argument is a whole "x y z" text and three are separate numbers. With none, or with
   // two, the position stays at the origin.
   if (argc == 3)
      dSscanf(argv[2], "%g %g %g", &position.x, &position.y, &position.z);
   else if (argc == 5)
      position = Point3F(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]));
   // Unlike alxCreateSource, this passes a transform even when the script gave no position; it
   // then places the sound at the origin.
   MatrixF transform(true);
   transform.setPosition(position);
   return (S32)alxPlay(profile, &transform, nullptr);
}

ConsoleFunction(alxStop, void, 2, 2,
                "( handle ) Use the alxStop function to stop a currently playing sound as specified by handle.\n"
                "@param handle The ID of a previously set up sound source.\n"
                "@return No return value.")
{
   // Text that is not a number reads as 0 and is ignored without a message.
   const U32 handle = readHandle(argv[1]);
   if (handle)
      alxStop(handle);
}

ConsoleFunction(alxStopAll, void, 1, 1,
                "() Use the alxStopAll function to stop all currently playing sounds associated with registered "
                "handles.\n"
                "@return No return value.")
{
   alxStopAll();
}

ConsoleFunction(alxIsPlaying, bool, 2, 5,
                "( handle ) Use the alxIsPlaying function to determine if the sound associated with a previously "
                "set-up sound handle is playing or not.\n"
                "@param handle The ID of a previously set up sound source.\n"
                "@return Returns true if the sound is currently playing, false otherwise.")
{
   // Handle 0 answers false without asking the sound layer. Arguments after the first are accepted
   // but not used.
   const U32 handle = readHandle(argv[1]);
   return handle && alxIsPlaying(handle);
}

//------------------------------------------------------------------ the listener

ConsoleFunction(alxListenerf, void, 3, 3,
                "( AlEnum , value ) Use the al*Listener* function to set a listener parameter(s) as specified by the "
                "OpenAL enumerated type ALEnum.\n"
                "@param ALEnum An enumerated type corresponding to one of the OpenAL listener parameters.\n"
                "@return No return value.")
{
   // Only rows marked Listener, Set and Float are let through, which are the two gain names.
   S32 e;
   if (!lookupEnum(argv[1], Listener | Set | Float, "alxListenerf", e))
      return;
   alxListenerf(e, dAtof(argv[2]));
}

// Goes straight to OpenAL once the name is checked, where alxListenerf goes through the sound
// layer.
ConsoleFunction(alListener3f, void, 3, 5,
                "( ALEnum , x , y , z) Use the al*Listener* function to set a listener parameter(s) as specified by "
                "the OpenAL enumerated type ALEnum.\n"
                "@param ALEnum An enumerated type corresponding to one of the OpenAL listener parameters.\n"
                "@return No return value.")
{
   S32 e;
   if (!lookupEnum(argv[1], Listener | Set | Float3, "alListener3f", e))
      return;
   F32 x, y, z;
   // Here the values start at argv[2], so one text makes argc 3 and three numbers make it 5. An
   // argc of 4 is refused and the listener keeps its setting.
   if (!readPoint3(argc, argv, 2, x, y, z))
   {
      Con::errorf("alListener3f: wrong number of arguments");
      return;
   }
   alListener3f((ALenum)e, x, y, z);
}

// Shared help text for the listener getters; the argument must be a string literal here too.
#define LISTENER_GET_USAGE(result)                                                                                \
   "( ALEnum ) Use the al*GetListener* function to get the current value of a listener parameter, as specified " \
   "by ALEnum.\n"                                                                                               \
   "@param ALEnum An enumerated type corresponding to one of the OpenAL listener parameters.\n"                 \
   "@return Returns " result "."

// Reads through the sound layer, the counterpart of alxListenerf.
ConsoleFunction(alxGetListenerf, F32, 2, 2, LISTENER_GET_USAGE("a floating-point value"))
{
   S32 e;
   if (!lookupEnum(argv[1], Listener | Get | Float, "alxGetListenerf", e))
      return 0.0f;
   F32 value = 0.0f;
   alxGetListenerf(e, &value);
   return value;
}

ConsoleFunction(alGetListener3f, const char*, 2, 2, LISTENER_GET_USAGE("three floating-point values"))
{
   S32 e;
   if (!lookupEnum(argv[1], Listener | Get | Float3, "alGetListener3f", e))
      return "0 0 0";
   ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
   // OpenAL keeps an error until it is read. Clearing it here makes sure that the check after the
   // call reports this call and not an earlier one.
   alGetError();
   alGetListener3f((ALenum)e, &x, &y, &z);
   // On an error all three values go back to 0, so the script does not see a partly filled result.
   if (alGetError() != AL_NO_ERROR)
      x = y = z = 0.0f;
   return formatPoint(x, y, z);
}

ConsoleFunction(alGetListeneri, S32, 2, 2, LISTENER_GET_USAGE("an integer value"))
{
   S32 e;
   if (!lookupEnum(argv[1], Listener | Get | Int, "alGetListeneri", e))
      return 0;
   ALint value = 0;
   alGetError();
   alGetListeneri((ALenum)e, &value);
   if (alGetError() != AL_NO_ERROR)
      value = 0;
   return value;
}

//------------------------------------------------------------------ channels and streams

ConsoleFunction(alxGetChannelVolume, F32, 2, 2,
                "( channelID ) Use the alxGetChannelVolume function to get the volume setting for a specified "
                "channel.\n"
                "@param channelID An integer value, equal to or greater than 0, corresponding to a valid audio "
                "channel.\n"
                "@return Returns a value between 0.0 and 1.0.")
{
   // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, far above the
   // 32 channels. Text that is not a number reads as channel 0.
   const U32 channel = (U32)dAtoi(argv[1]);
   if (channel >= (U32)Audio::NumVolumeChannels)
   {
      // Reads the argument again as signed, so the message shows -1 as the script wrote it and not
      // the converted number.
      Con::errorf("alxGetChannelVolume: invalid channel '%d'", dAtoi(argv[1]));
      return 0.0f;
   }
   return alxGetChannelVolume(channel);
}

ConsoleFunction(alxSetChannelVolume, bool, 3, 3,
                "( channelD , volume ) Use the alxSetChannelVolume function to set a volume [ 0.0, 1.0 ] for the "
                "channel specified by channelID.\n"
                "@param channelID An integer value, equal to or greater than 0, corresponding to a valid audio "
                "channel.\n"
                "@param volume A value between 0.0 and 1.0.\n"
                "@return Returns true on success and false on failure.")
{
   // The same single-comparison range check as in alxGetChannelVolume. It must come before the two
   // calls below, which are given the number as a channel.
   const U32 channel = (U32)dAtoi(argv[1]);
   if (channel >= (U32)Audio::NumVolumeChannels)
   {
      Con::errorf("alxSetChannelVolume: channel '%d' out of range [0, %d]", dAtoi(argv[1]),
                  (S32)Audio::NumVolumeChannels);
      return false;
   }
   // The new volume has to be stored first, since the update on the next line is told only the
   // channel and not the volume.
   alxSetChannelVolume(channel, dAtof(argv[2]));
   alxUpdateTypeGain(channel);
   return true;
}

ConsoleFunction(alxGetStreamPosition, F32, 2, 2,
                "( handle ) Use the alxGetStreamPosition function to get the current play position for a playing "
                "sound. Note, this value is a percentage equivalent to the percent of the sound that as already "
                "played.\n"
                "@param handle The ID of a previously set up sound source.\n"
                "@return Returns -1 for invalid handle, and 0.0 to 1.0 for valid handle.")
{
   // Handle 0 gives -1, which cannot be confused with 0.0, a sound at its start.
   const U32 handle = readHandle(argv[1]);
   return handle ? alxGetStreamPosition(handle) : -1.0f;
}

ConsoleFunction(alxGetStreamDuration, F32, 2, 2,
                "( handle ) Use the alxGetStreamDuration function to determine the length of a previously set up "
                "sound in seconds.\n"
                "@param handle The ID of a previously set up sound source.\n"
                "@return Returns -1 for invalid handle, and 0.0 to N.M for valid handle.")
{
   // Uses the same -1 for handle 0 as alxGetStreamPosition, so a script can test both results
   // alike.
   const U32 handle = readHandle(argv[1]);
   return handle ? alxGetStreamDuration(handle) : -1.0f;
}

//------------------------------------------------------------------ the background music stream

ConsoleFunction(startiPhoneAudioStream, S32, 2, 3, "playiPhoneAudioStream( fileName, loop )")
{
   char path[1024];
   // When the name cannot be expanded it is used as the script gave it, copied with the size of
   // path as the limit.
   if (!Con::expandScriptFilename(path, sizeof(path), argv[1]))
      dSprintf(path, sizeof(path), "%s", argv[1]);
   // No loop argument plays once.
   bool loop = dAtob(argc > 2 ? argv[2] : "");
   // The object is created on the heap and outlives this call. stopiPhoneAudioStream deletes it
   // when given the id returned below.
   iPhoneStreamSource* stream = new iPhoneStreamSource(path);
   stream->start(loop);
   return (S32)stream->getId();
}

ConsoleFunction(stopiPhoneAudioStream, S32, 2, 3, "playiPhoneAudioStream( fileName, loop )")
{
   // The argument is read as an object id, the number startiPhoneAudioStream returned.
   SimObject* object = Sim::findObject((SimObjectId)dAtoi(argv[1]));
   // With an unknown id the function returns 0 and does not touch the music, so a stale id cannot
   // stop a stream started later unless that id is in use again.
   if (!object)
      return 0;
   // The object with the id stops the music whatever its class, and goes.
   iPhoneStreamSource::stopMusic();
   object->deleteObject();
   return 1;
}

// Must name the same group as the opening line. New script functions for the sound layer go above
// it.
ConsoleFunctionGroupEnd(Audio);
