// Static registration of console functions and methods: every record is made
// before the program's entry runs and becomes a namespace entry when the
// console starts.

#include "console/console.h"
#include "console/consoleInternal.h"

// Constant-initialised (a null pointer), so records built during static initialisation in any
// order find a valid list.
ConsoleConstructor* ConsoleConstructor::first = nullptr;

void ConsoleConstructor::init(const char* cName, const char* fName, const char* usg, S32 minArgs, S32 maxArgs,
                              bool tools)
{
   sc = nullptr;
   ic = nullptr;
   fc = nullptr;
   vc = nullptr;
   bc = nullptr;
   group = overload = ns = false;
   mina = minArgs;
   maxa = maxArgs;
   usage = usg;
   funcName = fName;
   className = cName;
   toolOnly = tools;
   next = first;
   first = this;
}

ConsoleConstructor::ConsoleConstructor(const char* c, const char* f, StringCallback cb, const char* u, S32 mn, S32 mx,
                                       bool t)
{
   init(c, f, u, mn, mx, t);
   sc = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* c, const char* f, IntCallback cb, const char* u, S32 mn, S32 mx,
                                       bool t)
{
   init(c, f, u, mn, mx, t);
   ic = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* c, const char* f, FloatCallback cb, const char* u, S32 mn, S32 mx,
                                       bool t)
{
   init(c, f, u, mn, mx, t);
   fc = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* c, const char* f, VoidCallback cb, const char* u, S32 mn, S32 mx,
                                       bool t)
{
   init(c, f, u, mn, mx, t);
   vc = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* c, const char* f, BoolCallback cb, const char* u, S32 mn, S32 mx,
                                       bool t)
{
   init(c, f, u, mn, mx, t);
   bc = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* c, const char* g, const char* u)
{
   // One remembered description shared by all markers: a group's end marker
   // (no usage) carries the description of its begin marker.
   static const char* lastUsage = nullptr;
   if (u)
      lastUsage = u;
   init(c, g, lastUsage, -1, -2, false);
   group = true;
}

void ConsoleConstructor::setup()
{
   // The list runs from the last record built to the first, so of two records
   // with the same class and name the one built first is registered last and
   // wins. Which one that is depends on link order, so a second registration
   // is reported as an error.
   for (ConsoleConstructor* walk = first; walk; walk = walk->next)
   {
      bool callback = walk->sc || walk->ic || walk->fc || walk->vc || walk->bc;
      if (callback)
      {
         Namespace* ns = Con::lookupNamespace(walk->className);
         Namespace::Entry* previous = ns->lookupLocal(StringTable->insert(walk->funcName));
         if (previous && previous->isNative())
            Con::errorf("ConsoleConstructor::setup - %s%s%s is declared twice; keeping the declaration built first.",
                        walk->className ? walk->className : "", walk->className ? "::" : "", walk->funcName);
      }

      if (walk->sc)
         Con::addCommand(walk->className, walk->funcName, walk->sc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->ic)
         Con::addCommand(walk->className, walk->funcName, walk->ic, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->fc)
         Con::addCommand(walk->className, walk->funcName, walk->fc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->vc)
         Con::addCommand(walk->className, walk->funcName, walk->vc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->bc)
         Con::addCommand(walk->className, walk->funcName, walk->bc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->group)
         Con::markCommandGroup(walk->className, walk->funcName, walk->usage);
   }
}

namespace Con
{
void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolOnly)
{
   lookupNamespace(nsName)->addCommand(StringTable->insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolOnly)
{
   lookupNamespace(nsName)->addCommand(StringTable->insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolOnly)
{
   lookupNamespace(nsName)->addCommand(StringTable->insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolOnly)
{
   lookupNamespace(nsName)->addCommand(StringTable->insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolOnly)
{
   lookupNamespace(nsName)->addCommand(StringTable->insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

void markCommandGroup(const char* nsName, const char* name, const char* usage)
{
   lookupNamespace(nsName)->markGroup(name, usage);
}
}
