#ifndef _KORVANE_LANG_H_
#define _KORVANE_LANG_H_

// Language tables. A language file is a run of short strings (a length
// byte, then that many bytes) to the end of the file, with no header; the
// n-th string is text number n. A LangFile holds one language's strings,
// loaded from its file when the language is activated and released when it
// is deactivated. A LangTable holds languages by id and answers a text from
// the current language, or from the default language when the current one
// lacks it.

#include "console/simBase.h"
#include "core/tVector.h"

class Stream;

class LangFile
{
   Vector<char*> mStringTable;
   char* mLangName;
   char* mLangFile;

   bool loadFrom(Stream* stream, const char* sourceName);

public:
   explicit LangFile(const char* langName = nullptr);
   virtual ~LangFile();
   LangFile(const LangFile&) = delete;
   LangFile& operator=(const LangFile&) = delete;

   /// Replaces the strings with those of the stream, in order, up to its
   /// end. A last string cut short by the end is dropped with a warning; a
   /// read error fails the load (false, no strings kept).
   bool load(Stream* stream);
   /// load from a file through the resource manager; false when it cannot
   /// be opened.
   bool load(const char* fileName);

   /// Appends a copy of the text; its id.
   U32 addString(const char* text);
   /// The text of an id, or null for 0xFFFFFFFF or an id past the end.
   const char* getString(U32 id) const;
   U32 getNumStrings() const { return mStringTable.size(); }
   void freeTable();

   void setLangName(const char* name);
   void setLangFile(const char* fileName);
   const char* getLangName() const { return mLangName; }
   const char* getLangFile() const { return mLangFile; }

   /// True when strings are loaded; otherwise loads them from the file.
   bool activateLanguage();
   /// Frees the strings of a language loaded from a file (one built in
   /// memory keeps them).
   void deactivateLanguage();
   bool isLoaded() const { return mStringTable.size() > 0; }
};

class LangTable : public SimObject
{
   typedef SimObject Parent;

   Vector<LangFile*> mLangTable;
   S32 mDefaultLang;
   S32 mCurrentLang;

public:
   LangTable();
   ~LangTable() override;
   DECLARE_CONOBJECT(LangTable);

   /// Takes the language (named name when given); its id. The first
   /// language becomes default and current.
   S32 addLanguage(LangFile* lang, const char* name = nullptr);
   /// A language from a file the resource manager knows; its id, or -1
   /// (nothing kept) when the file is unknown.
   S32 addLanguage(const char* fileName, const char* name = nullptr);

   /// From the current language, else from the default one; null when
   /// neither has it.
   const char* getString(U32 id) const;

   void setDefaultLanguage(S32 id);
   void setCurrentLanguage(S32 id);
   S32 getDefaultLanguage() const { return mDefaultLang; }
   S32 getCurrentLanguage() const { return mCurrentLang; }
   S32 getNumLang() const { return mLangTable.size(); }
   /// The language name of an id, or null.
   const char* getLangName(S32 id) const;
   LangFile* getLanguage(S32 id) const;
};

/// The console variable name of a mod's table ("I18N::" and the mod name,
/// letters and digits kept, other runs as one '_') in buffer; null (an
/// empty buffer) for a null name or a size of 9 or less.
const char* sanitiseVarName(const char* name, char* buffer, U32 bufferSize);
/// The table a mod's variable names, or null.
LangTable* getModLangTable(const char* modName);
/// The core table, or null (also once it has been deleted).
LangTable* getCoreLangTable();

#endif
