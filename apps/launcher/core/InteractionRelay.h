#pragma once
// An interaction object that stands in, while it lives, for the one
// installed before it and passes every request on to it. A derived class
// looks at or answers some requests itself first (the launcher counts the
// messages an archive open shows, and keeps those of a comparison for its
// own window).

#include "basekit/Interaction.h"

namespace qv700::st {

class CInteractionRelay : public IEcrInteraction {
public:
    CInteractionRelay() : m_next(GetEcrInteraction()) { SetEcrInteraction(this); }
    ~CInteractionRelay() override { SetEcrInteraction(&m_next); }
    CInteractionRelay(const CInteractionRelay&) = delete;
    CInteractionRelay& operator=(const CInteractionRelay&) = delete;

    int MessageBox(const EcrMessage& message) override { return m_next.MessageBox(message); }
    int ChooseSaveFile(const EcrFileRequest& request, std::string* path) override
    {
        return m_next.ChooseSaveFile(request, path);
    }
    int ChooseOpenFile(const EcrFileRequest& request, std::string* path) override
    {
        return m_next.ChooseOpenFile(request, path);
    }
    int ChooseImportRange(const EcrRangeRequest& request, int* allRecords) override
    {
        return m_next.ChooseImportRange(request, allRecords);
    }
    int ChooseFromList(const EcrListRequest& request, int* index) override
    {
        return m_next.ChooseFromList(request, index);
    }
    int ChooseStore(const EcrStoreRequest& request, int* branchNo, int* storeNo) override
    {
        return m_next.ChooseStore(request, branchNo, storeNo);
    }

private:
    IEcrInteraction& m_next;
};

}  // namespace qv700::st
