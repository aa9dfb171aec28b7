// The size units and comparison operators that the size criteria of the File Viewer filter and
// the custom scan share.
#include <gtest/gtest.h>

#include <optional>

#include "engine/CompareOperators.h"
#include "engine/SizeUnits.h"

namespace fscope {
namespace {

TEST(BytesPerSizeUnit, Table) {
    const struct {
        const char* unit;
        std::optional<double> bytes;
    } cases[] = {
        {"KB", 1024.0},        {"MB", 1048576.0},    {"GB", 1073741824.0}, {"B", std::nullopt},
        {"GEN", std::nullopt}, {"kb", std::nullopt}, {"", std::nullopt},   {"TB", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BytesPerSizeUnit(c.unit), c.bytes) << c.unit;
}

TEST(CompareOperators, EachOperatorOnEachSideOfTheLimit) {
    // Whether 1, 2 and 3 stand to the limit 2 as the operator says.
    const struct {
        const char* text;
        bool below, equal, above;
    } cases[] = {
        {"=", false, true, false}, {">", false, false, true}, {"<", true, false, false},
        {">=", false, true, true}, {"<=", true, true, false},
    };
    for (const auto& c : cases) {
        const std::optional<TCompareOp> op = CompareOpOf(c.text);
        ASSERT_TRUE(op) << c.text;
        EXPECT_EQ(Holds(*op, 1, 2), c.below) << c.text;
        EXPECT_EQ(Holds(*op, 2, 2), c.equal) << c.text;
        EXPECT_EQ(Holds(*op, 3, 2), c.above) << c.text;
    }
    for (const char* unknown : {"", "==", "=>", "!=", " >"})
        EXPECT_FALSE(CompareOpOf(unknown)) << unknown;
}

}  // namespace
}  // namespace fscope
