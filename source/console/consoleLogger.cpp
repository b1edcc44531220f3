// ConsoleLogger: console lines of a minimum level copied into a file.

#include "console/consoleLogger.h"

#include <mutex>

#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"

IMPLEMENT_CONOBJECT(ConsoleLogger);

Vector<ConsoleLogger*> ConsoleLogger::mActiveLoggers;
bool ConsoleLogger::smInitialized = false;

namespace
{
/// Guards the attached list: lines may be printed on any thread. Taken
/// inside the console's print lock, never the other way round, so nothing
/// that may print happens while it is held outside a print.
std::recursive_mutex& loggersMutex()
{
   static std::recursive_mutex* mutex = new std::recursive_mutex;
   return *mutex;
}

const EnumTable::Enums gLogLevelRows[] = {
   {ConsoleLogEntry::Normal, "normal"},
   {ConsoleLogEntry::Warning, "warning"},
   {ConsoleLogEntry::Error, "error"},
};
const EnumTable gLogLevelTable(sizeof(gLogLevelRows) / sizeof(gLogLevelRows[0]), gLogLevelRows);
}

ConsoleLogger::ConsoleLogger() : mLevel(ConsoleLogEntry::Normal), mFileName(nullptr), mAppend(false), mAttached(false)
{
}

ConsoleLogger::~ConsoleLogger()
{
   detach();
}

void ConsoleLogger::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Logging");
   addField("level", TypeEnum, Offset(mLevel, ConsoleLogger), 1, &gLogLevelTable);
   endGroup("Logging");
}

bool ConsoleLogger::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return false;
   setFileName(argv[0], argc == 2 && dAtob(argv[1]));
   init();
   // A file that cannot be opened leaves the object detached; the script
   // still gets the object and sees attach() fail.
   attach();
   return true;
}

void ConsoleLogger::onRemove()
{
   detach();
   Parent::onRemove();
}

void ConsoleLogger::setFileName(const char* fileName, bool append)
{
   mFileName = fileName ? StringTable->insert(fileName, true) : nullptr;
   mAppend = append;
}

bool ConsoleLogger::init()
{
   // Registered again by every new logger, so the consumer follows the
   // console through a shutdown and a new start; removed first, so it is
   // never in the console's list twice.
   Con::removeConsumer(&logCallback);
   Con::addConsumer(&logCallback);
   smInitialized = true;
   return true;
}

bool ConsoleLogger::attach()
{
   if (!mFileName || !mFileName[0])
   {
      Con::errorf("ConsoleLogger failed to attach: no filename supplied.");
      return false;
   }
   if (mAttached)
      return false;

   // Like every file the engine writes: absolute against the working
   // directory, inside the writeable directories, directories made.
   char fullName[1024];
   Platform::makeFullPathName(mFileName, fullName, sizeof(fullName), Platform::getCurrentDirectory());
   const FileStream::AccessMode mode = mAppend ? FileStream::WriteAppend : FileStream::Write;
   if (!ResourceManager || !ResourceManager->openFileForWrite(mStream, fullName, mode))
   {
      Con::errorf("ConsoleLogger failed to attach: unable to open '%s' for writing.", fullName);
      return false;
   }
   std::lock_guard<std::recursive_mutex> lock(loggersMutex());
   mAttached = true;
   mActiveLoggers.push_back(this);
   return true;
}

bool ConsoleLogger::detach()
{
   if (!mAttached)
      return false;
   {
      std::lock_guard<std::recursive_mutex> lock(loggersMutex());
      for (U32 i = 0; i < mActiveLoggers.size(); i++)
         if (mActiveLoggers[i] == this)
         {
            mActiveLoggers.erase(i);
            break;
         }
      mAttached = false;
   }
   // Out of the list first: closing may report an error on the console.
   mStream.close();
   return true;
}

void ConsoleLogger::flushAttached()
{
   std::lock_guard<std::recursive_mutex> lock(loggersMutex());
   for (U32 i = 0; i < mActiveLoggers.size(); i++)
      mActiveLoggers[i]->mStream.flush();
}

void ConsoleLogger::log(const char* consoleLine)
{
   mStream.writeLine(consoleLine);
}

void ConsoleLogger::logCallback(ConsoleLogEntry::Level level, const char* consoleLine)
{
   std::lock_guard<std::recursive_mutex> lock(loggersMutex());
   for (U32 i = 0; i < mActiveLoggers.size(); i++)
      if (mActiveLoggers[i]->mLevel <= (S32)level)
         mActiveLoggers[i]->log(consoleLine);
}

ConsoleMethod(ConsoleLogger, attach, bool, 2, 2,
              "() Attaches this object to the console and begins logging\n@return Returns true on success, and false "
              "on failure.")
{
   return object->attach();
}

ConsoleMethod(ConsoleLogger, detach, bool, 2, 2,
              "() Detaches this object from the console and stops logging\n@return Returns true on success, and false "
              "on failure.")
{
   return object->detach();
}
