// The chunk classes and the FourCC mappings.

#include "core/chunkFile.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"

#include <cstring>

IMPLEMENT_CONOBJECT(SimChunk);
IMPLEMENT_CONOBJECT(TextChunk);
IMPLEMENT_CONOBJECT(UnknownChunk);

// Filled by initChunkMappings and searched front to back by createChunkFromFourCC, so when two
// classes report the same code the earlier entry is tried first.
Vector<SimChunk::FourCCToAcr> SimChunk::smFourCCList;

//=============================================================================
// SimChunk
//=============================================================================

SimChunk::SimChunk()
{
}

SimChunk::~SimChunk()
{
}

// This code identifies the plain base class. A derived class has to return its own, because the
// mapping list is keyed by what this virtual call returns.
U32 SimChunk::getFourCC() const
{
   return makeFourCC('S', 'C', 'H', 'K');
}

U32 SimChunk::getChunkVersion() const
{
   return 1;
}

void SimChunk::readChunk(BitStream&, U32, U32, U32, U32)
{
}

void SimChunk::writeChunk(BitStream&)
{
}

StringTableEntry SimChunk::getFourCCString() const
{
   return fourCCToString(getFourCC());
}

// Stops at the terminator or after four characters, whichever comes first. Missing characters stay
// zero, so "AB" packs as 'A', 'B', 0, 0, and anything past the fourth character is ignored. The
// text must not be null.
U32 SimChunk::fourCCFromText(const char* text)
{
   char chars[4] = {0, 0, 0, 0};
   for (U32 i = 0; i < 4 && text[i]; i++)
      chars[i] = text[i];
   return makeFourCC(chars[0], chars[1], chars[2], chars[3]);
}

// Unpacks the lowest byte first: 0x54584554 gives 0x54, 0x45, 0x58, 0x54, which is "TEXT". The
// string is interned case-sensitively, so codes that differ only in case stay distinct.
StringTableEntry SimChunk::fourCCToString(U32 fourCC)
{
   char text[5];
   for (U32 i = 0; i < 4; i++)
      text[i] = (char)((fourCC >> (8 * i)) & 0xFF);
   text[4] = 0;
   return StringTable->insert(text, true);
}

void SimChunk::initChunkMappings()
{
   Con::printf("Initializing chunk mappings...");
   // Emptied first, so a repeated call rebuilds the list instead of adding every class twice.
   smFourCCList.clear();
   // An instance of every class is made and deleted again. Some register an
   // object of their own on construction (a menu's set of sub-menus); those
   // ids are free again afterwards and are handed out anew, so the first
   // object a game makes follows the objects of start-up.
   const U32 firstProbeId = Sim::gNextObjectId;
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      ConsoleObject* object = rep->create();
      if (!object)
         continue;
      // The code comes from a virtual method, so it takes a live instance to learn it. Objects of
      // other classes fail the cast and are only deleted.
      if (SimChunk* chunk = dynamic_cast<SimChunk*>(object))
      {
         Con::printf("   o '%s' maps to %s", chunk->getFourCCString(), rep->getClassName());
         smFourCCList.push_back(FourCCToAcr{chunk->getFourCC(), rep});
      }
      delete object;
   }
   // The counter goes back only if every id handed out during the probing is free again. If it
   // went from 1030 to 1033, ids 1030, 1031 and 1032 are looked up, and one object still found
   // leaves the counter at 1033. Rewinding past a live object would give its id out twice.
   bool probeIdsFree = Sim::gIdDictionary != nullptr;
   for (U32 id = firstProbeId; probeIdsFree && id != Sim::gNextObjectId; id++)
      probeIdsFree = !Sim::findObject(id);
   if (probeIdsFree)
      Sim::gNextObjectId = firstProbeId;
   if (ResourceManager)
      ResourceManager->registerExtension(".chunk", &ChunkFile::constructChunkFile);
}

// Returns a newly made object that nothing here keeps a pointer to. A code without a usable
// mapping gives an UnknownChunk, which holds the payload as raw bytes and can write it back
// unchanged.
SimChunk* SimChunk::createChunkFromFourCC(U32 fourCC)
{
   for (const FourCCToAcr& mapping : smFourCCList)
      if (mapping.fourCC == fourCC)
         if (SimChunk* chunk = dynamic_cast<SimChunk*>(mapping.acr->create()))
            return chunk;
   Con::warnf("SimChunk::createChunkFromFourCC - encountered unknown fourCC '%c%c%c%c'", (char)(fourCC & 0xFF),
              (char)((fourCC >> 8) & 0xFF), (char)((fourCC >> 16) & 0xFF), (char)((fourCC >> 24) & 0xFF));
   return new UnknownChunk;
}

