// libFuzzer target for journal playback: any file is played to its end
// without reading past a record buffer; every dispatched record has a size
// its type allows, and playback always ends.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/gameInterface.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
class CheckingGame : public GameInterface
{
public:
   void processEvent(Event* event) override
   {
      FUZZ_CHECK(isValidEventSize(event->type, event->size));
      if (event->type == ConsoleEventType)
         FUZZ_CHECK(reinterpret_cast<U8*>(event)[event->size - 1] == 0);
      GameInterface::processEvent(event);
   }
};

/// A fresh name in the temporary directory for one input's journal.
std::string journalPath()
{
   char name[] = "/tmp/korvaneFuzzJournalXXXXXX";
   int fd = mkstemp(name);
   if (fd < 0)
      return std::string();
   close(fd);
   return std::string(name);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   const std::string path = journalPath();
   FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
   if (!file)
   {
      if (!path.empty())
         std::remove(path.c_str());
      return 0;
   }
   std::fwrite(data, 1, size, file);
   std::fclose(file);

   CheckingGame game;
   game.playJournal(path.c_str(), false);
   // Playback holds the file open; its name goes now, so no run leaves a
   // file behind in the temporary directory.
   std::remove(path.c_str());
   // Every pass takes at least a header, so the journal ends within size / 4 + 1 passes.
   for (size_t pass = 0; pass <= size / 4 + 1 && game.isJournalReading(); pass++)
      game.journalProcess();
   FUZZ_CHECK(!game.isJournalReading());
   return 0;
}
