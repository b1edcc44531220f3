// Language files and language tables.

#include "i18n/lang.h"

#include "console/console.h"
#include "console/returnText.h"
#include "console/simObjectPtr.h"
#include "core/resManager.h"
#include "core/stream.h"

// Reads numbered strings from language files and answers lookups by number. A LangTable owns its
// LangFile objects and marks the default and the current one by index, with -1 for none. Choosing
// a language for either role loads it first and then releases the one it replaces, unless the
// other role still uses that one. Other code reaches a table through a console variable that holds
// its object id, or through the single core table pointer set from script.
IMPLEMENT_CONOBJECT(LangTable);

namespace
{
SimObjectPtr<LangTable> gCoreLangTable;

char* copyText(const char* text)
{
   // Null stays null, which is how activateLanguage can tell that a language has no file.
   return text ? dStrdup(text) : nullptr;
}
}

//=============================================================================
// LangFile
//=============================================================================

LangFile::LangFile(const char* langName) : mLangName(copyText(langName)), mLangFile(nullptr)
{
}

LangFile::~LangFile()
{
   freeTable();
   dFree(mLangName);
   dFree(mLangFile);
}

bool LangFile::load(Stream* stream)
{
   return loadFrom(stream, mLangFile ? mLangFile : "<stream>");
}

bool LangFile::load(const char* fileName)
{
   if (!ResourceManager || !fileName)
      return false;
   Stream* stream = ResourceManager->openStream(fileName);
   if (!stream)
      return false;
   // The name serves this load and its messages and is not stored; a later activation reads the
   // file given to setLangFile. The stream is closed whether or not the load succeeds.
   const bool loaded = loadFrom(stream, fileName);
   ResourceManager->closeStream(stream);
   return loaded;
}

bool LangFile::loadFrom(Stream* stream, const char* sourceName)
{
   // The old strings go before anything is read, so even a null stream leaves the language empty.
   // A file that load cannot open never gets here and leaves them as they were.
   freeTable();
   if (!stream)
      return false;

   // Every turn takes at least the length byte or ends the load, so any
   // bytes end; a string is kept only when all its bytes arrived.
   char text[256];
   while (stream->getStatus() == Stream::Ok)
   {
      U8 length;
      // Failing to get a length byte is the normal way out at the end of the data; the status test
      // after the loop tells it from a read error.
      if (!stream->read(&length))
         break;
      if (length && (!stream->read(length, text) || stream->isShortRead()))
      {
         // The data ran out inside a string, for example a length of 5 followed by 3 bytes. The
         // partial string is dropped, but the ones before it keep their ids and the load counts as
         // successful.
         if (stream->getStatus() == Stream::Ok || stream->getStatus() == Stream::EOS)
         {
            Con::warnf("LangFile::load - %s ends inside a string; %u strings kept.", sourceName,
                       mStringTable.size());
            return true;
         }
         break;
      }
      // A length byte is at most 255, so the terminator lands at text[255] at the latest, the last
      // place in the buffer. A length of 0 skips the read but still adds a string, which keeps the
      // ids after it in step.
      text[length] = 0;
      addString(text);
   }
   // The end of the data ends a load; any other state is a read error.
   if (stream->getStatus() != Stream::Ok && stream->getStatus() != Stream::EOS)
   {
      Con::errorf("LangFile::load - could not read %s.", sourceName);
      // Dropping the partial set makes isLoaded false, so the next activation reads the file again
      // instead of accepting half a language.
      freeTable();
      return false;
   }
   return true;
}

U32 LangFile::addString(const char* text)
{
   // Null text takes a slot as well, so ids keep matching the order of the calls, starting at 0.
   mStringTable.push_back(copyText(text ? text : ""));
   return mStringTable.size() - 1;
}

const char* LangFile::getString(U32 id) const
{
   // 0xFFFFFFFF is what -1 from script becomes after the cast to U32. The text returned belongs to
   // this object and is gone after freeTable.
   if (id == 0xFFFFFFFF || id >= (U32)mStringTable.size())
      return nullptr;
   return mStringTable[id];
}

void LangFile::freeTable()
{
   for (char* text : mStringTable)
      dFree(text);
   mStringTable.clear();
}

void LangFile::setLangName(const char* name)
{
   dFree(mLangName);
   mLangName = copyText(name);
}

