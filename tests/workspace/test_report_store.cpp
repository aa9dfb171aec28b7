// The report store: removal announced before the report goes, and refused while a job uses it.

#include <gtest/gtest.h>

#include "workspace/ReportStore.h"

namespace fscope {
namespace {

// Default scan settings are enough, since the test only checks which reports the store holds and
// never scans.
std::unique_ptr<TFolioscope> NewReport() { return std::make_unique<TFolioscope>(TScanSettings{}); }

TEST(ReportStore, RemovalIsAnnouncedAndRefusedWhileInUse) {
    TReportStore store;
    TFolioscope* first = store.Add(NewReport());
    TFolioscope* second = store.Add(NewReport());
    // The report added last becomes the current one.
    EXPECT_EQ(store.CurReport(), second);
    store.SetCurReport(first);
    EXPECT_EQ(store.CurReport(), first);

    std::vector<TFolioscope*> announced;
    QObject::connect(&store, &TReportStore::reportRemoving,
                     [&](TFolioscope* report) { announced.push_back(report); });
    // While first is in Saving use, Editable withholds it but still hands back the unused second,
    // and Remove refuses without announcing anything.
    store.SetUse(first, TReportUse::Saving);
    EXPECT_TRUE(store.InUse(first));
    EXPECT_EQ(store.Editable(first), nullptr);
    EXPECT_EQ(store.Editable(second), second);
    EXPECT_FALSE(store.Remove(first));  // a job reads it
    EXPECT_TRUE(announced.empty());
    store.SetUse(first, TReportUse::None);
    // Once the use is back to None, removal succeeds and reportRemoving fires once with the
    // report; the current report becomes null rather than passing to second.
    EXPECT_TRUE(store.Remove(first));
    EXPECT_EQ(announced, std::vector<TFolioscope*>{first});
    EXPECT_EQ(store.CurReport(), nullptr);
    EXPECT_EQ(store.ReportList().size(), 1u);
    EXPECT_FALSE(store.Remove(first));  // gone already
    EXPECT_EQ(store.Editable(first), nullptr);
    // Take hands back ownership of the same object and leaves the store empty.
    std::unique_ptr<TFolioscope> taken = store.Take(second);
    EXPECT_EQ(taken.get(), second);
    EXPECT_TRUE(store.Empty());
}

}  // namespace
}  // namespace fscope
