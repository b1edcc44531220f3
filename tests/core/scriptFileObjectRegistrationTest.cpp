// The console methods and functions of the script file, stream, zip and
// language-table objects: argument limits and usage texts as registered.

#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "core/stringTable.h"

namespace
{
// A row is compared field by field with the Namespace::Entry that findEntry returns for it. Its
// strings are literals, so a row owns nothing and needs no clean-up.
struct Registration
{
   const char* className;   ///< null for a global function
   // Goes through StringTable before the lookup, so the search uses the interned pointer and not
   // the address of this literal.
   const char* name;
   // The counts include the called name itself and, for a method, the object as well. A method
   // without parameters therefore has 2 (isEOF), a global function without parameters has 1
   // (getCoreLangTable), and a method with one parameter has 3 (openForRead).
   S32 minArgs;
   // Differs from minArgs only where the last argument may be left out: addFile has 4 to 5, which
   // is name, object, filename and pathInZip, plus replace when it is given.
   S32 maxArgs;
   // Compared character for character, so spelling, spacing and line breaks all count. A text
   // edited here or at its registration, but not in both places, fails the test.
   const char* usage;
};

// Each method stands under the class that registers it, not under the classes that inherit it:
// FileStreamObject has rows for open and close alone, although StreamObject is its parent.
// FileObject and StreamObject each have their own isEOF, readLine and writeLine rows, since
// neither derives from the other. The last two rows have a null class and are looked up in the
// global namespace.
const Registration gRegistrations[] = {
   {"FileObject", "openForRead", 3, 3, "( filename ) Use the openForRead method to open a previously created file for reading.\n@param filename The path and filename of the file to open for reading.\n@return Returns true if the file was successfully opened for reading, false otherwise.\n@sa close, OpenForAppend, OpenForWrite"},
   {"FileObject", "openForWrite", 3, 3, "( filename ) Use the openForWrite method to previously created or a new file for writing. In either case, the file will be overwritten.\n@param filename The path and filename of the file to open for writing.\n@return Returns true if the file was successfully opened for writing, false otherwise.\n@sa close, OpenForAppend, openForRead"},
   {"FileObject", "openForAppend", 3, 3, "( filename ) Use the openForAppend method to open a previously created file for appending. If the file specified by filename does not exist, the file is created first.\n@param filename The path and filename of the file to open for appending.\n@return Returns true if the file was successfully opened for appending, false otherwise.\n@sa close, openForRead, openForWrite"},
   {"FileObject", "isEOF", 2, 2, "() Use the isEOF method to check to see if the end of the current file (opened for read) has been reached.\n@return Returns true if the end of file has been reached, false otherwise.\n@sa openForRead"},
   {"FileObject", "readLine", 2, 2, "() Use the readLine method to read a single line from a file previously opened for reading.\nUse isEOF to check for end of file while reading.\n@return Returns the next line in the file, or a NULL string if the end-of-file has been reached.\n@sa isEOF, openForRead"},
   {"FileObject", "peekLine", 2, 2, "Read a line from the file without moving the stream position."},
   {"FileObject", "writeLine", 3, 3, "( text ) Use the writeLine method to write a value ( text ) into a file that was previously opened for appending or over-writing.\n@param text The value to write to the file.\n@return No return value.\n@sa openForAppend, openForWrite"},
   {"FileObject", "close", 2, 2, "() Use the close method to close the current file handle. If the file was opened for writing, this flushes the contents of the last write to disk.\n@return No return value.\n@sa openForAppend, openForRead, openForWrite"},
   {"FileObject", "writeObject", 3, 4, "FileObject.writeObject(SimObject, object prepend)"},
   {"StreamObject", "getStatus", 2, 2, "() Gets the current status of the StreamObject@return The current status as a string (Ok, IOError, EOS, IllegalCall, Closed, UnknownError, Invalid)"},
   {"StreamObject", "isEOS", 2, 2, "() Test for end of stream@return Returns true if at the end of the stream, false otherwise."},
   {"StreamObject", "isEOF", 2, 2, "() Test for end of file stream (identical to isEOS()@return Returns true if at the end of the stream, false otherwise.@sa isEOS"},
   {"StreamObject", "getPosition", 2, 2, "()\n@return Returns the current position in the stream as an integer or zero if failed"},
   {"StreamObject", "setPosition", 3, 3, "(newPosition) Resets the current stream position\n@param The desired index\n@return Returns true if succeeded, flase otherwise"},
   {"StreamObject", "getStreamSize", 2, 2, "() Get the size of the stream@return The size of the stream as an integer"},
   {"StreamObject", "readLine", 2, 2, "() Read the stream until '\\n' or EOS\n@return A string containing the read line or an empty string if failed\n"},
   {"StreamObject", "writeLine", 3, 3, "(line) Writes a line of text to the stream buffer\n@param The line to write\n@return No return value."},
   {"StreamObject", "readSTString", 2, 3, "([caseSensitive = false]) Read a String and insert it into a StringTable\n@param caseSensitive A boolean representing whether the parser should ignore case or not (default false)\n@return Returns the string, or empty string if failed\n"},
   {"StreamObject", "readString", 2, 2, "() Reads a string from a stream buffer\n@return The string or an empty string if failed."},
   {"StreamObject", "readLongString", 3, 3, "(maxLength) Reads a string of provided length from the stream buffer.\n@param The maximum length to read in\n@return The requested string"},
   {"StreamObject", "writeLongString", 4, 4, "(maxLength, string) Writes a string to buffer or provided length\n@param maxLength The maximum length to write\n@param string The string to write\n@return No return value"},
   {"StreamObject", "writeString", 3, 4, "(string, [maxLength = 255]) Write a string to the stream buffer\n@param string The string to write\n@param maxLength The maximum length to write (default 255).\n@return No return value."},
   {"StreamObject", "copyFrom", 3, 3, "(StreamObject other) Copies stream contents from current position\n@param other The StreamObject from which to copy\n@return Returns true on success, and false otherwise."},
   {"FileStreamObject", "open", 4, 4, "(filename, mode) Open a file. Mode can be one of Read, Write, ReadWrite or WriteAppend."},
   {"FileStreamObject", "close", 2, 2, "() Close the file."},
   {"ZipObject", "openArchive", 3, 4, "(filename, [accessMode = Read]) Open a zip file@param filename The file's name\n@param accessMode The mode in which to open the file (default Read)\n@return Returns true on success, false otherwise@sa closeArchive, openFileForRead, openFileForWrite, closeFile"},
   {"ZipObject", "closeArchive", 2, 2, "() Close the zip file\n@return No return value."},
   {"ZipObject", "openFileForRead", 3, 3, "(filename) Open a file within the zip for reading\n@param filename The file's name to open in current zip file\n@return The file stream ID as an integer or zero on failure."},
   {"ZipObject", "openFileForWrite", 3, 3, "(filename) Open a file within the zip for writing\n@param filename The file's name to open in current zip file\n@return The file stream ID as an integer or 0 on failure."},
   {"ZipObject", "closeFile", 3, 3, "(stream) Close a file within the zip@param stream The file stream ID\n@return No return value."},
   {"ZipObject", "addFile", 4, 5, "(filename, pathInZip[, replace = true]) Add a file to the zip\n@param filename The name of the file\n@param pathInZip The internal (to the zip) path to the file\n@param replace Set whether to replace the file if one already exists with the name in the path (default true)@return Returns true on success and false otherwise"},
   {"ZipObject", "extractFile", 4, 4, "(pathInZip, filename) Extract a file from the zip@param pathInZip The internal path of the desired file\n@param filename The file's name\n@return Returns true on success and false otherwise"},
   {"ZipObject", "deleteFile", 3, 3, "(pathInZip) Delete a file from the zip@param pathInZip The full internal path of the file\n@return Returns true on success and false otherwise."},
   {"ZipObject", "getFileEntryCount", 2, 2, "() Get number of files in the zip\n@return Returns the number of files found in zip"},
   {"ZipObject", "getFileEntry", 3, 3, "(index) Get file entry.\n@param index Index to file entry\n@return Returns tab separated string containing filename, uncompressed size, compressed size, compression method and CRC32"},
   {"LangTable", "addLanguage", 3, 4, "(string filename, [string languageName]) Adds the specified language to a table from file\n@param filename Filename of file containing language data\n@param languageName (Optional) Name of language\n@return The size of the language table or -1 on failure"},
   {"LangTable", "getString", 3, 3, "(string) "},
   {"LangTable", "setDefaultLanguage", 3, 3, "(int language) Sets the default language to the one specified\n@param language ID of the desired language\n@return No return value."},
   {"LangTable", "setCurrentLanguage", 3, 3, "(int language) Sets the current language to the one specified\n@param language ID of the desired language\n@return No return value."},
   {"LangTable", "getCurrentLanguage", 2, 2, "() @return Returns the ID of the currentlt used language"},
   {"LangTable", "getLangName", 3, 3, "(int language) Returns the name of the langauge specified by the given ID\n@param language The ID of the desired language to check\n@return The name of the specified language, or the empty string on failure."},
   {"LangTable", "getNumLang", 2, 2, "() Returns the number of currently stored languages\n@return The number of laguages as an integer"},
   {nullptr, "getCoreLangTable", 1, 1, "() Get the ID of the core language table\n@return The table's ID as an S32 value."},
   {nullptr, "setCoreLangTable", 2, 2, "(LangTable) Sets the core language table to the one specified\n@param LangTable The desired language table object to set.\n@return No return value."},
};

// Turns a row into the live console entry in two steps, first the namespace and then the name
// inside it. Null stands for any way of failing: no such namespace, no such name, or an entry that
// is not native. The entry belongs to the console, so callers only read it.
Namespace::Entry* findEntry(const Registration& reg)
{
   // The null test has to come first, because only a real class name may be interned and searched
   // for; a global function takes the other branch.
   Namespace* ns = reg.className ? Namespace::find(StringTable->insert(reg.className)) : Namespace::global();
   if (!ns)
      return nullptr;
   // The lookup is made in this one namespace, so a row has to name the class where the method is
   // registered.
   Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(reg.name));
   // The null check guards the isNative call. An entry that is not native counts as missing, so it
   // cannot satisfy a row by having the right name.
   return entry && entry->isNative() ? entry : nullptr;
}
}

