#include "HistoryDelta.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>

namespace qv700::rdl::history {

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;

inline uint64_t rotl(uint64_t x, int r)
{
    return (x << r) | (x >> (64 - r));
}

inline uint64_t load64(const unsigned char* p)
{
    uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t mixLane(uint64_t lane, uint64_t word)
{
    return rotl(lane + word * kPrime2, 31) * kPrime1;
}

enum HunkKind : unsigned char { Pairs = 0, Raw = 1 };

struct Hunk {
    size_t oldStart = 0;
    size_t oldCount = 0;
    size_t newCount = 0;
    HunkKind kind = Pairs;
};

void putVarint(std::string& out, uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void putBytes(std::string& out, std::string_view bytes)
{
    putVarint(out, bytes.size());
    out.append(bytes);
}

// Reads the encoded delta; every read is checked against its end.
class Reader {
public:
    explicit Reader(std::string_view data) : m_data(data) {}
    bool Varint(uint64_t* v)
    {
        uint64_t result = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at >= m_data.size())
                return false;
            const auto byte = static_cast<unsigned char>(m_data[m_at++]);
            result |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                *v = result;
                return true;
            }
        }
        return false;
    }
    bool Size(size_t* v)
    {
        uint64_t value = 0;
        if (!Varint(&value) || value > m_data.size() * 8 + (1u << 20))
            return false;
        *v = static_cast<size_t>(value);
        return true;
    }
    bool Bytes(std::string_view* bytes)
    {
        size_t size = 0;
        if (!Size(&size) || size > m_data.size() - m_at)
            return false;
        *bytes = m_data.substr(m_at, size);
        m_at += size;
        return true;
    }
    bool Kind(HunkKind* kind)
    {
        if (m_at >= m_data.size())
            return false;
        const auto k = static_cast<unsigned char>(m_data[m_at++]);
        if (k > Raw)
            return false;
        *kind = static_cast<HunkKind>(k);
        return true;
    }
    bool AtEnd() const { return m_at == m_data.size(); }

private:
    std::string_view m_data;
    size_t m_at = 0;
};

void encodePair(std::string& out, std::string_view a, std::string_view b)
{
    const size_t most = std::min(a.size(), b.size());
    size_t prefix = 0;
    while (prefix < most && a[prefix] == b[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < most - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    putVarint(out, prefix);
    putVarint(out, suffix);
    putBytes(out, a.substr(prefix, a.size() - prefix - suffix));
    putBytes(out, b.substr(prefix, b.size() - prefix - suffix));
}

// The hunks of two line lists of equal length: runs of differing lines.
void pairHunks(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b, size_t from, size_t to,
               std::vector<Hunk>& hunks)
{
    size_t i = from;
    while (i < to) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        Hunk hunk;
        hunk.oldStart = i;
        while (i < to && a[i] != b[i])
            ++i;
        hunk.oldCount = hunk.newCount = i - hunk.oldStart;
        hunks.push_back(hunk);
    }
}

// Applies the delta to `from` (the old lines forwards, the new lines
// backwards).
bool apply(std::string_view fromBytes, std::string_view delta, bool forward, std::string* out)
{
    const std::vector<std::string_view> from = SplitLines(fromBytes);
    Reader in(delta);
    uint64_t oldLines = 0, newLines = 0, hunkCount = 0;
    if (!in.Varint(&oldLines) || !in.Varint(&newLines) || !in.Varint(&hunkCount))
        return false;
    if ((forward ? oldLines : newLines) != from.size())
        return false;
    std::string result;
    result.reserve(fromBytes.size() + delta.size());
    size_t at = 0;  // next line of `from`
    for (uint64_t h = 0; h < hunkCount; ++h) {
        size_t gap = 0, oldCount = 0, newCount = 0;
        HunkKind kind = Pairs;
        if (!in.Size(&gap) || !in.Size(&oldCount) || !in.Size(&newCount) || !in.Kind(&kind))
            return false;
        const size_t fromCount = forward ? oldCount : newCount;
        if (gap > from.size() - at)
            return false;
        for (size_t i = 0; i < gap; ++i)
            result.append(from[at++]);
        if (fromCount > from.size() - at)
            return false;
        if (kind == Pairs) {
            if (oldCount != newCount)
                return false;
            for (size_t i = 0; i < oldCount; ++i) {
                size_t prefix = 0, suffix = 0;
                std::string_view oldMiddle, newMiddle;
                if (!in.Size(&prefix) || !in.Size(&suffix) || !in.Bytes(&oldMiddle) || !in.Bytes(&newMiddle))
                    return false;
                const std::string_view line = from[at++];
                const std::string_view fromMiddle = forward ? oldMiddle : newMiddle;
                if (prefix > line.size() || suffix > line.size() - prefix ||
                    line.size() - prefix - suffix != fromMiddle.size() ||
                    line.substr(prefix, fromMiddle.size()) != fromMiddle)
                    return false;
                result.append(line.substr(0, prefix));
                result.append(forward ? newMiddle : oldMiddle);
                result.append(line.substr(line.size() - suffix));
            }
        } else {
            std::vector<std::string_view> olds(oldCount), news(newCount);
            for (auto& line : olds)
                if (!in.Bytes(&line))
                    return false;
            for (auto& line : news)
                if (!in.Bytes(&line))
                    return false;
            for (const std::string_view line : forward ? olds : news)
                if (from[at++] != line)
                    return false;
            for (const std::string_view line : forward ? news : olds)
                result.append(line);
        }
    }
    if (!in.AtEnd())
        return false;
    while (at < from.size())
        result.append(from[at++]);
    *out = std::move(result);
    return true;
}

}  // namespace

