// The mini-game's script functions: their registration, and the facade's
// event creation, container stack, reset (also from inside the
// controller's walks), ids, sounds and category prints.

#include "MiniGame/GameEvents/gameFlowEvents.h"
#include "MiniGame/GameEvents/listener.h"
#include "MiniGame/guiMiniGameControllerCtrl.h"
#include "MiniGame/miniGameData.h"
#include "console/consoleInternal.h"
#include "miniGameControllerTestSupport.h"
#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// One row of expectations for a script function. The limits count the function's own name as
// argument 0, so 1 and 1 describe a function that takes no arguments, and a maximum of 0 means
// that there is no upper limit.
struct FunctionSpec
{
   const char* name;
   S32 minArgs, maxArgs;
   const char* usage;
};

// The registration test compares each usage text with the registered one character for character,
// spaces and brackets included, so a row here and its registration have to change together. Rows
// without a second limit, such as echo2 with 3 and 0, get no check for too many arguments.
const FunctionSpec gFunctions[] = {
   {"resetMiniGame", 1, 1, "()\n@return No return value."},
   {"prepareMiniGameWithData", 2, 2, "(miniGameData)\n@return No return value."},
   {"prepareToStartMiniGame", 2, 3, "(levelObjectId, sceneGraphId = levelObjectId)\n@return No return value."},
   {"startMiniGame", 1, 1, "()\n@return No return value."},
   {"prepareMusicTrack", 3, 4,
    "(musicTrack, Max number of keys, max number of events = 16)\n@return No return value."},
   {"startTapEvent", 4, 4, "(startTime, finishTime, sprite)\n@return No return value."},
   {"startTimeEvent", 3, 3, "(startTime, finishTime)\n@return No return value."},
   {"finishEvent", 1, 1, "()\n@return No return value."},
   {"startListener", 2, 2, "(fieldName)\n@return No return value."},
   {"finishListener", 1, 1, "()\n@return No return value."},
   {"addPlayAnimationEvent", 4, 9,
    "(sprite, animation, condition, value = NULL, frameIndex = -1, mergeTime = false, frameDelay = 0)\n@return No "
    "return value."},
   {"addSwitchAnimationEvent", 5, 5,
    "(sprite, animation, condition, value = NULL, frameDelay = 0)\n@return No return value."},
   {"addOneShotAnimationEvent", 5, 5,
    "(sprite, animation, resetAnimation, condition, value = NULL, frameDelay = 0)\n@return No return value."},
   {"addSetImageMapEvent", 4, 8,
    "(sprite, imageMap, condition, value = NULL, frame = 0, duration = 0, resetImageMap = NULL)\n@return No return "
    "value."},
   {"addPlaySoundEvent", 3, 5, "(sound, condition, value = NULL, frameDelay = 0)\n@return No return value."},
   {"addSetVisibleEvent", 3, 5,
    "(target, setVisible, condition, value = NULL, duration = 0)\n@return No return value."},
   {"addBlockInputEvent", 3, 4, "( blockInput, condition, value = NULL)\n@return No return value."},
   {"addMoveToEvent", 5, 6, "( objectName, targetPosition, speed, condition, value = NULL)\n@return No return value."},
   {"addMoveInRangeEvent", 7, 8,
    "( sprite, minValue, maxValue, minPos, maxPos, condition, value = NULL)\n@return No return value."},
   {"addSizeInRangeEvent", 7, 8,
    "( sprite, minValue, maxValue, minSize, maxSize, condition, value = NULL)\n@return No return value."},
   {"addSetTextEvent", 3, 4, "( objectName, condition, value = NULL)\n@return No return value."},
   {"addTimedMoveEvent", 5, 6,
    "( objectName, targetPosition, arrivalTime, condition, value = NULL)\n@return No return value."},
   {"addTimedScaleEvent", 5, 6,
    "( objectName, targetSize, arrivalTime, condition, value = NULL)\n@return No return value."},
   {"addTimedBubbleMoveEvent", 8, 9,
    "( objectName, targetSize, arrivalTime, xVariance, yVariance, speed, condition, value = NULL)\n@return No return "
    "value."},
   {"addTimedFadeEvent", 5, 6, "( objectName, endTime, visible, condition, value = NULL)\n@return No return value."},
   {"addPauseGameEvent", 2, 3, "( condition, value = NULL)\n@return No return value."},
   {"addClone", 3, 3, "(objectName, cloneAlias)\n@return No return value."},
   {"pauseMiniGame", 1, 1, "()\n@return No return value."},
   {"resumeMiniGame", 1, 1, "()\n@return No return value."},
   {"OnShake", 1, 1, "()\n@return No return value."},
   {"getScoreLevel", 3, 3, "(scoreRanges, score)\n@return score level."},
   {"setSoundVolume", 2, 2, "( volume\n@return No return value."},
   {"getSoundVolume", 1, 1, "(\n@return score level."},
   {"setSoundEffectsActive", 2, 2, "( active\n@return No return value."},
   {"getSoundEffectsActive", 1, 1, "(\n@return soundsActive."},
   {"isVibrationAvailable", 1, 1, "(\n@return isVibrationAvailable()."},
   {"setVibrationEnabled", 2, 2, "(enabled)\n@return No return value."},
   {"echo2", 3, 0,
    "( category, text, [ , ... ] ) Use the log function to print messages to the console.\n@param category Any valid "
    "text string that defines a category.\n@param text Any valid text string.\n@param ... Any additional valid text "
    "string(s).\n@return No return value."},
   {"setEcho2", 2, 0,
    "category ( [ , ... ] ) Defines which category are echoed to the console.\n@param category Any valid text string "
    "that defines a category.\n@param ... Any additional valid categories.\n@return No return value."},
   {"createMoveToEvent", 6, 6, "(sprite, startTime, deltaTime, startPosition, moveToPosition)\n@return No return value."},
   {"startMoveToEvent", 1, 1, "(?)\n@return No return value."},
   {"createPlaySoundEvent", 3, 3, "(startTime, sound)\n@return No return value."},
   {"createCallbackEvent", 3, 3, "(startTime, callback)\n@return No return value."},
   {"startScoreEvent", 1, 1, "(?)\n@return No return value."},
};

