#pragma once
// Jobs on a store that every front end runs the same way. Each takes the
// store it works on: none reads the active store, which is the launcher's
// and qv700's notion (they ask CQV700cmnActiveStoreInfo and pass it down).

#include <cstdint>
#include <string>
#include <vector>

#include "QV700brc/Records.h"
#include "QV700crp/Export.h"

namespace qv700::crp {

// The step at which CreateStore failed, for the front end's message.
enum class ECreateStoreStep : int {
    None = 0,
    Number,       // no free number, or the number asked for is taken
    Definitions,  // the model's definitions could not be copied into the store
    Record,       // the store database could not be written
    Programs,     // the model's shipped programming could not be copied
    Registers,    // the store's register block could not be written
};

// Creates a store: its record `store` (StoreNo 0: the lowest free number;
// RegModelNo its register model), its definitions copy, the model's shipped
// programming in its working folder, and its register block (registers 1 to
// 32, the first ones in operation at `addresses`, the others not, without an
// address). All or nothing: a step that fails undoes the steps before it,
// the store's folder included when this call made it. Answers the new
// store's number; 0 with *failed set.
QV700CRP_API int CreateStore(STORE_EDB store, ECreateStoreStep* failed, const std::vector<uint32_t>& addresses = {});

// What a copy of a program file to one store came to.
struct FileCopyResult {
    enum Outcome { Copied, Same, Refused } outcome = Refused;
    std::string reason;  // Refused: why, in the user's language
};

// Copies program file `fileNo` of terminal `oes` from store `from`'s working
// files to store `to`'s, byte for byte, as one change of `to`'s programming
// ("Program file 12 copied from store 1"). Only between layouts that are the
// same for the file: the same fields with the same lengths and kinds, and the
// same code page (a file of the Arabic model is refused for the others and
// they for it). `dryRun`: only checked; nothing is written. Same: the target
// already holds those bytes.
QV700CRP_API FileCopyResult CopyProgramFile(int fileNo, int oes, int from, int to, bool dryRun);

}  // namespace qv700::crp
