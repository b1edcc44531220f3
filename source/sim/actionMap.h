#ifndef _KORVANE_ACTIONMAP_H_
#define _KORVANE_ACTIONMAP_H_

// Action maps: raw input (a device, optional modifier keys and a key, button
// or axis) bound to script. A binding either calls a script function (or a
// method of an object) with the input's value on press, release and
// movement, or runs two script commands, one on press and one on release.
//
// Maps are stacked in Sim::gActiveActionMapSet. Input the canvas does not
// take goes to the first map of the set (the "GlobalActionMap" made at
// start-up), then to the others, the most recently pushed first. A map can
// write itself out as a script that rebuilds it.

#include <string>
#include <vector>
#include "console/simBase.h"
#include "core/tVector.h"
#include "platform/event.h"

/// The parsed form of a binding text such as "ctrl-shift a" or "xaxis".
struct EventDescriptor
{
   enum
   {
      KeyEvent = 10,     ///< keys (the code in the event's object instance)
      ButtonEvent = 2,   ///< buttons
      AxisEvent = 3      ///< axes and point-of-view hats (the code is the object type)
   };

   U8 flags;       ///< normalised modifier flags
   U8 eventType;   ///< KeyEvent, ButtonEvent or AxisEvent
   U16 eventCode;  ///< key, button or axis code
};

/// One row of the name table of keys, buttons and axes.
struct VirtualMapEntry
{
   const char* name;
   U32 type;   ///< an EventDescriptor event type
   U32 code;
};

/// One row of the name table of characters.
struct AsciiMapEntry
{
   const char* name;
   U16 asciiCode;
};

/// The name tables; each ends with a row named "nomatch". Where a code has
/// two names, the first row gives its printed name.
extern const VirtualMapEntry gVirtualMap[];
extern const AsciiMapEntry gAsciiMap[];

class ActionMap : public SimObject
{
   typedef SimObject Parent;

public:
   /// Modifier flags; each modifier is a pair of bits (left and right).
   enum Modifiers : U32
   {
      Shift = 0x03,
      Ctrl = 0x0C,
      Alt = 0x30,   ///< also "cmd"
      Opt = 0xC0
   };

   /// The code of the "anykey" binding: it answers every key code from 33 to 126.
   static constexpr U32 AnyKey = 0xFFFE;
   /// The longest binding text createEventDescriptor accepts.
   static constexpr U32 MaxBindingText = 255;

   struct Node
   {
      enum Flags : U32
      {
         HasScale = 0x02,
         HasDeadZone = 0x04,
         Inverted = 0x08,
         BindCommand = 0x10
      };

      U32 modifiers;   ///< normalised
      U32 action;      ///< key, button or axis code
      U32 flags;
      F32 deadZoneBegin;
      F32 deadZoneEnd;
      F32 scaleFactor;
      /// The object whose method is called (0 for a global function). Held
      /// by id: a deleted object is simply no longer found.
      SimObjectId object;
      StringTableEntry consoleFunction;   ///< null for a command binding
      char* makeConsoleCommand;           ///< owned; command bindings only
      char* breakConsoleCommand;          ///< owned; command bindings only
   };

   struct DeviceMap
   {
      U32 deviceType;
      U32 deviceInst;
      Vector<Node> nodeMap;
   };

   /// What a release needs of the press that came before it; entries are
   /// copies, so they outlive the node and its map.
   struct BreakEntry
   {
      U32 deviceType;
      U32 deviceInst;
      U32 objInst;
      SimObjectId object;
      StringTableEntry consoleFunction;   ///< null for a command binding
      std::string breakConsoleCommand;
      U32 flags;
      F32 deadZoneBegin;
      F32 deadZoneEnd;
      F32 scaleFactor;
   };

   ActionMap();
   ~ActionMap() override;
   ActionMap(const ActionMap&) = delete;
   ActionMap& operator=(const ActionMap&) = delete;

   DECLARE_CONOBJECT(ActionMap);

   bool onAdd() override;

