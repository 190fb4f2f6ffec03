/*
 * Gathers up to three candidate paths in order of preference and returns the first that exists on
 * disk, so a missing file falls through to the next.
 */
#include "CardDefinitions.h"

#include <QFileInfo>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "WorkState.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"

namespace qv700::st {

std::string CardDefinitions(const MODEL_EDB* holderModel, int storeNo, int userMode)
{
    // Each path is copied into a string here, so the one buffer can serve all three lookups.
    std::vector<std::string> candidates;
    char path[QV700_PATH_BUF] = {};
    MODEL_EDB model{};
    if (holderModel && CQV700iniReg(holderModel->ModelIndentName, storeNo, 0).GetDbIniFilePath(path))
        candidates.emplace_back(path);
    STORE_EDB store{};
    // The order of the tests matters: the store supplies the model number, and the model supplies
    // the name for the path.
    if (storeNo != QV700_NO_USER && CQV700edbStore().GetStoreFromStoreNo(storeNo, &store) &&
        LookUpRegModel(store.RegModelNo, &model) &&
        CQV700iniReg(model.ModelIndentName, storeNo, 0).GetDbIniFilePath(path))
        candidates.emplace_back(path);
    if (userMode != CUserNo::UserModeMulti && LookUpRegModel(CMdlInfo::GetDefaultActionECRId(), &model) &&
        CQV700iniReg(model.ModelIndentName, 1, 0).GetDefaultIniFilePath(path))
        candidates.emplace_back(path);
    for (const std::string& candidate : candidates)
        if (QFileInfo::exists(QString::fromStdString(candidate)))
            return candidate;
    return {};
}

}  // namespace qv700::st
