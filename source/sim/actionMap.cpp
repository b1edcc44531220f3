/*
 * Turns input events into script calls through per-device lists of bindings. Binding calls parse a
 * device and an action name into codes and fill a node, which dispatch later finds by device,
 * modifiers and code. A press runs the node's function or command and, when its modifiers matched
 * exactly, records the release in a break table shared by all maps, so the release reaches what
 * the press started even if the binding has since changed. Global dispatch asks the first map of
 * the active set, ordinary dispatch the others from last to first until one takes the event.
 */
#include "sim/actionMap.h"

#include "console/console.h"
#include "core/stringTable.h"

IMPLEMENT_CONOBJECT(ActionMap);

// Static, so a release is answered by whichever map is asked first, even when another map took the
// press.
std::vector<ActionMap::BreakEntry> ActionMap::smBreakTable;

namespace
{
/// Axes and the x/y hats: codes that only ever move.
bool isMoveCode(U32 code)
{
   // Covers codes 516, 517 and 523 to 531. The accelerometer's three axes are sent as 523 + axis,
   // so they fall here as 523, 524 and 525.
   return code == 516 || code == 517 || (code >= 523 && code <= 531);
}

/// True when the device map is the one for that device.
bool isDevice(const ActionMap::DeviceMap* map, U32 deviceType, U32 deviceInst)
{
   return map->deviceType == deviceType && map->deviceInst == deviceInst;
}

/// True when a node's code answers the looked-up code.
bool actionMatches(U32 nodeAction, U32 action)
{
   // AnyKey stands in for codes 33 to 126 only: 65 matches, while 32 and 127 need a node of their
   // own.
   return nodeAction == action || (nodeAction == ActionMap::AnyKey && action >= 33 && action <= 126);
}
}

ActionMap::ActionMap() {}

ActionMap::~ActionMap()
{
   // The map owns its device maps and their nodes' command strings. Break table entries hold their
   // own copy of the release command, so they outlive the map.
   for (DeviceMap* map : mDeviceMaps)
   {
      for (Node& node : map->nodeMap)
         freeNodeCommands(node);
      delete map;
   }
   mDeviceMaps.clear();
}

bool ActionMap::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (Sim::gActionMapGroup)
      Sim::gActionMapGroup->addObject(this);
   return true;
}

void ActionMap::freeNodeCommands(Node& node)
{
   dFree(node.makeConsoleCommand);
   dFree(node.breakConsoleCommand);
   node.makeConsoleCommand = node.breakConsoleCommand = nullptr;
}

//------------------------------------------------------------------ nodes

ActionMap::Node* ActionMap::getNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action, SimObject* object)
{
   // Finds the node to fill, or makes it, adding the device map on first use. Without an object
   // the first node of that key is reused whichever object it names; with one, only that object's
   // node is, so several can share a key. The pointer is good only until the node list next
   // changes.
   DeviceMap* map = nullptr;
   for (DeviceMap* candidate : mDeviceMaps)
      if (isDevice(candidate, deviceType, deviceInst))
      {
         map = candidate;
         break;
      }
   if (!map)
   {
      map = new DeviceMap;
      map->deviceType = deviceType;
      map->deviceInst = deviceInst;
      mDeviceMaps.push_back(map);
   }

   modifiers = normalizeModifiers(modifiers);
   for (Node& node : map->nodeMap)
      if (node.modifiers == modifiers && node.action == action && (!object || node.object == object->getId()))
         return &node;

   Node node;
   node.modifiers = modifiers;
   node.action = action;
   node.flags = 0;
   node.deadZoneBegin = node.deadZoneEnd = 0.0f;
   node.scaleFactor = 1.0f;
   node.object = 0;
   node.consoleFunction = nullptr;
   node.makeConsoleCommand = node.breakConsoleCommand = nullptr;
   map->nodeMap.push_back(node);
   return &map->nodeMap.last();
}

