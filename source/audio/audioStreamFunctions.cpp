// The script functions of the background music stream.

#include "audio/iPhoneStreamSource.h"
#include "console/console.h"
#include "console/simBase.h"
#include "platform/platform.h"

ConsoleFunctionGroupBegin(Audio, "Functions dealing with the OpenAL audio layer.");

ConsoleFunction(startiPhoneAudioStream, S32, 2, 3, "playiPhoneAudioStream( fileName, loop )")
{
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), argv[1]))
      dSprintf(path, sizeof(path), "%s", argv[1]);
   // No loop argument plays once.
   bool loop = dAtob(argc > 2 ? argv[2] : "");
   iPhoneStreamSource* stream = new iPhoneStreamSource(path);
   stream->start(loop);
   return (S32)stream->getId();
}

ConsoleFunction(stopiPhoneAudioStream, S32, 2, 3, "playiPhoneAudioStream( fileName, loop )")
{
   SimObject* object = Sim::findObject((SimObjectId)dAtoi(argv[1]));
   if (!object)
      return 0;
   // The object with the id stops the music whatever its class, and goes.
   iPhoneStreamSource::stopMusic();
   object->deleteObject();
   return 1;
}

ConsoleFunctionGroupEnd(Audio);
