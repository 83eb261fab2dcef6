#include "frontend/idle.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

constexpr int kRun = IdleKeyTests::kRunLength;

// Empty key tests at the given spacing; how many until the first that may wait (0: none did).
int FirstWaitingTest(IdleKeyTests& idle, int tests, int64_t spacing_ns, int64_t start_ns = 0) {
    for (int i = 1; i <= tests; ++i)
        if (idle.EmptyTest(start_ns + i * spacing_ns)) return i;
    return 0;
}

TEST(IdleKeyTests, AFastRunOfEmptyKeyTestsWaitsFromItsLastTestOn) {
    struct Case {
        const char* name;
        int64_t spacing_ns;
        int first_waiting;
    };
    const Case cases[] = {
        {"tight loop", 200, kRun},
        {"just within the run's time", IdleKeyTests::kRunWithinNs / kRun, kRun},
        {"work between the tests", IdleKeyTests::kRunWithinNs / kRun * 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdleKeyTests idle;
        EXPECT_EQ(FirstWaitingTest(idle, 3 * kRun, c.spacing_ns), c.first_waiting);
    }
}

TEST(IdleKeyTests, WaitingLastsUntilResetAndAResetStartsANewRun) {
    IdleKeyTests idle;
    EXPECT_FALSE(idle.RunStarted());
    ASSERT_EQ(FirstWaitingTest(idle, kRun, 100), kRun);
    // Waiting tests take their time; they go on waiting.
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(idle.EmptyTest(i * 1'000'000'000LL));
    idle.Reset();
    EXPECT_FALSE(idle.EmptyTest(20'000'000'000LL));
    EXPECT_TRUE(idle.RunStarted());
    EXPECT_FALSE(idle.EmptyTest(20'000'000'100LL));
    EXPECT_FALSE(idle.RunStarted());
    EXPECT_EQ(FirstWaitingTest(idle, kRun, 100, 20'000'000'100LL), kRun - 2);
}

TEST(IdleKeyTests, ASlowRunStartsAgainFromItsLastTest) {
    // Tests spread over more than the run's time, then a tight loop: it waits one run later.
    IdleKeyTests idle;
    const int64_t slow = IdleKeyTests::kRunWithinNs;
    EXPECT_EQ(FirstWaitingTest(idle, kRun, slow), 0);
    EXPECT_EQ(FirstWaitingTest(idle, kRun, 100, kRun * slow), kRun - 1);
}

}  // namespace
}  // namespace frontend
