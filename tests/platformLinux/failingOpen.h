#ifndef _KORVANE_FAILINGOPEN_H_
#define _KORVANE_FAILINGOPEN_H_

// Makes every File::open fail with one system error while it lives, for the
// failures a test machine cannot produce (permission errors under root).

#include "platform/platformFileIO.h"

#include <cerrno>

namespace FileTests
{
class FailingOpen
{
   static int& error()
   {
      static int e = 0;
      return e;
   }
   static FILE* fail(const char*, File::AccessMode)
   {
      errno = error();
      return nullptr;
   }

public:
   explicit FailingOpen(int systemError)
   {
      error() = systemError;
      File::setSystemOpen(&fail);
   }
   ~FailingOpen() { File::setSystemOpen(nullptr); }
   FailingOpen(const FailingOpen&) = delete;
   FailingOpen& operator=(const FailingOpen&) = delete;
};
}

#endif
