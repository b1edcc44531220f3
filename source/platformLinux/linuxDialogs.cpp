/*
 * Shows a button box and returns the chosen index, by one of two routes picked in buttonBox. With
 * a display, SDL shows the box and a missing press becomes the close answer; without one, the next
 * queued answer is used. Both routes end in logBox, so the log has the same form either way.
 */
#include "platformLinux/linuxDialogs.h"

#include <SDL.h>
#include <cstdio>
#include "console/console.h"
#include "core/tVector.h"
#include "platformLinux/linuxBoxProcess.h"
#include "platformLinux/linuxDisplay.h"

namespace plat
{
namespace Dialogs
{
namespace
{
Vector<S32> sgAnswers;
U32 sgNextAnswer = 0;

// The index moves on while the list keeps its entries until clearAnswers. With 1 and 2 queued,
// three calls return 1, 2 and then 0.
S32 nextAnswer()
{
   if (sgNextAnswer < sgAnswers.size())
      return sgAnswers[sgNextAnswer++];
   return 0;
}

// Before the console is active the line goes to stderr, flushed at once.
void logBox(const char* title, const char* message, S32 answer)
{
   if (Con::isActive())
      Con::printf("ALERT \"%s\" \"%s\" -> %d", title, message, answer);
   else
   {
      std::fprintf(stderr, "ALERT \"%s\" \"%s\" -> %d\n", title, message, answer);
      std::fflush(stderr);
   }
}

void warnNoAnswer(const char* title)
{
   char line[2300];
   dSprintf(line, sizeof(line), "ALERT \"%s\": the message box ended without an answer; answering as its close button",
            title);
   if (Con::isActive())
      Con::warnf("%s", line);
   else
   {
      std::fprintf(stderr, "%s\n", line);
      std::fflush(stderr);
   }
}

/// A system message box: the index of the button pressed. A box that ends
/// without one (closed, its display lost, or never shown) answers as its
/// close button would.
S32 showSystemBox(const char* title, const char* message, S32 count, const char* const* buttons)
{
   // Worked out before the box is shown, since it both places the Escape key and serves as the
   // answer when no press comes back.
   const S32 close = closeAnswer(count, buttons);
   enum
   {
      MaxButtons = 8
   };
   SDL_MessageBoxButtonData data[MaxButtons];
   S32 shown = count < MaxButtons ? count : MaxButtons;
   for (S32 i = 0; i < shown; i++)
   {
      // SDL lays buttons out in array order; Escape presses the close button.
      data[i].flags = 0;
      if (i == close)
         data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      // Return presses the last button shown. With "Cancel" and "OK", Escape gives 0 and Return
      // gives 1; a single button gets both keys.
      if (i == shown - 1)
         data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      data[i].buttonid = i;
      data[i].text = buttons[i];
   }
   SDL_MessageBoxData box = {};
   box.flags = SDL_MESSAGEBOX_INFORMATION;
   box.window = nullptr;
   box.title = title;
   box.message = message;
   box.numbuttons = shown;
   box.buttons = data;
   // Stays negative unless SDL reports a button, so a closed box is told apart from button 0.
   int pressed = -1;
   BoxProcess::begin();
   const int failed = SDL_ShowMessageBox(&box, &pressed);
   BoxProcess::end();
   if (failed || pressed < 0)
   {
      warnNoAnswer(title);
      return close;
   }
   return pressed;
}
}

// Ignores case and takes the first match: "OK", "cancel" gives 1. A null list gives 0, and null
// labels are skipped.
S32 closeAnswer(S32 count, const char* const* buttons)
{
   for (S32 i = 0; buttons && i < count; i++)
      if (buttons[i] && !dStricmp(buttons[i], "Cancel"))
         return i;
   return 0;
}

void queueAnswers(const S32* answers, U32 count)
{
   for (U32 i = 0; i < count; i++)
      sgAnswers.push_back(answers[i]);
}

void clearAnswers()
{
   sgAnswers.clear();
   sgNextAnswer = 0;
}

S32 buttonBox(const char* title, const char* message, S32 count, const char* const* buttons)
{
   static const char* const okOnly[] = {"OK"};
   // A box without usable buttons becomes a plain OK box, so there is always an index 0 to answer
   // with.
   if (count <= 0 || !buttons)
   {
      count = 1;
      buttons = okOnly;
   }
   title = title ? title : "";
   message = message ? message : "";

   S32 answer;
   if (Display::isAvailable())
      answer = showSystemBox(title, message, count, buttons);
   else
   {
      answer = nextAnswer();
      // With two buttons, a queued 2 is reported and becomes 0. The entry is used up all the same,
      // so later boxes keep their place in the queue.
      if (answer >= count)
      {
         Con::warnf("ALERT \"%s\": queued answer %d has no button; answering 0", title, answer);
         answer = 0;
      }
   }
   logBox(title, message, answer);
   return answer;
}
}
}
