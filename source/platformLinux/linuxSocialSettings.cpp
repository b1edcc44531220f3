// The social bridge's deployment settings: "social.cfg" in the user data
// directory, "key = value" lines and "#" comment lines. The API key and the
// session-proxy URL are secrets: warnings name lines and settings, never
// what a line holds.

#include "platform/platformSocial.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "platform/platformFileIO.h"

const char* const PlatformSocial::SettingsFileName = "social.cfg";
const char* const PlatformSocial::OutboxFileName = "socialOutbox.jsonl";

namespace
{
/// Larger settings files are refused whole.
const U32 MaxSettingsFileSize = 1 << 20;

bool isBlank(char c)
{
   // The carriage return counts as blank so that lines ending in CR LF lose it; parseSettings has
   // already split at the newline.
   return c == ' ' || c == '\t' || c == '\r';
}

std::string trimmed(const char* start, const char* end)
{
   // For an all-blank range start runs up to end, the second loop has nothing to do and the result
   // is empty.
   while (start < end && isBlank(*start))
      start++;
   while (end > start && isBlank(end[-1]))
      end--;
   return std::string(start, end);
}

bool isApiKey(const std::string& key)
{
   if (key.size() != 32)
      return false;
   for (char c : key)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
         return false;
   return true;
}

/// A decimal unsigned 64-bit number, digits only.
bool parseUserId(const std::string& text, U64& out)
{
   // Without this test an empty value would pass the loop and be taken for user 0.
   if (text.empty())
      return false;
   U64 value = 0;
   for (char c : text)
   {
      if (c < '0' || c > '9')
         return false;
      const U64 digit = (U64)(c - '0');
      // Tested before multiplying, which would wrap around. With value at 1844674407370955161,
      // digit 5 passes and gives 18446744073709551615, the largest U64; for digit 6 the limit
      // drops to 1844674407370955160 and the text is refused.
      if (value > (~(U64)0 - digit) / 10)
         return false;
      value = value * 10 + digit;
   }
   // Written only once the whole text has parsed, so a bad value leaves the earlier id in place.
   out = value;
   return true;
}

// Stores one key's value. When a key is repeated the last line wins, except that a user line that
// does not parse changes nothing.
void applySetting(SocialSettings& settings, const std::string& key, const std::string& value, U32 line,
                  bool& sawApiKey)
{
   struct TextSetting
   {
      const char* name;
      // Pointing at the profile's member lets one loop store all the plain texts; another such
      // setting needs only a row here.
      std::string SocialProfile::*member;
   };
   static const TextSetting texts[] = {{"name", &SocialProfile::name},
                                       {"picSmall", &SocialProfile::picSmall},
                                       {"picBig", &SocialProfile::picBig},
                                       {"picSquare", &SocialProfile::picSquare},
                                       {"pic", &SocialProfile::pic}};
   if (!dStricmp(key.c_str(), "apiKey"))
   {
      settings.apiKey = value;
      // Set even for an empty value, so that parseSettings warns about the key's form and not
      // about a missing line.
      sawApiKey = true;
      return;
   }
   if (!dStricmp(key.c_str(), "sessionProxy"))
   {
      settings.sessionProxy = value;
      // Tells an empty proxy setting from no setting at all.
      settings.hasSessionProxy = true;
      return;
   }
   if (!dStricmp(key.c_str(), "user"))
   {
      if (!parseUserId(value, settings.profile.user))
         Con::warnf("%s line %u: user is not a decimal number from 0 to 18446744073709551615; the user id "
                    "stays %llu",
                    PlatformSocial::SettingsFileName, line, (unsigned long long)settings.profile.user);
      return;
   }
   for (const TextSetting& text : texts)
      if (!dStricmp(key.c_str(), text.name))
      {
         settings.profile.*text.member = value;
         return;
      }
   Con::warnf("%s line %u: unknown setting (line ignored)", PlatformSocial::SettingsFileName, line);
}
}

SocialSettings PlatformSocial::parseSettings(const char* bytes, U32 size)
{
   SocialSettings settings;
   bool sawApiKey = false;
   const char* end = bytes + size;
   U32 line = 0;
   for (const char* start = bytes; start < end;)
   {
      // Blank and comment lines count too, so the numbers in warnings match those in an editor.
      line++;
      const char* stop = static_cast<const char*>(std::memchr(start, '\n', end - start));
      // A last line without a newline runs to the end of the data: in "a=1\nb=2" the second line
      // stops at end, next becomes end and the loop finishes.
      if (!stop)
         stop = end;
      const char* next = stop < end ? stop + 1 : end;
      const std::string text = trimmed(start, stop);
      start = next;
      if (text.empty() || text[0] == '#')
         continue;
      // applySetting compares keys as C strings, which stop at a zero byte: "user", a zero and
      // more text would pass for "user".
      if (text.find('\0') != std::string::npos)
      {
         Con::warnf("%s line %u: holds a zero byte (line ignored)", SettingsFileName, line);
         continue;
      }
      // The first '=' divides the line, so a value may hold more of them: "sessionProxy = x?a=b"
      // gives "x?a=b".
      const size_t equals = text.find('=');
      if (equals == std::string::npos)
      {
         Con::warnf("%s line %u: no '=' (line ignored)", SettingsFileName, line);
         continue;
      }
      const std::string key = trimmed(text.data(), text.data() + equals);
      const std::string value = trimmed(text.data() + equals + 1, text.data() + text.size());
      applySetting(settings, key, value, line, sawApiKey);
   }
   // These checks only warn; the settings are returned with the key as it was read.
   if (!sawApiKey)
      Con::warnf("%s: apiKey is missing; it should be 32 lower-case hexadecimal digits", SettingsFileName);
   else if (!isApiKey(settings.apiKey))
      Con::warnf("%s: apiKey is not 32 lower-case hexadecimal digits", SettingsFileName);
   return settings;
}

SocialSettings PlatformSocial::loadSettings()
{
   const std::string path = std::string(Platform::getUserDataDirectory()) + "/" + SettingsFileName;
   std::string bytes;
   // A file that cannot be opened leaves bytes empty, so the caller gets default settings and the
   // warning about the missing key.
   if (FILE* file = std::fopen(path.c_str(), "rb"))
   {
      char buffer[4096];
      size_t got;
      // Reading stops once the limit is passed, so a huge file costs at most one buffer beyond it.
      // A file of exactly 1048576 bytes is still accepted.
      while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && bytes.size() <= MaxSettingsFileSize)
         bytes.append(buffer, got);
      std::fclose(file);
      if (bytes.size() > MaxSettingsFileSize)
      {
         Con::warnf("%s is larger than %u bytes; it is ignored", SettingsFileName, MaxSettingsFileSize);
         bytes.clear();
      }
   }
   return parseSettings(bytes.data(), (U32)bytes.size());
}
