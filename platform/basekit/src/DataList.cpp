/*
 * Holds numbered lists of 32-bit values and looks them up by value or by position. SetInitData
 * decides how many lists there are; GetPGMItemValueData can then replace the contents of one with
 * values read through m_handle. An index out of range gives a neutral result, not an error.
 */
#include "basekit/DataList.h"

#include <algorithm>

#include "basekit/PgmHandle.h"

CDataListBase::CDataListBase() = default;

CDataListBase::CDataListBase(const tagINITDATA* lists, int listCount)
{
    SetInitData(lists, listCount);
}

CDataListBase::~CDataListBase() = default;

void CDataListBase::SetInitData(const tagINITDATA* lists, int listCount)
{
    m_lists.clear();
    for (int i = 0; lists && i < listCount; ++i) {
        const tagINITDATA& list = lists[i];
        // An empty or null entry still takes a slot, so the indexes of the lists after it do not
        // shift.
        if (list.pValues && list.nCount > 0)
            m_lists.emplace_back(list.pValues, list.pValues + list.nCount);
        else
            m_lists.emplace_back();
    }
}

int CDataListBase::GetPGMItemValueData(int list, int fileNo, int itemNo)
{
    if (!m_handle || list < 0 || list >= GetListCount())
        return 0;
    // Reads into a local vector, so a failed or empty read leaves the old list as it was.
    std::vector<uint32_t> values;
    if (m_handle->GetPGMItemValueList(fileNo, itemNo, values) < 1)
        return 0;
    m_lists[static_cast<size_t>(list)] = std::move(values);
    return 1;
}

int CDataListBase::GetDataCount(int list) const
{
    if (list < 0 || list >= GetListCount())
        return 0;
    return static_cast<int>(m_lists[static_cast<size_t>(list)].size());
}

// With duplicate values, the position of the first one is returned.
int CDataListBase::GetDataItemIndex(int list, uint32_t value) const
{
    if (list < 0 || list >= GetListCount())
        return -1;
    const std::vector<uint32_t>& values = m_lists[static_cast<size_t>(list)];
    const auto found = std::find(values.begin(), values.end(), value);
    return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

uint32_t CDataListBase::GetData(int list, int position) const
{
    // GetDataCount is 0 for a bad list index, so this test covers both arguments.
    if (position < 0 || position >= GetDataCount(list))
        return DATALIST_NO_VALUE;
    return m_lists[static_cast<size_t>(list)][static_cast<size_t>(position)];
}