class MiniGameFacadeTest : public ControllerTest
{
protected:
   // Runs a piece of script and returns the console lines it printed. The capture is made before
   // the evaluation and lives only for this call, so lines printed by earlier setup do not mix
   // into the result.
   static std::vector<std::string> run(const char* script)
   {
      ConsoleCapture capture;
      Con::evaluate(script);
      return capture.texts();
   }
};

// Calls a function with a wrong argument count and expects exactly two console lines, the refusal
// and the usage. The dummy arguments are all "1" and serve only to make up the count. argc must be
// at least 1, because the name is written into argv[0].
void expectRefused(const FunctionSpec& spec, S32 argc)
{
   std::vector<const char*> argv(argc, "1");
   argv[0] = spec.name;
   ConsoleCapture capture;
   Con::execute(argc, argv.data());
   // This has to be a fatal check: the next two lines index the first and second entry, which
   // exist only when the count is right.
   ASSERT_EQ(2u, capture.lines.size()) << spec.name << " with " << argc;
   EXPECT_EQ(std::string("::") + spec.name + " - wrong number of arguments.", capture.lines[0].text);
   EXPECT_EQ(std::string("usage: ") + spec.usage, capture.lines[1].text);
}
} // namespace

TEST_F(MiniGameFacadeTest, The44FunctionsAreRegisteredWithTheirUsageAndLimits)
{
   // Ties the table to the number in the test's name, so a row that is dropped or added by
   // accident shows up. The loop alone checks only the rows that are there and would not notice a
   // lost one.
   ASSERT_EQ(44u, sizeof(gFunctions) / sizeof(gFunctions[0]));
   for (const FunctionSpec& spec : gFunctions)
   {
      SCOPED_TRACE(spec.name);
      // The string table lookup gives null for a name that was never inserted. That case is turned
      // into a null entry here, so a function that is not registered fails the assertion below
      // under its traced name.
      StringTableEntry name = StringTable->lookup(spec.name);
      Namespace::Entry* entry = name ? Namespace::global()->lookup(name) : nullptr;
      ASSERT_NE(nullptr, entry);
      EXPECT_EQ(spec.minArgs, entry->mMinArgs);
      EXPECT_EQ(spec.maxArgs, entry->mMaxArgs);
      EXPECT_STREQ(spec.usage, entry->mUsage);
      // A minimum of 1 is met by the name alone, so there is no shorter call to try. For
      // setSoundVolume, with 2 and 2, the refused calls are those with 1 and with 3 arguments.
      if (spec.minArgs > 1)
         expectRefused(spec, spec.minArgs - 1);
      if (spec.maxArgs > 0)
         expectRefused(spec, spec.maxArgs + 1);
   }
   AbstractClassRep* control = AbstractClassRep::findClassRep("GuiMiniGameControllerCtrl");
   ASSERT_NE(nullptr, control);
   EXPECT_STREQ("GuiControl", control->getParentClass()->getClassName());
   // An equal number of fields means that the control adds no script fields of its own to those of
   // its parent. Only the list sizes are compared, not the entries.
   EXPECT_EQ(AbstractClassRep::findClassRep("GuiControl")->getFieldList().size(), control->getFieldList().size());
}

