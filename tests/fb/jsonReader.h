#ifndef _KORVANE_TESTS_JSONREADER_H_
#define _KORVANE_TESTS_JSONREADER_H_

// A strict reader of the JSON the social tests look at: objects, arrays and
// strings (with every escape, \u pairs included), plus true, false, null and
// numbers kept as their text. Anything else, or trailing bytes, fails.

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace JsonTests
{
struct Value
{
   enum Kind
   {
      Null,
      Bool,
      Number,
      String,
      Array,
      Object
   } kind = Null;
   std::string text;   ///< a string's bytes, a number's or a literal's text
   std::vector<Value> items;
   std::vector<std::pair<std::string, Value>> members;

   const Value* member(const std::string& name) const
   {
      for (const auto& m : members)
         if (m.first == name)
            return &m.second;
      return nullptr;
   }
};

class Reader
{
   const std::string& s;
   size_t p = 0;

   void blank()
   {
      while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r'))
         p++;
   }
   static void putUtf8(std::string& out, unsigned cp)
   {
      if (cp < 0x80)
         out += (char)cp;
      else if (cp < 0x800)
      {
         out += (char)(0xC0 | (cp >> 6));
         out += (char)(0x80 | (cp & 63));
      }
      else if (cp < 0x10000)
      {
         out += (char)(0xE0 | (cp >> 12));
         out += (char)(0x80 | ((cp >> 6) & 63));
         out += (char)(0x80 | (cp & 63));
      }
      else
      {
         out += (char)(0xF0 | (cp >> 18));
         out += (char)(0x80 | ((cp >> 12) & 63));
         out += (char)(0x80 | ((cp >> 6) & 63));
         out += (char)(0x80 | (cp & 63));
      }
   }
   bool hex4(unsigned& out)
   {
      if (p + 4 > s.size())
         return false;
      out = 0;
      for (int i = 0; i < 4; i++)
      {
         char c = s[p++];
         out <<= 4;
         if (c >= '0' && c <= '9')
            out |= c - '0';
         else if (c >= 'a' && c <= 'f')
            out |= c - 'a' + 10;
         else if (c >= 'A' && c <= 'F')
            out |= c - 'A' + 10;
         else
            return false;
      }
      return true;
   }
   bool string(std::string& out)
   {
      if (p >= s.size() || s[p] != '"')
         return false;
      p++;
      while (p < s.size())
      {
         unsigned char c = s[p++];
         if (c == '"')
            return true;
         if (c < 0x20)
            return false;
         if (c != '\\')
         {
            out += (char)c;
            continue;
         }
         if (p >= s.size())
            return false;
         char e = s[p++];
         switch (e)
         {
         case '"': out += '"'; break;
         case '\\': out += '\\'; break;
         case '/': out += '/'; break;
         case 'b': out += '\b'; break;
         case 'f': out += '\f'; break;
         case 'n': out += '\n'; break;
         case 'r': out += '\r'; break;
         case 't': out += '\t'; break;
         case 'u':
         {
            unsigned cp;
            if (!hex4(cp))
               return false;
            if (cp >= 0xD800 && cp < 0xDC00)
            {
               unsigned low;
               if (p + 2 > s.size() || s[p] != '\\' || s[p + 1] != 'u')
                  return false;
               p += 2;
               if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                  return false;
               cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            putUtf8(out, cp);
            break;
         }
         default: return false;
         }
      }
      return false;
   }
   bool value(Value& v, int depth)
   {
      if (depth > 64)
         return false;
      blank();
      if (p >= s.size())
         return false;
      char c = s[p];
      if (c == '"')
      {
         v.kind = Value::String;
         return string(v.text);
      }
      if (c == '[' || c == '{')
      {
         const bool object = c == '{';
         v.kind = object ? Value::Object : Value::Array;
         p++;
         blank();
         if (p < s.size() && s[p] == (object ? '}' : ']'))
         {
            p++;
            return true;
         }
         for (;;)
         {
            Value item;
            std::string name;
            if (object)
            {
               blank();
               if (!string(name))
                  return false;
               blank();
               if (p >= s.size() || s[p++] != ':')
                  return false;
            }
            if (!value(item, depth + 1))
               return false;
            if (object)
               v.members.emplace_back(name, item);
            else
               v.items.push_back(item);
            blank();
            if (p >= s.size())
               return false;
            char sep = s[p++];
            if (sep == ',')
               continue;
            return sep == (object ? '}' : ']');
         }
      }
      size_t start = p;
      while (p < s.size() && (isalnum((unsigned char)s[p]) || s[p] == '-' || s[p] == '+' || s[p] == '.'))
         p++;
      v.text = s.substr(start, p - start);
      if (v.text == "true" || v.text == "false")
         v.kind = Value::Bool;
      else if (v.text == "null")
         v.kind = Value::Null;
      else
      {
         v.kind = Value::Number;
         char* end = nullptr;
         std::strtod(v.text.c_str(), &end);
         return !v.text.empty() && end && *end == 0;
      }
      return true;
   }

public:
   explicit Reader(const std::string& text) : s(text) {}
   /// The document, or false when it is not exactly one JSON value.
   bool read(Value& out)
   {
      if (!value(out, 0))
         return false;
      blank();
      return p == s.size();
   }
};

inline bool parse(const std::string& text, Value& out)
{
   Reader reader(text);
   return reader.read(out);
}
}

#endif
