// Parsing and printing a 1 MB XML document: our parse (with its byte-exact
// reference handling) and engine-layout printer against TinyXML's own Parse
// and TiXmlPrinter on the same text.

#include <benchmark/benchmark.h>

#include <string>

#include "benchNames.h"
#include "persistence/xmlText.h"

namespace
{
const std::string& document()
{
   // Filled by the first call and returned as it is afterwards, so both benchmarks parse identical
   // text.
   static std::string text;
   if (!text.empty())
      return text;
   BenchNames::Lcg rng(7);
   text = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n<level>\r\n";
   // The size is checked only between layers, so the document ends a little over 1,048,576 bytes
   // and always with a complete layer.
   while (text.size() < (1u << 20))
   {
      text += "   <layer id=\"" + std::to_string(rng.next() % 1000) + "\" name=\"layer &amp; more\">\r\n";
      for (int i = 0; i < 8; i++)
      {
         text += "      <tile x=\"" + std::to_string(rng.next() % 64) + "\" y=\"" + std::to_string(rng.next() % 64) +
                 "\" kind=\"grass\">";
         // Odd tiles carry named entities and even ones numeric character references, four of each
         // per layer, so both kinds of reference are exercised.
         text += (i & 1) ? "walkable &lt;soft&gt;" : "caf&#xC3;&#xA9;";
         text += "</tile>\r\n";
      }
      // Inside CDATA the entity-like sequences are plain characters, so a parser must not decode
      // them.
      text += "      <script>\r\n<![CDATA[if (%a &lt; 3) echo(&quot;hi&quot;);]]>\r\n      </script>\r\n   </layer>\r\n";
   }
   text += "</level>\r\n";
   return text;
}

void BM_XmlParsePrint_Engine(benchmark::State& state)
{
   const std::string& text = document();
   for (auto _ : state)
   {
      // The document is built and torn down within each pass, so freeing the tree is timed here as
      // well as in the TinyXML version.
      TiXmlDocument doc;
      xml::parse(doc, text.c_str());
      std::string out;
      xml::print(doc, out);
      benchmark::DoNotOptimize(out.data());
   }
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_XmlParsePrint_Engine)->Unit(benchmark::kMillisecond);

void BM_XmlParsePrint_TinyXml(benchmark::State& state)
{
   const std::string& text = document();
   for (auto _ : state)
   {
      TiXmlDocument doc;
      doc.Parse(text.c_str());
      TiXmlPrinter printer;
      doc.Accept(&printer);
      // CStr points into the printer's own buffer, so it is read while the printer is still alive.
      benchmark::DoNotOptimize(printer.CStr());
   }
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_XmlParsePrint_TinyXml)->Unit(benchmark::kMillisecond);
}
