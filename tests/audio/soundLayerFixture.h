#ifndef _KORVANE_TESTS_SOUNDLAYERFIXTURE_H_
#define _KORVANE_TESTS_SOUNDLAYERFIXTURE_H_

// Any test fixture with the sound layer opened on the null output for each
// test, and a count of the sources playing.

#include "audio/audio.h"

template <class Base>
class WithSoundLayer : public Base
{
protected:
   bool opened = false;

   void SetUp() override
   {
      Base::SetUp();
      opened = Audio::OpenALInit();
   }
   void TearDown() override
   {
      if (opened)
         Audio::OpenALShutdown();
      Base::TearDown();
   }

   static U32 playing()
   {
      U32 n = 0;
      for (U32 i = 0; i < Audio::Inspect::getNumSources(); i++)
         if (Audio::Inspect::getSlotHandle(i) && alxIsPlaying(Audio::Inspect::getSlotHandle(i)))
            n++;
      return n;
   }
};

#endif
