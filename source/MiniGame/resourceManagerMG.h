#ifndef _KORVANE_RESOURCEMANAGERMG_H_
#define _KORVANE_RESOURCEMANAGERMG_H_

// The mini-game's process-wide cache: clones of template scene objects under
// aliases (made at the first lookup, deleted when the last event holding the
// alias lets go) and one music-file player per sound file name.
//
// It holds scene objects, interned names and sound players, so it is made on
// first use after the console and the object system are up, and destroyed by
// the game's shutdown (destroyInstance) before the sound platform closes.

#include <unordered_map>

#include "console/simObjectPtr.h"
#include "core/stringTable.h"
#include "core/tVector.h"

class AudioPlayer;
class k2dSceneObject;

class ResourceManagerMG
{
public:
   struct AliasObject
   {
      SimObjectPtr<k2dSceneObject> mClone;      ///< null until the first lookup, or once deleted
      SimObjectPtr<k2dSceneObject> mTemplate;
      S32 mReferenceCount = 0;
      bool mCloneMade = false;
   };

   /// The cache, made on first use.
   static ResourceManagerMG* Instance();
   /// Destroys the cache (shutdown, and a fresh start in tests).
   static void destroyInstance();
   static bool hasInstance();

   ResourceManagerMG();
   ~ResourceManagerMG();
   ResourceManagerMG(const ResourceManagerMG&) = delete;
   ResourceManagerMG& operator=(const ResourceManagerMG&) = delete;

   /// Registers `templateName`'s object under `alias`, or adds a reference
   /// to an alias already registered; the interned alias, or null.
   StringTableEntry AddClone(const char* templateName, const char* alias);
   /// The alias's clone, made on first use and shown at every lookup.
   k2dSceneObject* getClone(StringTableEntry alias);
   k2dSceneObject* createClone(k2dSceneObject* templateObject);
   void releaseReference(StringTableEntry alias);
   void removeClone(StringTableEntry alias);
   void removeClone(AliasObject* entry);
   void clearClones();

   AliasObject* findAlias(StringTableEntry alias);
   const Vector<StringTableEntry>& getAliases() const { return mAliases; }
   S32 getNumClones() const { return mNumClones; }

   /// The player of a sound file, loaded on first use; `found` tells whether
   /// it was in the cache already.
   AudioPlayer* loadAudioResource(const char* fileName, bool* found = nullptr);
   AudioPlayer* findSound(StringTableEntry name);
   AudioPlayer* addSound(StringTableEntry name);
   void clearAudioResources();
   U32 getNumSounds() const { return mSounds.size(); }

private:
   std::unordered_map<StringTableEntry, AliasObject*> mAliasTable;
   Vector<StringTableEntry> mAliases;
   S32 mNumClones = 0;
   Vector<AudioPlayer*> mSounds;
   Vector<StringTableEntry> mSoundNames;
};

#endif
