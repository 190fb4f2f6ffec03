#pragma once
// Interaction object for tests: answers are queued in advance and every
// message is recorded, so a test can assert "CRDS_ERR_READDATA was shown with
// the stop icon". Installed for its lifetime.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "basekit/Interaction.h"

namespace qv700test {

class ScriptedInteraction : public IEcrInteraction {
public:
    ScriptedInteraction() { SetEcrInteraction(this); }
    ~ScriptedInteraction() override { SetEcrInteraction(nullptr); }

    // The next question gets this answer; without one, a question fails the
    // test and answers Cancel / No.
    void answer(int a) { m_answers.push_back(a); }

    int MessageBox(const EcrMessage& message) override
    {
        shown.push_back(message);
        if (message.buttons == ECR_BUTTONS_OK)
            return ECR_ANSWER_OK;
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected question " << message.key;
            return message.buttons == ECR_BUTTONS_OKCANCEL ? ECR_ANSWER_CANCEL : ECR_ANSWER_NO;
        }
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }

    // Keys of the messages shown, in order.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> k;
        for (const auto& m : shown)
            k.push_back(m.key);
        return k;
    }

    std::vector<EcrMessage> shown;

private:
    std::deque<int> m_answers;
};

}  // namespace qv700test
