// The fault points of rdl/TestPoint.h: which pass answers what, and the mode
// that ends the process as a kill would.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "rdl/TestPoint.h"
#include "support/TestDataRoot.h"

using qv700test::ScopedEnv;

namespace {

// The answers of `passes` points named "a", "b", "a", ... under `plan`.
std::string Answers(const char* plan, int passes)
{
    ScopedEnv env("QV700_TEST_POINT", plan);
    std::string answers;
    for (int i = 0; i < passes; ++i)
        answers += AecrbsTestPoint(i % 2 ? "b" : "a") ? '1' : '0';
    return answers;
}

}  // namespace

TEST(TestPoint, EachPlanFailsItsPoints)
{
    const struct {
        const char* plan;
        const char* answers;
    } cases[] = {
        {"", "11111"},        {"fail:3", "11011"},  {"fail:b", "10101"}, {"fail:0", "11111"},
        {"fail:2x", "11111"}, {"other:2", "11111"}, {"exit:x", "11111"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Answers(c.plan, 5), c.answers) << c.plan;
}

// "exit:N" ends the process at its N-th point with status 137: nothing after
// that point runs.
TEST(TestPoint, ExitEndsTheProcessAtItsPoint)
{
    for (const int at : {1, 3}) {
        int fds[2] = {};
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            setenv("QV700_TEST_POINT", ("exit:" + std::to_string(at)).c_str(), 1);
            for (int i = 0; i < 5; ++i) {
                AecrbsTestPoint("step");
                const char passed = '+';
                if (write(fds[1], &passed, 1) != 1)
                    _exit(1);
            }
            std::exit(0);
        }
        close(fds[1]);
        std::string passed;
        char c = 0;
        while (read(fds[0], &c, 1) == 1)
            passed += c;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 137);
        EXPECT_EQ(passed, std::string(static_cast<size_t>(at - 1), '+'));
    }
}
