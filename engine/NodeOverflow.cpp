/*
 * Keeps every overflow value in one program-wide map keyed by field address and guarded by one
 * mutex. Put stores or replaces a value, Get reads it, and Forget drops a whole address range.
 */
#include "engine/NodeOverflow.h"

#include <functional>
#include <map>
#include <mutex>

namespace fscope::NodeOverflow {

namespace {
struct Table {
    std::mutex mutex;
    std::map<const void*, double, std::less<>> values;
};

Table& TheTable() {
    static auto* table = new Table;  // lives as long as the program: nodes may outlive statics
    return *table;
}
}  // namespace

void Put(const void* field, double value) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    t.values[field] = value;
}

double Get(const void* field) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    const auto it = t.values.find(field);
    // A field that was never Put reads as 0.0, the same as a stored zero.
    return it == t.values.end() ? 0.0 : it->second;
}

void Forget(const void* begin, const void* end) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    if (t.values.empty()) return;
    // The map is ordered by address, so the entries in [begin, end) form one run between the two
    // lower bounds. A range with begin equal to end erases nothing.
    t.values.erase(t.values.lower_bound(begin), t.values.lower_bound(end));
}

}  // namespace fscope::NodeOverflow
