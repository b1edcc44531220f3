#ifndef _KORVANE_EVENT_H_
#define _KORVANE_EVENT_H_

// The event records: everything that reaches the engine from outside is a
// small fixed-layout record posted to the application. The layouts are also
// the journal's file format (little-endian), so every byte of a record is
// defined: records are zero-filled on construction, padding included.

#include <cstddef>
#include "platform/platformNet.h"

enum EventType
{
   InputEventType = 0,
   MouseMoveEventType = 1,
   ScreenTouchEventType = 2,
   PacketReceiveEventType = 3,
   TimeEventType = 4,
   QuitEventType = 5,
   ConsoleEventType = 6,
   ConnectedReceiveEventType = 7,
   ConnectedAcceptEventType = 8,
   ConnectedNotifyEventType = 9
};

/// Header of every record.
struct Event
{
   U16 type;
   U16 size;   ///< bytes of the whole record, header included

   Event(U16 eventType = QuitEventType, U16 eventSize = sizeof(Event)) : type(eventType), size(eventSize) {}
};

/// The quit request: a header only.
typedef Event QuitEvent;

enum InputDeviceTypes
{
   MouseDeviceType = 1,
   KeyboardDeviceType = 2,
   JoystickDeviceType = 3
};

enum InputActionType
{
   SI_MAKE = 1,
   SI_BREAK = 2,
   SI_MOVE = 3
};

struct InputEvent : public Event
{
   U32 deviceInst;   ///< device instance
   F32 fValue;       ///< value (axis position, 1 or 0 for a button)
   U16 deviceType;   ///< InputDeviceTypes
   U16 objType;      ///< key, button or axis code
   U16 ascii;        ///< character
   U16 objInst;      ///< object instance
   U8 action;        ///< InputActionType
   U8 modifier;      ///< modifier flags
   U8 pad[2];

   InputEvent()
      : Event(InputEventType, 24), deviceInst(0), fValue(0), deviceType(0), objType(0), ascii(0), objInst(0),
        action(0), modifier(0), pad{0, 0}
   {
   }
};

struct MouseMoveEvent : public Event
{
   S32 xPos;
   S32 yPos;
   U8 modifier;
   U8 pad[3];

   MouseMoveEvent() : Event(MouseMoveEventType, 16), xPos(0), yPos(0), modifier(0), pad{0, 0, 0} {}
};

enum ScreenTouchAction
{
   TouchDown = 1,
   TouchUp = 2,
   TouchMove = 3
};

struct ScreenTouchEvent : public Event
{
   S32 xPos;    ///< view points
   S32 yPos;    ///< view points (landscape y already reduced by 160)
   U8 action;   ///< ScreenTouchAction
   U8 pad[3];

   ScreenTouchEvent() : Event(ScreenTouchEventType, 16), xPos(0), yPos(0), action(0), pad{0, 0, 0} {}
};

/// A datagram; posted with size HeaderSize + byte count.
struct PacketReceiveEvent : public Event
{
   enum
   {
      HeaderSize = 20
   };
   NetAddress sourceAddress;
   U8 data[Net::MaxPacketDataSize];

   PacketReceiveEvent() : Event(PacketReceiveEventType, HeaderSize), sourceAddress(), data() {}
};

struct TimeEvent : public Event
{
   U32 elapsedTime;   ///< real milliseconds since the previous time event

   TimeEvent() : Event(TimeEventType, 8), elapsedTime(0) {}
};

/// One console line; posted with size HeaderSize + length + 1.
struct ConsoleEvent : public Event
{
   enum
   {
      HeaderSize = 4,
      MaxLineSize = 512
   };
   char data[MaxLineSize];

   ConsoleEvent() : Event(ConsoleEventType, HeaderSize), data() {}
};

/// Bytes received on a TCP socket; posted with size HeaderSize + byte count.
struct ConnectedReceiveEvent : public Event
{
   enum
   {
      HeaderSize = 8
   };
   U32 tag;
   U8 data[Net::MaxPacketDataSize];

   ConnectedReceiveEvent() : Event(ConnectedReceiveEventType, HeaderSize), tag(0), data() {}
};

