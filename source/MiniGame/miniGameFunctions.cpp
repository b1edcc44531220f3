// The mini-game's script functions: a level script resets the game, hands
// over its scoring object and ids, loads the music, opens tap windows, spans
// and listeners, hangs reactions under them and starts the game.

#include <string>

#include "MiniGame/GameEvents/gameEvent.h"
#include "MiniGame/miniGameData.h"
#include "MiniGame/miniGameFacade.h"
#include "MiniGame/miniGameNumbers.h"
#include "audio/audioPlayer.h"
#include "console/console.h"
#include "console/simBase.h"
#include "K2D/k2dStringElements.h"

namespace
{
// Goes through Instance(), so the first script function that needs the facade creates it.
MiniGameFacade* facade()
{
   return MiniGameFacade::Instance();
}

/// argv[index] when the call gave it, else null.
const char* optional(S32 argc, const char** argv, S32 index)
{
   return index < argc ? argv[index] : nullptr;
}

/// A time read as a float and truncated.
U32 readTime(const char* text)
{
   return MiniGameNumbers::toU32(dAtof(text));
}
}

// The two numbers in each definition are the least and greatest argument counts, and they include
// the function name in argv[0]. So 1, 1 means no script arguments, and a greatest count of 0 means
// no upper limit. The name given here has to match the one that ends the group.
ConsoleFunctionGroupBegin(MiniGame, "The mini-game: levels on a music track.");

ConsoleFunction(resetMiniGame, void, 1, 1, "()\n@return No return value.")
{
   Con::printf("%s()", argv[0]);
   // May be called by a script that the controller is itself running; the facade then delays
   // deleting the old events until that walk has returned.
   facade()->Reset();
}

ConsoleFunction(prepareMiniGameWithData, void, 2, 2, "(miniGameData)\n@return No return value.")
{
   // The cast gives null both for an unknown object and for one of another class, so either ends
   // in the same message, and the data set earlier stays in place.
   MiniGameData* data = dynamic_cast<MiniGameData*>(Sim::findObject(argv[1]));
   if (!data)
   {
      Con::printf("Unable to locate MiniGameData '%s'", argv[1]);
      return;
   }
   facade()->SetGameData(data);
}

ConsoleFunction(prepareToStartMiniGame, void, 2, 3,
                "(levelObjectId, sceneGraphId = levelObjectId)\n@return No return value.")
{
   // argv[argc - 1] is the last argument given. With one id, as in prepareToStartMiniGame(120),
   // that is argv[1] again and both ids are 120; with two it is argv[2].
   facade()->PrepareToStart(dAtoi(argv[1]), dAtoi(argv[argc - 1]));
}

ConsoleFunction(startMiniGame, void, 1, 1, "()\n@return No return value.")
{
   Con::printf("%s()", argv[0]);
   facade()->Start();
}

ConsoleFunction(prepareMusicTrack, void, 3, 4,
                "(musicTrack, Max number of keys, max number of events = 16)\n@return No return value.")
{
   // The event limit per key falls back to 16 when the third argument is left out. The track is
   // prepared with the facade's volume at this moment, so a script sets the volume first.
   facade()->prepareMusicTrack(argv[1], dAtoi(argv[2]), argc > 3 ? dAtoi(argv[3]) : 16);
}

ConsoleFunction(startTapEvent, void, 4, 4, "(startTime, finishTime, sprite)\n@return No return value.")
{
   // Times are read as whole numbers here, unlike the arrival times of the timed events, which go
   // through readTime. The new window stays open for leaf events until it is finished.
   facade()->StartTapEvent((U32)dAtoi(argv[1]), (U32)dAtoi(argv[2]), argv[3]);
}

ConsoleFunction(startTimeEvent, void, 3, 3, "(startTime, finishTime)\n@return No return value.")
{
   // Opens a span in the same way as startTapEvent, so it needs a matching finishEvent before
   // later leaves can go elsewhere.
   facade()->StartTimeEvent((U32)dAtoi(argv[1]), (U32)dAtoi(argv[2]));
}

// Closes the container opened last, even if that is a listener, so calls must nest: the inner
// container is finished before the outer one.
ConsoleFunction(finishEvent, void, 1, 1, "()\n@return No return value.")
{
   facade()->FinishEvent();
}

ConsoleFunction(startListener, void, 2, 2, "(fieldName)\n@return No return value.")
{
   facade()->StartListener(argv[1]);
}

