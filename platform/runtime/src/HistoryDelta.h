#pragma once
// The bytes of the program-file history: a checksum, the lines that changed
// between two versions of a file, and compression.
//
// A version is cut into lines, each with its '\n' (the last one may have
// none), so that joining the lines gives the bytes again, whatever they are.
// A delta lists the changed lines in hunks:
//   pairs  as many old lines as new ones, each pair kept as its common start
//          and end lengths with the two differing middles (a changed price
//          costs its digits, not its record);
//   raw    old and new lines whole, where the line counts differ.
// It applies forwards (old to new) and backwards (new to old), so a state is
// rebuilt from the baseline forwards or from the live file backwards.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv700::rdl::history {

// A 64-bit checksum of the bytes (not cryptographic: it tells whether a file
// is still what the history last recorded).
uint64_t Checksum(std::string_view bytes);

// The lines of `bytes`, each with its line end.
std::vector<std::string_view> SplitLines(std::string_view bytes);

struct Delta {
    std::string encoded;  // the hunks, uncompressed
    int lines = 0;        // lines changed (the larger side of each hunk)
};

// The delta from `before` to `after` (empty `encoded` when they are equal).
Delta MakeDelta(std::string_view before, std::string_view after);
// `before` with the delta applied forwards; false on a delta that does not
// fit the bytes.
bool ApplyForward(std::string_view before, std::string_view delta, std::string* after);
// `after` with the delta applied backwards.
bool ApplyBackward(std::string_view after, std::string_view delta, std::string* before);

// Compression of deltas and baselines (fast, for text of padded fields).
std::string Compress(std::string_view bytes);
bool Decompress(std::string_view packed, std::string* bytes);

}  // namespace qv700::rdl::history
