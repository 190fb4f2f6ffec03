#pragma once
// A test of the real qv700 program (QV700_CLI_PATH, defined by the test's
// target) in its own data root: runs it, and runs it expecting success.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRun.h"
#include "support/TestDataRoot.h"

namespace qv700test {

class CliTest : public DataRootTest {
protected:
    CliResult Run(const std::vector<std::string>& args)
    {
        return runCli(QV700_CLI_PATH, args, dataRoot() / "stderr.txt");
    }
    void Ok(const std::vector<std::string>& args)
    {
        const auto r = Run(args);
        ASSERT_EQ(r.status, 0) << args[0] << "\n" << r.err;
    }
};

}  // namespace qv700test
