#ifndef _KORVANE_TESTS_TS_SHAPETESTSUPPORT_H_
#define _KORVANE_TESTS_TS_SHAPETESTSUPPORT_H_

// Reading writer-built shape files from memory in the shape tests.

#include <memory>
#include <string>

#include "core/memStream.h"
#include "ts/shapeWriter.h"
#include "ts/tsShape.h"

namespace ShapeTests
{
/// The shape read from the bytes (null when the read fails).
inline std::unique_ptr<TSShape> readShape(const std::string& bytes)
{
   std::string copy = bytes;
   MemStream stream((U32)copy.size(), copy.empty() ? nullptr : &copy[0], true, false);
   return std::unique_ptr<TSShape>((TSShape*)constructTSShape(stream));
}

inline std::unique_ptr<TSShape> readShape(const ShapeWriter::Shape& shape)
{
   return readShape(ShapeWriter::write(shape));
}

/// Restores the reader's switches after a test changes them.
struct ReaderSwitches
{
   S32 skip = TSShape::smNumSkipLoadDetails;
   bool initOnRead = TSShape::smInitOnRead;
   ~ReaderSwitches()
   {
      TSShape::smNumSkipLoadDetails = skip;
      TSShape::smInitOnRead = initOnRead;
   }
};
}

#endif