//=============================================================================
// TextChunk
//=============================================================================

TextChunk::TextChunk() : mText(StringTable->insert(""))
{
}

void TextChunk::initPersistFields()
{
   Parent::initPersistFields();
   addField("textData", TypeString, Offset(mText, TextChunk));
}

U32 TextChunk::getFourCC() const
{
   return makeFourCC('T', 'E', 'X', 'T');
}

// Version 2 is the layout writeChunk produces. Raise this number together with any layout change,
// and keep the older branches in readChunk.
U32 TextChunk::getChunkVersion() const
{
   return 2;
}

// The version picks the layout: 1 is a short string of at most 255 bytes, 2 is a length followed
// by a long string. Any other version leaves the text as it was.
void TextChunk::readChunk(BitStream& data, U32 length, U32 version, U32, U32)
{
   if (version == 1)
   {
      mText = data.readSTString();
      return;
   }
   if (version != 2)
      return;

   // The length stands twice: before the long string and inside it.
   U32 textLength;
   if (!data.read(&textLength))
      return;
   // The two lengths take 8 bytes, so a chunk of 20 bytes can hold at most 12 bytes of text.
   // Testing length < 8 first keeps the unsigned subtraction from wrapping to a huge limit.
   if (length < 8 || textLength > length - 8)
   {
      Con::warnf("TextChunk::readChunk - a text of %u bytes cannot fit a chunk of %u bytes; the text is left "
                 "unchanged.",
                 textLength, length);
      return;
   }
   char* buffer = static_cast<char*>(dMalloc(textLength + 1));
   // The inner length is checked against textLength, so it cannot overrun the buffer. On failure
   // the old text stays.
   if (data.readLongString(textLength, buffer))
      mText = StringTable->insert(buffer);
   dFree(buffer);
}

// "abc" takes 4 + 4 + 3 = 11 bytes. The 8 bytes of overhead are what readChunk subtracts.
void TextChunk::writeChunk(BitStream& data)
{
   const U32 textLength = dStrlen(mText);
   data.write(textLength);
   data.writeLongString(textLength, mText);
}

//=============================================================================
// UnknownChunk
//=============================================================================

UnknownChunk::UnknownChunk()
   : mChunkFourCC(0), mChunkVersion(0), mChunkCRC(0), mDataLength(0), mDataPtr(nullptr)
{
   std::memset(mChunkFourCCString, 0, sizeof(mChunkFourCCString));
}

UnknownChunk::~UnknownChunk()
{
   dFree(mDataPtr);
}

// Built from the bytes readChunk stored; before any read it is the empty string.
StringTableEntry UnknownChunk::getFourCCString() const
{
   return StringTable->insert(mChunkFourCCString, true);
}

void UnknownChunk::readChunk(BitStream& data, U32 length, U32 version, U32 crc, U32 fourCC)
{
   // The header values are kept before the payload is touched, so they survive an empty or failed
   // read.
   mChunkFourCC = fourCC;
   for (U32 i = 0; i < 4; i++)
      mChunkFourCCString[i] = (char)((fourCC >> (8 * i)) & 0xFF);
   mChunkFourCCString[4] = 0;
   mChunkVersion = version;
   mChunkCRC = crc;

   // Drops the payload of an earlier read. From here on a non-zero mDataLength means that mDataPtr
   // holds that many bytes.
   dFree(mDataPtr);
   mDataPtr = nullptr;
   mDataLength = 0;
   if (!length)
      return;
   // The loader has read all length bytes already, so the size is real.
   mDataPtr = static_cast<U8*>(dMalloc(length));
   // A raw read can report success with fewer bytes, so both conditions are needed before the
   // length is set.
   if (data.read(length, mDataPtr) && !data.isShortRead())
      mDataLength = length;
   else
   {
      dFree(mDataPtr);
      mDataPtr = nullptr;
   }
}

// Writes the payload only; the stored code, version and CRC are not part of it.
void UnknownChunk::writeChunk(BitStream& data)
{
   if (mDataLength)
      data.write(mDataLength, mDataPtr);
}
