/*
 * Pins down the bytes of each event record and the sizes isValidEventSize accepts. The first test
 * has bytesOf build records over stale memory and compares them with literal byte lists, padding
 * included. The second walks a table of type and size pairs around the limits. The byte lists are
 * little-endian, so port 0x1234 appears as 0x34, 0x12.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>
#include "platform/event.h"

namespace
{
/// Builds a record in memory full of stale bytes, as a reused stack slot
/// would be, and returns its bytes after fill() set its fields.
template <class T, class F> std::vector<U8> bytesOf(F fill, U32 size = sizeof(T))
{
   // The storage is exactly one T, so size may be smaller, for a record whose payload is only
   // partly used, but must not be larger.
   alignas(T) U8 storage[sizeof(T)];
   // Any byte that construction and fill() leave unwritten shows up as 0xAB instead of passing as
   // a zero by luck.
   std::memset(storage, 0xAB, sizeof(storage));
   // Without parentheses the language adds no zeroing of its own, so zeros in the padding have to
   // come from the record's constructor.
   T* record = new (storage) T;
   fill(*record);
   std::vector<U8> bytes(storage, storage + size);
   record->~T();
   return bytes;
}
}

TEST(EventRecords, ByteLayoutsWithZeroedPadding)
{
   struct Case
   {
      const char* name;
      std::vector<U8> bytes;
      std::vector<U8> expected;
   };
   // The empty braces zero the fields not set below; the expected address bytes rely on that.
   NetAddress peer = {};
   peer.netNum[0] = 127;
   peer.netNum[3] = 1;
   peer.port = 0x1234;

   const Case cases[] = {
      {"screen touch",
       bytesOf<ScreenTouchEvent>([](ScreenTouchEvent& e) {
          e.xPos = 100;
          e.yPos = 140;
          e.action = TouchDown;
       }),
       {2, 0, 16, 0, 100, 0, 0, 0, 140, 0, 0, 0, 1, 0, 0, 0}},
      {"mouse move",
       bytesOf<MouseMoveEvent>([](MouseMoveEvent& e) {
          e.xPos = -1;
          e.yPos = 2;
          e.modifier = 0x81;
       }),
       {1, 0, 16, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x81, 0, 0, 0}},
      {"input",
       bytesOf<InputEvent>([](InputEvent& e) {
          // The fields are not assigned in storage order. In the bytes, deviceInst is at 4, fValue
          // at 8 (1.0f is 0x3F800000), then deviceType at 12, objType at 14, ascii at 16, objInst
          // at 18, action at 20 and modifier at 21, followed by two padding bytes.
          e.deviceInst = 1;
          e.fValue = 1.0f;
          e.deviceType = KeyboardDeviceType;
          e.objType = 0x31;
          e.ascii = 'a';
          e.objInst = 2;
          e.action = SI_BREAK;
          e.modifier = 4;
       }),
       {0, 0, 24, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x3F, 2, 0, 0x31, 0, 'a', 0, 2, 0, 2, 4, 0, 0}},
      {"time", bytesOf<TimeEvent>([](TimeEvent& e) { e.elapsedTime = 0x01020304; }), {4, 0, 8, 0, 4, 3, 2, 1}},
      {"quit", bytesOf<QuitEvent>([](QuitEvent&) {}), {5, 0, 4, 0}},
      {"notify",
       bytesOf<ConnectedNotifyEvent>([](ConnectedNotifyEvent& e) {
          e.tag = 7;
          e.state = ConnectedNotifyEvent::Disconnected;
       }),
       {9, 0, 12, 0, 7, 0, 0, 0, 4, 0, 0, 0}},
      {"accept",
       bytesOf<ConnectedAcceptEvent>([&](ConnectedAcceptEvent& e) {
          e.portTag = 3;
          e.connectionTag = 5;
          e.address = peer;
       }),
       {8, 0, 28, 0, 3, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x34, 0x12}},
      {"packet of 2 bytes",
       bytesOf<PacketReceiveEvent>(
          [&](PacketReceiveEvent& e) {
             e.sourceAddress = peer;
             e.data[0] = 0xAA;
             e.data[1] = 0x55;
             // A new packet's size already covers the 4-byte header and 16-byte address, so two
             // data bytes make 22.
             e.size += 2;
          },
          22),
       {3, 0, 22, 0, 0, 0, 0, 0, 127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0xAA, 0x55}},
      {"console line",
       bytesOf<ConsoleEvent>(
          [](ConsoleEvent& e) {
             std::memcpy(e.data, "ok", 3);
             // Three bytes because the terminating zero is part of the record: 4 + 3 = 7.
             e.size += 3;
          },
          7),
       {6, 0, 7, 0, 'o', 'k', 0}},
      {"received 1 byte",
       bytesOf<ConnectedReceiveEvent>(
          [](ConnectedReceiveEvent& e) {
             e.tag = 9;
             e.data[0] = 'z';
             // The size starts at 8, header plus tag, so one data byte gives 9.
             e.size += 1;
          },
          9),
       {7, 0, 9, 0, 9, 0, 0, 0, 'z'}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.expected, c.bytes) << c.name;
}

TEST(EventRecords, SizesAcceptedPerType)
{
   struct Case
   {
      U16 type;
      U32 size;
      bool valid;
   };
   // A fixed record takes only its own size: time accepts 8 and refuses 12. Records with a payload
   // need at least one byte of it, so a packet is refused at 20 and accepted from 21 up to 1520.
   // Type 42 has no record of its own and is held only to general limits: 3 is too small, 3076
   // fits and 3077 does not.
   const Case cases[] = {
      {TimeEventType, 8, true},         {TimeEventType, 12, false},        {QuitEventType, 4, true},
      {QuitEventType, 2, false},        {ScreenTouchEventType, 16, true},  {InputEventType, 16, false},
      {PacketReceiveEventType, 20, false}, {PacketReceiveEventType, 21, true}, {PacketReceiveEventType, 1520, true},
      {PacketReceiveEventType, 1521, false}, {ConsoleEventType, 4, false},  {ConsoleEventType, 516, true},
      {ConsoleEventType, 517, false},   {ConnectedReceiveEventType, 1508, true}, {ConnectedAcceptEventType, 28, true},
      {ConnectedNotifyEventType, 12, true}, {42, 3076, true},             {42, 3077, false},
      {42, 3, false},                   {42, 4000, false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.valid, isValidEventSize(c.type, c.size)) << "type " << c.type << " size " << c.size;
}
