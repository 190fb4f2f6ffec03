#pragma once
// Which running editors keep the launcher from replacing or leaving the
// working data (open, initialise, restore, exit), as the names of their
// single-instance locks: the item, tax table and logo editors, the detail
// setting tool (its lock name is its own), and the detail editor with the
// settings programs, one lock per file: "QV700DE_<store>_<R|O><file>".

#include <string>
#include <vector>

namespace qv700::st {

// Every store: the check counts the detail editors of all stores.
inline constexpr int kAnyStore = -1;

// The locks of the editors that work on whichever store is active, so they
// always count.
const std::vector<std::string>& EditorLockNames();

// The prefix of the detail editors' locks that count for `storeNo`:
// "QV700DE_<store>_", or "QV700DE_" for kAnyStore.
std::string DetailEditorLockPrefix(int storeNo);

// The store whose detail editors an archive open checks: in multi-store mode
// the archive goes into `activeStoreNo` only; otherwise the whole database
// starts afresh, so every store counts.
int OpenCheckStore(int userMode, int activeStoreNo);

}  // namespace qv700::st
