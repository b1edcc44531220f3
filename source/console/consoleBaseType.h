#ifndef _KORVANE_CONSOLEBASETYPE_H_
#define _KORVANE_CONSOLEBASETYPE_H_

// Console types convert one typed value in engine storage (a field element or
// a bound variable) to text and back. Each type is one static object; building
// it hands out the type's id through a global integer named after the type
// (TypeS32 holds the id of the S32 type). Ids follow static-initialisation
// order, so they are not stable between builds and nothing stores them.

#include "core/tVector.h"
#include "platform/types.h"

struct EnumTable;

class ConsoleBaseType
{
protected:
   ConsoleBaseType* mListNext;
   S32 mTypeID;
   dsize_t mTypeSize;
   const char* mTypeName;
   const char* mInspectorFieldType;

   /// Head of the list of every type, the last constructed first; constant-
   /// initialised so types may be built in any order.
   static ConsoleBaseType* smListHead;
   static S32 smConsoleTypeCount;
   /// The table by id as initialize() last built it, and its size.
   static ConsoleBaseType* const* smTable;
   static U32 smTableSize;

   /// getType for an id the table does not hold (yet).
   static ConsoleBaseType* findType(S32 typeID);

   ConsoleBaseType(dsize_t size, S32* idPtr, const char* aTypeName);

public:
   virtual ~ConsoleBaseType() {}

   /// Builds the table indexed by type id; run once by Con::init.
   static void initialize();
   /// The type of that id, or null for an id no type was given.
   static ConsoleBaseType* getType(S32 typeID)
   {
      // Every field read and write asks: ids the table holds are answered
      // inline (types are never taken away, so an entry stays right).
      if ((U32)typeID < smTableSize)
         return smTable[typeID];
      return findType(typeID);
   }
   static ConsoleBaseType* getListHead() { return smListHead; }
   static S32 getTypeCount() { return smConsoleTypeCount; }

   ConsoleBaseType* getListNext() const { return mListNext; }
   S32 getTypeID() const { return mTypeID; }
   dsize_t getTypeSize() const { return mTypeSize; }
   const char* getTypeName() const { return mTypeName; }
   const char* getInspectorFieldType() const { return mInspectorFieldType; }
   void setInspectorFieldType(const char* name) { mInspectorFieldType = name; }

   /// Stores the value given as argc texts at dptr.
   virtual void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) = 0;
   /// The value at dptr as text (a stored text, or the console's return buffer).
   virtual const char* getData(void* dptr, const EnumTable* tbl, U32 flag) = 0;
   /// Short type name used in documentation.
   virtual const char* getTypeClassName() = 0;
   virtual bool isDatablock() { return false; }
   /// Adjusts a value before it is set; the base returns the text unchanged.
   virtual const char* prepData(const char* data, char* buffer, U32 bufferLen);

   enum : U32
   {
      /// Room formatData needs.
      FormatRoom = 128,
      /// formatData's answer for a type that gives its text through getData only.
      NoFormat = 0xFFFFFFFFu
   };
   /// The text getData gives for the value at dptr, written into buffer
   /// (FormatRoom bytes) instead of the return buffer: its length, or
   /// NoFormat (the base) when the type does not write its text this way.
   virtual U32 formatData(void* dptr, const EnumTable* tbl, U32 flag, char* buffer);
};

/// A console type given by two conversion functions, for types a subsystem
/// keeps in a table rather than declaring one class each.
class ConsoleConversionType : public ConsoleBaseType
{
public:
   typedef const char* (*GetFunction)(void* dptr);
   typedef void (*SetFunction)(void* dptr, S32 argc, const char** argv);
   /// Writes the text of the value (FormatRoom bytes at most); its length.
   typedef U32 (*FormatFunction)(void* dptr, char* buffer);

   ConsoleConversionType(dsize_t size, S32* idPtr, const char* typeName, const char* className, GetFunction get,
                         SetFunction set, FormatFunction format = nullptr)
      : ConsoleBaseType(size, idPtr, typeName), mClassName(className), mGet(get), mSet(set), mFormat(format)
   {
   }
   void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override { mSet(dptr, argc, argv); }
   const char* getData(void* dptr, const EnumTable*, U32) override { return mGet(dptr); }
   const char* getTypeClassName() override { return mClassName; }
   U32 formatData(void* dptr, const EnumTable*, U32, char* buffer) override
   {
      return mFormat ? mFormat(dptr, buffer) : NoFormat;
   }

private:
   const char* mClassName;
   GetFunction mGet;
   SetFunction mSet;
   FormatFunction mFormat;
};

/// The class of a console type with the members its macro adds, its id
/// global and its one instance.
#define ConsoleTypeWith(type, size, className, members)                                              \
   class ConsoleType##type : public ConsoleBaseType                                                  \
   {                                                                                                \
   public:                                                                                          \
      ConsoleType##type() : ConsoleBaseType(size, &type, #type) {}                                   \
      void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override; \
      const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;                      \
      const char* getTypeClassName() override { return className; }                                 \
      members                                                                                       \
   };                                                                                               \
   S32 type = -1;                                                                                   \
   static ConsoleType##type gConsoleType##type##Instance;

/// Declares a console type class and defines its id global and its one
/// instance. Follow it with ConsoleGetType and ConsoleSetType bodies.
#define ConsoleType(type, size, className) ConsoleTypeWith(type, size, className, )

/// ConsoleType for a type that also writes its text into a caller's buffer:
/// follow it with ConsoleFormatType (which getData should use), ConsoleGetType
/// and ConsoleSetType bodies.
#define ConsoleFormattedType(type, size, className)                                                  \
   ConsoleTypeWith(type, size, className,                                                            \
                   U32 formatData(void* dptr, const EnumTable* tbl, U32 flag, char* buffer) override;)

#define ConsoleFormatType(type)                                                                 \
   U32 ConsoleType##type::formatData([[maybe_unused]] void* dptr, [[maybe_unused]] const EnumTable* tbl, \
                                     [[maybe_unused]] U32 flag, [[maybe_unused]] char* buffer)

#define ConsoleGetType(type)                                                                    \
   const char* ConsoleType##type::getData([[maybe_unused]] void* dptr,                          \
                                          [[maybe_unused]] const EnumTable* tbl,                \
                                          [[maybe_unused]] U32 flag)

#define ConsoleSetType(type)                                                                    \
   void ConsoleType##type::setData([[maybe_unused]] void* dptr, [[maybe_unused]] S32 argc,      \
                                   [[maybe_unused]] const char** argv,                          \
                                   [[maybe_unused]] const EnumTable* tbl, [[maybe_unused]] U32 flag)

#endif
