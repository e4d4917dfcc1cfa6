#pragma once
// Names for the cases of a parameterised test. gtest takes letters, digits and
// '_' only, each name once in a suite; a case named by what it tests reads well
// in the listing and in ctest -R.
//
//     INSTANTIATE_TEST_SUITE_P(Cases, MyTest, ::testing::ValuesIn(kCases), testing_support::CaseName{});

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testing_support {

// "a 'quoted' name, twice" → "a_quoted_name_twice": every run of other bytes
// (UTF-8 letters among them) becomes one '_', none at either end; a text
// with nothing left gives "unnamed".
std::string TestName(std::string_view text);

// A name generator for cases that have a `name` field.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return TestName(info.param.name);
    }
};

}  // namespace testing_support
