#include "platformLinux/linuxInputScript.h"

#include "core/fileStream.h"
#include "platform/platform.h"
#include "platformLinux/linuxLaunchOptions.h"

namespace plat
{
namespace
{
bool isBlank(char c)
{
   return c == ' ' || c == '\t';
}

struct ActionName
{
   const char* name;
   InputScript::ActionKind kind;
};

const ActionName sgActionNames[] = {
   {"resign", InputScript::Resign},       {"become", InputScript::Become}, {"orientation", InputScript::Orientation},
   {"terminate", InputScript::Terminate}, {"quit", InputScript::Quit},     {"stdin", InputScript::Stdin},
   {"interrupt", InputScript::InterruptBegin},
};
}

InputScript::~InputScript()
{
   clear();
}

void InputScript::clear()
{
   for (Action& action : mActions)
      dFree(action.text);
   mActions.clear();
}

bool InputScript::load(const char* path, char* error, U32 errorSize)
{
   FileStream stream;
   if (!stream.open(path, FileStream::Read))
   {
      dSprintf(error, errorSize, "cannot open input script \"%s\"", path);
      return false;
   }
   U32 size = stream.getStreamSize();
   char* text = static_cast<char*>(dMalloc(size + 1));
   bool ok = stream.read(size, text);
   text[ok ? size : 0] = 0;
   if (ok)
      ok = parse(text, error, errorSize);
   else
      dSprintf(error, errorSize, "cannot read input script \"%s\"", path);
   dFree(text);
   return ok;
}

bool InputScript::parse(const char* text, char* error, U32 errorSize)
{
   clear();
   U32 lineNumber = 0;
   char line[1024];
   while (*text)
   {
      lineNumber++;
      U32 length = 0;
      while (text[length] && text[length] != '\n')
         length++;
      if (length >= sizeof(line))
      {
         dSprintf(error, errorSize, "input script line %u: longer than %u characters", lineNumber,
                  (U32)sizeof(line) - 1);
         clear();
         return false;
      }
      dMemcpy(line, text, length);
      line[length] = 0;
      if (length && line[length - 1] == '\r')
         line[length - 1] = 0;
      text += length;
      if (*text == '\n')
         text++;
      if (!parseLine(line, lineNumber, error, errorSize))
      {
         clear();
         return false;
      }
   }
   return true;
}

bool InputScript::parseLine(char* line, U32 lineNumber, char* error, U32 errorSize)
{
   char* p = line;
   while (isBlank(*p))
      p++;
   if (*p == 0 || *p == '#')
      return true;

   Action action;
   action.text = nullptr;
   action.done = false;
   char* keyStart;
   if (*p == '@')
   {
      action.byPass = true;
      keyStart = p + 1;
   }
   else if (p[0] == 't' && p[1] == '=')
   {
      action.byPass = false;
      keyStart = p + 2;
   }
   else
   {
      dSprintf(error, errorSize, "input script line %u: expected \"@PASS\" or \"t=MS\"", lineNumber);
      return false;
   }
   char* keyEnd = keyStart;
   while (*keyEnd && !isBlank(*keyEnd))
      keyEnd++;
   if (!parseDecimalU32(keyStart, (U32)(keyEnd - keyStart), action.when))
   {
      dSprintf(error, errorSize, "input script line %u: bad time", lineNumber);
      return false;
   }

   p = keyEnd;
   while (isBlank(*p))
      p++;
   char* nameEnd = p;
   while (*nameEnd && !isBlank(*nameEnd))
      nameEnd++;
   U32 nameLength = (U32)(nameEnd - p);
   const ActionName* found = nullptr;
   for (const ActionName& name : sgActionNames)
      if (dStrlen(name.name) == nameLength && !dStrncmp(name.name, p, nameLength))
         found = &name;
   if (!found)
   {
      *nameEnd = 0;
      dSprintf(error, errorSize, "input script line %u: unknown action \"%s\"", lineNumber, p);
      return false;
   }
   action.kind = found->kind;

   // The stdin text is everything after one separating blank, kept as typed.
   char* rest = nameEnd;
   if (action.kind == Stdin)
   {
      if (isBlank(*rest))
         rest++;
      action.text = dStrdup(rest);
   }
   else
   {
      while (isBlank(*rest))
         rest++;
      if (action.kind == InterruptBegin)
      {
         // "interrupt begin" or "interrupt end".
         char* wordEnd = rest;
         while (*wordEnd && !isBlank(*wordEnd))
            wordEnd++;
         U32 wordLength = (U32)(wordEnd - rest);
         if (wordLength == 3 && !dStrncmp(rest, "end", 3))
            action.kind = InterruptEnd;
         else if (wordLength != 5 || dStrncmp(rest, "begin", 5))
         {
            dSprintf(error, errorSize, "input script line %u: expected \"interrupt begin\" or \"interrupt end\"",
                     lineNumber);
            return false;
         }
         rest = wordEnd;
         while (isBlank(*rest))
            rest++;
      }
      if (*rest)
      {
         dSprintf(error, errorSize, "input script line %u: unexpected text after \"%s\"", lineNumber, found->name);
         return false;
      }
   }
   mActions.push_back(action);
   return true;
}

const InputScript::Action* InputScript::nextDue(U32 pass, U32 virtualMs)
{
   for (Action& action : mActions)
   {
      if (action.done)
         continue;
      if (action.byPass ? action.when <= pass : action.when <= virtualMs)
      {
         action.done = true;
         return &action;
      }
   }
   return nullptr;
}
}
