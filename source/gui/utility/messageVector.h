#ifndef _KORVANE_MESSAGEVECTOR_H_
#define _KORVANE_MESSAGEVECTOR_H_

// MessageVector: an ordered list of text lines, each with an integer tag,
// for chat and message logs. Scripts push, insert, delete and query lines;
// native spectators (the message view) register a callback and hear of every
// inserted and deleted line and of the vector's removal, in registration
// order, while the change happens. A spectator must not change the vector
// from its callback.

#include "console/simBase.h"
#include "core/tVector.h"

class MessageVector : public SimObject
{
   typedef SimObject Parent;

public:
   enum MessageCode
   {
      LineInsertedMessage = 0,
      LineDeletedMessage = 1,
      VectorDeletedMessage = 2
   };

   typedef void (*SpectatorCallback)(void* key, MessageCode code, U32 lineIndex);

   struct MessageLine
   {
      char* message;   ///< the vector's own zero-terminated copy
      S32 messageTag;
   };

   struct SpectatorRef
   {
      SpectatorCallback callback;
      void* key;
   };

private:
   Vector<MessageLine> mMessageLines;
   Vector<SpectatorRef> mSpectators;
   /// Set while spectators are told of a change (debug check of the
   /// no-change-from-a-callback rule).
   bool mNotifying;

   void spectatorMessage(MessageCode code, U32 arg);

public:
   MessageVector();
   ~MessageVector() override;
   DECLARE_CONOBJECT(MessageVector);

   bool onAdd() override;
   void onRemove() override;

   //------------------------------------------------------------ added operations
   /// Copies the text and inserts it at position (0..count).
   virtual void insertLine(U32 position, const char* newMessage, S32 tag);
   virtual void deleteLine(U32 position);

   //------------------------------------------------------------ lines
   void pushBackLine(const char* newMessage, S32 tag) { insertLine(getNumLines(), newMessage, tag); }
   void pushFrontLine(const char* newMessage, S32 tag) { insertLine(0, newMessage, tag); }
   void popBackLine();
   void popFrontLine();
   /// Deletes the last line until none is left.
   void clear();
   U32 getNumLines() const { return mMessageLines.size(); }
   const MessageLine& getLine(U32 index) const { return mMessageLines[index]; }

   /// Writes "<count>" and "<tag> <escaped text>" lines (after the header
   /// when given) to a file under the preferences path, each ending CR LF.
   void dump(const char* fileName, const char* header = nullptr);

   //------------------------------------------------------------ spectators
   /// Appends the spectator and tells it line-inserted for every line from
   /// 0 up; a registered key is ignored.
   void registerSpectator(SpectatorCallback callback, void* key);
   /// Tells the spectator line-deleted from the last line down, then drops it.
   void unregisterSpectator(void* key);
   U32 getNumSpectators() const { return mSpectators.size(); }
};

#endif