TEST_F(MiniGameFacadeTest, AGoodPressInAWindowRunsItsOnTapChild)
{
   // The child hides a marker when it runs; a window that closes untapped
   // finishes it without running it.
   k2dSceneObject* marker = addBox(k2dVector(500.0f, 500.0f), k2dVector(5.0f, 5.0f), "Marker");
   addTapObject("Drum", 100.0f, 100.0f);
   struct Case
   {
      U32 time;
      bool plays;
   } cases[] = {{850, false}, {851, true}, {1149, true}, {1150, false}};
   // The cases stand on both sides of each edge. The window starts at 1000; presses at 851 and
   // 1149 are 149 ms away from that and play the child, while 850 and 1150 are 150 ms away and do
   // not.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.time);
      // Every case builds its level anew, and the test clock and the scene are handed over again
      // after the reset and before the start.
      facade().Reset();
      controller().getTimeline().setTestClock(&mClock);
      controller().SetSceneGraphId((S32)mScene->getId());
      facade().StartTapEvent(1000, 1100, "Drum");
      // The case before may have hidden the marker. Without showing it again, the press at 1150
      // would seem to have played its child, because the case at 1149 leaves the marker hidden.
      marker->setVisible(true);
      ASSERT_NE(nullptr, facade().AddSetVisibleEvent("Marker", false, 0, "OnTap", nullptr));
      facade().FinishEvent();
      facade().Start();
      at(800);
      at(c.time);
      press(100, 100);
      // Gives the controller a step just after the press, before the jump to 1300, which lies past
      // the last time at which a press still counts. The marker is read only then, so a child that
      // ran late, as the window closed, would be noticed too.
      at(c.time + 1);
      at(1300);
      EXPECT_EQ(c.plays, !marker->getVisible());
   }
}

TEST_F(MiniGameFacadeTest, EventCreationFollowsTheConditionAndTheStack)
{
   facade().StartTapEvent(1000, 1100, "Drum");
   // The window just opened is the top container. The pointer is kept because finishEvent takes
   // the window off the stack, while its children are counted just before that.
   CompositeGameEvent* window = static_cast<CompositeGameEvent*>(facade().getTopContainer());
   EXPECT_EQ(nullptr, facade().AddPauseGameEvent("OnNothing", nullptr)) << "unknown condition: nothing";
   GameEvent* valued = facade().AddPauseGameEvent("OnValueChanged", "5");
   GameEvent* unvalued = facade().AddPauseGameEvent("OnTap", "5");
   GameEvent* text = facade().AddSetTextEvent("Label", "OnTapStart", "Go");
   ASSERT_NE(nullptr, valued);
   S32 value = 0;
   StringTableEntry word = nullptr;
   EXPECT_TRUE(valued->getValue(value));
   // The script passes values as text; for OnValueChanged the "5" is stored as the number 5.
   EXPECT_EQ(5, value);
   EXPECT_EQ(GameEvent::VALUE_NONE, unvalued->getValueType()) << "a value only for the value conditions";
   // A text event keeps its text as its value even under OnTapStart, whereas the pause event above
   // drops its "5" under OnTap.
   EXPECT_TRUE(text->getValue(word));
   EXPECT_STREQ("Go", word);
   // The three are the valued, the unvalued and the text event. The addition with the unknown
   // condition left no child behind.
   EXPECT_EQ(3u, window->getChildren().size());
   facade().FinishEvent();
   EXPECT_TRUE(facade().getContainerStack().empty());
   GameEvent* loose = facade().AddPauseGameEvent("OnTap", nullptr);
   EXPECT_EQ(GameEvent::CONDITION_TAPPED, loose->getCondition());
   // Five events are the window, its three children and the loose one. The loose event is in no
   // container, so this list is the only place checked here that still holds it.
   EXPECT_EQ(5u, facade().getAllEvents().size()) << "owned even with nothing open";

   facade().StartListener("Data.score");
   facade().StartTapEvent(2000, 2100, "Drum");
   // Neither the listener nor the tap window is finished, so both stay open, one above the other.
   // The window was opened last, which makes it both the newest event and the first entry of the
   // stack.
   EXPECT_EQ(2u, facade().getContainerStack().size());
   EXPECT_EQ(facade().getAllEvents().last(), facade().getContainerStack().first()) << "the top is the first entry";
}