const ActionMap::Node* ActionMap::findNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action) const
{
   // Unlike getNode this creates nothing, and AnyKey nodes count as matches. The first match in
   // list order wins, so the order of binding decides between a specific key and AnyKey.
   modifiers = normalizeModifiers(modifiers);
   for (const DeviceMap* map : mDeviceMaps)
   {
      if (!isDevice(map, deviceType, deviceInst))
         continue;
      for (const Node& node : map->nodeMap)
         if (node.modifiers == modifiers && actionMatches(node.action, action))
            return &node;
      return nullptr;
   }
   return nullptr;
}

void ActionMap::removeNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action, SimObject* object)
{
   // Matches the code exactly, so unbinding one letter leaves an AnyKey node in place. Without an
   // object it removes every node of that key, whatever object each names.
   modifiers = normalizeModifiers(modifiers);
   for (DeviceMap* map : mDeviceMaps)
   {
      if (!isDevice(map, deviceType, deviceInst))
         continue;
      for (U32 i = 0; i < map->nodeMap.size();)
      {
         Node& node = map->nodeMap[i];
         if (node.modifiers == modifiers && node.action == action && (!object || node.object == object->getId()))
         {
            freeNodeCommands(node);
            // The next node slides into slot i, so i moves on only when nothing was erased.
            map->nodeMap.erase(i);
         }
         else
            i++;
      }
      return;
   }
}

const ActionMap::Node* ActionMap::nextBoundNode(const char* function, U32& deviceIndex, U32& nodeIndex) const
{
   // The two indices are a cursor the caller starts at 0, 0. On return nodeIndex is already past
   // the node found, while deviceIndex still names its device, which getBinding reads.
   for (; deviceIndex < mDeviceMaps.size(); deviceIndex++, nodeIndex = 0)
   {
      const Vector<Node>& nodes = mDeviceMaps[deviceIndex]->nodeMap;
      while (nodeIndex < nodes.size())
      {
         const Node& node = nodes[nodeIndex++];
         if (!(node.flags & Node::BindCommand) && node.consoleFunction && !dStricmp(node.consoleFunction, function))
            return &node;
      }
   }
   return nullptr;
}

//------------------------------------------------------------------ binding

bool ActionMap::processBind(S32 argc, const char** argv, SimObject* object)
{
   // Arguments are device, action, then optionally flag letters and their values, and last the
   // function. Everything is parsed before getNode is called, so a failed bind leaves the map as
   // it was.
   if (argc < 3)
      return false;
   U32 deviceType, deviceInst;
   if (!getDeviceTypeAndInstance(argv[0], deviceType, deviceInst))
   {
      Con::errorf("processBind: unknown device: %s", argv[0]);
      return false;
   }
   EventDescriptor descriptor;
   if (!createEventDescriptor(argv[1], &descriptor))
   {
      Con::errorf("Could not create a description for binding: %s", argv[1]);
      return false;
   }

   U32 flags = 0;
   F32 deadZoneBegin = 0.0f, deadZoneEnd = 0.0f, scale = 1.0f;
   S32 functionArg = 2;
   if (argc > 3)
   {
      const char* spec = argv[2];
      // Letters may come in either case and any order, and others are ignored; the values that
      // follow are still read dead zone first, then scale.
      for (const char* letter = spec; *letter; letter++)
         switch (*letter)
         {
         case 'D':
         case 'd': flags |= Node::HasDeadZone; break;
         case 'I':
         case 'i': flags |= Node::Inverted; break;
         case 'R':
         case 'r':
         case 'S':
         case 's': flags |= Node::HasScale; break;
         default: break;
         }

      S32 arg = 3;
      bool complete = true;
      if (flags & Node::HasDeadZone)
      {
         if (arg < argc)
            dSscanf(argv[arg++], "%g %g", &deadZoneBegin, &deadZoneEnd);
         else
            complete = false;
      }
      if (flags & Node::HasScale)
      {
         if (arg < argc)
            scale = (F32)dAtof(argv[arg++]);
         else
            complete = false;
      }
      // The function must be the one argument left. With "SD", "-0.1 0.1", "2" and "look" after
      // device and action, argc is 6 and arg goes from 3 to 5, which equals argc - 1.
      if (!complete || arg != argc - 1)
      {
         Con::errorf("Improperly specified bind for key: %s", spec);
         return false;
      }
      functionArg = arg;
   }

   Node* node = getNode(deviceType, deviceInst, descriptor.flags, descriptor.eventCode, object);
   freeNodeCommands(*node);
   node->flags = flags;
   node->deadZoneBegin = deadZoneBegin;
   node->deadZoneEnd = deadZoneEnd;
   node->scaleFactor = scale;
   node->object = object ? object->getId() : 0;
   node->consoleFunction = StringTable->insert(argv[functionArg]);
   return true;
}

