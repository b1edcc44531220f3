// Interim console: output to consumers (standard output when none), plain
// global variables and the registration records. The console core replaces
// this file with the namespaces, dictionaries and interpreter hookup.

#include "console/console.h"
#include "console/consoleTypes.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

S32 TypeString = 0, TypeCaseString = 1, TypeFilename = 2, TypeS8 = 3, TypeS32 = 4, TypeS32Vector = 5, TypeF32 = 6,
    TypeF32Vector = 7, TypeBool = 8, TypeBoolVector = 9, TypeEnum = 10, TypeFlag = 11, TypeColorF = 12,
    TypeColorI = 13, TypeSimObjectPtr = 14, TypeSimObjectName = 15;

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
   static const char* lastUsage = nullptr;
   if (u)
      lastUsage = u;
   init(c, g, lastUsage, -1, -2, false);
   group = true;
}

void ConsoleConstructor::setup()
{
}

namespace Con
{
namespace
{
std::vector<ConsumerCallback>& consumers()
{
   static std::vector<ConsumerCallback> list;
   return list;
}
struct Bound
{
   S32 type;
   void* ptr;
};
std::map<std::string, std::string>& vars()
{
   static std::map<std::string, std::string> m;
   return m;
}
std::map<std::string, Bound>& bound()
{
   static std::map<std::string, Bound> m;
   return m;
}
std::string key(const char* name)
{
   std::string k = name[0] == '$' ? name : std::string("$") + name;
   for (auto& c : k)
      c = dTolower(c);
   return k;
}
bool gActive = false;
}

void init() { gActive = true; }
void shutdown() { gActive = false; }
bool isActive() { return gActive; }

void vprintf(ConsoleLogEntry::Level level, ConsoleLogEntry::Type, const char* fmt, va_list args)
{
   char buffer[MaxLineLength];
   dVsprintf(buffer, sizeof(buffer), fmt, args);
   if (consumers().empty())
   {
      std::fputs(buffer, stdout);
      std::fputc('\n', stdout);
      return;
   }
   for (ConsumerCallback cb : consumers())
      cb(level, buffer);
}

#define KORVANE_CON_PRINT(level, type)  \
   va_list args;                        \
   va_start(args, fmt);                 \
   vprintf(level, type, fmt, args);     \
   va_end(args)

void printf(const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Normal, ConsoleLogEntry::General); }
void warnf(const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Warning, ConsoleLogEntry::General); }
void errorf(const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Error, ConsoleLogEntry::General); }
void printf(ConsoleLogEntry::Type t, const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Normal, t); }
void warnf(ConsoleLogEntry::Type t, const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Warning, t); }
void errorf(ConsoleLogEntry::Type t, const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Error, t); }

void addConsumer(ConsumerCallback cb) { consumers().push_back(cb); }
void removeConsumer(ConsumerCallback cb)
{
   auto& list = consumers();
   for (auto it = list.begin(); it != list.end(); ++it)
      if (*it == cb)
      {
         list.erase(it);
         return;
      }
}

const char* getVariable(const char* name)
{
   static thread_local char buf[64];
   std::string k = key(name);
   auto b = bound().find(k);
   if (b != bound().end())
   {
      if (b->second.type == TypeS32)
         dSprintf(buf, sizeof(buf), "%d", *(S32*)b->second.ptr);
      else if (b->second.type == TypeF32)
         dSprintf(buf, sizeof(buf), "%g", *(F32*)b->second.ptr);
      else if (b->second.type == TypeBool)
         dSprintf(buf, sizeof(buf), "%d", *(bool*)b->second.ptr ? 1 : 0);
      else if (b->second.type == TypeString)
         return *(const char**)b->second.ptr ? *(const char**)b->second.ptr : "";
      return buf;
   }
   auto it = vars().find(k);
   return it == vars().end() ? "" : it->second.c_str();
}

void setVariable(const char* name, const char* value)
{
   std::string k = key(name);
   auto b = bound().find(k);
   if (b != bound().end())
   {
      if (b->second.type == TypeS32)
         *(S32*)b->second.ptr = dAtoi(value);
      else if (b->second.type == TypeF32)
         *(F32*)b->second.ptr = dAtof(value);
      else if (b->second.type == TypeBool)
         *(bool*)b->second.ptr = dAtob(value);
      return;
   }
   vars()[k] = value ? value : "";
}

S32 getIntVariable(const char* name, S32 def)
{
   const char* v = getVariable(name);
   return *v ? dAtoi(v) : def;
}
F32 getFloatVariable(const char* name, F32 def)
{
   const char* v = getVariable(name);
   return *v ? dAtof(v) : def;
}
bool getBoolVariable(const char* name, bool def)
{
   const char* v = getVariable(name);
   return *v ? dAtob(v) : def;
}
void setIntVariable(const char* name, S32 value)
{
   char b[32];
   dSprintf(b, sizeof(b), "%d", value);
   setVariable(name, b);
}
void setFloatVariable(const char* name, F32 value)
{
   char b[32];
   dSprintf(b, sizeof(b), "%g", value);
   setVariable(name, b);
}
void setBoolVariable(const char* name, bool value) { setVariable(name, value ? "1" : "0"); }

bool addVariable(const char* name, S32 type, void* dataPtr)
{
   bound()[key(name)] = Bound{type, dataPtr};
   return true;
}
bool removeVariable(const char* name)
{
   return bound().erase(key(name)) + vars().erase(key(name)) > 0;
}
}