TEST_F(MiniGameFacadeTest, ResetEmptiesTheStackAndAnotherLevelCanBeBuilt)
{
   facade().StartTapEvent(1000, 1100, "Drum");
   facade().StartListener("Data.score");
   ConsoleCapture capture;
   // Both containers are still open at this point. If the reset left one on the stack, the next
   // event added would become a child of something from the old level.
   facade().Reset();
   EXPECT_TRUE(hasLine(capture, "=====================MiniGameFacade - Reset called====================="));
   EXPECT_TRUE(facade().getContainerStack().empty());
   EXPECT_TRUE(facade().getAllEvents().empty());
   EXPECT_TRUE(facade().getAllListeners().empty());
   // A level that forgot finishEvent: the next addition has no open container.
   EXPECT_NE(nullptr, facade().AddPauseGameEvent("OnTap", nullptr));
}

TEST_F(MiniGameFacadeTest, AResetFromInsideTheControllersWalkIsSafe)
{
   // A pause event under a listener raises "showPauseGui", whose script
   // resets the game and builds and starts a new level in the same call.
   MiniGameData* data = makeRegistered<MiniGameData>("Data");
   (void)data;
   // The script only counts the call and then replaces the whole level while the controller is
   // still inside the walk that raised it. The new level blocks input from its start, which gives
   // the test something to observe that the old level never does.
   Con::evaluate("function k2dSceneGraph::showPauseGui(%this) {"
                 "  $pauseGui++; resetMiniGame(); prepareToStartMiniGame(MGLevel.getId(), MGScene.getId());"
                 "  startTimeEvent(0, 5000); addBlockInputEvent(1, \"OnTimeStart\"); finishEvent(); startMiniGame(); }");
   SimObject* level = makeRegistered<SimObject>("MGLevel");
   SimObjectPtr<SimObject> levelRef = level;
   facade().PrepareToStart((S32)level->getId(), (S32)mScene->getId());
   facade().StartListener("Data.score");
   facade().AddPauseGameEvent("OnValueChanged", "3");
   facade().FinishListener();
   facade().StartTimeEvent(0, 60000);
   facade().FinishEvent();
   facade().Start();
   // This step comes before the score is set, so the listener has read a starting value and the 3
   // arrives as a change. The span from 0 to 60000 covers the moment of the reset as well.
   at(10);
   data->setDataField(StringTable->insert("score"), nullptr, "3");
   at(20);   // the listener runs its pause event
   EXPECT_EQ(1, varInt("$pauseGui"));
   EXPECT_TRUE(controller().isRunning()) << "the new level was started";
   // The two events are the new span and its block-input child. The old level also had two, the
   // pause event and its long span, so events that survived the reset would make this four.
   EXPECT_EQ(2u, facade().getAllEvents().size());
   // The new level was built and started by script, which does not attach the test clock. It has
   // to be attached here, after the start, before the level can be stepped to 40.
   controller().getTimeline().setTestClock(&mClock);
   at(40);
   EXPECT_FALSE(controller().isInputActive()) << "the new level's span ran";
   facade().Reset();
   levelRef->deleteObject();
   data->deleteObject();
}

