#pragma once
// The bytes of the program-file history: a checksum, the lines that changed
// between two versions of a file, and compression.
//
// A delta keeps what the two versions share at their start and end as it is
// and cuts the rest into lines, each with its '\n' (the last one may have
// none), so that any bytes come back exactly. The changed lines go in hunks,
// placed by their distance in bytes from the end of the hunk before:
//   pairs  as many old lines as new ones, each pair kept as its common start
//          and end lengths with the two differing middles (a changed price
//          costs its digits, not its record);
//   raw    old and new lines whole, where the line counts differ.
// It applies forwards (old to new) and backwards (new to old), so a state is
// rebuilt from the baseline forwards or from the live file backwards. A
// change of one record costs a comparison of the two versions and nothing
// per line elsewhere.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv700::rdl::history {

// A version in one or two pieces (a head and a body, as a writer gives
// them), read as their concatenation.
struct Pieces {
    std::string_view head;
    std::string_view body;
    size_t size() const { return head.size() + body.size(); }
};

// A 64-bit checksum (not cryptographic: it tells whether a file is still
// what the history last recorded). The same for the same bytes however they
// are cut into pieces.
class Checksummer {
public:
    void Add(std::string_view bytes);
    uint64_t Sum() const;

private:
    void Block(const unsigned char* block);
    uint64_t m_lanes[4] = {0x9E3779B185EBCA87ULL + 0xC2B2AE3D27D4EB4FULL, 0xC2B2AE3D27D4EB4FULL, 0,
                           0 - 0x9E3779B185EBCA87ULL};
    unsigned char m_buffer[32] = {};
    size_t m_buffered = 0;
    uint64_t m_size = 0;
};
uint64_t Checksum(std::string_view bytes);
uint64_t Checksum(const Pieces& bytes);

struct Delta {
    std::string encoded;  // the hunks, uncompressed; empty when nothing changed
    int lines = 0;        // lines changed (the larger side of each hunk)
};

// The delta from `before` to `after`.
Delta MakeDelta(std::string_view before, const Pieces& after);
inline Delta MakeDelta(std::string_view before, std::string_view after)
{
    return MakeDelta(before, Pieces{{}, after});
}
// `before` with the delta applied forwards; false on a delta that does not
// fit the bytes.
bool ApplyForward(std::string_view before, std::string_view delta, std::string* after);
// `after` with the delta applied backwards.
bool ApplyBackward(std::string_view after, std::string_view delta, std::string* before);

// Compression of deltas and baselines (fast, for text of padded fields).
std::string Compress(std::string_view bytes);
bool Decompress(std::string_view packed, std::string* bytes);

}  // namespace qv700::rdl::history
