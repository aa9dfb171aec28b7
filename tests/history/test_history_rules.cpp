// The history's rules that need no store: which snapshots thinning removes, how a thinning plan
// and a STORE argument are read, and how a connection string's password is masked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/OpenStore.h"
#include "history/PostgresStore.h"
#include "history/Thinning.h"
#include "support/TempTree.h"

using namespace fscope;

namespace {

// Seconds in a day; ages in days become times before kNow.
constexpr int64_t kDay = 86400;
// 2026-12-14 12:00 UTC, a Monday.
constexpr int64_t kNow = 1797249600;

// Each case is one series thinned with the plan {14, 365}, the two day counts ParseThinPlan reads.
TEST(Thinning, KeepsRecentSnapshotsThenOnePerWeekThenOnePerMonth) {
    struct TCase {
        const char* what;
        std::vector<double> agesInDays;  // one series, oldest first
        std::vector<double> removed;     // the ages thinning removes
    };
    const TCase cases[] = {
        {"everything younger than 14 days stays", {13.9, 10, 5, 1, 0}, {}},
        // 21 to 14.6 days back: Monday 2026-11-23 to Sunday 2026-11-29, one week.
        {"one per week: the oldest of its week",
         {21, 20, 16, 15.4, 14.6, 13.5, 0},
         {20, 16, 15.4, 14.6}},
        {"weeks begin on Monday (14.4 days back)", {14.6, 14.4, 0}, {}},
        // 400 to 380 days back fall in November 2025, 370 and 366 in December 2025.
        {"one per month beyond a year: the oldest of its month",
         {400, 390, 380, 370, 366, 100, 0},
         {390, 380, 366}},
        {"the newest always stays, however old", {800, 799.5, 799}, {799.5}},
    };
    for (const TCase& c : cases) {
        std::vector<TSnapshotInfo> snapshots;
        // Ids run 1, 2, ... in the order of agesInDays, oldest first; host, root and version are
        // the same for all.
        for (size_t i = 0; i < c.agesInDays.size(); ++i)
            snapshots.push_back({int64_t(i + 1),
                                 "h",
                                 "/r/",
                                 "3.4",
                                 kNow - static_cast<int64_t>(c.agesInDays[i] * kDay),
                                 {}});
        std::vector<int64_t> expected;
        // The expected ids are those whose age is listed in removed, in series order; ages compare
        // exactly since both come from the same literals.
        for (size_t i = 0; i < c.agesInDays.size(); ++i)
            for (const double age : c.removed)
                if (age == c.agesInDays[i]) expected.push_back(int64_t(i + 1));
        EXPECT_EQ(SnapshotsToThin(snapshots, {14, 365}, kNow), expected) << c.what;
    }
}

TEST(Thinning, ThinsEachHostsSnapshotsOfEachRootOnTheirOwn) {
    std::vector<TSnapshotInfo> snapshots;
    int64_t id = 0;
    // Four series, two hosts by two roots, each of ages 20, 19 and 0 days; ids 1 to 12 follow this
    // nesting, so the 19-day snapshots are 2, 5, 8 and 11.
    for (const char* host : {"a", "b"})
        for (const char* root : {"/x/", "/y/"})
            for (const double age : {20.0, 19.0, 0.0})
                snapshots.push_back({++id, host, root, "3.4", kNow - int64_t(age * kDay), {}});
    // Of each series the one 19 days back goes: the second of its week.
    EXPECT_EQ(SnapshotsToThin(snapshots, {14, 365}, kNow), (std::vector<int64_t>{2, 5, 8, 11}));
}

TEST(Thinning, ReadsAPlanOfTwoDayCounts) {
    struct TCase {
        const char* text;
        bool valid;
        int64_t every, weekly;
    };
    // Valid: two non-negative whole numbers, one comma, the first not above the second; no spaces,
    // exponents or third field.
    const TCase cases[] = {
        {"14,365", true, 14, 365}, {"0,0", true, 0, 0},      {"7,7", true, 7, 7},
        {"365,14", false, 0, 0},   {"14", false, 0, 0},      {"14,", false, 0, 0},
        {",365", false, 0, 0},     {"-1,3", false, 0, 0},    {"14,365,1", false, 0, 0},
        {"1e3,5000", false, 0, 0}, {" 14,365", false, 0, 0},
    };
    for (const TCase& c : cases) {
        const auto plan = ParseThinPlan(c.text);
        ASSERT_EQ(plan.has_value(), c.valid) << c.text;
        if (plan) {
            EXPECT_EQ(plan->everyDays, c.every) << c.text;
            EXPECT_EQ(plan->weeklyDays, c.weekly) << c.text;
        }
    }
}

TEST(StoreName, TellsConnectionStringsFromFiles) {
    struct TCase {
        const char* store;
        bool connection;
    };
    // A '=' alone does not make a connection string: "./a=b.db" is a file, and "=x" has no key
    // before it.
    const TCase cases[] = {
        {"postgresql://db.example/history", true},
        {"postgres://u@db/history", true},
        {"service=fleet", true},
        {"host=db dbname=history", true},
        {"dbname = history", true},
        {"/var/lib/history.db", false},
        {"history.db", false},
        {"./a=b.db", false},
        {"~/h.db", false},
        {"=x", false},
    };
    for (const TCase& c : cases) EXPECT_EQ(IsConnectionString(c.store), c.connection) << c.store;
}

TEST(StoreName, MasksEveryPasswordOfAConnectionString) {
    struct TCase {
        const char* given;
        const char* masked;
    };
    // Every password is masked: key=value with or without spaces and quotes, the URI's user part
    // and its query; in the last case the word after the value is masked as well.
    const TCase cases[] = {
        {"host=db password=s3cret dbname=h", "host=db password=**** dbname=h"},
        {"password = 'a b\\' c' host=db", "password = **** host=db"},
        {"password= x password=y", "password= **** password=****"},
        {"service=fleet", "service=fleet"},
        {"postgresql://me:s3cret@db:5432/h", "postgresql://me:****@db:5432/h"},
        {"postgresql://me@db/h?password=s3cret&sslmode=require",
         "postgresql://me@db/h?password=****&sslmode=require"},
        {"postgres://db/h", "postgres://db/h"},
        {"host=db password=one two", "host=db password=**** ****"},
    };
    for (const TCase& c : cases) EXPECT_EQ(MaskConnectionString(c.given), c.masked) << c.given;
}

TEST(StoreName, AConnectionStringWithAPasswordIsRefusedBeforeConnectingAndMasked) {
    // No server is reached at a nonexistent socket folder; OpenPostgresStore must throw
    // EHistoryError without the password in its message, and returning fails the test.
    for (const char* given :
         {"host=/nonexistent dbname=h password=s3cret",
          "postgresql://me:s3cret@/h?host=/nonexistent", "host=/nonexistent password=one s3cret"}) {
        try {
            OpenPostgresStore(given);
            ADD_FAILURE() << given;
        } catch (const EHistoryError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.find("s3cret"), std::string::npos) << what;
        }
    }
}

TEST(StoreName, TheWindowsHistorySettingsAreCheckedWithoutOpeningTheStore) {
    test::TempTree folder;
    struct TCase {
        std::string store, keep;
        const char* problem;  // a part of the message; "" when the settings are accepted
    };
    // An empty store is accepted; a bare file name needs a full path, a folder is refused, and a
    // bad plan gives kThinPlanRule's text.
    const TCase cases[] = {
        {"", "14,365", ""},
        {"service=fleet", "7,30", ""},
        {"/var/lib/fscope/history.db", "0,0", ""},
        {"host=db password=s3cret", "14,365", "holds a password"},
        {"postgresql://me:s3cret@db/h", "14,365", "holds a password"},
        {"history.db", "14,365", "full path"},
        {folder.Root(), "14,365", "is a folder"},
        {"", "365,14", kThinPlanRule},
        {"", "", kThinPlanRule},
        {"", "14", kThinPlanRule},
    };
    for (const TCase& c : cases) {
        const std::string problem = HistorySettingsProblem(c.store, c.keep);
        // An empty `problem` marks settings expected to be accepted; any message must never repeat
        // the password.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.store << " " << c.keep;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_EQ(problem.find("s3cret"), std::string::npos) << problem;
        }
    }
}

}  // namespace
