cmake_minimum_required(VERSION 3.24)

# A fuzz target without a seed folder stops the configure, in the sanitizer
# build (its seeds are replayed as tests) and in the libFuzzer build (its
# short run starts from them) alike, with an error naming the target. The
# project is configured from a copy of the source tree whose fuzz folder holds
# one target more, "seedless", and no seeds for it: the copy's folders are
# links to the tree's own, so only CMake's configure step runs.
#
#   cmake -DSOURCE=source-tree -DWORK=scratch -DGENERATOR=Ninja -P fuzzSeedFolders.cmake

file(REMOVE_RECURSE "${WORK}")
set(copy "${WORK}/source")
file(MAKE_DIRECTORY "${copy}/fuzz")
file(COPY "${SOURCE}/CMakeLists.txt" DESTINATION "${copy}")
foreach(entry cmake source tests scripts example first-game)
  file(CREATE_LINK "${SOURCE}/${entry}" "${copy}/${entry}" SYMBOLIC)
endforeach()
file(GLOB fuzzEntries RELATIVE "${SOURCE}/fuzz" "${SOURCE}/fuzz/*")
foreach(entry ${fuzzEntries})
  file(CREATE_LINK "${SOURCE}/fuzz/${entry}" "${copy}/fuzz/${entry}" SYMBOLIC)
endforeach()
file(WRITE "${copy}/fuzz/seedless.cpp"
     "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")

set(error "Fuzz target seedless has no seed folder: add fuzz/corpus/seedless")
foreach(build sanitize fuzz)
  if(build STREQUAL "sanitize")
    set(options -DKORVANE_SANITIZE=ON -DKORVANE_FUZZ=OFF)
  else()
    set(options -DKORVANE_SANITIZE=OFF -DKORVANE_FUZZ=ON)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${copy}" -B "${WORK}/${build}" -G "${GENERATOR}"
                          -DCMAKE_BUILD_TYPE=Debug -DKORVANE_BENCH=OFF ${options}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  # The target's error, and no other: the copy itself configures.
  string(REGEX MATCHALL "CMake Error" errors "${err}")
  list(LENGTH errors errorCount)
  string(REGEX REPLACE "\n +" " " joined "${err}")
  string(FIND "${joined}" "${error}" at)
  if(status EQUAL 0 OR at EQUAL -1 OR NOT errorCount EQUAL 1)
    message(FATAL_ERROR "the ${build} configure (${options}) did not stop at the seedless target alone "
                        "(status ${status})\n--- standard error\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
message("[  PASSED  ] a fuzz target without seeds stops both configures")
