/*
 * Loads a shared base shape, appends the listed sequence files to it, and sends the same settings
 * through a bit stream. Progress is recorded in the shape rather than in the datablock, through
 * importedSequenceEntries and mSequencesConstructed, so a repeated preload picks up where an
 * earlier one stopped. A null or empty entry counts as absent both when importing and when
 * packing. packData and unpackData must keep the same field order and widths.
 */
#include "ts/tsShapeConstructor.h"

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stream.h"

IMPLEMENT_CO_DATABLOCK_V1(TSShapeConstructor);

TSShapeConstructor::TSShapeConstructor() : mBaseShape(StringTable->insert(""))
{
   for (U32 i = 0; i < MaxSequences; i++)
      mSequence[i] = StringTable->insert("");
}

TSShapeConstructor::~TSShapeConstructor()
{
   mShape = Resource<TSShape>();
}

void TSShapeConstructor::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Media");
   addField("baseShape", TypeFilename, Offset(mBaseShape, TSShapeConstructor));
   endGroup("Media");
   addGroup("Sequences");
   for (U32 i = 0; i < MaxSequences; i++)
   {
      char name[32];
      dSprintf(name, sizeof(name), "sequence%u", i);
      // The name buffer is reused on each turn, so an interned copy is registered. Entry i is
      // bound to its own slot: sequence3 is stored in mSequence[3].
      addField(StringTable->insert(name), TypeFilename,
               Offset(mSequence, TSShapeConstructor) + i * sizeof(StringTableEntry));
   }
   endGroup("Sequences");
}

bool TSShapeConstructor::onAdd()
{
   return Parent::onAdd();
}

bool TSShapeConstructor::preload(bool server, char errorBuffer[256])
{
   if (!Parent::preload(server, errorBuffer))
      return false;

   const char* base = mBaseShape ? mBaseShape : "";
   mShape = ResourceManager ? ResourceManager->load(base) : nullptr;
   TSShape* shape = mShape.getObject();
   if (!shape)
   {
      dSprintf(errorBuffer, 256, "Could not load the base shape %s", base);
      return false;
   }
   // The flag belongs to the shape, so once one datablock has finished it, later preloads on that
   // shape import nothing.
   if (shape->mSequencesConstructed)
      return true;

   bool missing = false;
   // Entries imported into this shared shape by earlier preloads (that met
   // a missing file) are not imported again; an entry listed twice here is.
   const U32 earlier = shape->importedSequenceEntries.size();
   // The list ends at the first empty entry; anything after a gap is not imported.
   for (U32 i = 0; i < MaxSequences && mSequence[i] && mSequence[i][0]; i++)
   {
      const StringTableEntry entry = mSequence[i];
      bool done = false;
      // Entries are compared by pointer, which relies on both being StringTable strings.
      for (U32 j = 0; j < earlier; j++)
         done = done || shape->importedSequenceEntries[j] == entry;
      if (done)
         continue;

      char file[1024];
      dStrncpy(file, entry, sizeof(file) - 1);
      file[sizeof(file) - 1] = 0;
      // Splits the entry at its first blank: "walk.dsq  Fast walk" gives the file "walk.dsq" and
      // the name "Fast walk", inner blank included.
      char* cut = file;
      while (*cut && *cut != ' ' && *cut != '\t')
         cut++;
      const char* namePart = nullptr;
      if (*cut)
      {
         *cut = 0;
         namePart = cut + 1;
         while (*namePart == ' ' || *namePart == '\t')
            namePart++;
      }

      Stream* stream = ResourceManager ? ResourceManager->openStream(file) : nullptr;
      if (!stream || stream->getStatus() != Stream::Ok)
      {
         if (stream)
            ResourceManager->closeStream(stream);
         dSprintf(errorBuffer, 256, "Missing sequence %s for %s", entry, base);
         missing = true;
         // The remaining entries are still tried, so the error text names the last missing file.
         // The shape stays unfinished and a later preload retries.
         continue;
      }
      const bool imported = shape->importSequences(*stream, file) && stream->getStatus() == Stream::Ok;
      ResourceManager->closeStream(stream);
      if (!imported)
      {
         dSprintf(errorBuffer, 256, "Load sequence %s failed for %s", entry, base);
         // Unlike a missing file, a failed import ends the loop at once; entries already recorded
         // are skipped next time.
         return false;
      }
      shape->importedSequenceEntries.push_back(entry);
      if (namePart && namePart[0] && !shape->sequences.empty())
      {
         S32 nameIndex = shape->findName(namePart);
         if (nameIndex < 0)
         {
            shape->names.push_back(StringTable->insert(namePart));
            nameIndex = (S32)shape->names.size() - 1;
         }
         shape->sequences.last().nameIndex = nameIndex;
      }
   }
   if (!missing)
      shape->mSequencesConstructed = true;
   return !missing;
}

void TSShapeConstructor::packData(BitStream& stream)
{
   Parent::packData(stream);
   stream.writeString(mBaseShape ? mBaseShape : "");
   U32 count = 0;
   for (U32 i = 0; i < MaxSequences; i++)
      if (mSequence[i] && mSequence[i][0])
         count++;
   // Seven bits hold 0 to 127, exactly the range of MaxSequences. Empty slots are not sent, so
   // entries in slots 0 and 2 arrive in slots 0 and 1.
   stream.writeInt((S32)count, 7);
   for (U32 i = 0; i < MaxSequences; i++)
      if (mSequence[i] && mSequence[i][0])
         stream.writeString(mSequence[i]);
}

void TSShapeConstructor::unpackData(BitStream& stream)
{
   Parent::unpackData(stream);
   char buffer[256];
   stream.readString(buffer);
   mBaseShape = StringTable->insert(buffer);
   const U32 count = (U32)stream.readInt(7);
   for (U32 i = 0; i < MaxSequences; i++)
   {
      // Slots past the received count are reset to the empty string, which clears older values.
      buffer[0] = 0;
      if (i < count)
         stream.readString(buffer);
      mSequence[i] = StringTable->insert(buffer);
   }
}
