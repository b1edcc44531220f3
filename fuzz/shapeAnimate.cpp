// Fuzz target: a ".dts" shape read and animated by a shape instance (no
// materials, no GL): threads added, sequences set, transitions started and
// advanced forwards and backwards, every detail level animated. The last
// eight bytes steer positions, time scales and durations. Any shape the
// reader accepts must animate without a crash, a hang, a leak or a
// sanitizer report.

#include <cstring>

#include "core/memStream.h"
#include "fuzzSupport.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   U8 steer[8] = {0, 0, 0, 0, 0, 0, 0, 0};
   if (size > sizeof(steer))
   {
      std::memcpy(steer, data + size - sizeof(steer), sizeof(steer));
      size -= sizeof(steer);
   }
   MemStream stream((U32)size, const_cast<uint8_t*>(data), true, false);
   TSShape* shape = (TSShape*)constructTSShape(stream);
   if (!shape)
      return 0;
   {
      TSShapeInstance instance(shape, false);
      TSThread* a = instance.addThread();
      TSThread* b = instance.addThread();
      const S32 count = (S32)shape->sequences.size();
      if (a && b)
      {
         const F32 pos = steer[0] / 200.0f;
         const F32 scale = (S32(steer[1]) - 128) / 32.0f;
         const F32 duration = steer[2] / 100.0f;
         for (S32 i = 0; i < count; i++)
         {
            instance.setSequence(a, i, pos);
            instance.setSequence(b, (i + steer[3]) % count, 1.0f - pos);
            instance.setTimeScale(a, scale);
            instance.advanceTime(steer[4] / 60.0f, a);
            instance.transitionToSequence(b, (i + 1) % count, pos, duration, steer[5] & 1);
            instance.advanceTime(steer[6] / 60.0f, b);
            instance.setTimeScale(b, -scale);
            instance.advanceTime(steer[7] / 60.0f, b);
            for (S32 dl = -1; dl <= instance.getNumDetails(); dl++)
               instance.animate(dl);
         }
         instance.destroyThread(a);
      }
      instance.animateSubtrees(true);
      (void)instance.getTriggerState(1, true);
   }
   delete shape;
   return 0;
}
