/*
 * Checks how a program is found and started, and how a failed start is reported, both through
 * CExecuteProcess and through a CFunctionButton built from a table row. A successful start is
 * judged from outside: qv700child in "args" mode writes the arguments it received to a file in the
 * data root, and the test reads them back. A failed start returns 0 and leaves a message in the
 * scripted interaction, where its key, caption and text are compared.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>

#include <filesystem>
#include <string>

#include "ChildProgram.h"
#include "basekit/widgets/ExecuteProcess.h"
#include "basekit/widgets/FunctionButton.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace {

class ProcessTest : public qv700test::DataRootTest {
protected:
    QString inRoot(const char* name) const { return QString::fromStdString((dataRoot() / name).string()); }

    // The arguments the child wrote into `file`, once it has written them.
    static QStringList argumentsWritten(const QString& file)
    {
        // Existence is enough to wait for: the child writes through QSaveFile, which gives the
        // file its final name only on commit, so a half-written array is never read.
        EXPECT_TRUE(qv700test::spinUntil([&]() { return QFileInfo::exists(file); })) << "the child never wrote";
        QFile in(file);
        // The marker equals none of the lists the tests expect, so an unreadable file fails the
        // caller's comparison.
        if (!in.open(QIODevice::ReadOnly))
            return {"<unreadable>"};
        QStringList list;
        for (const auto& value : QJsonDocument::fromJson(in.readAll()).array())
            list.append(value.toString());
        return list;
    }

    // Collects the messages raised during a test; an empty list after a start shows that nothing
    // was reported.
    qv700test::ScriptedInteraction interaction;
};

TEST_F(ProcessTest, AProgramBesideTheRunningOneIsNamedWithOrWithoutExe)
{
    const QString folder = QCoreApplication::applicationDirPath();
#if defined(_WIN32)
    const QString expected = QDir(folder).filePath("QV700PR.exe");
#else
    const QString expected = QDir(folder).filePath("QV700PR");
#endif
    // The ending is matched in either case. All three spellings lead to one path, which carries
    // .exe on Windows and no ending elsewhere.
    EXPECT_EQ(CExecuteProcess::ProgramPath("QV700PR.exe"), expected);
    EXPECT_EQ(CExecuteProcess::ProgramPath("QV700PR.EXE"), expected);
    EXPECT_EQ(CExecuteProcess::ProgramPath("QV700PR"), expected);
}

TEST_F(ProcessTest, AChildGetsItsArgumentsUnchanged)
{
    const QString out = inRoot("args.json");
    // Covers what quoting or a shell could alter: spaces, quotes, an empty argument, a trailing
    // backslash, separators, variables and letters outside ASCII. The child drops "args" and the
    // file name, so exactly this list should come back.
    const QStringList given = {"two words",     "say \"hi\"", "\"",      "it's",         "",
                               "back\\slash\\", "/S",         "a;b&c|d", "$HOME %PATH%", "Ünïcödé"};
    ASSERT_EQ(CExecuteProcess::Execute("qv700child", QStringList{"args", out} + given, "Launcher"), 1);
    EXPECT_EQ(argumentsWritten(out), given);
    EXPECT_TRUE(interaction.shown.empty());
}

TEST_F(ProcessTest, ACommandLineIsSplitAsTheDetailToolBuildsIt)
{
    const QString out = inRoot("args.json");
    const QString file = inRoot("FILE 001P.TXT");
    // "\"%s\"%s" of the file path and " /LAUNCHREG".
    const QString commandLine = QString("args \"%1\" \"%2\" /LAUNCHREG").arg(out, file);
    // The quotes keep "FILE 001P.TXT" together despite its space and are removed themselves. The
    // line splits into args, out, file and /LAUNCHREG, of which the child writes the last two.
    ASSERT_EQ(CExecuteProcess::Execute("qv700child", commandLine, "Detail"), 1);
    EXPECT_EQ(argumentsWritten(out), (QStringList{file, "/LAUNCHREG"}));
}

// What stands where the program is looked for.
enum class Made { Nothing, Folder, PlainFile, BrokenProgram };

// One obstacle and the message key it must lead to; `what` only labels the output of a failed
// check.
struct FailureCase {
    const char* what;
    Made made;
    const char* key;
};

class ProcessFailureTest : public ProcessTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ProcessFailureTest, IsReportedWithTheProgramsName)
{
    const FailureCase& c = GetParam();
    const QString program = inRoot("QV700XX.exe");
    // ProgramPath settles the ending for this platform, so the obstacle is put where Execute will
    // look.
    const std::string file = CExecuteProcess::ProgramPath(program).toStdString();
    if (c.made == Made::Folder) {
        std::filesystem::create_directories(file);
    } else if (c.made == Made::PlainFile) {
        qv700test::writeFile(file, "not a program");
    } else if (c.made == Made::BrokenProgram) {
        // The signature and the execute permission make this look like a program until the system
        // tries to run it. The literal is split after \x7f because a hex escape takes in all hex
        // digits that follow, and the E of ELF is one.
        qv700test::writeFile(file,
                             "\x7f"
                             "ELF and nothing more");
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(CExecuteProcess::Execute(program, QStringList{"/S"}, "Launcher"), 0) << c.what;
    ASSERT_EQ(interaction.shown.size(), 1u) << c.what;
    const EcrMessage& m = interaction.shown.front();
    EXPECT_EQ(m.module, "Basekit");
    EXPECT_EQ(m.key, c.key) << c.what;
    EXPECT_EQ(m.icon, ECR_ICON_STOP);
    EXPECT_EQ(m.caption, "Launcher");
    const std::string name = std::filesystem::path(file).filename().string();
    // The text must contain the bare file name, and no unfilled %1 may be left over.
    EXPECT_NE(m.text.find(name), std::string::npos) << m.text;
    EXPECT_EQ(m.text.find("%1"), std::string::npos) << m.text;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProcessFailureTest,
    ::testing::Values(FailureCase{"missing", Made::Nothing, "CRDS_BASEKIT_PROGRAM_NOTFOUND"},
                      FailureCase{"a folder", Made::Folder, "CRDS_BASEKIT_PROGRAM_NOTFOUND"},
                      FailureCase{"not a program", Made::PlainFile, "CRDS_BASEKIT_PROGRAM_STARTFAILED"},
                      FailureCase{"refused by the system", Made::BrokenProgram, "CRDS_BASEKIT_PROGRAM_STARTFAILED"}));

// Fills the fields the tests have in common; an empty program makes a row that starts nothing.
FUNCTIONBUTTON_INFO row(const char* program, const QString& argument, int kind = CFunctionButton::kNormal)
{
    FUNCTIONBUTTON_INFO info;
    info.id = 1011;
    info.caption = "Department";
    info.program = program;
    info.argument = argument;
    info.kind = kind;
    info.name = "BtnProductSection";
    return info;
}

TEST_F(ProcessTest, AFunctionButtonTakesItsRow)
{
    // The form is declared before its buttons here and in the tests below. Locals are destroyed in
    // reverse order, so each button leaves its parent first; a form that went first would delete
    // children that live on the stack.
    QWidget form;
    CFunctionButton section;
    ASSERT_EQ(section.Create(row("QV700PR.exe", "/S"), &form), 1);
    EXPECT_EQ(section.parentWidget(), &form);
    EXPECT_EQ(form.findChild<CFunctionButton*>("BtnProductSection"), &section);
    EXPECT_EQ(section.text(), "Department");
    EXPECT_EQ(section.GetId(), 1011);
    EXPECT_EQ(section.GetFaceColor(), CColorButton::kOkFace);
    // The form itself is never shown, so isVisible() would be false for any button; isHidden()
    // reports the button's own state.
    EXPECT_FALSE(section.isHidden());

    CFunctionButton exit, help;
    FUNCTIONBUTTON_INFO hidden = row("", "", CFunctionButton::kExit);
    hidden.shown = false;
    ASSERT_EQ(exit.Create(hidden, &form), 1);
    EXPECT_EQ(exit.GetFaceColor(), CColorButton::kCancelFace);
    EXPECT_TRUE(exit.isHidden());
    ASSERT_EQ(help.Create(row("", "", CFunctionButton::kHelp), &form), 1);
    EXPECT_EQ(help.GetFaceColor(), CColorButton::kHelpFace);

    CFunctionButton orphan;
    EXPECT_EQ(orphan.Create(row("QV700PR.exe", "/S"), nullptr), 0);
}

TEST_F(ProcessTest, AFunctionButtonStartsItsProgramWithItsSwitch)
{
    QWidget form;
    const QString out = inRoot("args.json");
    CFunctionButton button;
    // The row's argument is a whole command line, split like the detail tool's: the child gets
    // args, the path and /S, and writes only /S.
    button.Create(row("qv700child.exe", QString("args \"%1\" /S").arg(out)), &form);
    ASSERT_EQ(button.ExecuteChildProcess("Launcher"), 1);
    EXPECT_EQ(argumentsWritten(out), QStringList{"/S"});
    EXPECT_TRUE(interaction.shown.empty());
}

TEST_F(ProcessTest, AFunctionButtonWhoseProgramIsMissingSaysSoWithTheTitleGiven)
{
    QWidget form;
    CFunctionButton touch, own;
    touch.Create(row("QV700XX.exe", "/T"), &form);
    EXPECT_EQ(touch.ExecuteChildProcess("Launcher"), 0);
    ASSERT_EQ(interaction.keys(), std::vector<std::string>{"CRDS_BASEKIT_PROGRAM_NOTFOUND"});
    EXPECT_EQ(interaction.shown.front().caption, "Launcher");
    // A row of the panel's own commands has nothing to start and says nothing.
    own.Create(row("", ""), &form);
    EXPECT_EQ(own.ExecuteChildProcess("Launcher"), 0);
    // The count is still 1 from the first button, so the 0 returned for the empty row came without
    // a message.
    EXPECT_EQ(interaction.shown.size(), 1u);
}

}  // namespace
