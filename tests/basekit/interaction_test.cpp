/*
 * Follows a message or a file request from the caller to the object that answers it. The first
 * test goes through EcrMessageBox and records what a scripted interaction was shown; the others
 * call the stream interaction directly, which writes text and returns answers configured
 * beforehand.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "basekit/Interaction.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

using qv700test::DataRootTest;

TEST_F(DataRootTest, MessagesReachTheInstalledInteractionWithTheirText)
{
    qv700test::ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_YES);
    // The queued YES is not used up by a box with only an OK button; it is still there for the
    // question that follows.
    EXPECT_EQ(EcrMessageBox("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE", "Stores", ECR_ICON_STOP), ECR_ANSWER_OK);
    EXPECT_EQ(EcrMessageBox("QV700brc", "CRDS_BACKUP", "", ECR_ICON_QUESTION, ECR_BUTTONS_YESNO), ECR_ANSWER_YES);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "(no branch)");
    EXPECT_EQ(ui.shown[0].caption, "Stores");
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_STOP);
    // Not in the module: the Basekit text.
    EXPECT_EQ(ui.shown[1].text, "Backup folder");
}

TEST(CStreamInteraction, WritesOneLineAndAnswersQuestionsAsConfigured)
{
    std::ostringstream out;
    CStreamInteraction ui(out);
    EcrMessage m;
    m.text = "Replace the file?";
    m.icon = ECR_ICON_QUESTION;
    // The configured answer is translated to the buttons on offer: NO becomes CANCEL when there is
    // no No button, YES becomes OK, and a plain OK box ignores the setting.
    struct Case {
        EcrMsgButtons buttons;
        int configured;
        int expected;
    } cases[] = {
        {ECR_BUTTONS_OK, ECR_ANSWER_NO, ECR_ANSWER_OK},           {ECR_BUTTONS_YESNO, ECR_ANSWER_NO, ECR_ANSWER_NO},
        {ECR_BUTTONS_OKCANCEL, ECR_ANSWER_NO, ECR_ANSWER_CANCEL}, {ECR_BUTTONS_YESNO, ECR_ANSWER_YES, ECR_ANSWER_YES},
        {ECR_BUTTONS_OKCANCEL, ECR_ANSWER_YES, ECR_ANSWER_OK},
    };
    for (const Case& c : cases) {
        m.buttons = c.buttons;
        ui.SetQuestionAnswer(c.configured);
        EXPECT_EQ(ui.MessageBox(m), c.expected);
    }
    // The first line is 10 + 17 characters and a newline, 28 in all; the other messages follow it
    // in the same stream.
    EXPECT_EQ(out.str().substr(0, 28), "Question: Replace the file?\n");
}

TEST(CStreamInteraction, SaveFileRequestsAnswerTheConfiguredPathOrCancel)
{
    std::ostringstream out;
    CStreamInteraction ui(out);
    EcrFileRequest request;
    request.filter = "Archive files (*.crp)|*.crp||";
    std::string path = "untouched";
    // Without a configured path the request counts as cancelled, and the caller's string must keep
    // its old content.
    EXPECT_EQ(ui.ChooseSaveFile(request, &path), 0);
    EXPECT_EQ(path, "untouched");
    ui.SetSaveFilePath("/tmp/shop.crp");
    EXPECT_EQ(ui.ChooseSaveFile(request, &path), 1);
    EXPECT_EQ(path, "/tmp/shop.crp");
}
