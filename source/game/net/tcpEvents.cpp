// The application's connected-socket events, handed to the TCPObject that
// holds each socket's tag.

#include "console/console.h"
#include "console/simObjectPtr.h"
#include "game/demoGame.h"
#include "game/net/tcpObject.h"
#include "platform/event.h"

void DemoGame::processConnectedAcceptEvent(ConnectedAcceptEvent* event)
{
   if (TCPObject* listener = TCPObject::find((NetSocket)event->portTag))
      listener->onConnectionRequest(&event->address, (NetSocket)event->connectionTag);
}

void DemoGame::processConnectedReceiveEvent(ConnectedReceiveEvent* event)
{
   TCPObject* object = TCPObject::find((NetSocket)event->tag);
   if (!object)
   {
      Con::printf("Got bad connected receive event.");
      return;
   }
   U32 size = event->size > ConnectedReceiveEvent::HeaderSize ? event->size - ConnectedReceiveEvent::HeaderSize : 0;
   if (size > sizeof(event->data))
      size = sizeof(event->data);
   U8* bytes = event->data;
   // A callback may delete the object; a step that takes nothing ends the
   // loop rather than spinning.
   SimObjectPtr<TCPObject> alive(object);
   while (size)
   {
      U32 used = object->onReceive(bytes, size);
      if (!alive || !used || used > size)
         break;
      bytes += used;
      size -= used;
   }
}

namespace
{
void notifyObject(TCPObject* object, S32 state)
{
   switch (state)
   {
   case ConnectedNotifyEvent::DNSResolved:
      object->onDNSResolved();
      break;
   case ConnectedNotifyEvent::DNSFailed:
      object->onDNSFailed();
      break;
   case ConnectedNotifyEvent::Connected:
      object->onConnected();
      break;
   case ConnectedNotifyEvent::ConnectFailed:
      object->onConnectFailed();
      break;
   case ConnectedNotifyEvent::Disconnected:
      object->onDisconnect();
      break;
   default:
      break;
   }
}
}

void DemoGame::processConnectedNotifyEvent(ConnectedNotifyEvent* event)
{
   const NetSocket tag = (NetSocket)event->tag;
   if (TCPObject* object = TCPObject::find(tag))
      notifyObject(object, event->state);
   // The socket's last event has been heard: its number may go now.
   if (event->state == ConnectedNotifyEvent::DNSFailed || event->state == ConnectedNotifyEvent::ConnectFailed ||
       event->state == ConnectedNotifyEvent::Disconnected)
      Net::releaseEndedSocket(tag);
}
