/*
 * Hooks a static callback into the console for the object's lifetime and gathers what is printed
 * in one static list, which a second capture would share and empty on construction.
 */
#ifndef _KORVANE_CONSOLECAPTURE_H_
#define _KORVANE_CONSOLECAPTURE_H_

// Collects the console lines printed while it lives, with their levels.

#include "console/console.h"

#include <string>
#include <vector>

namespace FileTests
{
class ConsoleCapture
{
   // The callback receives no object pointer, so the lines cannot be kept in a member.
   static std::vector<std::string>& store()
   {
      static std::vector<std::string> lines;
      return lines;
   }
   static void consume(ConsoleLogEntry::Level level, const char* line)
   {
      static const char* const prefix[] = {"", "warning: ", "error: "};
      // A level above Error takes the empty prefix, which keeps the index inside the three
      // entries.
      store().push_back(std::string(prefix[level <= ConsoleLogEntry::Error ? level : 0]) + line);
   }

public:
   ConsoleCapture()
   {
      store().clear();
      Con::addConsumer(&consume);
   }
   ~ConsoleCapture() { Con::removeConsumer(&consume); }
   ConsoleCapture(const ConsoleCapture&) = delete;
   ConsoleCapture& operator=(const ConsoleCapture&) = delete;

   const std::vector<std::string>& lines() const { return store(); }
   bool contains(const std::string& line) const
   {
      for (const std::string& l : store())
         if (l == line)
            return true;
      return false;
   }
   void clear() { store().clear(); }
};
}

#endif
