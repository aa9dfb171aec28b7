#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <vector>

#include "engine/TextHelpers.h"
#include "platform/DateTimeText.h"
#include "platform/FileTime.h"

using namespace fscope;

TEST(SplitText, Pieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitText("", ";"), V{});
    EXPECT_EQ(SplitText("/home/;", ";"), V{"/home/"});
    EXPECT_EQ(SplitText("a|b", "|"), (V{"a", "b"}));
    EXPECT_EQ(SplitText("*.tmp|*.bak|", "|"), (V{"*.tmp", "*.bak"}));
    EXPECT_EQ(SplitText("a||b", "|"), (V{"a", "", "b"}));
    EXPECT_EQ(SplitText("*.doc  *.docx", " "), (V{"*.doc", "*.docx"}));
    EXPECT_EQ(SplitText("x |  y", "|"), (V{"x ", "y"}));  // blanks before a separator stay
}

TEST(NameMatchesMask, Table) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"README", "*.*", false},
        {"Report.TXT", "*.txt", true},
        {"a1.log", "?1.*", true},
        {"b.txt", "[a-c]*.txt", true},
        {"b.txt", "[!a-c]*.txt", false},
        {"d.txt", "[!a-c]*.txt", true},
        {"", "*", true},
        {"abc", "a*b*c", true},
        {"abXbc", "a*bc", true},
        {"ab", "a?b", false},
        {"x.tar.gz", "*.gz", true},
        {"\xff\xfe.bin", "*.BIN", true},
        // Characters, not bytes: "?" is one "é", a set holding "é" holds only "é".
        {"\xC3\xA9.txt", "?.txt", true},
        {"\xC3\xA9.txt", "??.txt", false},
        {"\xC3\xA9.txt", "[\xC3\xA9]*", true},
        {"\xC3\xA0.txt", "[\xC3\xA9]*", false},  // "à" shares the lead byte
        {"\xC3\xBF.txt", "[\xC3\xA9]*", false},
        {"\xC3\xA0.txt", "[!\xC3\xA9]*", true},
        {"\xC3\xA8", "[\xC3\xA0-\xC3\xAB]", true},  // "è" in "à".."ë"
        {"x\xE2\x82\xAC", "x?", true},              // a 3-byte character
        {"\xF0\x9F\x93\x81", "?", true},            // a 4-byte character
        // Letter case beyond ASCII.
        {"caf\xC3\xA9.txt", "CAF\xC3\x89.TXT", true},
        {"CAF\xC3\x89.TXT", "caf\xC3\xA9.txt", true},
        {"\xC3\x89t\xC3\xA9", "[\xC3\xA9]*", true},
        {"\xCE\xA3\xCE\xB1", "\xCF\x83?", true},  // Greek capital and small sigma
        {"stra\xC3\x9F"
         "e",
         "STRA?E", true},
        // Not valid UTF-8: byte by byte, and a stray byte is no letter.
        {"\xE9t\xE9", "?t?", true},
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9", false},
        {"\xE9", "[\xC3\xA9]", false},
        // A range followed by "-" goes on from its end; a final "-" is a "-".
        {"d.txt", "[a-c-e]*", true},
        {"f.txt", "[a-c-e]*", false},
        {"-x", "[a-]x", true},
        {"B", "[a-c]", true},
        {"b", "[A-C]", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameMatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(NameMatchesMask, MalformedMasksRaiseTheMaskError) {
    EXPECT_THROW(NameMatchesMask("a", "[abc"), EMaskError);
    EXPECT_THROW(NameMatchesMask("a", "[-a]"), EMaskError);
    EXPECT_THROW(NameMatchesMask("a", "[-]"), EMaskError);
    EXPECT_NO_THROW(NameMatchesMask("a", "[a-c-e]*"));
    EXPECT_THROW(NameMatchesMask("a", std::string(31, '*')), EMaskError);
    EXPECT_NO_THROW(NameMatchesMask("a", std::string(30, '*')));
    try {
        NameMatchesMask("a", "x[ab");
        FAIL();
    } catch (const EMaskError& e) {
        EXPECT_STREQ(e.what(), "'x[ab' is an invalid mask at (4)");
    }
    // A list keeps the error for the first file tested; the lenient form never matches it.
    TMaskList list({"*.ok", "[bad"});
    EXPECT_TRUE(list.Matches("a.ok"));
    EXPECT_THROW(list.Matches("a.txt"), EMaskError);
    EXPECT_FALSE(list.MatchesLenient("a.txt"));
}

TEST(FileTimeToDateTime, ConvertsAndRejectsOutOfRange) {
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_DOUBLE_EQ(FileTimeToDateTime(0, 0), kUnixEpochDays);
    EXPECT_EQ(DateTimeToText(FileTimeToDateTime(1236556740, 0)), "2009-03-08 23:59:00");
    EXPECT_DOUBLE_EQ(FileTimeToDateTime(-20000000000LL, 0), kInvalidDateTime);
    EXPECT_DOUBLE_EQ(FileTimeToDateTime(300000000000LL, 0), kInvalidDateTime);
    EXPECT_EQ(DateTimeToText(kInvalidDateTime), "1900-01-01");
}

// Local date-times back to UTC seconds, as mktime places them, in a zone with summer time (a
// POSIX rule, so no zone database is needed): every 7 minutes across both 2024 transitions and
// over the years. The repeated hour of the autumn change is left out: either answer is right.
TEST(DateTimeToUnixSeconds, EqualsMktimeAcrossZoneChanges) {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const auto direct = [](TDateTime value) {
        auto local = static_cast<std::time_t>(std::llround((value - kUnixEpochDays) * 86400.0));
        std::tm tm{};
        gmtime_r(&local, &tm);
        tm.tm_isdst = -1;
        return static_cast<int64_t>(mktime(&tm));
    };
    const TDateTime repeatedFrom = EncodeDateTime(2024, 10, 27, 2, 0, 0);
    const TDateTime repeatedTo = EncodeDateTime(2024, 10, 27, 3, 0, 0);
    std::vector<TDateTime> times;
    for (const TDateTime day :
         {EncodeDateTime(2024, 3, 30, 0, 0, 0), EncodeDateTime(2024, 10, 26, 0, 0, 0)})
        for (int minute = 0; minute < 3 * 24 * 60; minute += 7)
            times.push_back(day + minute / 1440.0 + 13 / 86400.0);
    for (int year = 1950; year <= 2090; year += 7)
        times.push_back(EncodeDateTime(year, 7, 1, 12, 30, 45));
    int compared = 0;
    for (const TDateTime t : times) {
        if (t >= repeatedFrom && t < repeatedTo) continue;
        EXPECT_EQ(DateTimeToUnixSeconds(t), direct(t)) << DateTimeToText(t);
        ++compared;
    }
    EXPECT_GT(compared, 1200);
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST(DateTimeText, RoundTripsAndRejectsGarbage) {
    for (const char* text :
         {"2009-03-01", "1999-12-31 23:59:59", "1601-01-01 00:00:01", "9999-12-31"})
        EXPECT_EQ(DateTimeToText(*TextToDateTime(text)), text);
    for (const char* bad : {"", "2009-3-1", "2009-02-30", "2009-03-01 24:00:00", "2009-03-01x"})
        EXPECT_FALSE(TextToDateTime(bad).has_value()) << bad;
}
