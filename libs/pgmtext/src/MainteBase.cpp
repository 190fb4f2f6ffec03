/*
 * Looks up a store and its OES and register models, points one program-file handle at the folders
 * of each model found, and writes the current time into a fixed item of those program files.
 * Initialize fills the model records, the presence flags and the handles that UpdateMenuDateTime
 * later relies on, so it has to run first; the CCmnUpdateInfo constructor sees to that.
 */
#include "QV700txt/MainteBase.h"

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700txt/PgmFile.h"
#include "rdl/BasePath.h"

namespace {

constexpr int kStampFile = 36;
constexpr int kStampItem = 1;

// Packs the last two decimal digits into one byte, tens in the high half: 59 becomes 0x59.
uint8_t bcd(int value)
{
    return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}

}  // namespace

CCmnMainteBase::CCmnMainteBase() = default;
CCmnMainteBase::~CCmnMainteBase() = default;

void CCmnMainteBase::Initialize(int storeNo)
{
    CQV700edbStore stores;
    stores.GetStoreFromStoreNo(storeNo, &m_store);
    m_hasOes = CQV700edbOesModel().GetModelFromModelNo(m_store.OesModelNo, &m_oesModel);
    m_hasRegister = CQV700edbModel().GetModelFromModelNo(m_store.RegModelNo, &m_regModel);

    const struct {
        int present;
        int oes;
        // A reference, so the loop sets the paths on the member handles themselves.
        CPgmHandle& handle;
    } kinds[] = {{m_hasOes, 1, m_oesHandle}, {m_hasRegister, 0, m_regHandle}};
    for (const auto& kind : kinds) {
        if (!kind.present)
            continue;
        char definitions[QV700_PATH_BUF] = {}, mainte[QV700_PATH_BUF] = {}, defaults[QV700_PATH_BUF] = {};
        GetPathInfo(definitions, mainte, defaults, kind.oes);
        kind.handle.SetIniFilePath(definitions);
        kind.handle.SetPgmFilePath(mainte);
        kind.handle.SetDefaultPgmFilePath(defaults);
    }
}

int CCmnMainteBase::GetPathInfo(char* definitionsPath, char* maintePath, char* defaultPath, int oes) const
{
    return GetStorePathInfo(m_store.StoreNo, oes ? m_oesModel : m_regModel, oes, definitionsPath, maintePath,
                            defaultPath);
}

CCmnUpdateInfo::CCmnUpdateInfo(int storeNo)
{
    Initialize(storeNo);
}

void CCmnUpdateInfo::BuildUpdateStamp(const std::tm& local, uint8_t stamp[6])
{
    stamp[0] = bcd(local.tm_sec);
    stamp[1] = bcd(local.tm_min);
    stamp[2] = bcd(local.tm_hour);
    stamp[3] = bcd(local.tm_mday);
    stamp[4] = bcd(local.tm_mon + 1);
    // tm_year counts from 1900, so 2024 arrives as 124 and is stored as 0x24.
    stamp[5] = bcd(local.tm_year % 100);
}

int CCmnUpdateInfo::Stamp(CPgmHandle& handle, const uint8_t stamp[6])
{
    tagPGMITEMFINDDATA find{};
    if (!handle.GetPGMItemFindData(&find, kStampFile, kStampItem, 1))
        return 0;
    return handle.SetPGMItem(&find, find.nKeyRecord, stamp, 6) ? 1 : 0;
}

// Only the value 1 selects a kind. Having nothing to stamp counts as success, and a failed OES
// stamp returns before the register file is touched.
int CCmnUpdateInfo::UpdateMenuDateTime(int reg, int oes)
{
    if ((!m_hasOes && !m_hasRegister) || (reg == 0 && oes == 0))
        return 1;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    AecrbsLocalTime(now, &local);
    uint8_t stamp[6];
    BuildUpdateStamp(local, stamp);
    if (m_hasOes && oes == 1 && !Stamp(m_oesHandle, stamp))
        return 0;
    if (!m_hasRegister || reg != 1)
        return 1;
    return Stamp(m_regHandle, stamp);
}