TEST_F(MiniGameFacadeTest, ANewLevelBuiltInsideOnTrackFinishedPlays)
{
   // The level's end comes inside the controller's update, after its
   // listeners' last update; the callback resets the game and builds and
   // starts the next level there. The old level's listener and window
   // must not be touched afterwards (ASan), and the new level plays.
   MiniGameData* data = makeRegistered<MiniGameData>("Data");
   // The track ends at 500, between the steps at 400 and 501. With no step between those two, the
   // drum's window is still among the active events when the level ends.
   data->trackFinishTime = 500;
   addTapObject("Drum", 100.0f, 100.0f);
   // The callback hands the same data to the new level, so its track would also end at 500. The
   // test steps the new level only to 20, and so $finished stays at 1 up to the last check.
   Con::evaluate("function MGLevel::onTrackFinished(%this) {"
                 "  $finished++; resetMiniGame(); prepareMiniGameWithData(Data);"
                 "  prepareToStartMiniGame(MGLevel.getId(), MGScene.getId());"
                 "  startTimeEvent(0, 5000); addBlockInputEvent(1, \"OnTimeStart\"); finishEvent();"
                 "  startListener(\"Data.score\"); addBlockInputEvent(0, \"OnValueChanged\", 7); finishListener();"
                 "  startMiniGame(); }");
   SimObject* level = makeRegistered<SimObject>("MGLevel");
   facade().SetGameData(data);
   facade().PrepareToStart((S32)level->getId(), (S32)mScene->getId());
   facade().StartListener("Data.score");
   // Gives the old level's listener an event of its own, so that the listener update that comes
   // before the level's end has something to work on.
   facade().AddBlockInputEvent(false, "OnValueUpdated", nullptr);
   facade().FinishListener();
   facade().StartTapEvent(400, 450, "Drum");
   facade().FinishEvent();
   facade().Start();
   at(100);
   at(400);
   ASSERT_EQ(1u, controller().getActiveEvents().size()) << "the window is open when the level ends";

   ConsoleCapture capture;
   at(501);   // past trackFinishTime: the level ends and the next one starts
   EXPECT_EQ(1, varInt("$finished"));
   EXPECT_TRUE(hasLine(capture, "-----MiniGameController--Stop EXECUTED----"));
   EXPECT_TRUE(hasLine(capture, "=====================MiniGameFacade - Reset called====================="));
   EXPECT_TRUE(controller().isRunning()) << "the new level was started";
   // Old events that were kept would raise this to five, since the first level had its listener's
   // event and the tap window. The listener itself is not counted here but in the list checked
   // next.
   EXPECT_EQ(3u, facade().getAllEvents().size()) << "the span, its event and the listener's";
   EXPECT_EQ(1u, facade().getAllListeners().size());
   EXPECT_TRUE(facade().getContainerStack().empty());

   // The new level: its span blocks input, its listener opens it again at
   // a score of 7.
   controller().getTimeline().setTestClock(&mClock);
   // This one step does two things: the span starts and blocks the input, and the new listener
   // reads its starting score. The 7 set afterwards is therefore a change, and the step at 20
   // opens the input again.
   at(10);
   EXPECT_FALSE(controller().isInputActive());
   data->setDataField(StringTable->insert("score"), nullptr, "7");
   at(20);
   EXPECT_TRUE(controller().isInputActive());
   EXPECT_EQ(1, varInt("$finished"));
   facade().Reset();
   level->deleteObject();
   data->deleteObject();
}

