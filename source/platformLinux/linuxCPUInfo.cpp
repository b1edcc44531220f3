#include "platform/platformProcess.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "platformLinux/platformState.h"

namespace Platform
{
SystemInfoStruct SystemInfo = {};
}

namespace Processor
{
void init()
{
   // The figures of the device the engine was made for; scripts and logs
   // read them, so they stay fixed on every platform.
   Con::printf("System & Processor Information:");
   Con::printf("   iPhone version: %0.0f", (F64)platState.osMajorVersion);
   Con::printf("   CarbonLib version: %0.0f", (F64)platState.osMajorVersion);
   Con::printf("   Physical RAM: %dMB", 128);
   Con::printf("   Logical RAM: %dMB", 128);

   Platform::SystemInfo.processorName = StringTable->insert("ARM 1176");
   Platform::SystemInfo.processorMhz = 412;
   Platform::SystemInfo.processorProperties = Platform::CPU_PROP_FPU;
   Con::printf("   %s, %d Mhz", Platform::SystemInfo.processorName, (S32)Platform::SystemInfo.processorMhz);
   if (Platform::SystemInfo.processorProperties & Platform::CPU_PROP_FPU)
      Con::printf("   FPU detected");
   if (Platform::SystemInfo.processorProperties & Platform::CPU_PROP_ALTIVEC)
      Con::printf("   AltiVec detected");
   Con::printf(" ");
}
}
