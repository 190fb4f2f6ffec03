#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include "basekit/widgets/EcrCommandLineInfo.h"
#include "support/TestDataRoot.h"

namespace {

struct CommandLineCase {
    QStringList arguments;
    QStringList options;
    QStringList parameters;
};

class CommandLineTest : public qv700test::DataRootTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, SplitsOptionsFromParameters)
{
    const CommandLineCase& c = GetParam();
    CEcrCommandLineInfo info;
    info.ParseCommandLine(c.arguments);
    ASSERT_EQ(info.GetOptionCount(), c.options.size()) << c.arguments.join(' ').toStdString();
    for (int i = 0; i < c.options.size(); ++i)
        EXPECT_EQ(info.GetOptionAt(i), c.options.at(i)) << i;
    ASSERT_EQ(info.GetParameterCount(), c.parameters.size());
    for (int i = 0; i < c.parameters.size(); ++i)
        EXPECT_EQ(info.GetParameterAt(i), c.parameters.at(i)) << i;
    // Past either end there is nothing, not a failure.
    EXPECT_EQ(info.GetOptionAt(-1), QString());
    EXPECT_EQ(info.GetOptionAt(info.GetOptionCount()), QString());
    EXPECT_EQ(info.GetParameterAt(info.GetParameterCount()), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineTest,
    ::testing::Values(
        // The item editor's switches, as the launcher passes them.
        CommandLineCase{{"/S"}, {"S"}, {}}, CommandLineCase{{"/P"}, {"P"}, {}}, CommandLineCase{{"-G"}, {"G"}, {}},
        // The tax table editor reads options 0 and 1.
        CommandLineCase{{"/T", "/R"}, {"T", "R"}, {}},
        // The logo editor's two-letter switch; case is kept for the caller.
        CommandLineCase{{"/GP"}, {"GP"}, {}}, CommandLineCase{{"/gp"}, {"gp"}, {}},
        // The detail editor: a quoted file path and a switch. Paths are
        // parameters even when they start with a slash.
        CommandLineCase{
            {"/home/shop/STORE001/FILE001P.TXT", "/LAUNCHREG"}, {"LAUNCHREG"}, {"/home/shop/STORE001/FILE001P.TXT"}},
        CommandLineCase{{"C:\\QV700\\FILE 001P.TXT", "/LAUNCHREG"}, {"LAUNCHREG"}, {"C:\\QV700\\FILE 001P.TXT"}},
        // A word without a slash is no switch.
        CommandLineCase{{"S"}, {}, {"S"}},
        // A lone slash is an empty option; nothing at all is no option.
        CommandLineCase{{"/"}, {""}, {}}, CommandLineCase{{}, {}, {}},
        CommandLineCase{{"first", "/S", "second"}, {"S"}, {"first", "second"}}));

class CommandLineInfoTest : public qv700test::DataRootTest {};

TEST_F(CommandLineInfoTest, ParsingAgainReplacesTheEarlierCommandLine)
{
    CEcrCommandLineInfo info;
    info.ParseCommandLine(QStringList{"/S", "file"});
    info.ParseCommandLine(QStringList{"/P"});
    EXPECT_EQ(info.GetOptionCount(), 1);
    EXPECT_EQ(info.GetOptionAt(0), "P");
    EXPECT_EQ(info.GetParameterCount(), 0);
}

}  // namespace
