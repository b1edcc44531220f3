// Input-script input lines: what parses, what is refused, and that each
// line posts the same records as the SDL event it stands for.

#include "platformLinux/viewInputFixture.h"

#include <SDL.h>
#include <functional>
#include "platformLinux/linuxInputScript.h"
#include "platformLinux/linuxSDLInput.h"

namespace
{
using GLTests::ViewInputFixture;
using plat::InputScript;

TEST(ScriptedInput, EveryInputFormParses)
{
   InputScript script;
   char error[256] = "";
   ASSERT_TRUE(script.parse("@1 touch down 10,20 30.5,40\n"
                            "@1 touch move 11,21\n"
                            "@1 touch up 11,21\n"
                            "@1 touch cancel 1,2\n"
                            "@2 accel 0.25 -0.5 -1\n"
                            "@2 key down a shift-ctrl\n"
                            "@2 key up f12\n"
                            "@2 key repeat numpad7 rcmd\n"
                            "@2 key text h\xC3\xA9llo w\n"
                            "@3 wheel -2\n"
                            "@3 pointer move 5,6\n"
                            "@3 pointer down right 7,8 alt\n"
                            "@3 pointer up left 7,8\n",
                            error, sizeof(error)))
      << error;
   ASSERT_EQ(script.size(), 13u);
   EXPECT_EQ(script[0].kind, InputScript::Touch);
   EXPECT_EQ(script[0].phase, InputScript::TouchDown);
   ASSERT_EQ(script[0].pointCount, 2u);
   // Points are stored flat as x, y pairs: 10,20 30.5,40 fills points[0] to points[3], and index 2
   // is the second point's x.
   EXPECT_FLOAT_EQ(script[0].points[2], 30.5f);
   EXPECT_EQ(script[3].phase, InputScript::TouchCancel);
   EXPECT_EQ(script[4].kind, InputScript::Accel);
   EXPECT_DOUBLE_EQ(script[4].values[1], -0.5);
   EXPECT_EQ(script[5].kind, InputScript::Key);
   EXPECT_EQ(script[5].code, 33u);
   // The two names joined by a dash, shift and ctrl, end up as two bits of one mask.
   EXPECT_EQ(script[5].modifiers, 0x05);
   EXPECT_EQ(script[6].code, 98u);
   EXPECT_EQ(script[7].phase, InputScript::KeyRepeat);
   EXPECT_EQ(script[7].code, 77u);
   EXPECT_EQ(script[7].modifiers, 0x80);
   EXPECT_EQ(script[8].kind, InputScript::KeyText);
   EXPECT_STREQ(script[8].text, "h\xC3\xA9llo w");
   EXPECT_EQ(script[9].kind, InputScript::Wheel);
   EXPECT_DOUBLE_EQ(script[9].values[0], -2);
   EXPECT_EQ(script[10].kind, InputScript::PointerMove);
   EXPECT_EQ(script[11].kind, InputScript::PointerButton);
   EXPECT_EQ(script[11].code, 1u);
   EXPECT_EQ(script[11].modifiers, 0x10);
   EXPECT_EQ(script[12].phase, InputScript::ButtonUp);
}

TEST(ScriptedInput, BadFormsAreRefusedWithTheLine)
{
   // Beside missing, extra and unknown words, the list covers narrower rules: a wheel takes one
   // whole number, a pointer move takes no modifiers, f25 is not a key although f12 is, and a dash
   // has to be followed by another modifier.
   const char* bad[] = {
      "touch press 1,2",   "touch down",          "touch down 1",       "touch down 1,y",   "touch down 1,2 3",
      "accel 1 2",         "accel 1 2 z",         "accel 1 2 3 4",      "key down",         "key down nokey",
      "key down a shft",   "key down a shift x",  "key press a",        "key text",         "key down f25",
      "wheel",             "wheel 1.5",           "wheel up",           "wheel 1 2",        "pointer move",
      "pointer move 1",    "pointer down 1,2",    "pointer down thumb 1,2", "pointer up left 1,2 meta",
      "pointer move 1,2 shift", "pointer click left 1,2", "key down a shift-",
   };
   for (const char* line : bad)
   {
      InputScript script;
      char error[256] = "";
      std::string text = std::string("@1 quit\n@2 ") + line + "\n";
      EXPECT_FALSE(script.parse(text.c_str(), error, sizeof(error))) << line;
      EXPECT_NE(std::string(error).find("line 2"), std::string::npos) << line << ": " << error;
      EXPECT_EQ(script.size(), 0u) << line;
   }
}

// Delivers the same input by two routes, script and SDL, and hands back the records each one
// posted as raw bytes, so that a comparison covers the whole record.
class ScriptedInputRecords : public ViewInputFixture
{
protected:
   void SetUp() override
   {
      ViewInputFixture::SetUp();
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
   }
   void TearDown() override
   {
      // Undoes SetUp in reverse order. Events still queued are dropped before SDL's event
      // subsystem goes, and the mouse mode is set back because it is changed through a static call
      // and would outlast the fixture.
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
      SDL_QuitSubSystem(SDL_INIT_EVENTS);
      plat::SDLInput::setMouseMode(plat::SDLInput::MouseTouch);
      ViewInputFixture::TearDown();
   }

