#include "platformLinux/linuxAudioPump.h"

#include "core/tVector.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxAudioOutput.h"

namespace plat
{
namespace
{
Vector<AudioStreamClient*> sgClients;
/// Clients removed while servicing leave a null slot, compacted afterwards.
U32 sgServicing = 0;
bool sgStarted = false;
bool sgShutDown = false;
U64 sgOriginMicros = 0;
/// Frames rendered since start().
U64 sgFrames = 0;
/// The clock reading (from start()) rendered up to.
U64 sgRenderedMicros = 0;

U64 nowMicros()
{
   Platform::ClockSource* clock = Platform::getClockSource();
   return clock ? clock->getMonotonicMicroseconds() : (U64)Platform::getRealMilliseconds() * 1000ull;
}
}

void AudioPump::start()
{
   sgStarted = true;
   sgShutDown = false;
   sgOriginMicros = nowMicros();
   sgFrames = 0;
   sgRenderedMicros = 0;
}

U64 AudioPump::getRenderedMicros()
{
   return sgRenderedMicros;
}

void AudioPump::addClient(AudioStreamClient* client)
{
   sgClients.push_back(client);
}

void AudioPump::removeClient(AudioStreamClient* client)
{
   for (U32 i = 0; i < sgClients.size(); i++)
      if (sgClients[i] == client)
      {
         if (sgServicing)
            sgClients[i] = nullptr;
         else
            sgClients.erase(i);
         return;
      }
}

void AudioPump::serviceAll()
{
   sgServicing++;
   // Clients added while servicing wait for the next round.
   U32 count = sgClients.size();
   for (U32 i = 0; i < count; i++)
      if (AudioStreamClient* client = sgClients[i])
         client->serviceStream();
   if (--sgServicing == 0)
      for (U32 i = 0; i < sgClients.size();)
      {
         if (sgClients[i])
            i++;
         else
            sgClients.erase(i);
      }
}

void AudioPump::run()
{
   if (!sgStarted)
      start();
   if (!AudioOutput::isLoopback())
   {
      serviceAll();
      return;
   }
   U64 elapsed = nowMicros() - sgOriginMicros;
   U64 target = framesAt(elapsed);
   while (sgFrames < target)
   {
      U64 left = target - sgFrames;
      U32 slice = left < SliceFrames ? (U32)left : (U32)SliceFrames;
      serviceAll();
      AudioOutput::renderFrames(slice);
      sgFrames += slice;
      // A stream serviced between slices sees the time of the frames so far
      // (the first clock reading that reaches them); the last, the clock's.
      sgRenderedMicros = sgFrames < target ? (sgFrames * 1000000ull + 44099ull) / 44100ull : elapsed;
   }
   sgRenderedMicros = elapsed;
   serviceAll();
}

void AudioPump::shutdown()
{
   if (sgShutDown)
      return;
   if (sgStarted)
      run();
   sgShutDown = true;
   sgStarted = false;
   for (U32 i = 0; i < sgClients.size(); i++)
      if (sgClients[i])
         sgClients[i]->releaseAudio();
   AudioOutput::shutdown();
}
}