   //------------------------------------------------------------- text conversions
   /// Both bits of every modifier pair of which either bit is set.
   static U32 normalizeModifiers(U32 modifiers);
   /// "keyboard", "mouse" or "joystick" (any letter case) and an instance.
   static bool getDeviceTypeAndInstance(const char* device, U32& deviceType, U32& deviceInstance);
   /// "keyboard", "mouse%d" or "joystick%d"; false (logged) for another type.
   static bool getDeviceName(U32 deviceType, U32 deviceInstance, char* buffer, U32 size = 16);
   /// The key, button or axis name of a code; false (logged) when it has none.
   static bool getKeyString(U32 action, char* buffer, U32 size = 32);
   /// The text of normalised modifier flags, with a trailing blank ("shift-ctrl "); "" otherwise.
   static const char* getModifierString(U32 modifiers);
   static bool createEventDescriptor(const char* text, EventDescriptor* descriptor);
   /// The modifier and key text of an event's key, in the console's return
   /// buffer; "" when the key has no name.
   static const char* buildActionString(const InputEvent* event);

   //------------------------------------------------------------- binding
   /// argv: device, action, [modifier spec, its values...], function.
   bool processBind(S32 argc, const char** argv, SimObject* object);
   /// Binds a press and a release command; axes and the x/y hats are refused.
   bool processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd);
   bool processUnbind(const char* device, const char* action, SimObject* object = nullptr);

   /// The node for the binding, made (in a device map made when missing) if
   /// there is none. With an object only that object's node matches.
   Node* getNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action, SimObject* object = nullptr);
   /// The binding that answers the code on the device, or null.
   const Node* findNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action) const;
   void removeNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action, SimObject* object = nullptr);
   /// The next node (in device-map and node order, starting at *deviceIndex
   /// and *nodeIndex) whose function is `function` (any letter case).
   /// Advances the indices past it; null at the end.
   const Node* nextBoundNode(const char* function, U32& deviceIndex, U32& nodeIndex) const;

   //------------------------------------------------------------- events
   /// Runs the binding of an input event; true when the map took it.
   bool processAction(const InputEvent* event);
   /// The first map of the active set; false when the set is empty.
   static bool handleEventGlobal(const InputEvent* event);
   /// The other active maps, the last pushed first; the first map is never asked.
   static bool handleEvent(const InputEvent* event);

   /// Remembers what the release of this press must do.
   static void enterBreakEvent(const InputEvent* event, const Node* node);
   /// Runs and forgets the release of an earlier press; false when none is waiting.
   static bool checkBreakTable(const InputEvent* event);
   /// Forgets every waiting release.
   static void clearBreakTable();
   static U32 getBreakTableSize() { return (U32)smBreakTable.size(); }

   //------------------------------------------------------------- queries
   /// Every binding of the function, "device\tmodifiers key", tab-separated.
   std::string getBinding(const char* function) const;
   /// The function, or "make\tbreak" for a command binding; "" when unbound.
   std::string getCommand(const char* device, const char* action) const;
   /// The binding the device and action texts name, or null (logged).
   const Node* findQueriedNode(const char* device, const char* action) const;

   //------------------------------------------------------------- saving
   /// Writes the map as a script that rebuilds it, to the file (appending
   /// when asked) or, without a file name, to the console.
   bool dumpActionMap(const char* fileName, bool append) const;
   /// The line that rebuilds one node (no line end); false when its device or
   /// key has no name.
   bool buildSaveLine(const DeviceMap& map, const Node& node, bool escapeCommands, std::string& line) const;

   const Vector<DeviceMap*>& getDeviceMaps() const { return mDeviceMaps; }

private:
   static void freeNodeCommands(Node& node);
   /// The value of a press or release after inversion, scale and dead zone.
   static F32 transformPressValue(U32 flags, F32 value, F32 scale, F32 deadBegin, F32 deadEnd);
   /// Calls the function (on the object when one is set) with the value.
   static void callFunction(SimObjectId object, StringTableEntry function, F32 value);

   Vector<DeviceMap*> mDeviceMaps;

   /// Shared by all maps: a release finds its press whichever map took it.
   static std::vector<BreakEntry> smBreakTable;
};

#endif
