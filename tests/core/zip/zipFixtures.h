/*
 * Builds a set of zip archives by running one embedded Python script, and gives tests the same
 * payloads in C++ to compare with what they read back. makePythonFixtures hands the directory to
 * the script as its first argument, and the script writes its archives there under fixed names.
 * fixtureText and fixtureBinary rebuild the script's text and binary values instead of loading
 * them from disk, so a change to either side must be made on the other as well.
 */
#ifndef _KORVANE_ZIPFIXTURES_H_
#define _KORVANE_ZIPFIXTURES_H_

// Archives made at test time by python3's zipfile (and byte-patched where no
// tool makes them), into a test's temporary directory.

#include "zipTestSupport.h"

namespace ZipTests
{
/// Makes every fixture archive in dir; false (with a skip reason in reason)
/// when python3 is missing.
inline bool makePythonFixtures(const FileTests::TestTempDir& dir, std::string& reason)
{
   if (!havePython())
   {
      reason = "python3 is not installed";
      return false;
   }
   // The string is raw, so escapes such as \x05 reach Python unchanged. The script's patch()
   // rewrites the method and flags in the first local header and the first central record it
   // finds, which is why its source archives hold a single member.
   static const char* const script = R"PY(
import io, os, struct, sys, warnings, zipfile
out = sys.argv[1]
def p(name): return os.path.join(out, name)
text = b"hello from the archive\n" * 20
binary = bytes((i * 7 + (i >> 3)) & 0xFF for i in range(20000))
DEFLATED = zipfile.ZIP_DEFLATED

with zipfile.ZipFile(p("plain.zip"), "w") as z:
    z.writestr("readme.txt", text)
    z.writestr("data/a.bin", binary, compress_type=DEFLATED)

with zipfile.ZipFile(p("comment.zip"), "w") as z:
    z.writestr("readme.txt", text, compress_type=DEFLATED)
    z.comment = b"C" * 300

with zipfile.ZipFile(p("dirs.zip"), "w") as z:
    z.writestr("dir/", b"")
    z.writestr("dir/file.txt", b"in dir", compress_type=DEFLATED)
    z.writestr("win\\path\\name.txt", b"backslashes")

warnings.simplefilter("ignore")
with zipfile.ZipFile(p("dup.zip"), "w") as z:
    z.writestr("same.txt", b"first")
    z.writestr("same.txt", b"second")

# Written to a stream that cannot seek: every member has a data descriptor
# and zeros in its local header.
class Unseekable(io.RawIOBase):
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)
with open(p("descriptor.zip"), "wb") as f:
    with zipfile.ZipFile(Unseekable(f), "w", DEFLATED) as z:
        z.writestr("one.txt", text)
        z.writestr("two.bin", binary)

# The end record's signature inside member data and inside the comment.
fake_end = b"PK\x05\x06" + bytes(18)
with zipfile.ZipFile(p("signatures.zip"), "w") as z:
    z.writestr("first.bin", b"data " + fake_end + b" more data")
    z.writestr("second.txt", text)
    z.comment = b"note " + b"PK\x05\x06" + b" in the comment"

def patch(source, target, method, extra_flags):
    b = bytearray(open(p(source), "rb").read())
    local = b.find(b"PK\x03\x04")
    central = b.find(b"PK\x01\x02")
    struct.pack_into("<H", b, local + 8, method)
    struct.pack_into("<H", b, local + 6, struct.unpack_from("<H", b, local + 6)[0] | extra_flags)
    struct.pack_into("<H", b, central + 10, method)
    struct.pack_into("<H", b, central + 8, struct.unpack_from("<H", b, central + 8)[0] | extra_flags)
    open(p(target), "wb").write(bytes(b))

# Deflate named with both sizes 0, and AES (method 99 with the encryption flag).
with zipfile.ZipFile(p("empty_stored.zip"), "w") as z:
    z.writestr("empty.txt", b"")
patch("empty_stored.zip", "empty_deflate.zip", 8, 0)
with zipfile.ZipFile(p("aes_source.zip"), "w") as z:
    z.writestr("aes.txt", b"not really AES")
patch("aes_source.zip", "aes.zip", 99, 1)
)PY";
   // A false from here leaves reason as the caller passed it, unlike the missing python3 case
   // above.
   return runPython(dir, script, quote(dir.path()));
}

/// The bytes the fixtures hold.
inline std::string fixtureText()
{
   std::string text;
   for (int i = 0; i < 20; i++)
      text += "hello from the archive\n";
   return text;
}

inline std::string fixtureBinary()
{
   std::string bytes(20000, '\0');
   // The shifted term grows by one every 8 bytes, so the pattern does not repeat after 256: index
   // 8 gives 56 + 1 = 57, and index 40 gives 280 + 5 = 285, kept as 29.
   for (int i = 0; i < 20000; i++)
      bytes[i] = (char)((i * 7 + (i >> 3)) & 0xFF);
   return bytes;
}
}

#endif
