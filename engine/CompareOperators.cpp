/*
 * Turns the five size-criteria operator symbols into TCompareOp and tests a value against a limit
 * with one; text that is not exactly a symbol, such as " >" or "==", gives nullopt.
 */
#include "engine/CompareOperators.h"

namespace fscope {

std::optional<TCompareOp> CompareOpOf(std::string_view text) {
    if (text == "=") return TCompareOp::Equal;
    if (text == ">") return TCompareOp::Greater;
    if (text == "<") return TCompareOp::Less;
    if (text == ">=") return TCompareOp::GreaterOrEqual;
    if (text == "<=") return TCompareOp::LessOrEqual;
    return std::nullopt;
}

bool Holds(TCompareOp op, double value, double limit) {
    switch (op) {
        case TCompareOp::Equal:
            return value == limit;
        case TCompareOp::Greater:
            return value > limit;
        case TCompareOp::Less:
            return value < limit;
        case TCompareOp::GreaterOrEqual:
            return value >= limit;
        case TCompareOp::LessOrEqual:
            return value <= limit;
    }
    // Reached only for a value outside the five named operators, which then never holds.
    return false;
}

}  // namespace fscope