   /// Delivers every line of text (each prefixed with "@1 ").
   std::vector<std::vector<U8>> viaScript(const std::string& lines)
   {
      InputScript script;
      char error[256] = "";
      std::string text = "@1 ";
      // Each newline starts another prefixed line: `wheel 1` and `wheel 2` become `@1 wheel 1` and
      // `@1 wheel 2`. The text must not end in a newline, which would add a line with nothing
      // after the prefix.
      for (char c : lines)
         text += c == '\n' ? std::string("\n@1 ") : std::string(1, c);
      EXPECT_TRUE(script.parse(text.c_str(), error, sizeof(error))) << error;
      for (U32 i = 0; i < script.size(); i++)
         InputScript::deliverInput(script[i]);
      return take();
   }

   // Pushes the events in order and has pumpEvents turn them into records. The loop copies each
   // event because SDL_PushEvent takes a pointer to a non-const event.
   std::vector<std::vector<U8>> viaSDL(const std::vector<SDL_Event>& events)
   {
      for (SDL_Event e : events)
         SDL_PushEvent(&e);
      plat::SDLInput::pumpEvents();
      return take();
   }

   // Clearing game.records after the drain makes the next delivery start from an empty list, so a
   // comparison sees only its own records.
   std::vector<std::vector<U8>> take()
   {
      std::vector<std::vector<U8>> records = drain();
      game.records.clear();
      return records;
   }
};

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0)
{
   SDL_Event e = {};
   e.type = type;
   e.key.keysym.sym = sym;
   e.key.keysym.mod = mod;
   e.key.repeat = repeat;
   return e;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button, S32 x, S32 y)
{
   SDL_Event e = {};
   e.type = type;
   e.button.button = button;
   e.button.x = x;
   e.button.y = y;
   return e;
}

TEST_F(ScriptedInputRecords, EachLinePostsWhatItsSDLEventPosts)
{
   SDL_Event wheel = {};
   wheel.type = SDL_MOUSEWHEEL;
   wheel.wheel.y = 3;
   SDL_Event text = {};
   text.type = SDL_TEXTINPUT;
   SDL_strlcpy(text.text.text, "\xC3\xA9", sizeof(text.text.text));
   SDL_Event motion = {};
   motion.type = SDL_MOUSEMOTION;
   motion.motion.x = 40;
   motion.motion.y = 50;
   SDL_Event drag = motion;
   drag.motion.state = SDL_BUTTON_LMASK;

   struct Case
   {
      const char* line;
      std::vector<SDL_Event> events;
      // Chooses the mouse mode for both routes: the left button stands for a finger in touch mode,
      // where the drag above is the finger moving, and for a mouse button in pointer mode.
      bool pointer;
   } cases[] = {
      {"key down a shift", {keyEvent(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT)}, false},
      {"key repeat a shift", {keyEvent(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT, 1)}, false},
      {"key up a", {keyEvent(SDL_KEYUP, SDLK_a, KMOD_NONE)}, false},
      {"key down f1 ctrl-alt", {keyEvent(SDL_KEYDOWN, SDLK_F1, KMOD_LCTRL | KMOD_LALT)}, false},
      {"key text \xC3\xA9", {text}, false},
      {"wheel 3", {wheel}, false},
      {"touch down 100,140\ntouch move 40,50\ntouch up 40,50",
       {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 140), drag,
        buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 50)},
       false},
      {"pointer move 40,50", {motion}, true},
      {"pointer down left 60,50", {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 60, 50)}, true},
   };
   for (bool portrait : {true, false})
   {
      platState.portrait = portrait;
      for (const Case& c : cases)
      {
         plat::SDLInput::setMouseMode(c.pointer ? plat::SDLInput::MousePointer : plat::SDLInput::MouseTouch);
         plat::InputEvents::resetPointer();
         std::vector<std::vector<U8>> scripted = viaScript(c.line);
         // Puts the pointer back before the second route. Without this, the SDL motion to 40,50
         // would find the pointer already there from the script and post nothing.
         plat::InputEvents::resetPointer();
         std::vector<std::vector<U8>> fromSDL = viaSDL(c.events);
         // Two routes that both post nothing would compare equal, so an empty result has to fail
         // by itself.
         EXPECT_FALSE(scripted.empty()) << c.line;
         EXPECT_EQ(scripted, fromSDL) << c.line;
      }
   }
   plat::clearTouchLists();
}