uint64_t Checksum(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    size_t at = 0;
    for (; at + 32 <= size; at += 32)
        for (int l = 0; l < 4; ++l)
            lanes[l] = mixLane(lanes[l], load64(p + at + 8 * l));
    uint64_t h = rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18);
    h ^= static_cast<uint64_t>(size) * kPrime3;
    for (; at + 8 <= size; at += 8)
        h = rotl(h ^ mixLane(0, load64(p + at)), 27) * kPrime1 + kPrime3;
    for (; at < size; ++at)
        h = rotl(h ^ (p[at] * kPrime3), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        const void* end = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
        const size_t next = end ? static_cast<size_t>(static_cast<const char*>(end) - bytes.data()) + 1 : bytes.size();
        lines.push_back(bytes.substr(at, next - at));
        at = next;
    }
    return lines;
}

Delta MakeDelta(std::string_view before, std::string_view after)
{
    Delta delta;
    if (before == after)
        return delta;
    const std::vector<std::string_view> a = SplitLines(before);
    const std::vector<std::string_view> b = SplitLines(after);
    std::vector<Hunk> hunks;
    if (a.size() == b.size()) {
        pairHunks(a, b, 0, a.size(), hunks);
    } else {
        // Lines added or removed: the common start and end stay, the middle
        // is one hunk (pairs when it has as many lines on both sides).
        size_t prefix = 0;
        const size_t most = std::min(a.size(), b.size());
        while (prefix < most && a[prefix] == b[prefix])
            ++prefix;
        size_t suffix = 0;
        while (suffix < most - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
            ++suffix;
        Hunk hunk;
        hunk.oldStart = prefix;
        hunk.oldCount = a.size() - prefix - suffix;
        hunk.newCount = b.size() - prefix - suffix;
        hunk.kind = Raw;
        hunks.push_back(hunk);
    }
    std::string& out = delta.encoded;
    putVarint(out, a.size());
    putVarint(out, b.size());
    putVarint(out, hunks.size());
    size_t oldEnd = 0, newAt = 0;
    for (const Hunk& hunk : hunks) {
        putVarint(out, hunk.oldStart - oldEnd);
        putVarint(out, hunk.oldCount);
        putVarint(out, hunk.newCount);
        out.push_back(static_cast<char>(hunk.kind));
        newAt += hunk.oldStart - oldEnd;
        if (hunk.kind == Pairs) {
            for (size_t i = 0; i < hunk.oldCount; ++i)
                encodePair(out, a[hunk.oldStart + i], b[newAt + i]);
        } else {
            for (size_t i = 0; i < hunk.oldCount; ++i)
                putBytes(out, a[hunk.oldStart + i]);
            for (size_t i = 0; i < hunk.newCount; ++i)
                putBytes(out, b[newAt + i]);
        }
        oldEnd = hunk.oldStart + hunk.oldCount;
        newAt += hunk.newCount;
        delta.lines += static_cast<int>(std::max(hunk.oldCount, hunk.newCount));
    }
    return delta;
}

bool ApplyForward(std::string_view before, std::string_view delta, std::string* after)
{
    if (delta.empty()) {
        after->assign(before);
        return true;
    }
    return apply(before, delta, true, after);
}

bool ApplyBackward(std::string_view after, std::string_view delta, std::string* before)
{
    if (delta.empty()) {
        before->assign(after);
        return true;
    }
    return apply(after, delta, false, before);
}

std::string Compress(std::string_view bytes)
{
    std::string packed(ZSTD_compressBound(bytes.size()), '\0');
    const size_t size = ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), 1);
    if (ZSTD_isError(size))
        return {};
    packed.resize(size);
    return packed;
}

bool Decompress(std::string_view packed, std::string* bytes)
{
    const unsigned long long size = ZSTD_getFrameContentSize(packed.data(), packed.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > (1ULL << 32))
        return false;
    std::string out(static_cast<size_t>(size), '\0');
    const size_t got = ZSTD_decompress(out.data(), out.size(), packed.data(), packed.size());
    if (ZSTD_isError(got) || got != out.size())
        return false;
    *bytes = std::move(out);
    return true;
}

}  // namespace qv700::rdl::history
