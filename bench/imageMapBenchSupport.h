#ifndef _KORVANE_BENCH_IMAGEMAPBENCHSUPPORT_H_
#define _KORVANE_BENCH_IMAGEMAPBENCHSUPPORT_H_

// What the image-map and sprite benchmarks share: a temporary resource root
// with the image loaders and the texture manager on the headless view, and
// image files written into it.

#include <cstdlib>
#include <string>

#include "benchGLView.h"
#include "benchSim.h"
#include "benchTemp.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/platformFileIO.h"

namespace ImageMapBench
{
/// The root, made the first time; empty when there is no GL view.
inline const std::string& root()
{
   static std::string root;
   static bool tried = false;
   if (tried)
      return root;
   tried = true;
   if (!BenchGL::headlessView())
      return root;
   ensureBenchSim();
   root = BenchTemp::makeDir("imagemap");
   ResourceManager->registerExtension(".png", constructBitmapPNG);
   ResourceManager->registerExtension(".dbm", constructBitmapDBM);
   if (!TextureManager::smTextureManagerActive)
      TextureManager::create();
   return root;
}

/// Files a file written under root/img with the resource manager.
inline void fileResource(const std::string& root, const char* name)
{
   ResourceObject* entry = ResourceManager->createResource((root + "/img").c_str(), name);
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling((root + "/img").c_str(), name);
}

/// Writes the bitmap as root/img/name (a PNG) and files it; its path, or ""
/// when it cannot be written.
inline std::string writeImage(const GBitmap& image, const char* name)
{
   const std::string& base = root();
   if (base.empty())
      return "";
   const std::string file = base + "/img/" + name;
   Platform::createPath(file.c_str());
   {
      FileStream stream;
      if (!stream.open(file.c_str(), FileStream::Write) || !image.writePNG(stream))
         return "";
   }
   fileResource(base, name);
   return file;
}
}

#endif
