// UTF-8 <-> UTF-16 conversion of 10 MB of mixed text against iconv.

#include <benchmark/benchmark.h>

#include <iconv.h>
#include <string>
#include <vector>

#include "benchNames.h"
#include "core/unicode.h"
#include "platform/platform.h"

namespace
{
// About 10 MB: mostly ASCII with Latin-1, Greek and CJK characters mixed in.
struct MixedText
{
   std::string utf8;
   // Holds the terminating zero as its last element, so the text's length is size() - 1.
   std::vector<UTF16> utf16;
   MixedText()
   {
      static const char* const pieces[] = {"the quick ", "brown fox ", "\xC3\xA9t\xC3\xA9 ", "\xCE\xB1\xCE\xB2 ",
                                           "\xE4\xB8\xAD\xE6\x96\x87 ", "\xE2\x82\xAC 12.50\n", "jumps over "};
      // The fixed seed gives the same text on every run, which keeps results comparable.
      BenchNames::Lcg rng(5);
      // Whole pieces are appended, so no multi-byte character is cut; the text overshoots 10 MB by
      // a few bytes at most.
      while (utf8.size() < 10 * 1024 * 1024)
         utf8 += pieces[rng.next() % (sizeof(pieces) / sizeof(pieces[0]))];
      // One unit per byte is always enough: one to three UTF-8 bytes become one unit and four
      // become two. The extra unit is for the terminator.
      utf16.resize(utf8.size() + 1);
      U32 n = convertUTF8toUTF16(utf8.c_str(), utf16.data(), (U32)utf16.size());
      utf16.resize(n + 1);
   }
};

const MixedText& text()
{
   // Built on first use; each benchmark calls this before its timed loop, so construction is never
   // measured.
   static const MixedText t;
   return t;
}

void BM_Utf8ToUtf16(benchmark::State& state)
{
   const MixedText& t = text();
   std::vector<UTF16> out(t.utf8.size() + 1);
   for (auto _ : state)
      benchmark::DoNotOptimize(convertUTF8toUTF16(t.utf8.c_str(), out.data(), (U32)out.size()));
   state.SetBytesProcessed(state.iterations() * t.utf8.size());
}
BENCHMARK(BM_Utf8ToUtf16)->Unit(benchmark::kMillisecond);

void BM_Utf16ToUtf8(benchmark::State& state)
{
   const MixedText& t = text();
   // Three bytes per unit is the worst case: a single unit needs at most three, and a surrogate
   // pair needs four for its two units.
   std::vector<UTF8> out(t.utf16.size() * 3 + 1);
   for (auto _ : state)
      benchmark::DoNotOptimize(convertUTF16toUTF8(t.utf16.data(), out.data(), (U32)out.size()));
   // Both directions count the UTF-8 size, so their rates can be compared directly.
   state.SetBytesProcessed(state.iterations() * t.utf8.size());
}
BENCHMARK(BM_Utf16ToUtf8)->Unit(benchmark::kMillisecond);

void runIconv(benchmark::State& state, const char* to, const char* from, const char* in, size_t inBytes,
              size_t outBytes)
{
   iconv_t cd = iconv_open(to, from);
   if (cd == (iconv_t)-1)
   {
      state.SkipWithError("iconv_open failed");
      return;
   }
   std::vector<char> out(outBytes);
   for (auto _ : state)
   {
      // iconv advances both pointers and lowers both counts as it converts, so all four are set
      // afresh for each pass. The cast is there only because its signature takes a non-const input
      // pointer.
      char* src = const_cast<char*>(in);
      size_t srcLeft = inBytes;
      char* dst = out.data();
      size_t dstLeft = out.size();
      // A call with null buffers returns the descriptor to its initial state, so nothing carries
      // over from the previous pass.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      benchmark::DoNotOptimize(iconv(cd, &src, &srcLeft, &dst, &dstLeft));
   }
   iconv_close(cd);
}

void BM_IconvUtf8ToUtf16(benchmark::State& state)
{
   const MixedText& t = text();
   // Naming the byte order keeps iconv from writing a byte order mark, which the plain UTF-16 name
   // may add.
   runIconv(state, "UTF-16LE", "UTF-8", t.utf8.data(), t.utf8.size(), (t.utf8.size() + 1) * 2);
   state.SetBytesProcessed(state.iterations() * t.utf8.size());
}
BENCHMARK(BM_IconvUtf8ToUtf16)->Unit(benchmark::kMillisecond);

void BM_IconvUtf16ToUtf8(benchmark::State& state)
{
   const MixedText& t = text();
   // The terminator is left out of the input, because iconv works by length and would convert it
   // as one more character.
   runIconv(state, "UTF-8", "UTF-16LE", reinterpret_cast<const char*>(t.utf16.data()),
            (t.utf16.size() - 1) * sizeof(UTF16), t.utf16.size() * 3 + 1);
   state.SetBytesProcessed(state.iterations() * t.utf8.size());
}
BENCHMARK(BM_IconvUtf16ToUtf8)->Unit(benchmark::kMillisecond);

void BM_AllocatingRoundTrip(benchmark::State& state)
{
   const MixedText& t = text();
   for (auto _ : state)
   {
      // These overloads return new[] arrays that the caller must delete[], so allocation and
      // release are part of the measured time.
      UTF16* wide = convertUTF8toUTF16(t.utf8.c_str());
      UTF8* back = convertUTF16toUTF8(wide);
      benchmark::DoNotOptimize(back);
      delete[] wide;
      delete[] back;
   }
   state.SetBytesProcessed(state.iterations() * t.utf8.size());
}
BENCHMARK(BM_AllocatingRoundTrip)->Unit(benchmark::kMillisecond);
}