void LangFile::setLangFile(const char* fileName)
{
   dFree(mLangFile);
   mLangFile = copyText(fileName);
}

bool LangFile::activateLanguage()
{
   // Strings already present are enough, so a language built with addString activates without a
   // file. With neither strings nor a file the activation fails.
   if (isLoaded())
      return true;
   return mLangFile ? load(mLangFile) : false;
}

void LangFile::deactivateLanguage()
{
   if (mLangFile && isLoaded())
      freeTable();
}

//=============================================================================
// LangTable
//=============================================================================

LangTable::LangTable() : mDefaultLang(-1), mCurrentLang(-1)
{
}

LangTable::~LangTable()
{
   // The table owns every language passed to addLanguage, so the caller must not delete one it has
   // added.
   for (LangFile* lang : mLangTable)
      delete lang;
   mLangTable.clear();
}

S32 LangTable::addLanguage(LangFile* lang, const char* name)
{
   if (!lang)
      return -1;
   if (name)
      lang->setLangName(name);
   mLangTable.push_back(lang);
   const S32 id = mLangTable.size() - 1;
   // The setters leave -1 in place when the language cannot be activated, so the next language
   // added is tried for the role instead.
   if (mDefaultLang == -1)
      setDefaultLanguage(id);
   if (mCurrentLang == -1)
      setCurrentLanguage(id);
   return id;
}

S32 LangTable::addLanguage(const char* fileName, const char* name)
{
   LangFile* lang = new LangFile(name);
   // This checks that the file is known but does not read it. The strings are loaded when the
   // language is made default or current, which may be as late as a later setter call.
   if (!ResourceManager || !fileName || !ResourceManager->find(fileName))
   {
      delete lang;
      return -1;
   }
   // Must come before the add, which may activate the language at once and needs the file name to
   // do so.
   lang->setLangFile(fileName);
   const S32 id = addLanguage(lang);
   if (id < 0)
   {
      delete lang;
      return -1;
   }
   return id;
}

LangFile* LangTable::getLanguage(S32 id) const
{
   return id >= 0 && id < (S32)mLangTable.size() ? mLangTable[id] : nullptr;
}

const char* LangTable::getString(U32 id) const
{
   // With 10 strings in the current language and 12 in the default one, id 11 is answered by the
   // default. An empty string in the current language is not null, so it is returned as it is and
   // does not fall back.
   if (LangFile* current = getLanguage(mCurrentLang))
      if (const char* text = current->getString(id))
         return text;
   // When both roles name the same language, a second lookup would fail just as the first did.
   if (mDefaultLang != mCurrentLang)
      if (LangFile* fallback = getLanguage(mDefaultLang))
         return fallback->getString(id);
   return nullptr;
}

const char* LangTable::getLangName(S32 id) const
{
   LangFile* lang = getLanguage(id);
   return lang ? lang->getLangName() : nullptr;
}

void LangTable::setCurrentLanguage(S32 id)
{
   // The new language is loaded before the old one is touched, so a bad id or a failed load leaves
   // the current language working.
   LangFile* lang = getLanguage(id);
   if (!lang || !lang->activateLanguage())
      return;
   Con::printf("Language %s [%s] activated.", lang->getLangName() ? lang->getLangName() : "",
               lang->getLangFile() ? lang->getLangFile() : "");

   LangFile* old = getLanguage(mCurrentLang);
   // The old strings stay when the same language is chosen again or when it is the default, which
   // getString still falls back on. With default 0, going from 1 to 2 frees 1, while going from 0
   // to 2 frees nothing.
   if (old && mCurrentLang != id && mCurrentLang != mDefaultLang)
   {
      old->deactivateLanguage();
      Con::printf("Language %s [%s] deactivated.", old->getLangName() ? old->getLangName() : "",
                  old->getLangFile() ? old->getLangFile() : "");
   }
   mCurrentLang = id;
}

void LangTable::setDefaultLanguage(S32 id)
{
   LangFile* lang = getLanguage(id);
   if (!lang || !lang->activateLanguage())
      return;
   LangFile* old = getLanguage(mDefaultLang);
   // The mirror of the rule in setCurrentLanguage: a replaced default keeps its strings while it
   // is still the current language.
   if (old && mDefaultLang != id && mDefaultLang != mCurrentLang)
      old->deactivateLanguage();
   mDefaultLang = id;
}

