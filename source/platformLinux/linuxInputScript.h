#ifndef _KORVANE_LINUXINPUTSCRIPT_H_
#define _KORVANE_LINUXINPUTSCRIPT_H_

// Input scripts: what a person or the system would do to the running
// program, written down with the moment it happens, so a run can be replayed
// exactly. One action a line:
//
//   @N action        before main-loop pass N (passes count from 1)
//   t=MS action      in the first pass at or after MS: before the pass whose
//                    time event brings the virtual clock to MS or past it
//
// Actions: resign, become (the application loses or regains the foreground),
// orientation (the status-bar orientation changed), terminate (the system
// ends the application), quit (a quit request), stdin TEXT (TEXT and a line
// feed typed on standard input), interrupt begin / interrupt end (the
// system takes the audio away, as a phone call does, and gives it back).
// Blank lines and lines starting with '#' are
// skipped.
//
// Input actions, delivered through the same handlers as SDL's events:
//   touch down|move|up|cancel X,Y [X,Y ...]   one call of the view's touch
//                                             handler (window points; the
//                                             n-th point is finger n)
//   accel X Y Z                               an accelerometer reading in g
//   key down|up|repeat NAME [MODS]            a key by name ("a", "f1", "tab",
//                                             ...), MODS like shift-ctrl
//   key text TEXT                             typed text (outside ASCII)
//   wheel DY                                  wheel steps, up positive
//   pointer move X,Y                          the mouse as a pointer
//   pointer down|up BUTTON X,Y [MODS]         BUTTON left, right or middle

#include "core/tVector.h"
#include "platform/types.h"

namespace plat
{
class InputScript
{
public:
   enum ActionKind
   {
      Resign,
      Become,
      Orientation,
      Terminate,
      Quit,
      Stdin,
      InterruptBegin,
      InterruptEnd,
      Touch,
      Accel,
      Key,
      KeyText,
      Wheel,
      PointerMove,
      PointerButton
   };

   /// Phases of touch lines (the view's), of key lines (make, break,
   /// repeat) and of pointer buttons (down, up).
   enum Phase
   {
      TouchDown,
      TouchMove,
      TouchUp,
      TouchCancel,
      KeyDown,
      KeyUp,
      KeyRepeat,
      ButtonDown,
      ButtonUp
   };

   struct Action
   {
      ActionKind kind;
      bool byPass;   ///< keyed by pass number, else by virtual milliseconds
      U32 when;
      char* text;    ///< the stdin and key text (owned), else null
      bool done;
      Phase phase;
      /// Touch: x, y pairs (owned, pointCount pairs); pointer: one pair.
      F32* points;
      U32 pointCount;
      F64 values[3];   ///< accel: x, y, z; wheel: steps in values[0]
      U32 code;        ///< key code, or pointer button (0 left, 1 right, 2 middle)
      U8 modifiers;
   };

   InputScript() {}
   ~InputScript();
   InputScript(const InputScript&) = delete;
   InputScript& operator=(const InputScript&) = delete;

   /// Reads the script; false, with the reason (and line) in error, when a
   /// line is not understood. Nothing is kept from a failed load.
   bool load(const char* path, char* error, U32 errorSize);
   /// Parses script text (the same rules as load).
   bool parse(const char* text, char* error, U32 errorSize);

   /// The next action due before pass `pass`, which brings the virtual clock
   /// to `virtualMs`, in script order, marked done; null when none is due.
   const Action* nextDue(U32 pass, U32 virtualMs);

   /// Delivers an input action (Touch and later kinds) through the
   /// handlers SDL's events use; touches and readings need the view.
   static void deliverInput(const Action& action);

   U32 size() const { return mActions.size(); }
   const Action& operator[](U32 i) const { return mActions[i]; }

private:
   bool parseLine(char* line, U32 lineNumber, char* error, U32 errorSize);
   /// The arguments of an input action; false with the reason in error.
   static bool parseInput(Action& action, char* rest, char* error, U32 errorSize);
   void clear();

   Vector<Action> mActions;
};
}

#endif
