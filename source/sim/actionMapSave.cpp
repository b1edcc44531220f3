// Saving an action map: a script that, run with exec, rebuilds the map.

#include "sim/actionMap.h"

#include "console/compiler.h"
#include "console/console.h"
#include "core/atomicFileWriter.h"
#include "core/fileStream.h"
#include "core/resManager.h"

namespace
{
/// True for a name made of letters, digits and '_', not starting with a
/// digit, in parts joined by "::".
bool isPlainScriptName(const char* name)
{
   if (!name || !name[0])
      return false;
   bool partStart = true;
   for (const char* c = name; *c; c++)
   {
      if (*c == ':')
      {
         if (partStart || c[1] != ':')
            return false;
         c++;
         partStart = true;
         continue;
      }
      bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '_';
      bool digit = *c >= '0' && *c <= '9';
      if (!letter && !(digit && !partStart))
         return false;
      partStart = false;
   }
   return !partStart;
}

/// True for a plain name script reads as the bare word itself: no "::"
/// and none of the words the script language keeps for itself.
bool isBareWord(const char* name)
{
   static const char* const reserved[] = {"function", "datablock", "package", "new",   "newmsg",  "if",
                                          "else",     "while",     "do",      "for",   "break",   "continue",
                                          "return",   "switch",    "case",    "or",    "default", "namespace",
                                          "true",     "false",     "NL",      "TAB",   "SPC"};
   if (!isPlainScriptName(name) || dStrstr(name, "::"))
      return false;
   for (const char* word : reserved)
      if (!dStrcmp(word, name))
         return false;
   return true;
}

/// ", \"text\"" with the text's escapes written out when asked.
void appendQuoted(std::string& line, const char* text, bool escape)
{
   line += ", \"";
   if (escape)
   {
      std::string escaped(4 * dStrlen(text) + 1, '\0');
      expandEscape(&escaped[0], text);
      line += escaped.c_str();
   }
   else
      line += text;
   line += '"';
}

std::string formatted(const char* format, F32 a)
{
   char text[64];
   dSprintf(text, sizeof(text), format, (F64)a);
   return text;
}
}

bool ActionMap::buildSaveLine(const DeviceMap& map, const Node& node, bool escapeCommands, std::string& line) const
{
   char device[16], key[32];
   if (!getDeviceName(map.deviceType, map.deviceInst, device, sizeof(device)) ||
       !getKeyString(node.action, key, sizeof(key)))
      return false;
   bool command = (node.flags & Node::BindCommand) != 0;
   if (!command && !isPlainScriptName(node.consoleFunction))
   {
      Con::errorf("ActionMap::save - the binding %s \"%s%s\" of %s is skipped: \"%s\" is not a plain script name.",
                  device, getModifierString(node.modifiers), key, getName(),
                  node.consoleFunction ? node.consoleFunction : "");
      return false;
   }

   line = getName();
   line += command ? ".bindCmd(" : ".bind(";
   line += device;
   line += ", \"";
   line += getModifierString(node.modifiers);
   line += key;
   line += '"';

   if (node.flags & (Node::HasScale | Node::HasDeadZone | Node::Inverted))
   {
      line += ", ";
      if (node.flags & Node::HasScale)
         line += 'S';
      if (node.flags & Node::HasDeadZone)
         line += 'D';
      if (node.flags & Node::Inverted)
         line += 'I';
   }
   if (node.flags & Node::HasDeadZone)
      line += ", \"" + formatted("%g", node.deadZoneBegin) + " " + formatted("%g", node.deadZoneEnd) + "\"";
   if (node.flags & Node::HasScale)
      line += ", " + formatted("%g", node.scaleFactor);

   if (command)
   {
      appendQuoted(line, node.makeConsoleCommand ? node.makeConsoleCommand : "", escapeCommands);
      appendQuoted(line, node.breakConsoleCommand ? node.breakConsoleCommand : "", escapeCommands);
   }
   else
   {
      // A name script would not read as a bare word ("Game::onTilt", a
      // keyword) is quoted; it holds nothing a quote needs escaped.
      bool bare = isBareWord(node.consoleFunction);
      line += bare ? ", " : ", \"";
      line += node.consoleFunction;
      if (!bare)
         line += '"';
   }
   line += ")";
   return true;
}

bool ActionMap::dumpActionMap(const char* fileName, bool append) const
{
   // The file is run by exec: only names script reads back as names are
   // written, so no name can carry script text of its own.
   const char* name = getName();
   if (!isBareWord(name))
   {
      Con::errorf("ActionMap::save - map %d has %s; nothing is saved.", (S32)getId(),
                  name && name[0] ? "a name that is not a plain script name" : "no name");
      return false;
   }

   if (!fileName || !fileName[0])
   {
      for (const DeviceMap* map : mDeviceMaps)
         for (const Node& node : map->nodeMap)
         {
            std::string line;
            if (buildSaveLine(*map, node, false, line))
               Con::printf("%s;", line.c_str());
         }
      return true;
   }

   // A replaced file is written whole or not at all (a crash leaves the old
   // one); an append writes in place, never putting the old content at risk.
   char path[1024];
   Con::expandToolScriptFilename(path, sizeof(path), fileName);
   FileStream appended;
   AtomicFileWriter replaced;
   if (!path[0] || !ResourceManager ||
       !(append ? ResourceManager->openFileForWrite(appended, path, FileStream::WriteAppend) : replaced.open(path)))
   {
      Con::errorf("Unable to open file '%s' for writing.", path[0] ? path : fileName);
      return false;
   }

   std::string text;
   if (!append)
      text += "// Korvane Input Map File\n";
   text += std::string("if (isObject(") + name + ")) " + name + ".delete();\n";
   text += std::string("new ActionMap(") + name + ");\n";
   for (const DeviceMap* map : mDeviceMaps)
      for (const Node& node : map->nodeMap)
      {
         std::string line;
         if (buildSaveLine(*map, node, true, line))
            text += line + ";\n";
      }

   bool written;
   if (append)
   {
      written = appended.write((U32)text.size(), text.data()) && appended.flush();
      appended.close();
   }
   else
      written = replaced.write((U32)text.size(), text.data()) && replaced.commit();
   if (!written)
      Con::errorf("ActionMap::save - writing '%s' failed.", path);
   return written;
}
