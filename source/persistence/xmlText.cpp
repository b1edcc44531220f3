// Printing and parsing XML documents in the engine's layout.

#include "persistence/xmlText.h"

#include <cctype>
#include <cstring>
#include <vector>
#include "core/stream.h"
#include "platform/platform.h"

namespace xml
{
namespace
{
const char* const sgHex = "0123456789ABCDEF";

void appendIndent(std::string& out, U32 depth)
{
   out.append((size_t)depth * IndentSpaces, ' ');
}

bool isPlainText(const TiXmlNode* node)
{
   const TiXmlText* text = node->ToText();
   return text && !text->CDATA();
}

void appendAttribute(std::string& out, const TiXmlAttribute& attribute)
{
   appendEscaped(out, attribute.Name());
   // A value holding a double quote is quoted with apostrophes instead.
   const char quote = std::strchr(attribute.Value(), '"') ? '\'' : '"';
   out += '=';
   out += quote;
   appendEscaped(out, attribute.Value());
   out += quote;
}

void appendDeclaration(std::string& out, const TiXmlDeclaration& declaration)
{
   out += "<?xml ";
   const char* names[3] = {"version", "encoding", "standalone"};
   const char* values[3] = {declaration.Version(), declaration.Encoding(), declaration.Standalone()};
   for (U32 i = 0; i < 3; i++)
   {
      if (!values[i] || !values[i][0])
         continue;
      out += names[i];
      out += "=\"";
      out += values[i];
      out += "\" ";
   }
   out += "?>";
}

/// One step of the printer's walk: a node to print, or an element's closing
/// tag. Line breaks before and after belong to the step, so the walk needs
/// no recursion however deep the document.
struct PrintStep
{
   const TiXmlNode* node;
   U32 depth;
   bool closing;
   bool breakBefore;
   bool breakAfter;
};

void pushChildren(std::vector<PrintStep>& steps, const TiXmlNode& parent, U32 depth, bool document)
{
   // Reversed, so the first child comes off the stack first.
   for (const TiXmlNode* child = parent.LastChild(); child; child = child->PreviousSibling())
   {
      if (document)
         steps.push_back({child, depth, false, false, true});
      else
         steps.push_back({child, depth, false, !isPlainText(child), false});
   }
}

/// Value of the hexadecimal or decimal digits of a character reference at
/// `p` (just past "&#"); its length up to and including ';' in `length`.
/// False when it is not a complete reference.
bool readReference(const char* p, U32& value, U32& length)
{
   const char* start = p;
   bool hex = (*p == 'x' || *p == 'X');
   if (hex)
      p++;
   U32 result = 0;
   U32 digits = 0;
   for (;; p++, digits++)
   {
      char c = *p;
      U32 digit;
      if (c >= '0' && c <= '9')
         digit = (U32)(c - '0');
      else if (hex && c >= 'a' && c <= 'f')
         digit = (U32)(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F')
         digit = (U32)(c - 'A' + 10);
      else
         break;
      result = result * (hex ? 16 : 10) + digit;
      if (result > 0x10FFFF)
         return false;
   }
   if (!digits || *p != ';')
      return false;
   value = result;
   length = (U32)(p - start) + 1;
   return true;
}

void appendUtf8(std::string& out, U32 c)
{
   if (c < 0x80)
      out += (char)c;
   else if (c < 0x800)
   {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
   }
   else if (c < 0x10000)
   {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
   }
   else
   {
      out += (char)(0xF0 | (c >> 18));
      out += (char)(0x80 | ((c >> 12) & 0x3F));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
   }
}

/// Skips from `p` past the first occurrence of `end`; the text's end when
/// there is none.
const char* skipPast(const char* p, const char* end)
{
   const char* found = std::strstr(p, end);
   return found ? found + std::strlen(end) : p + std::strlen(p);
}

/// The text TinyXML parses: no byte-order mark, and every character
/// reference above 0xFF in text, attributes and CDATA turned into its UTF-8 bytes (the
/// library, reading in its byte-per-character mode, would cut it to one).
std::string prepare(const char* text)
{
   if ((U8)text[0] == 0xEF && (U8)text[1] == 0xBB && (U8)text[2] == 0xBF)
      text += 3;
   std::string out;
   out.reserve(std::strlen(text));
   for (const char* p = text; *p;)
   {
      // Comments, declarations and other "<!" nodes keep their text raw.
      const char* stop = nullptr;
      if (!std::strncmp(p, "<!--", 4))
         stop = skipPast(p + 4, "-->");
      else if (!std::strncmp(p, "<?", 2))
         stop = skipPast(p + 2, "?>");
      else if (!std::strncmp(p, "<!", 2) && std::strncmp(p, "<![CDATA[", 9))
         stop = skipPast(p + 2, ">");
      if (stop)
      {
         out.append(p, (size_t)(stop - p));
         p = stop;
         continue;
      }
      U32 value, length;
      if (p[0] == '&' && p[1] == '#' && readReference(p + 2, value, length) && value > 0xFF)
      {
         appendUtf8(out, value);
         p += 2 + length;
         continue;
      }
      out += *p++;
   }
   return out;
}

/// TinyXML keeps CDATA content raw; ours holds references like element
/// text does.
void decodeReferences(std::string& text)
{
   if (text.find('&') == std::string::npos)
      return;
   static const struct
   {
      const char* name;
      char c;
   } entities[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
   std::string out;
   out.reserve(text.size());
   for (size_t i = 0; i < text.size();)
   {
      const char* p = text.c_str() + i;
      if (*p != '&')
      {
         out += *p;
         i++;
         continue;
      }
      U32 value, length;
      if (p[1] == '#' && readReference(p + 2, value, length))
      {
         if (value <= 0xFF)
            out += (char)value;
         else
            appendUtf8(out, value);
         i += 2 + length;
         continue;
      }
      bool matched = false;
      for (const auto& entity : entities)
      {
         size_t n = std::strlen(entity.name);
         if (!std::strncmp(p + 1, entity.name, n))
         {
            out += entity.c;
            i += 1 + n;
            matched = true;
            break;
         }
      }
      if (!matched)
      {
         out += '&';
         i++;
      }
   }
   text.swap(out);
}

void decodeCData(TiXmlNode& root)
{
   std::vector<TiXmlNode*> pending{&root};
   while (!pending.empty())
   {
      TiXmlNode* node = pending.back();
      pending.pop_back();
      if (TiXmlText* text = node->ToText())
      {
         if (text->CDATA())
         {
            std::string value = text->ValueStr();
            decodeReferences(value);
            text->SetValue(value);
         }
         continue;
      }
      for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
         pending.push_back(child);
   }
}

}

void appendEscaped(std::string& out, const char* text)
{
   if (!text)
      return;
   for (const char* p = text; *p; p++)
   {
      const U8 c = (U8)*p;
      if (c == '&')
      {
         // A reference already written out ("&#x41;") is kept as it is
         // when it is complete: hexadecimal digits ended by ';'. Anything
         // else after "&#x" would reach the file unescaped.
         const char* end = nullptr;
         if (p[1] == '#' && p[2] == 'x')
         {
            const char* q = p + 3;
            while (std::isxdigit((unsigned char)*q))
               q++;
            if (q > p + 3 && *q == ';')
               end = q;
         }
         if (end)
         {
            out.append(p, (size_t)(end - p) + 1);
            p = end;
         }
         else
            out += "&amp;";
      }
      else if (c == '<')
         out += "&lt;";
      else if (c == '>')
         out += "&gt;";
      else if (c == '"')
         out += "&quot;";
      else if (c == '\'')
         out += "&apos;";
      else if (c >= 32 && c <= 126)
         out += (char)c;
      else
      {
         out += "&#x";
         out += sgHex[c >> 4];
         out += sgHex[c & 15];
         out += ';';
      }
   }
}

void print(const TiXmlNode& root, std::string& out, U32 depth)
{
   std::vector<PrintStep> steps;
   steps.push_back({&root, depth, false, false, false});
   while (!steps.empty())
   {
      const PrintStep step = steps.back();
      steps.pop_back();
      const TiXmlNode* node = step.node;
      if (step.closing)
      {
         out += "\r\n";
         appendIndent(out, step.depth);
         out += "</";
         out += node->Value();
         out += '>';
         if (step.breakAfter)
            out += "\r\n";
         continue;
      }
      if (step.breakBefore)
         out += "\r\n";

      bool breakNow = step.breakAfter;
      switch (node->Type())
      {
      case TiXmlNode::TINYXML_DOCUMENT:
         pushChildren(steps, *node, 0, true);
         break;
      case TiXmlNode::TINYXML_ELEMENT:
      {
         const TiXmlElement* element = node->ToElement();
         appendIndent(out, step.depth);
         out += '<';
         out += element->Value();
         for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
         {
            out += ' ';
            appendAttribute(out, *a);
         }
         const TiXmlNode* first = element->FirstChild();
         if (!first)
            out += " />";
         else if (first == element->LastChild() && isPlainText(first))
         {
            out += '>';
            appendEscaped(out, first->Value());
            out += "</";
            out += element->Value();
            out += '>';
         }
         else
         {
            out += '>';
            // The closing tag takes the line break that follows the element.
            steps.push_back({node, step.depth, true, false, step.breakAfter});
            breakNow = false;
            pushChildren(steps, *node, step.depth + 1, false);
         }
         break;
      }
      case TiXmlNode::TINYXML_TEXT:
         if (node->ToText()->CDATA())
         {
            out += "<![CDATA[";
            appendEscaped(out, node->Value());
            out += "]]>";
         }
         else
            appendEscaped(out, node->Value());
         break;
      case TiXmlNode::TINYXML_COMMENT:
         appendIndent(out, step.depth);
         out += "<!--";
         out += node->Value();
         out += "-->";
         break;
      case TiXmlNode::TINYXML_DECLARATION:
         appendDeclaration(out, *node->ToDeclaration());
         break;
      default:
         // TinyXML keeps an unknown node (a DOCTYPE, say) without its
         // angle brackets.
         appendIndent(out, step.depth);
         out += '<';
         out += node->Value();
         out += '>';
         break;
      }
      if (breakNow)
         out += "\r\n";
   }
}

bool print(const TiXmlNode& node, Stream& stream)
{
   std::string out;
   print(node, out, 0);
   return out.empty() || stream.write((U32)out.size(), out.data());
}

U32 nestingDepth(const char* text, U32 limit)
{
   U32 depth = 0;
   U32 deepest = 0;
   for (const char* p = text; *p;)
   {
      if (*p != '<')
      {
         p++;
         continue;
      }
      if (!std::strncmp(p, "<!--", 4))
         p = skipPast(p + 4, "-->");
      else if (!std::strncmp(p, "<![CDATA[", 9))
         p = skipPast(p + 9, "]]>");
      else if (p[1] == '?')
         p = skipPast(p + 2, "?>");
      else if (p[1] == '!')
         p = skipPast(p + 2, ">");
      else if (p[1] == '/')
      {
         if (depth)
            depth--;
         p = skipPast(p + 2, ">");
      }
      else
      {
         // An opening tag: to its '>' past quoted attribute values.
         char quote = 0;
         const char* q = p + 1;
         for (; *q; q++)
         {
            if (quote)
            {
               if (*q == quote)
                  quote = 0;
            }
            else if (*q == '"' || *q == '\'')
               quote = *q;
            else if (*q == '>')
               break;
         }
         if (!*q)
            break;
         if (q[-1] != '/' && ++depth > deepest)
         {
            deepest = depth;
            if (deepest > limit)
               return deepest;
         }
         p = q + 1;
      }
   }
   return deepest;
}

void parse(TiXmlDocument& doc, const char* text)
{
   doc.Clear();
   doc.ClearError();
   if (text && nestingDepth(text, MaxDepth) > MaxDepth)
   {
      doc.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_LEGACY);
      return;
   }
   const std::string prepared = prepare(text ? text : "");
   doc.Parse(prepared.c_str(), nullptr, TIXML_ENCODING_LEGACY);
   if (doc.Error())
      return;
   decodeCData(doc);
}
}
