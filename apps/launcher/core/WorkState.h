#pragma once
// The launcher's rules over the working store, without windows: its data
// states, the state a store stands for, which store becomes active after a
// command, and a fresh working store for the single-store modes.

#include "QV700brc/Records.h"

namespace qv700::st {

// Data states of the launcher's working data.
inline constexpr int kStateNoData = 1;
inline constexpr int kStateLoaded = 3;

// The store table and the branch table hold this many entries each: below it
// Configuration takes a new one.
inline constexpr int kMaxTableEntries = 64;

// Loaded once an archive was opened into the store (its ReadedData '1').
int StateOfStore(const STORE_EDB& store);

// The active store as the store bar shows it: branch and store of the active
// user, the store's register model (-1 when there is no such store) and its
// data state.
struct ActiveStoreView {
    int branchNo = 0;
    int storeNo = 0;
    int modelNo = -1;
    int state = kStateNoData;
};
ActiveStoreView ReadActiveStore();

// The active store when the store table holds it, else QV700_NO_USER: the
// store whose history and programming the Tools commands show, and whose
// programming an open would replace.
int ActiveStoreOnRecord();

// The data state of store `storeNo` (no data when there is no such store).
int StateOfStoreNo(int storeNo);

// Makes the store at table position `index` active, or nothing when there
// is none.
void ActivateStoreAt(int index);

// Empties the store database down to store 1 with `model`'s default
// definitions and program files, made active. 1 when done; 0 in user mode 1
// (nothing is touched) or at the first step that fails.
int ReinitWorkingStore(const MODEL_EDB& model);

// The register model `modelNo` of the installation's register model table:
// 1, or 0 when the table has no such model.
int LookUpRegModel(int modelNo, MODEL_EDB* out);

}  // namespace qv700::st