//=============================================================================
// Mod tables and the core table
//=============================================================================

const char* sanitiseVarName(const char* name, char* buffer, U32 bufferSize)
{
   if (!buffer)
      return nullptr;
   if (!name || bufferSize <= 9)
   {
      if (bufferSize)
         buffer[0] = 0;
      return nullptr;
   }
   dStrcpy(buffer, "I18N::");
   U32 length = 6;
   // Stops one short of the size to leave room for the terminator. Longer names are cut, so names
   // that differ only past that point give the same variable.
   for (const char* c = name; *c && length < bufferSize - 1; c++)
   {
      // Underscores in the name take the second branch too, so they merge with their neighbours:
      // "my mod--2" gives "I18N::my_mod_2". The prefix ends in a colon, so a leading symbol still
      // yields one '_'.
      if (dIsalnum(*c))
         buffer[length++] = *c;
      else if (buffer[length - 1] != '_')
         buffer[length++] = '_';
   }
   buffer[length] = 0;
   return buffer;
}

LangTable* getModLangTable(const char* modName)
{
   char varName[256];
   if (!sanitiseVarName(modName, varName, sizeof(varName)))
      return nullptr;
   // 0 means the variable is not set. The cast gives null both for an id that finds no object and
   // for an object that is not a LangTable.
   const S32 id = Con::getIntVariable(varName, 0);
   return id ? dynamic_cast<LangTable*>(Sim::findObject((SimObjectId)id)) : nullptr;
}

LangTable* getCoreLangTable()
{
   return gCoreLangTable;
}

//---------------------------------------------------------------- console methods

ConsoleMethod(LangTable, addLanguage, S32, 3, 4,
              "(string filename, [string languageName]) Adds the specified language to a table from file\n@param "
              "filename Filename of file containing language data\n@param languageName (Optional) Name of "
              "language\n@return The size of the language table or -1 on failure")
{
   char expanded[1024];
   Con::expandScriptFilename(expanded, sizeof(expanded), argv[2]);
   // The result is the new language's index, 0 for the first one, and is the id the other methods
   // take.
   return object->addLanguage(expanded, argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(LangTable, getString, const char*, 3, 3, "(string) ")
{
   const char* text = object->getString((U32)dAtoi(argv[2]));
   return text ? ReturnText::copy(text) : "";
}

ConsoleMethod(LangTable, setDefaultLanguage, void, 3, 3,
              "(int language) Sets the default language to the one specified\n@param language ID of the desired "
              "language\n@return No return value.")
{
   object->setDefaultLanguage(dAtoi(argv[2]));
}

ConsoleMethod(LangTable, setCurrentLanguage, void, 3, 3,
              "(int language) Sets the current language to the one specified\n@param language ID of the desired "
              "language\n@return No return value.")
{
   object->setCurrentLanguage(dAtoi(argv[2]));
}

ConsoleMethod(LangTable, getCurrentLanguage, S32, 2, 2, "() @return Returns the ID of the currentlt used language")
{
   // Gives -1 for as long as no language has been activated as current.
   return object->getCurrentLanguage();
}

ConsoleMethod(LangTable, getLangName, const char*, 3, 3,
              "(int language) Returns the name of the langauge specified by the given ID\n@param language The ID of "
              "the desired language to check\n@return The name of the specified language, or the empty string on "
              "failure.")
{
   const char* name = object->getLangName(dAtoi(argv[2]));
   return name ? ReturnText::copy(name) : "";
}

ConsoleMethod(LangTable, getNumLang, S32, 2, 2,
              "() Returns the number of currently stored languages\n@return The number of laguages as an integer")
{
   return object->getNumLang();
}

ConsoleFunction(getCoreLangTable, S32, 1, 1,
                "() Get the ID of the core language table\n@return The table's ID as an S32 value.")
{
   LangTable* table = getCoreLangTable();
   return table ? (S32)table->getId() : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2,
                "(LangTable) Sets the core language table to the one specified\n@param LangTable The desired language "
                "table object to set.\n@return No return value.")
{
   // An unknown object or one of another type is reported, and the core table set before stays in
   // place.
   LangTable* table = dynamic_cast<LangTable*>(Sim::findObject(argv[1]));
   if (!table)
   {
      Con::errorf("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
      return;
   }
   gCoreLangTable = table;
}
