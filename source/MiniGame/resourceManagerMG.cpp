/*
 * Keeps two caches for the mini-game: reference-counted clones of scene objects, looked up by
 * interned alias, and sound players, looked up by interned file name. AddClone only records the
 * template; getClone makes the clone at the first lookup, and the releaseReference that brings the
 * count to zero removes it. The alias table and the alias list describe the same entries and
 * change together. Interning matters throughout, because names are compared as pointers. Players
 * belong to the cache, so pointers handed out die with clearAudioResources.
 */
#include "MiniGame/resourceManagerMG.h"

#include "K2D/k2dSceneObject.h"
#include "audio/audioPlayer.h"
#include "console/console.h"
#include "console/simBase.h"

namespace
{
ResourceManagerMG* gInstance = nullptr;
}

ResourceManagerMG* ResourceManagerMG::Instance()
{
   if (!gInstance)
      gInstance = new ResourceManagerMG;
   return gInstance;
}

void ResourceManagerMG::destroyInstance()
{
   delete gInstance;
   gInstance = nullptr;
}

bool ResourceManagerMG::hasInstance()
{
   return gInstance != nullptr;
}

ResourceManagerMG::ResourceManagerMG()
{
   mSounds.reserve(64);
   mSoundNames.reserve(64);
}

ResourceManagerMG::~ResourceManagerMG()
{
   clearAudioResources();
   // Clones left are the scene's to delete; only the entries go.
   for (auto& row : mAliasTable)
      delete row.second;
   mAliasTable.clear();
}

//------------------------------------------------------------------ clones

ResourceManagerMG::AliasObject* ResourceManagerMG::findAlias(StringTableEntry alias)
{
   if (!alias)
      return nullptr;
   // The table is keyed by pointer, so the text is interned again and an equal string from
   // elsewhere still matches.
   auto it = mAliasTable.find(StringTable->insert(alias));
   return it == mAliasTable.end() ? nullptr : it->second;
}

StringTableEntry ResourceManagerMG::AddClone(const char* templateName, const char* alias)
{
   if (!templateName || !alias)
   {
      Con::errorf("Please Enter Names for both Objects!!!");
      return nullptr;
   }
   StringTableEntry name = StringTable->insert(alias);
   if (AliasObject* entry = findAlias(name))
   {
      // A repeated alias keeps its first template: templateName is not looked at again. Two
      // AddClone calls give a count of 2, so two releaseReference calls are needed before the
      // clone goes.
      entry->mReferenceCount++;
      Con::printf("==============ResourceManagerMG::AddClone - AliasObject already exists %s \n --increasing reference "
                  "count, numReferences: %i============",
                  name, entry->mReferenceCount);
      return name;
   }
   k2dSceneObject* templateObject = dynamic_cast<k2dSceneObject*>(Sim::findObject(templateName));
   if (!templateObject)
   {
      Con::errorf("==============ResourceManagerMG::AddClone failed because templateObj could not be found: %s",
                  templateName);
      return nullptr;
   }
   if (templateObject->isEnabled())
      templateObject->setEnabled(false);
   AliasObject* entry = new AliasObject;
   entry->mTemplate = templateObject;
   entry->mReferenceCount = 1;
   mAliasTable[name] = entry;
   mAliases.push_back(name);
   return name;
}

k2dSceneObject* ResourceManagerMG::getClone(StringTableEntry alias)
{
   AliasObject* entry = findAlias(alias);
   if (!entry)
      return nullptr;
   // mCloneMade stays set after the clone is deleted elsewhere, so a later lookup gives null
   // instead of a second clone. A failed creation leaves it unset and the next lookup tries again.
   if (!entry->mCloneMade)
   {
      if (entry->mTemplate.isNull())
         return nullptr;
      entry->mClone = createClone(entry->mTemplate);
      entry->mCloneMade = !entry->mClone.isNull();
   }
   k2dSceneObject* clone = entry->mClone;
   if (clone)
      clone->setVisible(true);
   return clone;
}