ConsoleFunction(finishListener, void, 1, 1, "()\n@return No return value.")
{
   Con::printf("%s()", argv[0]);
   // The same pop as finishEvent; the two differ only in the line printed.
   facade()->FinishListener();
}

ConsoleFunction(addPlayAnimationEvent, void, 4, 9,
                "(sprite, animation, condition, value = NULL, frameIndex = -1, mergeTime = false, frameDelay = "
                "0)\n@return No return value.")
{
   // Optional arguments are positional, so a script that sets the frame index must also pass
   // something for the value in front of it. Left out, the index is -1, time is not merged and the
   // delay is 0.
   const S32 frameIndex = argc > 5 ? dAtoi(argv[5]) : -1;
   const bool mergeTime = argc > 6 ? dAtob(argv[6]) : false;
   const U32 frameDelay = argc > 7 ? (U32)dAtoi(argv[7]) : 0;
   // The script order puts condition and value before the optional settings, while the facade
   // takes them last. The returned event is not used, so a refused call gives the script no result
   // to test.
   facade()->AddPlayAnimationEvent(argv[1], argv[2], nullptr, false, frameIndex, mergeTime, frameDelay, argv[3],
                                   optional(argc, argv, 4));
}

ConsoleFunction(addSwitchAnimationEvent, void, 5, 5,
                "(sprite, animation, condition, value = NULL, frameDelay = 0)\n@return No return value.")
{
   // Makes the same event as addPlayAnimationEvent, with the frame index fixed at -1, no time
   // merging and no delay.
   facade()->AddPlayAnimationEvent(argv[1], argv[2], nullptr, false, -1, false, 0, argv[3], argv[4]);
}

ConsoleFunction(addOneShotAnimationEvent, void, 5, 5,
                "(sprite, animation, resetAnimation, condition, value = NULL, frameDelay = 0)\n@return No return "
                "value.")
{
   // Differs from the other two animation functions in passing a reset animation and true for
   // waiting until the end. The condition therefore moves to argv[4], and no value is passed on.
   facade()->AddPlayAnimationEvent(argv[1], argv[2], argv[3], true, -1, false, 0, argv[4], nullptr);
}

ConsoleFunction(addSetImageMapEvent, void, 4, 8,
                "(sprite, imageMap, condition, value = NULL, frame = 0, duration = 0, resetImageMap = "
                "NULL)\n@return No return value.")
{
   const U32 frame = argc > 5 ? (U32)dAtoi(argv[5]) : 0;
   const U32 duration = argc > 6 ? (U32)dAtoi(argv[6]) : 0;
   // The reset image map is the last argument and stays null unless all seven are given; the frame
   // and duration before it fall back to 0.
   facade()->AddSetImageMapEvent(argv[1], argv[2], frame, duration, optional(argc, argv, 7), argv[3],
                                 optional(argc, argv, 4));
}

ConsoleFunction(addPlaySoundEvent, void, 3, 5,
                "(sound, condition, value = NULL, frameDelay = 0)\n@return No return value.")
{
   const U32 frameDelay = argc > 4 ? (U32)dAtoi(argv[4]) : 0;
   // Nothing is added while sound effects are off or if the sound cannot be loaded. The console
   // line from the facade is then the only sign of it.
   facade()->AddPlaySoundEvent(argv[1], frameDelay, argv[2], optional(argc, argv, 3));
}

ConsoleFunction(addSetVisibleEvent, void, 3, 5,
                "(target, setVisible, condition, value = NULL, duration = 0)\n@return No return value.")
{
   // The duration would be a sixth argument, beyond the limit: it stays 0.
   facade()->AddSetVisibleEvent(argv[1], dAtob(argv[2]), 0, argv[3], optional(argc, argv, 4));
}

ConsoleFunction(addBlockInputEvent, void, 3, 4, "( blockInput, condition, value = NULL)\n@return No return value.")
{
   const bool block = dAtob(argv[1]);
   Con::printf("MiniGameFacade - AddBlockInputEvent called %i", block ? 1 : 0);
   facade()->AddBlockInputEvent(block, argv[2], optional(argc, argv, 3));
}

ConsoleFunction(addMoveToEvent, void, 5, 6,
                "( objectName, targetPosition, speed, condition, value = NULL)\n@return No return value.")
{
   // The target position is one argument holding two words, such as "10 20". Given as two separate
   // arguments, the second number would be read as the speed.
   facade()->AddMoveToEvent(argv[1], argv[2], dAtof(argv[3]), argv[4], optional(argc, argv, 5));
}

