// SDL's input events (pushed into its queue; no window needed) reach the
// view and the input records.

#include "platformLinux/viewInputFixture.h"

#include <SDL.h>
#include "platformLinux/linuxSDLInput.h"

namespace
{
using GLTests::ViewInputFixture;

class SDLInputTest : public ViewInputFixture
{
protected:
   void SetUp() override
   {
      ViewInputFixture::SetUp();
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
      plat::SDLInput::setMouseMode(plat::SDLInput::MouseTouch);
   }
   void TearDown() override
   {
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
      SDL_QuitSubSystem(SDL_INIT_EVENTS);
      plat::SDLInput::setMouseMode(plat::SDLInput::MouseTouch);
      ViewInputFixture::TearDown();
   }

   static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
   static void key(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0)
   {
      SDL_Event e = {};
      e.type = type;
      e.key.keysym.sym = sym;
      e.key.keysym.mod = mod;
      e.key.repeat = repeat;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      push(e);
   }
   static void mouseButton(Uint32 type, Uint8 button, S32 x, S32 y)
   {
      SDL_Event e = {};
      e.type = type;
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
      push(e);
   }
   static void mouseMotion(S32 x, S32 y, Uint32 state)
   {
      SDL_Event e = {};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = state;
      push(e);
   }
   static void finger(Uint32 type, SDL_FingerID id, F32 x, F32 y)
   {
      SDL_Event e = {};
      e.type = type;
      e.tfinger.fingerId = id;
      e.tfinger.x = x;
      e.tfinger.y = y;
      push(e);
   }
};

TEST_F(SDLInputTest, KeysBecomeKeyRecords)
{
   key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT);
   key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT, 1);
   key(SDL_KEYUP, SDLK_a, KMOD_NONE);
   key(SDL_KEYDOWN, SDLK_F1, KMOD_RCTRL | KMOD_RALT);
   key(SDL_KEYDOWN, SDLK_7, KMOD_NONE);
   key(SDL_KEYDOWN, SDLK_TAB, KMOD_LGUI);
   key(SDL_KEYDOWN, SDLK_VOLUMEUP, KMOD_NONE);   // no code: nothing
   plat::SDLInput::pumpEvents();

   std::vector<InputEvent> events = inputRecords();
   struct Expected
   {
      U16 code;
      U8 action;
      F32 value;
      U16 ascii;
      U8 modifier;
   } expected[] = {
      {33, 1, 1, 'A', 0x01}, {33, 4, 1, 'A', 0x01}, {33, 2, 0, 'a', 0x00},
      {87, 1, 1, 0, 0x28},   {30, 1, 1, '7', 0x00}, {2, 1, 1, 0, 0x40},
   };
   ASSERT_EQ(events.size(), std::size(expected));
   for (size_t i = 0; i < events.size(); i++)
   {
      EXPECT_EQ(events[i].deviceType, 2) << i;
      EXPECT_EQ(events[i].deviceInst, 0u) << i;
      EXPECT_EQ(events[i].objType, 10) << i;
      EXPECT_EQ(events[i].objInst, expected[i].code) << i;
      EXPECT_EQ(events[i].action, expected[i].action) << i;
      EXPECT_EQ(events[i].fValue, expected[i].value) << i;
      EXPECT_EQ(events[i].ascii, expected[i].ascii) << i;
      EXPECT_EQ(events[i].modifier, expected[i].modifier) << i;
   }
}

TEST_F(SDLInputTest, TextOutsideAsciiIsAMakeAndABreakOfCodeZero)
{
   SDL_Event e = {};
   e.type = SDL_TEXTINPUT;
   SDL_strlcpy(e.text.text, "a\xC3\xA9", sizeof(e.text.text));   // "aé": the 'a' came with its key
   push(e);
   plat::SDLInput::pumpEvents();
   std::vector<InputEvent> events = inputRecords();
   ASSERT_EQ(events.size(), 2u);
   for (size_t i = 0; i < 2; i++)
   {
      EXPECT_EQ(events[i].objType, 10);
      EXPECT_EQ(events[i].objInst, 0);
      EXPECT_EQ(events[i].ascii, 0x00E9);
      EXPECT_EQ(events[i].action, i == 0 ? 1 : 2);
   }
}