// Walks the table and checks each row against the console. The check runs one way only: a method
// that is registered but has no row goes unnoticed, so a new method needs a new row to be covered.
TEST(ScriptFileObjectRegistration, EveryMethodHasItsLimitsAndUsage)
{
   for (const Registration& reg : gRegistrations)
   {
      // Labels the failure messages, for example "ZipObject::addFile", or "::getCoreLangTable" for
      // a global function. The null class is replaced by "" because a std::string cannot be built
      // from a null pointer.
      const std::string what = std::string(reg.className ? reg.className : "") + "::" + reg.name;
      Namespace::Entry* entry = findEntry(reg);
      // Has to be an ASSERT, since the next lines dereference entry. It leaves the whole test, so
      // rows after the first missing one are not checked in that run.
      ASSERT_NE(nullptr, entry) << what << " is not registered";
      // From here a mismatch in the limits is reported without stopping, so one run can list wrong
      // counts for several rows.
      EXPECT_EQ(reg.minArgs, entry->mMinArgs) << what;
      EXPECT_EQ(reg.maxArgs, entry->mMaxArgs) << what;
      ASSERT_NE(nullptr, entry->mUsage) << what;
      EXPECT_STREQ(reg.usage, entry->mUsage) << what;
   }
}

// Checks the immediate parent of each class, not just some ancestor: FileStreamObject must answer
// StreamObject, and naming SimObject for it would fail even though StreamObject itself derives
// from SimObject.
TEST(ScriptFileObjectRegistration, ClassesAndParents)
{
   // Each pair is a class name followed by the name of its direct parent.
   const char* const classes[][2] = {
      {"FileObject", "SimObject"}, {"StreamObject", "SimObject"}, {"FileStreamObject", "StreamObject"},
      {"ZipObject", "SimObject"},  {"LangTable", "SimObject"},
   };
   for (const auto& c : classes)
   {
      // The class is found by its registered name at run time, so the test needs no header that
      // declares these classes.
      AbstractClassRep* rep = AbstractClassRep::findClassRep(c[0]);
      ASSERT_NE(nullptr, rep) << c[0];
      // Both asserts guard the chained call below, which goes through rep and then through its
      // parent.
      ASSERT_NE(nullptr, rep->getParentClass()) << c[0];
      // STREQ compares the characters; comparing the two pointers would test addresses and not
      // names.
      EXPECT_STREQ(c[1], rep->getParentClass()->getClassName()) << c[0];
   }
}
