/*
 * Supplies the lock names and prefixes by which running editors are recognised, and picks the
 * store they are checked for.
 */
#include "EditorLocks.h"

#include "rdl/UserNo.h"

namespace qv700::st {

const std::vector<std::string>& EditorLockNames()
{
    static const std::vector<std::string> names = {"QV700PR", "QV700TX", "QV700GP", "Detail setting"};
    return names;
}

std::string DetailEditorLockPrefix(int storeNo)
{
    std::string prefix = "QV700DE_";
    if (storeNo != kAnyStore)
        prefix += std::to_string(storeNo) + '_';
    // The closing underscore keeps stores apart: QV700DE_1_ does not match a lock of store 12.
    return prefix;
}

int OpenCheckStore(int userMode, int activeStoreNo)
{
    return userMode == CUserNo::UserModeMulti ? activeStoreNo : kAnyStore;
}

}  // namespace qv700::st
