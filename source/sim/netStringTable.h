#ifndef _KORVANE_NETSTRINGTABLE_H_
#define _KORVANE_NETSTRINGTABLE_H_

// The process-wide table of tagged strings: every text lives once under a
// positive id, reference-counted by engine holders and, separately, by
// scripts. The interpreter enters every tagged string literal it runs
// (GameAddTaggedString) and writes the id into the script value.
//
// Tagged text forms. A tagged literal evaluates to the marker byte 0x01
// followed by the id in decimal and nothing else: the literal is rewritten in
// place within the seven bytes its string table reserves, so the text cannot
// follow. The longer form, 0x01, the id, a blank and the text, is what
// expandString builds for texts sent over connections. Code that needs the
// text of a short form looks the id up here (lookupString).
//
// Texts are freed with their entries: a text handed out by lookupString
// stays valid until its entry is next removed, and callers copy what they
// keep. The per-connection slot tables (connectionStringTable.h) hold their
// strings through NetStringHandle.

#include "platform/types.h"

/// The first byte of a tagged text.
constexpr char StringTagPrefixByte = 0x01;

class NetStringTable
{
public:
   enum
   {
      InitialSize = 16,
      HashTableSize = 2128
   };

   /// Makes the global table (gNetStringTable); nothing when it exists.
   static void create();
   /// Deletes the global table and clears the pointer.
   static void destroy();

   NetStringTable();
   ~NetStringTable();
   NetStringTable(const NetStringTable&) = delete;
   NetStringTable& operator=(const NetStringTable&) = delete;

   /// Id of the text (compared with case): an existing entry gets one more
   /// reference, other text a new entry with one reference. Never fails.
   U32 addString(const char* string);
   void incStringRef(U32 id);
   void incStringRefScript(U32 id);
   /// Drops one script reference (script true) or one engine reference; the
   /// entry is freed when both counts reach 0.
   void removeString(U32 id, bool script = false);
   /// The text of an id, or null when the id is unknown or freed.
   const char* lookupString(U32 id) const;

   U32 getEntryCount() const { return mSize; }
   /// Bytes the stored texts take.
   U32 getTextBytes() const { return mTextBytes; }
   S32 getRefCount(U32 id) const;
   S32 getScriptRefCount(U32 id) const;

private:
   struct Entry
   {
      char* string;
      S32 refCount;
      S32 scriptRefCount;
      U32 next;        ///< hash chain while in use, free list while free (0 ends both)
      U32 nextValid;   ///< list of entries in use (0 ends it)
      U32 prevValid;
   };

   Entry* mTable;
   U32 mSize;
   U32 mFirstFree;
   U32 mFirstValid;
   U32 mTextBytes;
   U32 mHashTable[HashTableSize];

   bool isLive(U32 id) const;
   void chainFree(U32 from, U32 to);
};

extern NetStringTable* gNetStringTable;

/// The description of the script function group "Net": the tagged-string
/// functions and the remote commands, which live in different files.
extern const char gNetFunctionGroupUsage[];

/// One engine reference on a tagged string of the global table. Id 0 holds
/// nothing; assigning releases the old id and takes the new one.
class NetStringHandle
{
   U32 mIndex;

public:
   NetStringHandle() : mIndex(0) {}
   /// Enters the text into the global table.
   explicit NetStringHandle(const char* text);
   /// One more reference on an existing id (nothing for an unknown one).
   explicit NetStringHandle(U32 id);
   NetStringHandle(const NetStringHandle& other);
   ~NetStringHandle();
   NetStringHandle& operator=(const NetStringHandle& other);

   U32 getIndex() const { return mIndex; }
   bool isNull() const { return mIndex == 0; }
   /// The text, or null when the handle holds nothing.
   const char* getString() const;
   /// Drops the reference; the handle holds nothing after.
   void clear();
   bool operator==(const NetStringHandle& other) const { return mIndex == other.mIndex; }
   bool operator!=(const NetStringHandle& other) const { return mIndex != other.mIndex; }
};

/// Writes the marker, the id and a blank ("%d "), then the string's text
/// with %1 to %9 replaced by the arguments (a tagged argument contributes
/// the text after its first blank; a reference past the arguments nothing;
/// any other character after '%' stands for itself), or "<NULL>" for id 0 or
/// an unknown id; cut to size - 1 characters.
void expandString(const NetStringHandle& handle, char* buffer, U32 bufferSize, U32 argc, const char** argv);

/// Enters a text into the global table (made on first use); returns its id.
U32 GameAddTaggedString(const char* string);

#endif
