/*
 * Turns two versions of a file into a delta and back, and supplies the checksum and compression
 * that go with it. MakeDelta trims the shared start and end, cuts the middles into lines and
 * writes hunks behind a header of old size, new size and hunk count. ApplyForward and
 * ApplyBackward share one routine, which reads that format through Reader and compares the
 * recorded bytes with the input. Writer and reader must therefore change together. An empty delta
 * stands for two equal versions and carries no header.
 */
#include "HistoryDelta.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>

namespace qv700::rdl::history {

namespace {

// These constants, the rotations and the order of mixing determine every sum; changing one of them
// makes sums recorded earlier stop matching.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;

// r must lie between 1 and 63, since a shift by 64 is undefined.
inline uint64_t rotl(uint64_t x, int r)
{
    return (x << r) | (x >> (64 - r));
}

inline uint64_t load64(const unsigned char* p)
{
    // Copied because p may be unaligned. The word takes the machine's byte order, and so does the
    // sum built from it.
    uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t mixLane(uint64_t lane, uint64_t word)
{
    return rotl(lane + word * kPrime2, 31) * kPrime1;
}

// These values are written into the delta, and Reader::Kind refuses anything above Raw, so a
// further kind has to extend that check.
enum HunkKind : unsigned char { Pairs = 0, Raw = 1 };

void putVarint(std::string& out, uint64_t v)
{
    // Seven bits per byte, lowest first, with the high bit meaning that more follow: 300 becomes
    // AC 02.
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
        // Ten bytes carry 64 bits; a number that still goes on after them is refused.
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
        if (!Varint(&value) || value > (uint64_t{1} << 40))
            return false;
        *v = static_cast<size_t>(value);
        return true;
    }
    bool Bytes(std::string_view* bytes)
    {
        size_t size = 0;
        // Comparing with what is left, instead of adding to m_at, cannot overflow. The result is a
        // view into the delta, so it lives only as long as the delta's bytes.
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

// The lines of `bytes`, each with its line end.
std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        const void* end = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
        // "a\nb" gives "a\n" and "b"; "a\n" gives one line, with no empty one after it.
        const size_t next = end ? static_cast<size_t>(static_cast<const char*>(end) - bytes.data()) + 1 : bytes.size();
        lines.push_back(bytes.substr(at, next - at));
        at = next;
    }
    return lines;
}

// How many bytes x and y share from their start (at most n).
size_t sameFromStart(const char* x, const char* y, size_t n)
{
    constexpr size_t kChunk = 4096;
    size_t i = 0;
    // Whole chunks skip quickly over long equal stretches; the loop after it finds the exact byte
    // in the first chunk that differs.
    while (i + kChunk <= n && std::memcmp(x + i, y + i, kChunk) == 0)
        i += kChunk;
    while (i < n && x[i] == y[i])
        ++i;
    return i;
}

// How many bytes the n bytes before xEnd and yEnd share from their end.
size_t sameFromEnd(const char* xEnd, const char* yEnd, size_t n)
{
    constexpr size_t kChunk = 4096;
    size_t i = 0;
    while (i + kChunk <= n && std::memcmp(xEnd - i - kChunk, yEnd - i - kChunk, kChunk) == 0)
        i += kChunk;
    while (i < n && *(xEnd - i - 1) == *(yEnd - i - 1))
        ++i;
    return i;
}

// The bytes `a` and `b` share at their start, at most `most`.
size_t commonStart(std::string_view a, const Pieces& b, size_t most)
{
    size_t done = 0;
    for (const std::string_view piece : {b.head, b.body}) {
        // The body is reached only when the whole head matched, so `done` is also the position in
        // `a`.
        const size_t n = std::min(piece.size(), most - done);
        const size_t same = sameFromStart(a.data() + done, piece.data(), n);
        done += same;
        if (same < n || done == most)
            return done;
    }
    return done;
}

// The bytes `a` and `b` share at their end, at most `most`.
size_t commonEnd(std::string_view a, const Pieces& b, size_t most)
{
    size_t done = 0;
    // Backwards the body comes first, then the head that stands before it.
    for (const std::string_view piece : {b.body, b.head}) {
        const size_t n = std::min(piece.size(), most - done);
        const size_t same = sameFromEnd(a.data() + a.size() - done, piece.data() + piece.size(), n);
        done += same;
        if (same < n || done == most)
            return done;
    }
    return done;
}

char byteAt(const Pieces& p, size_t i)
{
    return i < p.head.size() ? p.head[i] : p.body[i - p.head.size()];
}

// Bytes [from, to) of the pieces: a view when they lie in one piece, else
// copied into `joined`.
std::string_view range(const Pieces& p, size_t from, size_t to, std::string* joined)
{
    const size_t head = p.head.size();
    if (to <= head)
        return p.head.substr(from, to - from);
    if (from >= head)
        return p.body.substr(from - head, to - from);
    // The range crosses from head to body. The view returned then points into `joined`, which must
    // stay alive and unchanged while the view is in use.
    joined->assign(p.head.substr(from));
    joined->append(p.body.substr(0, to - head));
    return *joined;
}

void encodePair(std::string& out, std::string_view a, std::string_view b)
{
    const size_t most = std::min(a.size(), b.size());
    const size_t prefix = sameFromStart(a.data(), b.data(), most);
    // The end may only claim what the start left over, or both would count the same bytes: "aa"
    // and "aaa" give prefix 2, suffix 0 and the middles "" and "a". For "12.50\n" and "12.75\n" it
    // is 3, 1, "50" and "75".
    const size_t suffix = sameFromEnd(a.data() + a.size(), b.data() + b.size(), most - prefix);
    putVarint(out, prefix);
    putVarint(out, suffix);
    putBytes(out, a.substr(prefix, a.size() - prefix - suffix));
    putBytes(out, b.substr(prefix, b.size() - prefix - suffix));
}

void putHunk(std::string& out, size_t gap, size_t oldCount, size_t newCount, HunkKind kind)
{
    // The skipped bytes are equal in both versions, so one gap serves both directions.
    putVarint(out, gap);
    putVarint(out, oldCount);
    putVarint(out, newCount);
    out.push_back(static_cast<char>(kind));
}

// The line of `from` that starts at `at`, with its line end.
std::string_view lineAt(std::string_view from, size_t at)
{
    const void* end = std::memchr(from.data() + at, '\n', from.size() - at);
    const size_t next = end ? static_cast<size_t>(static_cast<const char*>(end) - from.data()) + 1 : from.size();
    return from.substr(at, next - at);
}

// Applies the delta to `from` (the old version forwards, the new one
// backwards).
bool apply(std::string_view from, std::string_view delta, bool forward, std::string* out)
{
    Reader in(delta);
    size_t oldSize = 0, newSize = 0, hunkCount = 0;
    if (!in.Size(&oldSize) || !in.Size(&newSize) || !in.Size(&hunkCount))
        return false;
    // Stops a delta meant for another version early, if the sizes differ.
    if ((forward ? oldSize : newSize) != from.size())
        return false;
    const size_t expected = forward ? newSize : oldSize;
    std::string result;
    result.reserve(expected);
    size_t at = 0;
    for (size_t h = 0; h < hunkCount; ++h) {
        size_t gap = 0, oldCount = 0, newCount = 0;
        HunkKind kind = Pairs;
        // `at` never passes the end of `from`, so the subtraction cannot wrap.
        if (!in.Size(&gap) || !in.Size(&oldCount) || !in.Size(&newCount) || !in.Kind(&kind) || gap > from.size() - at)
            return false;
        result.append(from.substr(at, gap));
        at += gap;
        if (kind == Pairs) {
            // Pairs match line by line, so unequal counts mean a damaged delta.
            if (oldCount != newCount)
                return false;
            for (size_t i = 0; i < oldCount; ++i) {
                size_t prefix = 0, suffix = 0;
                std::string_view oldMiddle, newMiddle;
                if (!in.Size(&prefix) || !in.Size(&suffix) || !in.Bytes(&oldMiddle) || !in.Bytes(&newMiddle) ||
                    at >= from.size())
                    return false;
                const std::string_view line = lineAt(from, at);
                const std::string_view fromMiddle = forward ? oldMiddle : newMiddle;
                // The prefix is tested first so that the subtractions cannot wrap. The line must
                // consist of exactly prefix, recorded middle and suffix; of the shared parts the
                // delta has only the lengths, so their content cannot be compared here.
                if (prefix > line.size() || suffix > line.size() - prefix ||
                    line.size() - prefix - suffix != fromMiddle.size() ||
                    line.substr(prefix, fromMiddle.size()) != fromMiddle)
                    return false;
                result.append(line.substr(0, prefix));
                result.append(forward ? newMiddle : oldMiddle);
                result.append(line.substr(line.size() - suffix));
                at += line.size();
            }
        } else {
            std::vector<std::string_view> olds(oldCount), news(newCount);
            // Both lists are read whatever the direction, because the next hunk starts behind
            // them.
            for (auto& line : olds)
                if (!in.Bytes(&line))
                    return false;
            for (auto& line : news)
                if (!in.Bytes(&line))
                    return false;
            for (const std::string_view line : forward ? olds : news) {
                // substr stops at the end of `from`, so a remainder that is too short compares as
                // different.
                if (from.substr(at, line.size()) != line)
                    return false;
                at += line.size();
            }
            for (const std::string_view line : forward ? news : olds)
                result.append(line);
        }
    }
    if (!in.AtEnd())
        return false;
    // What follows the last hunk is shared by both versions and is not in the delta.
    result.append(from.substr(at));
    // `out` is assigned only after this last check, so a failed call leaves the caller's string
    // alone.
    if (result.size() != expected)
        return false;
    *out = std::move(result);
    return true;
}

}  // namespace

void Checksummer::Block(const unsigned char* block)
{
    // One block is 32 bytes, eight for each of the four lanes.
    for (int l = 0; l < 4; ++l)
        m_lanes[l] = mixLane(m_lanes[l], load64(block + 8 * l));
}

void Checksummer::Add(std::string_view bytes)
{
    if (bytes.empty())
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size();
    m_size += size;
    // A block begun by an earlier call is filled first, which makes the sum independent of the
    // cuts. After 10 bytes, an Add of 30 takes 22 to complete the block and keeps 8.
    if (m_buffered > 0) {
        const size_t take = std::min(size, sizeof m_buffer - m_buffered);
        std::memcpy(m_buffer + m_buffered, p, take);
        m_buffered += take;
        p += take;
        size -= take;
        // Still not full: all the bytes are in the buffer, to wait for the next call.
        if (m_buffered < sizeof m_buffer)
            return;
        Block(m_buffer);
        m_buffered = 0;
    }
    for (; size >= 32; p += 32, size -= 32)
        Block(p);
    if (size > 0)
        std::memcpy(m_buffer, p, size);
    // Fewer than 32 bytes are left here, so the buffer is never full between calls.
    m_buffered = size;
}

uint64_t Checksummer::Sum() const
{
    // Works on copies and leaves the state alone, so more bytes may be added after a sum was
    // taken.
    uint64_t h = rotl(m_lanes[0], 1) + rotl(m_lanes[1], 7) + rotl(m_lanes[2], 12) + rotl(m_lanes[3], 18);
    h ^= m_size * kPrime3;
    size_t at = 0;
    // The buffered rest goes in by words and then by bytes: 20 bytes make two words and four
    // single bytes.
    for (; at + 8 <= m_buffered; at += 8)
        h = rotl(h ^ mixLane(0, load64(m_buffer + at)), 27) * kPrime1 + kPrime3;
    for (; at < m_buffered; ++at)
        h = rotl(h ^ (m_buffer[at] * kPrime3), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

uint64_t Checksum(std::string_view bytes)
{
    Checksummer sum;
    sum.Add(bytes);
    return sum.Sum();
}

uint64_t Checksum(const Pieces& bytes)
{
    Checksummer sum;
    sum.Add(bytes.head);
    sum.Add(bytes.body);
    return sum.Sum();
}

Delta MakeDelta(std::string_view before, const Pieces& after)
{
    Delta delta;
    const size_t oldSize = before.size(), newSize = after.size();
    const size_t most = std::min(oldSize, newSize);
    size_t start = commonStart(before, after, most);
    // The sizes matter too: if one version is merely the beginning of the other, `start` also
    // reaches `most`.
    if (start == most && oldSize == newSize)
        return delta;  // the same bytes
    // Whole lines only: the shared start back to a line's start, the shared
    // end on a line's start in both versions.
    while (start > 0 && before[start - 1] != '\n')
        --start;
    // Limited to the bytes behind `start`, so that the shared start and end never overlap in the
    // shorter version.
    size_t end = commonEnd(before, after, most - start);
    if (end > 0) {
        const size_t oldAt = oldSize - end, newAt = newSize - end;
        // `start` is itself the start of a line, and testing for it first avoids reading the byte
        // before position 0.
        const bool lineStart =
            (oldAt == start || before[oldAt - 1] == '\n') && (newAt == start || byteAt(after, newAt - 1) == '\n');
        if (!lineStart) {
            // Gives up the shared end's partial first line. From "A 10\nB\n" to "A 20\nB\n" the
            // end shares "0\nB\n", 4 bytes; past its first line end only "B\n" remains, so `end`
            // becomes 2. Without any line end nothing is kept as shared.
            const void* nl = std::memchr(before.data() + oldAt, '\n', end);
            end = nl ? oldSize - (static_cast<size_t>(static_cast<const char*>(nl) - before.data()) + 1) : 0;
        }
    }
    // Declared out here because the lines in `b` may be views into it until the hunks are written.
    std::string joined;
    const std::string_view oldMiddle = before.substr(start, oldSize - end - start);
    const std::string_view newMiddle = range(after, start, newSize - end, &joined);
    const std::vector<std::string_view> a = splitLines(oldMiddle);
    const std::vector<std::string_view> b = splitLines(newMiddle);

    std::string body;
    size_t hunks = 0;
    // Equal counts pair the lines by position, without searching for moved ones.
    if (a.size() == b.size()) {
        // Runs of differing lines, each placed after the equal bytes before it.
        size_t gap = start;
        for (size_t i = 0; i < a.size();) {
            if (a[i] == b[i]) {
                gap += a[i].size();
                ++i;
                continue;
            }
            size_t run = i;
            while (run < a.size() && a[run] != b[run])
                ++run;
            putHunk(body, gap, run - i, run - i, Pairs);
            for (size_t k = i; k < run; ++k)
                encodePair(body, a[k], b[k]);
            delta.lines += static_cast<int>(run - i);
            ++hunks;
            // The next gap is measured from the end of this hunk.
            gap = 0;
            i = run;
        }
    } else {
        // One inserted or removed line makes the whole middle a single hunk, including lines in it
        // that did not change. From "a\n" to "a\nb\n" it has a gap of 2, no old line and one new
        // one.
        putHunk(body, start, a.size(), b.size(), Raw);
        for (const std::string_view line : a)
            putBytes(body, line);
        for (const std::string_view line : b)
            putBytes(body, line);
        delta.lines = static_cast<int>(std::max(a.size(), b.size()));
        hunks = 1;
    }
    // The hunk count is known only now, which is why the hunks were collected in a separate
    // string.
    putVarint(delta.encoded, oldSize);
    putVarint(delta.encoded, newSize);
    putVarint(delta.encoded, hunks);
    delta.encoded += body;
    return delta;
}

bool ApplyForward(std::string_view before, std::string_view delta, std::string* after)
{
    // With no header there is nothing to check, so the input comes back as it is.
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
    // An empty result can only mean failure, since even empty input packs into a frame of some
    // bytes.
    if (ZSTD_isError(size))
        return {};
    packed.resize(size);
    return packed;
}

bool Decompress(std::string_view packed, std::string* bytes)
{
    const unsigned long long size = ZSTD_getFrameContentSize(packed.data(), packed.size());
    // The frame has to state its size, as those from Compress do. The limit of 4 GiB is tested
    // before memory of that size is requested.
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
