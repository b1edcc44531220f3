#ifndef _KORVANE_MESSAGE_H_
#define _KORVANE_MESSAGE_H_

// A message object for the dispatcher's queues. Messages are reference
// counted: the dispatcher holds one reference while it delivers, and a
// listener that wants to keep the message takes its own. When the count
// falls to zero the message is destroyed.
//
// Messages use the object ids from FirstMessageId to LastMessageId; script
// `class` and `superclass` fields link into their namespace chain.

#include "console/simBase.h"

class Message : public SimObject
{
   typedef SimObject Parent;

protected:
   S32 mRefCount;

public:
   enum
   {
      FirstMessageId = 1027,
      LastMessageId = 1089
   };

   Message();
   DECLARE_CONOBJECT(Message);

   bool onAdd() override;
   void onRemove() override;

   /// The lowest message id no object holds, or -1 when all are taken.
   static S32 getNextMessageID();

   /// The script class when one is set, else the native class name.
   virtual const char* getType();

   void addReference() { mRefCount++; }
   /// Drops a reference; at zero or below the message is destroyed (deleted
   /// as an object when registered), even when a script still names it.
   void freeReference();
   S32 getRefCount() const { return mRefCount; }
};

#endif
