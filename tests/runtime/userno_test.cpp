/*
 * Checks that the active user and the user mode start from defaults and keep what was set, that
 * numbers turn into short text, and that two processes can share the active user. The tests on
 * stored state expect the defaults at their start, so they rely on the fixture for a fresh data
 * root. The last one forks a writer and reads against it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "rdl/UserNo.h"
#include "support/TestDataRoot.h"

using qv700test::DataRootTest;

TEST_F(DataRootTest, ActiveUserStartsEmptyAndIsKept)
{
    int b = 0, s = 0, t = 0;
    ASSERT_EQ(CUserNo::GetActiveUser(&b, &s, &t), 1);
    EXPECT_EQ(b, 999);
    EXPECT_EQ(s, 999);
    EXPECT_EQ(t, 999);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 999);

    // Branch and store differ so that swapped fields would show.
    ASSERT_EQ(CUserNo::SetActiveUser(2, 5, 999), 1);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 5);
    EXPECT_EQ(CUserNo::GetActiveBranchNo(), 2);
    CUserNo::GetActiveUser(&b, &s, &t);
    EXPECT_EQ(t, 999);
}

TEST_F(DataRootTest, UserModeDefaultsToMultiStoreAndHasAStoreName)
{
    EXPECT_EQ(CUserNo::GetUserMode(), CUserNo::UserModeMulti);
    ASSERT_EQ(CUserNo::SetUserMode(0), 1);
    char name[256] = {};
    EXPECT_EQ(CUserNo::GetUserMode(name, sizeof name), 0);
    EXPECT_STRNE(name, "");
    // An unknown mode is refused and the mode set before stays.
    EXPECT_EQ(CUserNo::SetUserMode(7), 0);
    EXPECT_EQ(CUserNo::GetUserMode(), 0);
}

TEST(CUserNo, NumbersAreAtMostThreeCharacters)
{
    struct Case {
        int no;
        // Longer numbers keep their first three characters: 1234 becomes "123".
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {64, "64"}, {999, "999"}, {1234, "123"}, {-1, "-1"}};
    for (const Case& c : cases) {
        char out[8];
        std::memset(out, '#', sizeof out);
        CUserNo::ConvStoreNoToString(c.no, out);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(out[4], '#');  // nothing written past the 4-byte buffer
        CUserNo::ConvRegScanNoToString(c.no, out);
        EXPECT_STREQ(out, c.text);
    }
}

// Another program switching the active user back and forth never lets a reader
// see the branch of one user together with the store of the other.
TEST_F(DataRootTest, ActiveUserIsNeverSeenTorn)
{
    // Set before the fork, so the first read finds a matching pair and not the 999 defaults, which
    // would count as torn.
    ASSERT_EQ(CUserNo::SetActiveUser(1, 10, 999), 1);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 300; ++i)
            CUserNo::SetActiveUser(i % 2 ? 2 : 1, i % 2 ? 20 : 10, 999);
        // Leaves at once, so the child does not run the rest of the tests or the parent's exit
        // handlers.
        _exit(0);
    }
    int torn = 0;
    for (int i = 0; i < 2000; ++i) {
        int b = 0, s = 0, t = 0;
        CUserNo::GetActiveUser(&b, &s, &t);
        // Both users keep store = branch * 10 (1 and 10, 2 and 20), so a mix such as 1 and 20
        // breaks the rule.
        if (s != b * 10)
            ++torn;
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