struct ConnectedAcceptEvent : public Event
{
   U32 portTag;         ///< the listening socket
   U32 connectionTag;   ///< the new connection
   NetAddress address;  ///< the peer

   ConnectedAcceptEvent() : Event(ConnectedAcceptEventType, 28), portTag(0), connectionTag(0), address() {}
};

struct ConnectedNotifyEvent : public Event
{
   enum State
   {
      DNSResolved = 0,
      DNSFailed = 1,
      Connected = 2,
      ConnectFailed = 3,
      Disconnected = 4
   };
   U32 tag;
   S32 state;

   ConnectedNotifyEvent() : Event(ConnectedNotifyEventType, 12), tag(0), state(0) {}
};

/// The largest record any producer posts.
const U32 MaxEventSize = sizeof(PacketReceiveEvent);
/// The largest record a journal may hold (types of a later version included).
const U32 MaxJournalRecordSize = 3076;

// The byte layouts are the journal format: pin every size and offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(Event) == 4 && offsetof(Event, type) == 0 && offsetof(Event, size) == 2, "Event");
static_assert(sizeof(InputEvent) == 24 && offsetof(InputEvent, deviceInst) == 4 && offsetof(InputEvent, fValue) == 8 &&
                 offsetof(InputEvent, deviceType) == 12 && offsetof(InputEvent, objType) == 14 &&
                 offsetof(InputEvent, ascii) == 16 && offsetof(InputEvent, objInst) == 18 &&
                 offsetof(InputEvent, action) == 20 && offsetof(InputEvent, modifier) == 21 &&
                 offsetof(InputEvent, pad) == 22,
              "InputEvent");
static_assert(sizeof(MouseMoveEvent) == 16 && offsetof(MouseMoveEvent, xPos) == 4 && offsetof(MouseMoveEvent, yPos) == 8 &&
                 offsetof(MouseMoveEvent, modifier) == 12 && offsetof(MouseMoveEvent, pad) == 13,
              "MouseMoveEvent");
static_assert(sizeof(ScreenTouchEvent) == 16 && offsetof(ScreenTouchEvent, xPos) == 4 &&
                 offsetof(ScreenTouchEvent, yPos) == 8 && offsetof(ScreenTouchEvent, action) == 12 &&
                 offsetof(ScreenTouchEvent, pad) == 13,
              "ScreenTouchEvent");
static_assert(offsetof(NetAddress, type) == 0 && offsetof(NetAddress, netNum) == 4 && offsetof(NetAddress, nodeNum) == 8 &&
                 offsetof(NetAddress, port) == 14,
              "NetAddress");
static_assert(offsetof(PacketReceiveEvent, sourceAddress) == 4 && offsetof(PacketReceiveEvent, data) == 20 &&
                 sizeof(PacketReceiveEvent) == 20 + Net::MaxPacketDataSize,
              "PacketReceiveEvent");
static_assert(sizeof(TimeEvent) == 8 && offsetof(TimeEvent, elapsedTime) == 4, "TimeEvent");
static_assert(offsetof(ConsoleEvent, data) == 4 && sizeof(ConsoleEvent) == 4 + ConsoleEvent::MaxLineSize, "ConsoleEvent");
static_assert(offsetof(ConnectedReceiveEvent, tag) == 4 && offsetof(ConnectedReceiveEvent, data) == 8 &&
                 sizeof(ConnectedReceiveEvent) == 8 + Net::MaxPacketDataSize,
              "ConnectedReceiveEvent");
static_assert(sizeof(ConnectedAcceptEvent) == 28 && offsetof(ConnectedAcceptEvent, portTag) == 4 &&
                 offsetof(ConnectedAcceptEvent, connectionTag) == 8 && offsetof(ConnectedAcceptEvent, address) == 12,
              "ConnectedAcceptEvent");
static_assert(sizeof(ConnectedNotifyEvent) == 12 && offsetof(ConnectedNotifyEvent, tag) == 4 &&
                 offsetof(ConnectedNotifyEvent, state) == 8,
              "ConnectedNotifyEvent");
#pragma GCC diagnostic pop

/// True when size is a valid whole-record size for a record of that type
/// (unknown types: any size from the header up to MaxJournalRecordSize).
bool isValidEventSize(U16 type, U32 size);

#endif