bool ActionMap::processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd)
{
   U32 deviceType, deviceInst;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInst))
   {
      Con::errorf("processBindCmd: unknown device: %s", device);
      return false;
   }
   EventDescriptor descriptor;
   if (!createEventDescriptor(action, &descriptor))
   {
      Con::errorf("Could not create a description for binding: %s", action);
      return false;
   }
   // Move events call only a console function in processAction, so a command bound here would not
   // run on them.
   if (isMoveCode(descriptor.eventCode))
   {
      Con::warnf("ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.");
      return false;
   }

   Node* node = getNode(deviceType, deviceInst, descriptor.flags, descriptor.eventCode);
   freeNodeCommands(*node);
   node->flags = Node::BindCommand;
   node->deadZoneBegin = node->deadZoneEnd = 0.0f;
   node->scaleFactor = 1.0f;
   node->object = 0;
   node->consoleFunction = nullptr;
   node->makeConsoleCommand = dStrdup(makeCmd ? makeCmd : "");
   node->breakConsoleCommand = dStrdup(breakCmd ? breakCmd : "");
   return true;
}

bool ActionMap::processUnbind(const char* device, const char* action, SimObject* object)
{
   U32 deviceType, deviceInst;
   EventDescriptor descriptor;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInst) || !createEventDescriptor(action, &descriptor))
      return false;
   removeNode(deviceType, deviceInst, descriptor.flags, descriptor.eventCode, object);
   return true;
}

//------------------------------------------------------------------ events

F32 ActionMap::transformPressValue(U32 flags, F32 value, F32 scale, F32 deadBegin, F32 deadEnd)
{
   // The dead zone comes last, so it is compared with the scaled value. A press of 0.2 with scale
   // 2 becomes 0.4, which a zone of 0 to 0.3 lets through, though 0.2 itself lies inside it.
   if (flags & Node::Inverted)
      value = 1.0f - value;
   if (flags & Node::HasScale)
      value *= scale;
   if ((flags & Node::HasDeadZone) && value >= deadBegin && value <= deadEnd)
      value = 0.0f;
   return value;
}

void ActionMap::callFunction(SimObjectId object, StringTableEntry function, F32 value)
{
   const char* arg = Con::getFloatArg(value);
   // Object 0 means the bind named none: the function is called as a global one.
   if (!object)
   {
      Con::executef(2, function, arg);
      return;
   }
   // An object deleted since it was bound is no longer found: nothing is called.
   if (SimObject* target = Sim::findObject(object))
      Con::executef(target, 2, function, arg);
}

