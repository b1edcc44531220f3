// A small stand-in for libFuzzer, linked with one fuzz target's
// LLVMFuzzerTestOneInput (and LLVMFuzzerInitialize, when it has one) in an
// ordinary sanitizer build: no coverage feedback, so no second build of the
// engine with clang. It runs every seed named on the command line (files, or
// the regular files of folders, in name order), then a fixed number of
// inputs mutated from them. Each mutated input follows from the run's seed
// and its own number alone, so any one of them can be made again:
//
//   fuzzrun_NAME [-runs=N] [-seed=S] [-max_len=L] [-only=I] [-timeout=T]
//                [-artifact_prefix=P] SEED_FOLDER_OR_FILE...
//
//   -runs=N     mutated inputs after the seeds (default 1000)
//   -seed=S     the run's seed (default 1)
//   -max_len=L  the longest mutated input (default the longest seed plus
//               64, at least 64 bytes)
//   -only=I     mutated input I alone (0 .. N-1), no seeds and no others
//   -timeout=T  seconds one input may take before the run stops as failed
//               (default none)
//   -artifact_prefix=P   where the failing input is written (default the
//               working folder): P then "fuzzrun-crash-S-I" or
//               "fuzzrun-crash-seed-K"
//
// When the sanitizer stops the process (or an input outlasts the timeout)
// the driver names the failing input (a seed file, or the run's seed and the
// input's number), writes it to a file and prints the command that runs it
// alone. Once every input ran, it prints a line starting "[  PASSED  ]".
// A target that changes the working folder in its initialisation (see
// fuzzSupport::enterDirectory) makes the relative paths of the command line
// absolute first, as it does for libFuzzer: the arguments are read after it.

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{
typedef std::vector<uint8_t> Bytes;

//---------------------------------------------------------------- the input at work

/// What the death callback reports: the input running, the file it goes to
/// and the report's text, all made before the input runs, so the callback
/// (or the timeout's signal handler) only writes.
struct Current
{
   const Bytes* input = nullptr;
   std::string artifact;
   std::string report;
};
Current gCurrent;

void writeAll(int fd, const void* data, size_t size)
{
   const char* at = static_cast<const char*>(data);
   while (size > 0)
   {
      const ssize_t n = ::write(fd, at, size);
      if (n < 0 && errno == EINTR)
         continue;
      if (n <= 0)
         return;
      at += n;
      size -= (size_t)n;
   }
}

void report()
{
   if (!gCurrent.input)
      return;
   writeAll(2, gCurrent.report.data(), gCurrent.report.size());
   const int fd = ::open(gCurrent.artifact.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
   if (fd < 0)
      return;
   writeAll(fd, gCurrent.input->data(), gCurrent.input->size());
   ::close(fd);
}

void onTimeout(int)
{
   static const char text[] = "fuzzrun: an input ran past the timeout\n";
   writeAll(2, text, sizeof(text) - 1);
   report();
   ::_exit(70);
}

/// Sets what a failure of the next input reports: `name` says which input
/// it is, `again` the options that run it alone (none for a seed file).
void prepare(const Bytes& input, const std::string& name, const std::string& again, const std::string& artifact,
             const std::string& program, const std::string& seedArgs)
{
   gCurrent.artifact = artifact;
   gCurrent.report = "fuzzrun: the failing input is " + name + " (" + std::to_string(input.size()) +
                     " bytes), written to " + artifact + "\n";
   if (!again.empty())
      gCurrent.report += "fuzzrun: to run it alone: " + program + " " + again + seedArgs + "\n";
}

void run(const Bytes& input, unsigned timeout)
{
   gCurrent.input = &input;
   if (timeout)
      ::alarm(timeout);
   // A target reads exactly the input's bytes: an empty one has no buffer
   // of its own.
   static const uint8_t none = 0;
   LLVMFuzzerTestOneInput(input.empty() ? &none : input.data(), input.size());
   if (timeout)
      ::alarm(0);
   gCurrent.input = nullptr;
}

//---------------------------------------------------------------- seeds

bool readFile(const std::string& path, Bytes& out)
{
   FILE* file = std::fopen(path.c_str(), "rb");
   if (!file)
      return false;
   out.clear();
   uint8_t buffer[65536];
   size_t n;
   while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
      out.insert(out.end(), buffer, buffer + n);
   const bool ok = !std::ferror(file);
   std::fclose(file);
   return ok;
}

/// The regular files of a folder (not its sub-folders) in name order, or
/// the path itself when it names a file.
bool listSeeds(const std::string& path, std::vector<std::string>& out)
{
   struct stat info;
   if (::stat(path.c_str(), &info) != 0)
      return false;
   if (!S_ISDIR(info.st_mode))
   {
      out.push_back(path);
      return true;
   }
   DIR* dir = ::opendir(path.c_str());
   if (!dir)
      return false;
   std::vector<std::string> names;
   while (dirent* entry = ::readdir(dir))
   {
      const std::string full = path + "/" + entry->d_name;
      struct stat file;
      if (::stat(full.c_str(), &file) == 0 && S_ISREG(file.st_mode))
         names.push_back(full);
   }
   ::closedir(dir);
   std::sort(names.begin(), names.end());
   out.insert(out.end(), names.begin(), names.end());
   return true;
}

//---------------------------------------------------------------- mutation

/// splitmix64: every mutated input starts from its own state, made from the
/// run's seed and the input's number.
struct Random
{
   uint64_t state;
   Random(uint64_t seed, uint64_t index) : state(seed * 0x9E3779B97F4A7C15ull ^ (index + 1) * 0xBF58476D1CE4E5B9ull) {}
   uint64_t next()
   {
      uint64_t z = (state += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
   }
   /// 0 .. n-1 (0 when n is 0).
   size_t below(size_t n) { return n ? (size_t)(next() % n) : 0; }
};

/// Bytes that often sit at the edges of what a reader handles.
const uint8_t Interesting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, 0x20, 0x0A, 0x10, 0x40};

void mutateOnce(Bytes& data, const std::vector<Bytes>& seeds, Random& random, size_t maxLen)
{
   switch (random.below(7))
   {
   case 0: // flip a bit
      if (!data.empty())
         data[random.below(data.size())] ^= (uint8_t)(1u << random.below(8));
      break;
   case 1: // a random byte, or one from the edges
   {
      if (data.empty())
         break;
      const size_t at = random.below(data.size());
      data[at] = random.below(2) ? (uint8_t)random.next()
                                 : Interesting[random.below(sizeof(Interesting) / sizeof(Interesting[0]))];
      break;
   }
   case 2: // insert a few random bytes
   {
      const size_t count = 1 + random.below(8);
      const size_t at = random.below(data.size() + 1);
      Bytes bytes(count);
      for (uint8_t& b : bytes)
         b = (uint8_t)random.next();
      data.insert(data.begin() + (std::ptrdiff_t)at, bytes.begin(), bytes.end());
      break;
   }
   case 3: // erase a run
   {
      if (data.empty())
         break;
      const size_t at = random.below(data.size());
      const size_t count = 1 + random.below(std::min<size_t>(data.size() - at, 16));
      data.erase(data.begin() + (std::ptrdiff_t)at, data.begin() + (std::ptrdiff_t)(at + count));
      break;
   }
   case 4: // copy a run of the input over another place in it
   {
      if (data.size() < 2)
         break;
      const size_t from = random.below(data.size());
      const size_t to = random.below(data.size());
      const size_t count = 1 + random.below(std::min(data.size() - from, data.size() - to));
      std::memmove(&data[to], &data[from], count);
      break;
   }
   case 5: // splice: a prefix of this input, then the tail of another seed
   {
      const Bytes& other = seeds[random.below(seeds.size())];
      const size_t keep = random.below(data.size() + 1);
      const size_t from = random.below(other.size() + 1);
      data.resize(keep);
      data.insert(data.end(), other.begin() + (std::ptrdiff_t)from, other.end());
      break;
   }
   default: // a run of another seed inserted
   {
      const Bytes& other = seeds[random.below(seeds.size())];
      if (other.empty())
         break;
      const size_t from = random.below(other.size());
      const size_t count = 1 + random.below(std::min<size_t>(other.size() - from, 32));
      const size_t at = random.below(data.size() + 1);
      data.insert(data.begin() + (std::ptrdiff_t)at, other.begin() + (std::ptrdiff_t)from,
                  other.begin() + (std::ptrdiff_t)(from + count));
      break;
   }
   }
   if (data.size() > maxLen)
      data.resize(maxLen);
}

/// Mutated input `index` of the run seeded with `seed`: a seed, changed one
/// to four times.
Bytes mutated(uint64_t seed, uint64_t index, const std::vector<Bytes>& seeds, size_t maxLen)
{
   Random random(seed, index);
   Bytes data = seeds[random.below(seeds.size())];
   if (data.size() > maxLen)
      data.resize(maxLen);
   const size_t steps = 1 + random.below(4);
   for (size_t i = 0; i < steps; i++)
      mutateOnce(data, seeds, random, maxLen);
   return data;
}

//---------------------------------------------------------------- command line

bool numberOption(const std::string& arg, const char* flag, uint64_t& value)
{
   const size_t length = std::strlen(flag);
   if (arg.compare(0, length, flag) != 0)
      return false;
   char* end = nullptr;
   errno = 0;
   const unsigned long long parsed = std::strtoull(arg.c_str() + length, &end, 10);
   if (errno || !end || *end || end == arg.c_str() + length)
   {
      std::fprintf(stderr, "fuzzrun: bad number in %s\n", arg.c_str());
      std::exit(2);
   }
   value = parsed;
   return true;
}
}

int main(int argc, char** argv)
{
   const std::string program = argv[0];
   // The target's initialisation first: it may make relative paths absolute.
   if (LLVMFuzzerInitialize)
      LLVMFuzzerInitialize(&argc, &argv);

   uint64_t runs = 1000, seed = 1, maxLen = 0, only = 0, timeout = 0;
   bool onlyOne = false;
   std::string prefix;
   std::vector<std::string> files;
   std::string seedArgs;
   for (int i = 1; i < argc; i++)
   {
      const std::string arg = argv[i];
      if (numberOption(arg, "-runs=", runs) || numberOption(arg, "-seed=", seed) ||
          numberOption(arg, "-max_len=", maxLen) || numberOption(arg, "-timeout=", timeout))
         continue;
      if (numberOption(arg, "-only=", only))
      {
         onlyOne = true;
         continue;
      }
      if (!arg.compare(0, 17, "-artifact_prefix="))
      {
         prefix = arg.substr(17);
         continue;
      }
      if (!arg.empty() && arg[0] == '-')
      {
         // libFuzzer's other flags (a shared command line) are not ours.
         std::fprintf(stderr, "fuzzrun: ignoring %s\n", arg.c_str());
         continue;
      }
      if (!listSeeds(arg, files))
      {
         std::fprintf(stderr, "fuzzrun: cannot read %s\n", arg.c_str());
         return 2;
      }
      seedArgs += " " + arg;
   }

   std::vector<Bytes> seeds;
   size_t longest = 0;
   for (const std::string& file : files)
   {
      seeds.emplace_back();
      if (!readFile(file, seeds.back()))
      {
         std::fprintf(stderr, "fuzzrun: cannot read %s\n", file.c_str());
         return 2;
      }
      longest = std::max(longest, seeds.back().size());
   }
   const size_t limit = maxLen ? (size_t)maxLen : std::max<size_t>(64, longest + 64);

   __sanitizer_set_death_callback(report);
   std::signal(SIGALRM, onTimeout);

   if (!onlyOne)
      for (size_t k = 0; k < seeds.size(); k++)
      {
         prepare(seeds[k], "the seed file " + files[k], "", prefix + "fuzzrun-crash-seed-" + std::to_string(k),
                 program, seedArgs);
         run(seeds[k], (unsigned)timeout);
      }

   // Mutations of no seeds at all start from an empty input.
   if (seeds.empty())
      seeds.emplace_back();
   const uint64_t first = onlyOne ? only : 0;
   const uint64_t end = onlyOne ? only + 1 : runs;
   for (uint64_t index = first; index < end; index++)
   {
      const Bytes input = mutated(seed, index, seeds, limit);
      prepare(input, "mutated input " + std::to_string(index) + " of seed " + std::to_string(seed),
              "-seed=" + std::to_string(seed) + " -only=" + std::to_string(index) +
                 (maxLen ? " -max_len=" + std::to_string(maxLen) : std::string()),
              prefix + "fuzzrun-crash-" + std::to_string(seed) + "-" + std::to_string(index), program, seedArgs);
      run(input, (unsigned)timeout);
   }

   // Every input ran: the summary line the suite's runner reads, written
   // out before the leak check at exit, which can end the process.
   std::printf("[  PASSED  ] fuzzrun: %zu seed files and %llu mutated inputs (seed %llu) ran\n", files.size(),
               (unsigned long long)(end - first), (unsigned long long)seed);
   std::fflush(stdout);
   return 0;
}
