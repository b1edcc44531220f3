// libFuzzer target for binding and device texts: a binding text either
// fails or gives a key, button or axis with normalised modifiers, and the
// text printed back for it parses to the same binding.

#include <cstdlib>
#include <string>

#include "fuzzSupport.h"
#include "sim/actionMap.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool initialised = false;
   if (!initialised)
   {
      fuzzSupport::init();
      initialised = true;
   }
   std::string text(reinterpret_cast<const char*>(data), size);
   text = text.c_str();

   U32 deviceType = 0, deviceInstance = 0;
   if (ActionMap::getDeviceTypeAndInstance(text.c_str(), deviceType, deviceInstance))
   {
      FUZZ_CHECK(deviceType >= 1 && deviceType <= 3);
      char name[16];
      FUZZ_CHECK(ActionMap::getDeviceName(deviceType, deviceInstance, name, sizeof(name)));
   }

   EventDescriptor descriptor = {};
   if (!ActionMap::createEventDescriptor(text.c_str(), &descriptor))
      return 0;
   FUZZ_CHECK(text.size() <= ActionMap::MaxBindingText);
   FUZZ_CHECK(descriptor.eventType == EventDescriptor::KeyEvent || descriptor.eventType == EventDescriptor::ButtonEvent ||
              descriptor.eventType == EventDescriptor::AxisEvent);
   FUZZ_CHECK(ActionMap::normalizeModifiers(descriptor.flags) == descriptor.flags);

   char key[32];
   FUZZ_CHECK(ActionMap::getKeyString(descriptor.eventCode, key, sizeof(key)));
   std::string printed = std::string(ActionMap::getModifierString(descriptor.flags)) + key;
   EventDescriptor again = {};
   FUZZ_CHECK(ActionMap::createEventDescriptor(printed.c_str(), &again));
   FUZZ_CHECK(again.flags == descriptor.flags && again.eventType == descriptor.eventType &&
              again.eventCode == descriptor.eventCode);
   return 0;
}