bool ActionMap::processAction(const InputEvent* event)
{
   switch (event->action)
   {
   case SI_MAKE:
   {
      // Presses are looked up by objInst, moves by objType. When nothing is bound with the held
      // modifiers, the unmodified binding of the key answers instead.
      const Node* node = findNode(event->deviceType, event->deviceInst, event->modifier, event->objInst);
      // Only a binding of the event's own modifiers hears the release.
      bool exact = node != nullptr;
      if (!node && event->modifier)
         node = findNode(event->deviceType, event->deviceInst, 0, event->objInst);
      if (!node)
         return false;

      // The script may unbind the node or delete this map: everything the
      // press and its release need is taken before it runs, and nothing of
      // the map is touched afterwards.
      F32 value = transformPressValue(node->flags, event->fValue, node->scaleFactor, node->deadZoneBegin,
                                      node->deadZoneEnd);
      if (node->flags & Node::BindCommand)
      {
         std::string command = node->makeConsoleCommand ? node->makeConsoleCommand : "";
         if (exact)
            enterBreakEvent(event, node);
         if (!command.empty())
            Con::evaluate(command.c_str());
         return true;
      }
      StringTableEntry function = node->consoleFunction;
      SimObjectId object = node->object;
      if (exact)
         enterBreakEvent(event, node);
      if (function && function[0])
         callFunction(object, function, value);
      return true;
   }
   case SI_BREAK: return checkBreakTable(event);
   case SI_MOVE:
   {
      const Node* node = findNode(event->deviceType, event->deviceInst, event->modifier, event->objType);
      if (!node && event->modifier)
         node = findNode(event->deviceType, event->deviceInst, 0, event->objType);
      if (!node)
         return false;
      if (!node->consoleFunction || !node->consoleFunction[0])
         return true;

      // Here inversion changes the sign, where a press uses 1 - value. A reading of 0.5, inverted
      // with scale 2, gives -1, and the dead zone is compared with that result.
      F32 value = event->fValue;
      if (node->flags & Node::Inverted)
         value = -value;
      if (node->flags & Node::HasScale)
         value *= node->scaleFactor;
      // A mouse reports relative movement: no dead zone applies to it.
      if (event->deviceType != MouseDeviceType && (node->flags & Node::HasDeadZone) &&
          value >= node->deadZoneBegin && value <= node->deadZoneEnd)
         value = 0.0f;
      callFunction(node->object, node->consoleFunction, value);
      return true;
   }
   default: return false;
   }
}

void ActionMap::enterBreakEvent(const InputEvent* event, const Node* node)
{
   // The key is device and objInst without modifiers, so letting go of the modifier first does not
   // lose the release. A second press of the same key overwrites its entry rather than adding one.
   BreakEntry* entry = nullptr;
   for (BreakEntry& candidate : smBreakTable)
      if (candidate.deviceType == event->deviceType && candidate.deviceInst == event->deviceInst &&
          candidate.objInst == event->objInst)
      {
         entry = &candidate;
         break;
      }
   if (!entry)
   {
      smBreakTable.emplace_back();
      entry = &smBreakTable.back();
      entry->deviceType = event->deviceType;
      entry->deviceInst = event->deviceInst;
      entry->objInst = event->objInst;
   }
   entry->object = node->object;
   entry->consoleFunction = node->consoleFunction;
   entry->breakConsoleCommand = node->breakConsoleCommand ? node->breakConsoleCommand : "";
   entry->flags = node->flags;
   entry->deadZoneBegin = node->deadZoneBegin;
   entry->deadZoneEnd = node->deadZoneEnd;
   entry->scaleFactor = node->scaleFactor;
}

bool ActionMap::checkBreakTable(const InputEvent* event)
{
   for (size_t i = 0; i < smBreakTable.size(); i++)
   {
      const BreakEntry& candidate = smBreakTable[i];
      if (candidate.deviceType != event->deviceType || candidate.deviceInst != event->deviceInst ||
          candidate.objInst != event->objInst)
         continue;

      // Taken out of the table before any script runs: the script may press
      // or release keys of its own.
      BreakEntry entry = std::move(smBreakTable[i]);
      smBreakTable.erase(smBreakTable.begin() + (std::ptrdiff_t)i);

      // The release goes through the flags saved at the press. With inversion, a release value of
      // 0 calls the function with 1, before any scale.
      F32 value = transformPressValue(entry.flags, event->fValue, entry.scaleFactor, entry.deadZoneBegin,
                                      entry.deadZoneEnd);
      // Null means a command binding, an empty name a function binding with nothing to call; both
      // still consume the release.
      if (!entry.consoleFunction)
      {
         if (!entry.breakConsoleCommand.empty())
            Con::evaluate(entry.breakConsoleCommand.c_str());
      }
      else if (entry.consoleFunction[0])
         callFunction(entry.object, entry.consoleFunction, value);
      return true;
   }
   return false;
}