k2dSceneObject* ResourceManagerMG::createClone(k2dSceneObject* templateObject)
{
   if (!templateObject)
      return nullptr;
   // The object is made from the template's class name. One that is not a scene object is deleted
   // here, since nothing else owns it yet.
   ConsoleObject* made = AbstractClassRep::create(templateObject->getClassName());
   k2dSceneObject* clone = dynamic_cast<k2dSceneObject*>(made);
   if (!clone)
   {
      delete made;
      return nullptr;
   }
   if (!clone->registerObject())
   {
      delete clone;
      return nullptr;
   }
   // Counted only after registration, so the failure paths above need no undo; removeClone takes
   // the count back.
   mNumClones++;
   templateObject->copyTo(clone);
   return clone;
}

void ResourceManagerMG::releaseReference(StringTableEntry alias)
{
   AliasObject* entry = findAlias(alias);
   if (!entry)
      return;
   if (--entry->mReferenceCount <= 0)
      removeClone(alias);
}

void ResourceManagerMG::removeClone(StringTableEntry alias)
{
   if (!alias)
      return;
   StringTableEntry name = StringTable->insert(alias);
   auto it = mAliasTable.find(name);
   if (it == mAliasTable.end())
      return;
   AliasObject* entry = it->second;
   mAliasTable.erase(it);
   removeClone(entry);
   for (U32 i = 0; i < mAliases.size(); i++)
   {
      if (mAliases[i] == name)
      {
         mAliases.erase(i);
         break;
      }
   }
}

void ResourceManagerMG::removeClone(AliasObject* entry)
{
   if (!entry)
      return;
   // The flag, not the pointer, decides the count: a clone the scene has deleted already was still
   // counted when made.
   if (entry->mCloneMade)
      mNumClones--;
   if (k2dSceneObject* clone = entry->mClone)
   {
      entry->mClone = nullptr;
      clone->setVisible(false);
      clone->safeDelete();
   }
   delete entry;
}

void ResourceManagerMG::clearClones()
{
   // The AliasObject overload is called here because the alias one would erase from mAliases
   // during this loop.
   for (StringTableEntry alias : mAliases)
   {
      auto it = mAliasTable.find(alias);
      if (it == mAliasTable.end())
         continue;
      AliasObject* entry = it->second;
      mAliasTable.erase(it);
      removeClone(entry);
   }
   mAliases.clear();
}

//------------------------------------------------------------------ sounds

AudioPlayer* ResourceManagerMG::loadAudioResource(const char* fileName, bool* found)
{
   if (found)
      *found = false;
   if (!fileName)
      return nullptr;
   StringTableEntry name = StringTable->insert(fileName);
   if (AudioPlayer* player = findSound(name))
   {
      if (found)
         *found = true;
      return player;
   }
   return addSound(name);
}

AudioPlayer* ResourceManagerMG::findSound(StringTableEntry name)
{
   // Names are compared as pointers, so name must already be interned. The two vectors run in
   // parallel: index i is the same sound in both.
   for (U32 i = 0; i < mSoundNames.size(); i++)
      if (mSoundNames[i] == name)
         return mSounds[i];
   Con::printf("=========ResourceManagerMG - sound NOT found : %s==========", name);
   return nullptr;
}

AudioPlayer* ResourceManagerMG::addSound(StringTableEntry name)
{
   AudioPlayer* player = new AudioPlayer;
   player->setPath(name);
   if (!player->load())
   {
      Con::printf("===========ResourceManagerMG : could not load Sound File!===========");
      delete player;
      return nullptr;
   }
   Con::printf("===========ResourceManagerMG : Sound File found and added! numSounds %i, path: %s===========",
               (S32)mSounds.size(), name);
   // Both lists grow only after a successful load, which keeps their indexes matched and lets a
   // failed file be tried again.
   mSoundNames.push_back(name);
   mSounds.push_back(player);
   return player;
}

void ResourceManagerMG::clearAudioResources()
{
   Con::printf("===========ResourceManagerMG : clearing all audio resources! Current Audioevents will no longer be "
               "valid!===========");
   mSoundNames.clear();
   for (AudioPlayer* player : mSounds)
      delete player;
   mSounds.clear();
}
