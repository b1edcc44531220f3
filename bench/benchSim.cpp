#include "benchSim.h"

#include "benchTemp.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"

void ensureBenchSim()
{
   if (!Con::isActive())
      Con::init();
   if (!ResourceManager)
   {
      ResManager::create();
      // Benchmarks write only inside the run's scratch directory.
      ResourceManager->setWriteablePath(BenchTemp::runDir().c_str());
   }
   if (!Sim::getRootGroup())
      Sim::init();
}