TEST_F(MiniGameFacadeTest, ScriptFacingReadersAndSettings)
{
   // A position or size needs exactly two numbers, so one number, three numbers and a plain word
   // are all refused. Each call prints its own message with the text it was given, and none of
   // them leaves an event behind.
   EXPECT_EQ((std::vector<std::string>{
                "MiniGameFacade - AddMoveToEvent - could not transform string to k2dVector! 1 - aborting",
                "MiniGameFacade - AddTimedMoveEvent - could not transform string to k2dVector! 1 2 3 - aborting",
                "MiniGameFacade - AddTimedScaleEvent - could not transform string to k2dVector!  - aborting",
                "MiniGameFacade - AddTimedBubbleMoveEvent - could not transform string to k2dVector! x - aborting"}),
             run("addMoveToEvent(Box, \"1\", 10, \"OnTap\");"
                 "addTimedMoveEvent(Box, \"1 2 3\", 10, \"OnTap\");"
                 "addTimedScaleEvent(Box, \"\", 10, \"OnTap\");"
                 "addTimedBubbleMoveEvent(Box, \"x\", 10, 1, 1, 1, \"OnTap\");"));
   EXPECT_TRUE(facade().getAllEvents().empty());

   EXPECT_EQ((std::vector<std::string>{"MiniGameFacade -- SoundEffects deactivated, not adding Sound Event"}),
             run("setSoundEffectsActive(0); addPlaySoundEvent(\"x.wav\", \"OnTap\");"));
   EXPECT_TRUE(facade().getAllEvents().empty());
   testing::internal::CaptureStdout();
   // Only the last console line is compared, so whatever the failed load prints ahead of it does
   // not matter. The script also turns the sound effects back on, which the check before had
   // switched off.
   EXPECT_EQ("MiniGameFacade -- Error loading Sound, could not add Sound Event",
             run("setSoundEffectsActive(1); addPlaySoundEvent(\"missing.wav\", \"OnTap\");").back());
   testing::internal::GetCapturedStdout();
   EXPECT_TRUE(facade().getAllEvents().empty());

   // Category "A" matches the "a" in the list whatever its case, and its texts are joined with
   // nothing between them. Category "c" is not in the list, so "z" is not printed.
   EXPECT_EQ((std::vector<std::string>{"xy"}),
             run("setEcho2(\"a b\"); echo2(\"A\", \"x\", \"y\"); echo2(\"c\", \"z\");"));
   // The level is the number of limits the score has reached, and a score equal to a limit counts
   // as reaching it: 99 gives 0, 100 gives 1 and 200 gives 2.
   EXPECT_EQ((std::vector<std::string>{"0 1 2"}),
             run("echo(getScoreLevel(\"100 200\", 99) SPC getScoreLevel(\"100 200\", 100) SPC "
                 "getScoreLevel(\"100 200\", 200));"));

   // With one argument the level's id serves as the scene graph's id too, so both read 17. In the
   // next call the ids differ, and "5x" is read as the number in front, 5.
   run("prepareToStartMiniGame(17);");
   EXPECT_EQ(17, controller().getLevelObjectId());
   EXPECT_EQ(17, controller().getSceneGraphId());
   run("prepareToStartMiniGame(\"5x\", 9);");
   EXPECT_EQ(5, controller().getLevelObjectId());
   EXPECT_EQ(9, controller().getSceneGraphId());

   MiniGameData* data = makeRegistered<MiniGameData>("Data");
   run("prepareMiniGameWithData(Data);");
   EXPECT_EQ(data, controller().getMiniGameData());
   // A name that finds nothing and a name that finds an object of another class are refused with
   // the same message. PlainScriptData does exist, but as a ScriptObject.
   EXPECT_EQ((std::vector<std::string>{"Unable to locate MiniGameData 'NoMiniGameData'",
                                       "Unable to locate MiniGameData 'PlainScriptData'"}),
             run("prepareMiniGameWithData(NoMiniGameData); new ScriptObject(PlainScriptData); "
                 "prepareMiniGameWithData(PlainScriptData);"));
   EXPECT_EQ(data, controller().getMiniGameData()) << "the previous one is kept";
   Sim::findObject("PlainScriptData")->deleteObject();
   data->deleteObject();
}

// This test has no fixture, so it destroys the facade itself at the end, and the category set here
// goes with it.
TEST(MiniGameEcho2, TheBufferSkipsTextsOnceTheRunningLengthReachesItsSize)
{
   const char* categories[] = {"Log"};
   MiniGameFacade::Instance()->SetEcho2f(1, categories);
   const std::string big(4090, 'a');
   ConsoleCapture capture;
   // The first two texts fill 4090 + 5 = 4095 bytes, and the texts after them are left out,
   // however short. In the next call the null text ends the list, so "q" is not printed after "p".
   Con::echo2f("log", 4, big.c_str(), "12345", "z", "w");
   Con::echo2f("LOG", 3, "p", nullptr, "q");
   Con::echo2f("other", 1, "never");
   EXPECT_EQ((std::vector<std::string>{big + "12345", "p"}), capture.texts()) << "4095 bytes fit; then none";
   MiniGameFacade::destroyInstance();
}

