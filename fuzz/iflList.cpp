// Fuzz target: an animated texture list (".ifl") given to the frames reader
// of a small writer-built shape. Any byte string must append frames or
// nothing, without a crash, a hang, a leak or a sanitizer report.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/memStream.h"
#include "core/resManager.h"
#include "fuzzSupport.h"
#include "platform/platformFileIO.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

#include "../tests/ts/shapeWriter.cpp"

namespace
{
std::string gShapeBytes;
std::string gRoot;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
   fuzzSupport::init();
   char pattern[] = "/tmp/korvane-ifl-XXXXXX";
   const char* dir = mkdtemp(pattern);
   if (!dir)
      return 0;
   gRoot = dir;
   std::atexit([] {
      std::remove((gRoot + "/anim.ifl").c_str());
      rmdir(gRoot.c_str());
   });
   fuzzSupport::enterDirectory(dir, argc, argv);
   ResManager::create();
   gShapeBytes = ShapeWriter::write(ShapeWriter::assorted(24));
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (gRoot.empty())
      return 0;
   const std::string file = gRoot + "/anim.ifl";
   FILE* out = fopen(file.c_str(), "wb");
   if (!out)
      return 0;
   fwrite(data, 1, size, out);
   fclose(out);
   ResourceObject* entry = ResourceManager->createResource(gRoot.c_str(), "anim.ifl");
   if (entry)
   {
      entry->mFlags = ResourceObject::LooseFile;
      entry->setDiskSpelling(gRoot.c_str(), "anim.ifl");
      entry->mFileSize = entry->mCompressedFileSize = (S32)size;
   }

   std::string bytes = gShapeBytes;
   MemStream stream((U32)bytes.size(), &bytes[0], true, false);
   TSShape* shape = (TSShape*)constructTSShape(stream);
   if (shape)
   {
      shape->readIflMaterials(gRoot.c_str());
      delete shape;
   }
   return 0;
}
