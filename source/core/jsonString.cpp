#include "core/jsonString.h"

namespace Json
{
void appendEscaped(std::string& out, const char* text)
{
   static const char hex[] = "0123456789abcdef";
   if (!text)
      return;
   for (const unsigned char* walk = reinterpret_cast<const unsigned char*>(text); *walk; walk++)
   {
      const unsigned char c = *walk;
      if (c == '"' || c == '\\')
      {
         out += '\\';
         out += (char)c;
      }
      else if (c == '\n')
         out += "\\n";
      else if (c == '\t')
         out += "\\t";
      else if (c < 0x20)
      {
         out += "\\u00";
         out += hex[c >> 4];
         out += hex[c & 15];
      }
      else
         out += (char)c;
   }
}

std::string quoted(const char* text)
{
   std::string out = "\"";
   appendEscaped(out, text);
   out += '"';
   return out;
}
}
