#include "platformLinux/linuxDialogs.h"

#include <SDL.h>
#include <cstdio>
#include "console/console.h"
#include "core/tVector.h"
#include "platformLinux/linuxDisplay.h"

namespace plat
{
namespace Dialogs
{
namespace
{
Vector<S32> sgAnswers;
U32 sgNextAnswer = 0;

S32 nextAnswer()
{
   if (sgNextAnswer < sgAnswers.size())
      return sgAnswers[sgNextAnswer++];
   return 0;
}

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

/// A system message box; -1 when none can be shown.
S32 showSystemBox(const char* title, const char* message, S32 count, const char* const* buttons)
{
   enum
   {
      MaxButtons = 8
   };
   SDL_MessageBoxButtonData data[MaxButtons];
   S32 shown = count < MaxButtons ? count : MaxButtons;
   for (S32 i = 0; i < shown; i++)
   {
      // SDL lays buttons out in array order; index 0 is the cancel button.
      data[i].flags = 0;
      if (i == 0)
         data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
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
   int pressed = -1;
   if (SDL_ShowMessageBox(&box, &pressed) != 0)
      return -1;
   // Closing the box without a button counts as the cancel position.
   return pressed >= 0 ? pressed : 0;
}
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
   if (count <= 0 || !buttons)
   {
      count = 1;
      buttons = okOnly;
   }
   title = title ? title : "";
   message = message ? message : "";

   S32 answer = -1;
   if (Display::isAvailable())
      answer = showSystemBox(title, message, count, buttons);
   if (answer < 0)
   {
      answer = nextAnswer();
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