void ActionMap::clearBreakTable()
{
   // Keys still held lose their release: it finds no entry and checkBreakTable returns false.
   smBreakTable.clear();
}

//------------------------------------------------------------------ dispatch

bool ActionMap::handleEventGlobal(const InputEvent* event)
{
   SimSet* set = Sim::gActiveActionMapSet;
   if (!set || set->empty())
      return false;
   ActionMap* map = dynamic_cast<ActionMap*>(set->first());
   return map && map->processAction(event);
}

bool ActionMap::handleEvent(const InputEvent* event)
{
   // Index 0 is left to handleEventGlobal. With three maps the order is 2, then 1; with one map
   // nothing is asked.
   SimSet* set = Sim::gActiveActionMapSet;
   if (!set)
      return false;
   // A map that takes the event ends the walk before anything can change
   // the set; one that does not has run no script.
   for (S32 i = (S32)set->size() - 1; i >= 1; i--)
   {
      ActionMap* map = dynamic_cast<ActionMap*>(set->at((U32)i));
      if (map && map->processAction(event))
         return true;
   }
   return false;
}

//------------------------------------------------------------------ queries

std::string ActionMap::getBinding(const char* function) const
{
   // Builds tab-separated pairs of device and key, with modifiers written in front of the key, so
   // two bindings give four fields. A node whose device or key has no name is skipped.
   std::string result;
   U32 deviceIndex = 0, nodeIndex = 0;
   while (const Node* node = nextBoundNode(function, deviceIndex, nodeIndex))
   {
      const DeviceMap* map = mDeviceMaps[deviceIndex];
      char device[16], key[32];
      if (!getDeviceName(map->deviceType, map->deviceInst, device, sizeof(device)) ||
          !getKeyString(node->action, key, sizeof(key)))
         continue;
      if (!result.empty())
         result += '\t';
      result += device;
      result += '\t';
      result += getModifierString(node->modifiers);
      result += key;
   }
   return result;
}

std::string ActionMap::getCommand(const char* device, const char* action) const
{
   // Fails silently with an empty string, where findQueriedNode logs. A command binding gives both
   // commands joined by a tab, so "jump();" with no release command yields "jump();" and a
   // trailing tab.
   U32 deviceType, deviceInst;
   EventDescriptor descriptor;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInst) || !createEventDescriptor(action, &descriptor))
      return "";
   const Node* node = findNode(deviceType, deviceInst, descriptor.flags, descriptor.eventCode);
   if (!node)
      return "";
   if (node->flags & Node::BindCommand)
   {
      std::string commands = node->makeConsoleCommand ? node->makeConsoleCommand : "";
      commands += '\t';
      commands += node->breakConsoleCommand ? node->breakConsoleCommand : "";
      return commands;
   }
   return node->consoleFunction ? node->consoleFunction : "";
}

const ActionMap::Node* ActionMap::findQueriedNode(const char* device, const char* action) const
{
   // Logs the same error whether a name did not parse or nothing is bound; callers must handle the
   // null.
   U32 deviceType, deviceInst;
   EventDescriptor descriptor;
   const Node* node = nullptr;
   if (getDeviceTypeAndInstance(device, deviceType, deviceInst) && createEventDescriptor(action, &descriptor))
      node = findNode(deviceType, deviceInst, descriptor.flags, descriptor.eventCode);
   if (!node)
      Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
   return node;
}
