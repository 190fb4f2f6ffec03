#pragma once
// Interaction object for tests: answers are queued in advance and every
// message is recorded, so a test can assert "CRDS_ERR_READDATA was shown with
// the stop icon". File requests take queued paths ("" stands for a cancel)
// and are recorded too. Installed for its lifetime; answers still queued when
// it goes fail the test.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "basekit/Interaction.h"

namespace qv700test {

class ScriptedInteraction : public IEcrInteraction {
public:
    ScriptedInteraction() { SetEcrInteraction(this); }
    // Answers queued but never asked for fail the test: the question the test
    // meant to answer was not asked.
    ~ScriptedInteraction() override
    {
        SetEcrInteraction(nullptr);
        const std::string left = unused();
        if (!left.empty())
            ADD_FAILURE() << "answers queued but never asked for:" << left;
    }

    // The next question gets this answer; without one, a question fails the
    // test and answers Cancel / No.
    void answer(int a) { m_answers.push_back(a); }
    // The next save-file request chooses this path; "" cancels it. Without
    // one, a request fails the test and cancels.
    void choose(const std::string& path) { m_paths.push_back(path); }
    // The next open-file request chooses this path; "" cancels it. Without
    // one, a request fails the test and cancels.
    void chooseOpen(const std::string& path) { m_openPaths.push_back(path); }

    // Answers of the range, list and store requests, queued in the same way;
    // Cancel cancels. Without one, a request fails the test and cancels.
    static constexpr int Cancel = -1000;
    // 1 all records, 0 base fields.
    void chooseRange(int allRecords) { m_ranges.push_back(allRecords); }
    // Row index; -1 is OK with no row selected.
    void chooseListItem(int index) { m_listItems.push_back(index); }
    void chooseStore(int storeNo, int branchNo = 0) { m_stores.push_back({branchNo, storeNo}); }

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

    int ChooseSaveFile(const EcrFileRequest& request, std::string* path) override
    {
        fileRequests.push_back(request);
        if (m_paths.empty()) {
            ADD_FAILURE() << "unexpected file request " << request.title;
            return 0;
        }
        const std::string p = m_paths.front();
        m_paths.pop_front();
        if (p.empty())
            return 0;
        *path = p;
        return 1;
    }

    int ChooseOpenFile(const EcrFileRequest& request, std::string* path) override
    {
        openFileRequests.push_back(request);
        if (m_openPaths.empty()) {
            ADD_FAILURE() << "unexpected open-file request " << request.title;
            return 0;
        }
        const std::string p = m_openPaths.front();
        m_openPaths.pop_front();
        if (p.empty())
            return 0;
        *path = p;
        return 1;
    }

    int ChooseImportRange(const EcrRangeRequest& request, int* allRecords) override
    {
        rangeRequests.push_back(request);
        const int a = next(m_ranges, "range request");
        if (a == Cancel)
            return 0;
        *allRecords = a;
        return 1;
    }

    int ChooseFromList(const EcrListRequest& request, int* index) override
    {
        listRequests.push_back(request);
        const int a = next(m_listItems, "list request");
        if (a == Cancel)
            return 0;
        *index = a;
        return 1;
    }

    int ChooseStore(const EcrStoreRequest& request, int* branchNo, int* storeNo) override
    {
        storeRequests.push_back(request);
        if (m_stores.empty()) {
            ADD_FAILURE() << "unexpected store request";
            return 0;
        }
        const auto [branch, store] = m_stores.front();
        m_stores.pop_front();
        if (store == Cancel)
            return 0;
        *branchNo = branch;
        *storeNo = store;
        return 1;
    }

    // Keys of the messages shown, in order.
    std::vector<std::string> keys() const { return keysSince(0); }

    // Keys of the messages shown after the first `from` ones: with `from`
    // taken as shown.size() before a step, the messages of that step alone.
    std::vector<std::string> keysSince(size_t from) const
    {
        std::vector<std::string> k;
        for (size_t i = from; i < shown.size(); ++i)
            k.push_back(shown[i].key);
        return k;
    }

    std::vector<EcrMessage> shown;
    std::vector<EcrFileRequest> fileRequests;
    std::vector<EcrFileRequest> openFileRequests;
    std::vector<EcrRangeRequest> rangeRequests;
    std::vector<EcrListRequest> listRequests;
    std::vector<EcrStoreRequest> storeRequests;

private:
    // The answers still queued, one list per kind; "" when all were used.
    std::string unused() const
    {
        std::string left;
        const auto list = [&left](const char* what, const auto& queue, auto text) {
            if (queue.empty())
                return;
            left += std::string(" ") + what + " {";
            for (size_t i = 0; i < queue.size(); ++i)
                left += (i ? ", " : "") + text(queue[i]);
            left += "}";
        };
        const auto number = [](int a) { return a == Cancel ? std::string("Cancel") : std::to_string(a); };
        const auto quoted = [](const std::string& p) { return "\"" + p + "\""; };
        list("answers", m_answers, number);
        list("save paths", m_paths, quoted);
        list("open paths", m_openPaths, quoted);
        list("ranges", m_ranges, number);
        list("list items", m_listItems, number);
        list("stores", m_stores, [](const std::pair<int, int>& s) {
            return s.second == ScriptedInteraction::Cancel ? std::string("Cancel")
                                                           : std::to_string(s.second) + "/" + std::to_string(s.first);
        });
        return left;
    }

    static int next(std::deque<int>& queue, const char* what)
    {
        if (queue.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return Cancel;
        }
        const int a = queue.front();
        queue.pop_front();
        return a;
    }

    std::deque<int> m_answers;
    std::deque<std::string> m_paths;
    std::deque<std::string> m_openPaths;
    std::deque<int> m_ranges;
    std::deque<int> m_listItems;
    std::deque<std::pair<int, int>> m_stores;
};

}  // namespace qv700test