TEST_F(MiniGameFacadeTest, TwoLevelsInOneRunPlayLikeEachAlone)
{
   k2dSceneObject* drum = addTapObject("Drum", 100.0f, 100.0f);
   addTapObject("DrumTemplate", 300.0f, 300.0f);
   k2dSceneObject* marker = addBox(k2dVector(500.0f, 500.0f), k2dVector(5.0f, 5.0f), "Marker");
   MiniGameData* data = makeRegistered<MiniGameData>("Data");
   // The values go in as text through the fields, the way a script would set them. The first pair
   // spells out its type so that the others can be plain braces.
   for (const auto& [name, value] : {std::pair<const char*, const char*>{"scoreRanges", "100 200"},
                                     {"comboTaps", "5 10"},
                                     {"comboMulti", "1 2"},
                                     {"tapQualityLimits", "0.2 0.4 0.6 0.8"}})
      data->setDataField(StringTable->insert(name), nullptr, value);

   // One level: two windows on the drum (the second also registers a clone
   // alias of another object), a listener hiding the marker when the drum's
   // beacon changes; presses in the first window and between the windows,
   // the second window left untapped.
   auto playLevel = [&]() {
      // The lambda puts back everything a played level changes: the clock, the marker, the drum's
      // beacons, the score and the quality. Anything missed here would make the second run differ
      // from the first for reasons that have nothing to do with the reset.
      facade().Reset();
      controller().getTimeline().setTestClock(&mClock);
      mClock.mMs = 0;
      marker->setVisible(true);
      drum->setDataField(StringTable->insert("onTapBeacon"), nullptr, "");
      drum->setDataField(StringTable->insert("onMissTapBeacon"), nullptr, "");
      data->setDataField(StringTable->insert("score"), nullptr, "0");
      data->setDataField(StringTable->insert("quality"), nullptr, "0");
      facade().SetGameData(data);
      // This test registers no level object and passes -1 in its place.
      facade().PrepareToStart(-1, (S32)mScene->getId());
      facade().StartTapEvent(1000, 1100, "Drum");
      facade().FinishEvent();
      facade().StartTapEvent(2000, 2100, "Drum");
      facade().AddClone("DrumTemplate", "DrumCopy");
      facade().FinishEvent();
      facade().StartListener("Drum.onTapBeacon");
      facade().AddSetVisibleEvent("Marker", false, 0, "OnValueUpdated", nullptr);
      facade().FinishListener();
      facade().Start();
      std::vector<std::string> seen;
      // Each round steps to its time, presses at 1000 and 1500 only, and steps again 32 ms later.
      // The second step lets the listener see a beacon the press has changed before the state is
      // written down.
      for (U32 time : {900u, 1000u, 1500u, 2000u, 2300u})
      {
         at(time);
         if (time == 1000u || time == 1500u)
            press(100, 100);
         at(time + 32);
         // An entry reads on-tap beacon, miss beacon, v or h for the marker, then good over judged
         // taps. The press at 1000 gives "1v1/1". The one at 1500 hits no window and gives
         // "01h1/2": the beacon falls to 0, the miss beacon becomes 1 and the listener hides the
         // marker. By 2300 the second window has closed untapped, which raises only the judged
         // count, to 3.
         seen.push_back(field(drum, "onTapBeacon") + field(drum, "onMissTapBeacon") + (marker->getVisible() ? "v" : "h") +
                        std::to_string(data->getGoodTaps()) + "/" + std::to_string(data->getJudgedTaps()));
      }
      return seen;
   };

   const std::vector<std::string> alone = playLevel();
   // The beacon's field is empty at the start, so its first value is the
   // listener's starting value; the second press changes it.
   EXPECT_EQ((std::vector<std::string>{"v0/0", "1v1/1", "01h1/2", "01h1/2", "01h1/3"}), alone);

   // The checks below go through each store the level has filled: the facade's events, listeners
   // and stack, the resource manager's aliases and sounds, and the controller's own lists. The
   // alias DrumCopy is there because of the clone in the second window.
   facade().Reset();
   EXPECT_TRUE(facade().getAllEvents().empty());
   EXPECT_TRUE(facade().getAllListeners().empty());
   EXPECT_TRUE(facade().getContainerStack().empty());
   EXPECT_TRUE(ResourceManagerMG::Instance()->getAliases().empty());
   EXPECT_EQ(0u, ResourceManagerMG::Instance()->getNumSounds());
   EXPECT_TRUE(controller().getActiveEvents().empty());
   EXPECT_TRUE(controller().getListeners().empty());

   EXPECT_EQ(alone, playLevel()) << "the second level plays like the first";
   facade().Reset();
   data->deleteObject();
}
