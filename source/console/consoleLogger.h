#ifndef _KORVANE_CONSOLELOGGER_H_
#define _KORVANE_CONSOLELOGGER_H_

// A script-made object that copies the console lines of a chosen minimum
// level into a file of its own, apart from the console's log file. Scripts
// create it with the file name and an optional append flag; it attaches at
// once and logs until it is detached or deleted.
//
// The file is opened like every other file the engine writes: its name is
// made absolute against the current directory and must lie inside the
// writeable directories.

#include "console/simBase.h"
#include "core/fileStream.h"

class ConsoleLogger : public SimObject
{
   typedef SimObject Parent;

public:
   ConsoleLogger();
   ~ConsoleLogger() override;
   DECLARE_CONOBJECT(ConsoleLogger);

   static void initPersistFields();

   /// (fileName [, append]): no argument fails; otherwise attaches and
   /// succeeds even when the file could not be opened.
   bool processArguments(S32 argc, const char** argv) override;
   void onRemove() override;

   /// Registers the console consumer shared by every logger (never twice).
   static bool init();
   /// Opens the file and starts logging. False without a file name, when
   /// already attached, or when the file cannot be opened.
   bool attach();
   /// Stops logging and closes the file; false when not attached.
   bool detach();

   /// Writes out what every attached logger's file still buffers (called
   /// by Con::flushLog while no line is being printed).
   static void flushAttached();

   bool isAttached() const { return mAttached; }
   S32 getLevel() const { return mLevel; }
   void setLevel(S32 level) { mLevel = level; }
   StringTableEntry getFileName() const { return mFileName; }
   void setFileName(const char* fileName, bool append);

private:
   /// Lines from this level up are written (0 normal, 1 warning, 2 error).
   S32 mLevel;
   FileStream mStream;
   StringTableEntry mFileName;   ///< interned with its exact spelling
   bool mAppend;
   bool mAttached;

   void log(const char* consoleLine);
   static void logCallback(ConsoleLogEntry::Level level, const char* consoleLine);

   static Vector<ConsoleLogger*> mActiveLoggers;
   static bool smInitialized;
};

#endif