TEST_F(ScriptedInputRecords, APointerMoveIsOneRecordAtTheNewPoint)
{
   // "x,y,modifier" of each record, or "other" for a record that is not an
   // absolute pointer move.
   auto moves = [](const std::vector<std::vector<U8>>& records) {
      std::vector<std::string> out;
      for (const std::vector<U8>& record : records)
      {
         MouseMoveEvent event;
         // Only a record of exactly this size is copied into the event; the type check after the
         // copy catches a different event that happens to have the same size.
         if (record.size() != sizeof(event))
         {
            out.push_back("other");
            continue;
         }
         std::memcpy(&event, record.data(), sizeof(event));
         out.push_back(event.type != MouseMoveEventType ? "other"
                                                        : std::to_string(event.xPos) + "," +
                                                             std::to_string(event.yPos) + "," +
                                                             std::to_string(event.modifier));
      }
      return out;
   };
   auto motion = [](S32 x, S32 y) {
      SDL_Event e = {};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = x;
      e.motion.y = y;
      return e;
   };
   plat::SDLInput::setMouseMode(plat::SDLInput::MousePointer);
   for (bool portrait : {true, false})
   {
      SCOPED_TRACE(portrait ? "portrait" : "landscape");
      platState.portrait = portrait;
      // Both coordinates change, then x alone; a move to where the pointer
      // is posts nothing.
      const std::vector<std::string> expected = {"200,320,0", "150,370,0", "160,370,0"};
      plat::InputEvents::resetPointer();
      EXPECT_EQ(expected, moves(viaScript("pointer move 200,320\npointer move 150,370\npointer move 160,370\n"
                                          "pointer move 160,370")));
      plat::InputEvents::resetPointer();
      EXPECT_EQ(expected, moves(viaSDL({motion(200, 320), motion(150, 370), motion(160, 370), motion(160, 370)})));
      // A press elsewhere moves there first, with the press's modifiers.
      std::vector<std::string> press = moves(viaScript("pointer down left 100,120 shift"));
      ASSERT_EQ(2u, press.size());
      EXPECT_EQ("100,120,1", press[0]);
      EXPECT_EQ("other", press[1]);
      // Releases the button so that the landscape round does not start with it held; the records
      // are taken and ignored.
      viaScript("pointer up left 100,120");
   }
}

TEST_F(ScriptedInputRecords, LandscapeWindowPointsAndReadings)
{
   platState.portrait = false;
   viaScript("touch down 100,140 200,300\ntouch cancel 100,140 200,300");
   EXPECT_EQ(view().getFingersDown(), 0u);
   InputScript script;
   char error[256] = "";
   ASSERT_TRUE(script.parse("@1 touch down 100,140\n@1 touch up 100,140", error, sizeof(error))) << error;
   // Delivered directly because viaScript would take the records, and touchRecords has to find
   // them still there.
   InputScript::deliverInput(script[0]);
   InputScript::deliverInput(script[1]);
   // The records carry the window point the user touched.
   EXPECT_EQ(touchRecords(), (std::vector<std::string>{"100,140,1", "100,140,2"}));

   std::vector<std::vector<U8>> scripted = viaScript("accel 0.25 0.5 -1");
   // Clears what the scripted reading left behind, so that the same reading given straight to the
   // view starts afresh.
   plat::iPhoneOGLVideo::resetAccelerometer();
   view().accelerometerDidAccelerate(0.25, 0.5, -1);
   EXPECT_EQ(scripted, take());
   // One reading posts three records; the count also rules out two empty lists comparing equal.
   EXPECT_EQ(scripted.size(), 3u);
   plat::clearTouchLists();
}
}