ConsoleFunction(addMoveInRangeEvent, void, 7, 8,
                "( sprite, minValue, maxValue, minPos, maxPos, condition, value = NULL)\n@return No return value.")
{
   // The value bounds are read as whole numbers. The two positions are two-word texts, but here a
   // missing number counts as 0 instead of refusing the event.
   facade()->AddMoveInRangeEvent(argv[1], dAtoi(argv[2]), dAtoi(argv[3]), argv[4], argv[5], argv[6],
                                 optional(argc, argv, 7));
}

ConsoleFunction(addSizeInRangeEvent, void, 7, 8,
                "( sprite, minValue, maxValue, minSize, maxSize, condition, value = NULL)\n@return No return value.")
{
   // Takes its arguments in the same order as addMoveInRangeEvent, with sizes in place of
   // positions, and treats missing numbers in the same way.
   facade()->AddSizeInRangeEvent(argv[1], dAtoi(argv[2]), dAtoi(argv[3]), argv[4], argv[5], argv[6],
                                 optional(argc, argv, 7));
}

ConsoleFunction(addSetTextEvent, void, 3, 4, "( objectName, condition, value = NULL)\n@return No return value.")
{
   // The value is passed on whatever the condition is, as the facade keeps it for every text
   // event.
   facade()->AddSetTextEvent(argv[1], argv[2], optional(argc, argv, 3));
}

ConsoleFunction(addTimedMoveEvent, void, 5, 6,
                "( objectName, targetPosition, arrivalTime, condition, value = NULL)\n@return No return value.")
{
   // A fractional arrival time is accepted and cut, so "1500.9" counts as 1500.
   facade()->AddTimedMoveEvent(argv[1], argv[2], readTime(argv[3]), argv[4], optional(argc, argv, 5));
}

ConsoleFunction(addTimedScaleEvent, void, 5, 6,
                "( objectName, targetSize, arrivalTime, condition, value = NULL)\n@return No return value.")
{
   // The target size must be exactly two words, or the facade prints its refusal line and adds
   // nothing.
   facade()->AddTimedScaleEvent(argv[1], argv[2], readTime(argv[3]), argv[4], optional(argc, argv, 5));
}

ConsoleFunction(addTimedBubbleMoveEvent, void, 8, 9,
                "( objectName, targetSize, arrivalTime, xVariance, yVariance, speed, condition, value = "
                "NULL)\n@return No return value.")
{
   // The second argument is read as a two-word position. The condition is at argv[7], behind the
   // variances and the speed, so all of these must be given.
   facade()->AddTimedBubbleMoveEvent(argv[1], argv[2], readTime(argv[3]), readTime(argv[4]), (U32)dAtoi(argv[5]),
                                     dAtof(argv[6]), argv[7], optional(argc, argv, 8));
}

ConsoleFunction(addTimedFadeEvent, void, 5, 6,
                "( objectName, endTime, visible, condition, value = NULL)\n@return No return value.")
{
   // There is no position text to refuse here, so only an unknown condition keeps the event from
   // being added.
   facade()->AddTimedFadeEvent(argv[1], readTime(argv[2]), dAtob(argv[3]), argv[4], optional(argc, argv, 5));
}

ConsoleFunction(addPauseGameEvent, void, 2, 3, "( condition, value = NULL)\n@return No return value.")
{
   // The event has no target, so the condition comes first, at argv[1].
   facade()->AddPauseGameEvent(argv[1], optional(argc, argv, 2));
}

ConsoleFunction(addClone, void, 3, 3, "(objectName, cloneAlias)\n@return No return value.")
{
   // Works only between opening a container and finishing it, because the clone is recorded on the
   // container on top.
   facade()->AddClone(argv[1], argv[2]);
}

ConsoleFunction(pauseMiniGame, void, 1, 1, "()\n@return No return value.")
{
   // Pause, resume and shake go directly to the controller; they leave the event lists and the
   // stack of open containers alone.
   facade()->GetController().Pause();
}

ConsoleFunction(resumeMiniGame, void, 1, 1, "()\n@return No return value.")
{
   Con::printf("=============MINIGAME RESUME CALLED===========");
   facade()->GetController().Resume();
}

ConsoleFunction(OnShake, void, 1, 1, "()\n@return No return value.")
{
   facade()->GetController().OnShake();
}

