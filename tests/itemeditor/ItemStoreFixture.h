#pragma once
// The item editor's tests on store 1 (support/OneStoreFixture.h), with the
// editor's data of a kind.

#include <memory>

#include "ItemData.h"
#include "rdl/MdlInfo.h"
#include "support/OneStoreFixture.h"

namespace qv700test {

class ItemStoreTest : public OneStoreTest {
protected:
    std::unique_ptr<CItemData> Data(const ItemKindDef& kind)
    {
        Bind();
        auto data = std::make_unique<CItemData>(m_handle, kind, CMdlInfo::GetCodePage(m_model.c_str()));
        EXPECT_EQ(data->Init(), 1);
        return data;
    }
};

}  // namespace qv700test
