#ifndef _KORVANE_TESTS_K2DPHYSICSROWNAMES_H_
#define _KORVANE_TESTS_K2DPHYSICSROWNAMES_H_

// The physics tables' rows name their test cases by their own name().

#include <gtest/gtest.h>

#include <string>

namespace k2dTables
{
template <class Row>
std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
   return info.param.name();
}
} // namespace k2dTables

#endif