TEST_F(SDLInputTest, WheelStepsAreZAxisMoves)
{
   SDL_Event e = {};
   e.type = SDL_MOUSEWHEEL;
   e.wheel.y = 1;
   push(e);
   e.wheel.y = -2;
   e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
   push(e);
   plat::SDLInput::pumpEvents();
   std::vector<InputEvent> events = inputRecords();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].deviceType, 1);
   EXPECT_EQ(events[0].objType, 525);
   EXPECT_EQ(events[0].fValue, 1.0f);
   EXPECT_EQ(events[0].action, 3);
   EXPECT_EQ(events[1].fValue, 2.0f);
}

TEST_F(SDLInputTest, LeftButtonIsTheSingleFinger)
{
   mouseMotion(5, 5, 0);   // no button: nothing
   mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
   mouseMotion(15, 25, SDL_BUTTON_LMASK);
   mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 15, 25);   // only the left button touches
   mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 26);
   plat::SDLInput::pumpEvents();
   EXPECT_EQ(touchRecords(), (std::vector<std::string>{"10,20,1", "15,25,3", "16,26,2"}));

   // Landscape: the window point is what the record carries.
   platState.portrait = false;
   mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 140);
   mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 140);
   plat::SDLInput::pumpEvents();
   EXPECT_EQ(touchRecords(), (std::vector<std::string>{"100,140,1", "100,140,2"}));
}

TEST_F(SDLInputTest, FingersOfOnePhaseInOnePollAreOneCall)
{
   finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
   finger(SDL_FINGERDOWN, 8, 0.25f, 0.75f);
   finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f);
   plat::SDLInput::pumpEvents();
   Platform::process();
   EXPECT_EQ(callbacks(), (std::vector<std::string>{"oniPhoneTouchDown|2|120 240 |240 160 ",
                                                    "oniPhoneTouchMove|1|240 |80 "}));
   EXPECT_EQ(touchRecords(), (std::vector<std::string>{"240,160,1", "120,240,1", "240,80,3"}));

   // Losing the focus lifts the fingers still down.
   SDL_Event e = {};
   e.type = SDL_WINDOWEVENT;
   e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
   push(e);
   plat::SDLInput::pumpEvents();
   EXPECT_EQ(view().getFingersDown(), 0u);
   EXPECT_EQ(touchRecords().size(), 2u);
}

TEST_F(SDLInputTest, PointerModePostsButtonsAndMovesNoTouches)
{
   plat::SDLInput::setMouseMode(plat::SDLInput::MousePointer);
   SDL_SetModState(KMOD_LCTRL);
   mouseMotion(10, 20, 0);
   mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20);
   mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 12, 20);
   plat::SDLInput::pumpEvents();
   SDL_SetModState(KMOD_NONE);
   // Each move is one absolute record at the new point; the release that
   // comes elsewhere moves there first.
   std::vector<std::vector<U8>> records = drain();
   ASSERT_EQ(records.size(), 4u);
   for (size_t i : {0u, 2u})
   {
      ASSERT_EQ(records[i].size(), sizeof(MouseMoveEvent)) << i;
      MouseMoveEvent move;
      std::memcpy(&move, records[i].data(), sizeof(move));
      EXPECT_EQ(move.type, MouseMoveEventType);
      EXPECT_EQ(move.xPos, i == 0 ? 10 : 12);
      EXPECT_EQ(move.yPos, 20);
      EXPECT_EQ(move.modifier, 0x04);
   }
   std::vector<InputEvent> events = inputRecords();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].objType, 2);
   EXPECT_EQ(events[0].objInst, 257);
   EXPECT_EQ(events[0].action, 1);
   EXPECT_EQ(events[0].modifier, 0x04);
   EXPECT_EQ(events[1].objInst, 257);
   EXPECT_EQ(events[1].action, 2);
   for (const InputEvent& e : events)
      EXPECT_EQ(e.deviceType, 1);
   EXPECT_TRUE(touchRecords().empty());
}

TEST_F(SDLInputTest, NothingReachesAViewThatDoesNotExist)
{
   plat::iPhoneOGLVideo* saved = platState.glView;
   platState.glView = nullptr;
   mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
   finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
   plat::SDLInput::pumpEvents();
   platState.glView = saved;
   mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20);
   plat::SDLInput::pumpEvents();
   EXPECT_TRUE(touchRecords().empty());
}
}
