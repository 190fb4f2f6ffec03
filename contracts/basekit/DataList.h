#pragma once
// Value lists: which stored value an editor's choice at a position stands for.
//
// An editor creates its data list with built-in lists (one tagINITDATA per
// list, values in position order) and may replace a list by the allowed values
// that the definitions give an item (FnnI), so the stored values follow the
// model. Positions and list numbers are 0-based.

#include <cstdint>
#include <vector>

#include "basekit/Export.h"

class CPgmHandle;

// One built-in list: `nCount` values at `pValues`, in position order.
struct tagINITDATA {
    const uint32_t* pValues;
    int32_t nCount;
};

// What GetData answers for a position beyond its list or an unknown list. It
// fits no item's digits below ten and no allowed-values list, so writing it
// is refused rather than storing a value nobody chose.
inline constexpr uint32_t DATALIST_NO_VALUE = 0xFFFFFFFFu;

class BASEKIT_API CDataListBase {
public:
    CDataListBase();
    // Copies `listCount` built-in lists.
    CDataListBase(const tagINITDATA* lists, int listCount);
    virtual ~CDataListBase();
    CDataListBase(const CDataListBase&) = default;
    CDataListBase& operator=(const CDataListBase&) = default;

    // Replaces every list by a copy of the built-in lists.
    void SetInitData(const tagINITDATA* lists, int listCount);

    // The program-item handle the lists are refreshed from (not owned).
    void SetPgmHandle(CPgmHandle* handle) { m_handle = handle; }
    CPgmHandle* GetPgmHandle() const { return m_handle; }

    // Replaces list `list` by the allowed values of item `itemNo` of program
    // file `fileNo`. 1 when replaced; 0 (list unchanged) without a handle, for
    // an unknown list, or when the item is not defined or has no allowed values.
    int GetPGMItemValueData(int list, int fileNo, int itemNo);

    int GetListCount() const { return static_cast<int>(m_lists.size()); }
    // Number of values of a list (0 for an unknown list).
    int GetDataCount(int list) const;
    // Position of `value` in a list, -1 when it is not there.
    int GetDataItemIndex(int list, uint32_t value) const;
    // Value at `position` of a list; DATALIST_NO_VALUE beyond the list.
    uint32_t GetData(int list, int position) const;

private:
    std::vector<std::vector<uint32_t>> m_lists;
    CPgmHandle* m_handle = nullptr;
};