// Turns the blank-separated ranges into a list of whole numbers and needs no scoring object, since
// the lookup is static. By the rule in the header, ranges "100 200 300" with a score of 150 give
// 1, and a score of 350 gives 3, the number of ranges.
ConsoleFunction(getScoreLevel, S32, 3, 3, "(scoreRanges, score)\n@return score level.")
{
   Vector<S32> ranges;
   const U32 count = k2dStringElements::getStringElementCount(argv[1]);
   for (U32 i = 0; i < count; i++)
      ranges.push_back(dAtoi(k2dStringElements::getStringElement(argv[1], i)));
   return MiniGameData::GetScoreLevel(ranges, dAtoi(argv[2]));
}

ConsoleFunction(setSoundVolume, void, 2, 2, "( volume\n@return No return value.")
{
   // Stored as read, with no range check here. It is applied to sound events added and music
   // prepared afterwards, so it belongs before the level is built.
   facade()->setSoundVolume(dAtof(argv[1]));
}

ConsoleFunction(getSoundVolume, F32, 1, 1, "(\n@return score level.")
{
   return facade()->getSoundVolume();
}

ConsoleFunction(setSoundEffectsActive, void, 2, 2, "( active\n@return No return value.")
{
   // Has its effect when sound events are added, so it too must be set before the level script
   // adds them.
   facade()->setSoundEffectsActive(dAtob(argv[1]));
}

ConsoleFunction(getSoundEffectsActive, bool, 1, 1, "(\n@return soundsActive.")
{
   return facade()->getSoundEffectsActive();
}

ConsoleFunction(isVibrationAvailable, bool, 1, 1, "(\n@return isVibrationAvailable().")
{
   // Asks the audio player class directly and so does not create the facade.
   return AudioPlayer::isVibrationAvailable();
}

ConsoleFunction(setVibrationEnabled, void, 2, 2, "(enabled)\n@return No return value.")
{
   facade()->GetController().setVibrationEnabled(dAtob(argv[1]));
}

ConsoleFunction(echo2, void, 3, 0,
                "( category, text, [ , ... ] ) Use the log function to print messages to the console.\n@param "
                "category Any valid text string that defines a category.\n@param text Any valid text string.\n@param "
                "... Any additional valid text string(s).\n@return No return value.")
{
   std::string joined;
   // The texts are joined without blanks between them: the texts "score " and "12" print as "score
   // 12". Joining starts at 2 because argv[1] is the category.
   for (S32 i = 2; i < argc; i++)
      joined += argv[i];
   // The joined text goes in as a single text, so one of 4096 characters or more is skipped as a
   // whole and an empty line is printed.
   Con::echo2f(argv[1], 1, joined.c_str());
}

ConsoleFunction(setEcho2, void, 2, 0,
                "category ( [ , ... ] ) Defines which category are echoed to the console.\n@param category Any valid "
                "text string that defines a category.\n@param ... Any additional valid categories.\n@return No return "
                "value.")
{
   // Skips the function name, leaving the category texts. They are joined before being split, so
   // several categories need blanks between them, as in setEcho2("ui tap").
   facade()->SetEcho2f(argc - 1, argv + 1);
}

// This function and the four that follow print a line to the console and touch neither the facade
// nor the controller.
ConsoleFunction(createMoveToEvent, void, 6, 6,
                "(sprite, startTime, deltaTime, startPosition, moveToPosition)\n@return No return value.")
{
   Con::printf("%s(%s, %s, %s, %s, %s)", argv[0], argv[1], argv[2], argv[3], argv[4], argv[5]);
}

ConsoleFunction(startMoveToEvent, void, 1, 1, "(?)\n@return No return value.")
{
   Con::printf("%s(?)", argv[0]);
}

ConsoleFunction(createPlaySoundEvent, void, 3, 3, "(startTime, sound)\n@return No return value.")
{
   Con::printf("%s(%s, %s)", argv[0], argv[1], argv[2]);
}

ConsoleFunction(createCallbackEvent, void, 3, 3, "(startTime, callback)\n@return No return value.")
{
   Con::printf("%s(%s, %s)", argv[0], argv[1], argv[2]);
}

ConsoleFunction(startScoreEvent, void, 1, 1, "(?)\n@return No return value.")
{
   Con::printf("%s(?)", argv[0]);
}

ConsoleFunctionGroupEnd(MiniGame);
