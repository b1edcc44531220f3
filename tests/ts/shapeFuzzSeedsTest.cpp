// Writes the seed corpora of the shape fuzz targets (fuzz/corpus/dtsRead,
// dtsOldRead, sequenceImport and iflList) when KORVANE_WRITE_FUZZ_SEEDS
// names the corpus directory; skipped otherwise. Every shape seed is first checked to load.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ts/oldShapeWriter.h"
#include "ts/sequenceWriter.h"
#include "ts/shapeTestSupport.h"

// Each group builds its files from the writers and stores them in the directory of its fuzz
// target. A shape is asserted to load before it is stored, so the first one that fails ends the
// test and none of the later seeds are written.
TEST(ShapeFuzzSeeds, WriteCorpora)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";
   // Creates the target's directory if needed and replaces a file of the same name. Binary mode
   // keeps line endings and zero bytes exactly as given.
   auto write = [&](const std::string& target, const std::string& name, const std::string& bytes) {
      const std::filesystem::path dir = std::filesystem::path(root) / target;
      std::filesystem::create_directories(dir);
      std::ofstream((dir / name).string(), std::ios::binary) << bytes;
   };
   for (S32 version = 19; version <= 24; version++)
   {
      for (const auto& [name, shape] :
           {std::make_pair(std::string("minimal"), ShapeWriter::minimal(version)),
            std::make_pair(std::string("assorted"), ShapeWriter::assorted(version))})
      {
         const std::string bytes = ShapeWriter::write(shape);
         ASSERT_NE(nullptr, ShapeTests::readShape(bytes)) << name << version;
         write("dtsRead", name + "-v" + std::to_string(version) + ".dts", bytes);
      }
   }
   // The versions lie on both sides of the layout changes: 17 and 16 for keyframes, 16 and 15 for
   // the mesh slot list, 13 for the decal defaults. Version 5 also drops the optional sequence
   // fields.
   for (S32 version : {5, 13, 15, 16, 17, 18})
   {
      const std::string bytes = OldShapeWriter::write(OldShapeWriter::asOld(OldShapeWriter::twin(version), version));
      ASSERT_NE(nullptr, ShapeTests::readShape(bytes)) << version;
      write("dtsOldRead", "twin-v" + std::to_string(version) + ".dts", bytes);
   }
   // Sequence import: a length-prefixed base shape, then a sequence file.
   ShapeWriter::Shape base = ShapeWriter::minimal(24);
   // Gives the base shape the node "arm" that the sequence files name next to "root". The
   // sub-shape's node count has to grow along with the node list.
   base.names.push_back("arm");
   base.nodes.push_back({(S32)base.names.size() - 1, 0, -1, -1, -1});
   base.subShapes[0].numNodes = 2;
   const std::string baseBytes = ShapeWriter::write(base);
   for (S32 version : {24, 22, 21, 17})
   {
      std::string seed((const char*)"\0\0\0\0", 4);
      const U32 length = (U32)baseBytes.size();
      // The length is copied as four raw bytes; the explicit 4 is needed because some of them can
      // be zero.
      seed.replace(0, 4, (const char*)&length, 4);
      seed += baseBytes + SequenceWriter::write(SequenceWriter::walk(version));
      write("sequenceImport", "walk-v" + std::to_string(version) + ".bin", seed);
   }
   {
      std::string seed((const char*)"\0\0\0\0", 4);
      const U32 length = (U32)baseBytes.size();
      seed.replace(0, 4, (const char*)&length, 4);
      seed += baseBytes + SequenceWriter::write(SequenceWriter::sweep());
      write("sequenceImport", "sweep-v16.bin", seed);
   }
   // The second line starts with a tab and spaces, has no number and ends without a newline.
   write("iflList", "two-frames.ifl", "frame1.png 2\n\t  frame2");
   write("iflList", "crlf.ifl", "a.png 1\r\nb.png\r\n\r\nc 40\r\n");
   write("iflList", "empty.ifl", "");
}
