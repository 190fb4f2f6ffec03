// "S": pack text file → binary file. The pack is read line by line; the
// records of one program file are packed in memory and written as one block
// when the next file starts, so memory stays bounded by the largest file.

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "Binary.h"
#include "Converter.h"
#include "Definitions.h"
#include "Files.h"
#include "rdl/RawBuffer.h"

namespace plinkw {

namespace {

using namespace std::string_literals;

// Hex digit values; -1 for anything else. Only upper-case digits, so that the
// text comes back byte for byte.
constexpr std::array<int8_t, 256> makeHexTable()
{
    // Filled with -1 first and the digits set afterwards, so '7' gives 7, 'C' gives 12, and 'c'
    // stays at -1 and is refused.
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 10; ++i)
        t['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i)
        t['A' + i] = static_cast<int8_t>(10 + i);
    return t;
}
// Built at compile time with 256 entries, so an unsigned char is a valid index whatever its value;
// a plain char could be negative.
constexpr std::array<int8_t, 256> kHex = makeHexTable();

// substr() shortens the prefix to what s holds, so a line shorter than the prefix compares unequal
// instead of throwing.
bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// A decimal number as the converter writes it back: digits only, no leading
// zero (but "0" itself), at most `max`.
bool parseNumber(std::string_view s, uint64_t max, uint32_t& out)
{
    // Ten digits are enough for 4294967295, and even 9999999999 fits the 64-bit sum below, so the
    // sum cannot wrap before it is compared with max. An empty string is refused here, which
    // readFileLine relies on.
    if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0'))
        return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > max)
        return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// Makes text from the pack fit for a message: control characters become '?', and what follows the
// first 60 characters is cut to "...". The cast to unsigned keeps bytes from 0x80 up out of the
// control range where char is signed.
std::string printable(std::string_view s)
{
    constexpr size_t kShown = 60;
    std::string out;
    for (char c : s.substr(0, kShown))
        out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > kShown)
        out += "...";
    return out;
}

// Drives one conversion. run() calls startFile, addRecord for the file's records, then finishFile;
// m_block and m_data belong to the file being packed, m_header and m_content to the whole output.
// Use an object for one run, as neither the reader nor the totals are set back. Definitions and
// notes are held by reference and must outlive it.
class PackConverter {
public:
    PackConverter(const std::string& packPath, const std::string& binaryPath, Definitions& defs, Notes& notes)
        : m_in(packPath), m_out(binaryPath), m_defs(defs), m_notes(notes)
    {
    }

    void run()
    {
        // The file header holds the size, the file count and the CRC, which are known at the end;
        // zeros keep its place until patch() overwrites them.
        const std::array<uint8_t, kFileHeaderSize> placeholder{};
        m_out.write(placeholder.data(), placeholder.size());

        std::string_view line;
        if (!m_in.next(line))
            fail(kPackFormat, "the pack text file is empty");
        readIdentification(line);

        while (m_in.next(line)) {
            if (startsWith(line, "\"H\",") || startsWith(line, "\"h\",")) {
                // The previous file must be written before startFile() resets m_block and m_data.
                finishFile();
                const bool newLayout = line[1] == 'h';
                // Copied because line is reused for the file line that follows, and startFile()
                // needs both. The line number is taken before next() for the same reason: at()
                // would name the file line.
                const std::string header(line);
                const uint64_t headerLineNo = m_in.lineNo();
                if (!m_in.next(line))
                    fail(kPackFormat,
                         "pack line " + std::to_string(headerLineNo) + ": a header line with no file line");
                startFile(header, headerLineNo, line, newLayout, false);
                m_newLayout = newLayout;
            } else if (m_newLayout && startsWith(line, "\"f\",")) {
                // One more file of the group: it shares the group's header line.
                finishFile();
                // No header text is passed, since shared makes startFile() skip readHeaderLine().
                // After an "H" header this branch is closed, and an "f" line goes to addRecord(),
                // where it is refused because it does not start with a digit.
                startFile({}, 0, line, true, true);
            } else {
                addRecord(line);
            }
        }
        // No header follows the last file, so its block is written here.
        finishFile();

        // The order counts: the size and CRC are final once the last block is out, the header is
        // patched over the placeholder, and commit() is reached only if nothing before it threw.
        m_header.totalSize = checkedSize(m_out.size());
        m_header.contentCrc = m_content.value();
        const auto header = encodeFileHeader(m_header);
        m_out.patch(0, header.data(), header.size());
        m_out.commit();
        m_notes.push_back(std::to_string(m_header.fileCount) + " program files, " + std::to_string(m_header.totalSize) +
                          " bytes written");
    }

private:
    std::string at() const { return "pack line " + std::to_string(m_in.lineNo()) + ": "; }

    uint32_t checkedSize(uint64_t size) const
    {
        if (size > std::numeric_limits<uint32_t>::max())
            fail(kPackFormat, at() + "the binary file would be larger than 4 GiB");
        return static_cast<uint32_t>(size);
    }

    // Line 1: "C","n:P0nnn:", its number kept for the way back.
    void readIdentification(std::string_view line)
    {
        // The prefix is 9 characters long, so the three digits stand at 9 to 11 and the whole line
        // has 14. The length is tested first, which keeps the later iterators inside the line.
        // "C","n:P0123:" gives 123.
        constexpr std::string_view prefix = "\"C\",\"n:P0";
        const bool ok = line.size() == prefix.size() + 5 && startsWith(line, prefix) &&
                        line.substr(prefix.size() + 3) == ":\"" &&
                        std::all_of(line.begin() + prefix.size(), line.begin() + prefix.size() + 3,
                                    [](char c) { return c >= '0' && c <= '9'; });
        if (!ok)
            fail(kPackFormat,
                 "pack line 1 is not an identification line \"C\",\"n:P0nnn:\" (it reads \"" + printable(line) + "\")");
        m_header.identNo = static_cast<uint16_t>((line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0'));
    }

    // Header line "H","<model>" or "h","<model>": every file of a binary names
    // the same model, kept once in the file header.
    void readHeaderLine(const std::string& line, uint64_t lineNo)
    {
        const std::string where = "pack line " + std::to_string(lineNo) + ": ";
        if (line.size() < 6 || line.compare(2, 3, "\",\"") != 0 || line.back() != '"')
            fail(kPackFormat,
                 where + "the header line is not of the form \"H\",\"<model>\" (it reads \"" + printable(line) + "\")");
        // Five characters stand before the name and one quote after it: "H","ABC" has 9
        // characters, so 9 - 6 = 3 are taken from position 5.
        const std::string name = line.substr(5, line.size() - 6);
        if (!isValidModelName(name))
            fail(kPackFormat, where + "the header line's model name \"" + printable(name) +
                                  "\" is not 1 to 20 printable characters");
        // True for the first header alone: run() has called finishFile() by now, so m_open is
        // false, and fileCount grows with each finished file. Later headers must repeat the name
        // exactly.
        if (m_header.fileCount == 0 && !m_open) {
            m_header.modelName = name;
        } else if (name != m_header.modelName) {
            fail(kPackFormat, where + "the header line names the model \"" + name + "\", the pack's first one \"" +
                                  m_header.modelName + "\"; a binary file holds one model");
        }
    }

    // File line "F","FILEnnnP.TXT","<record count>","<record-number width>".
    void readFileLine(std::string_view line, BlockHeader& block)
    {
        // Has to leave by exception, because the code after each bad() indexes the line without
        // testing it again.
        auto bad = [&]() {
            fail(kPackFormat,
                 at() + "the file line is not of the form \"F\",\"FILEnnnP.TXT\",\"<count>\",\"<width>\" (it reads \"" +
                     printable(line) + "\")");
        };
        constexpr std::string_view head = "\",\"FILE";
        constexpr std::string_view name = "P.TXT\",\"";
        constexpr std::string_view between = "\",\"";
        // Either letter is accepted whatever the header's letter was; the flag set at the end
        // keeps which one it was.
        if (line.size() < 1 + 1 + head.size() || line[0] != '"' || (line[1] != 'F' && line[1] != 'f') ||
            line.substr(2, head.size()) != head)
            bad();
        std::string_view rest = line.substr(2 + head.size());
        if (rest.size() < 3 + name.size() ||
            !std::all_of(rest.begin(), rest.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }) ||
            rest.substr(3, name.size()) != name)
            bad();
        block.fileNo = static_cast<uint16_t>((rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0'));
        rest.remove_prefix(3 + name.size());
        // rest now holds the count, the separator and the width with its closing quote. For 5","4"
        // the separator is at 1, and the width is the 6 - 1 - 3 - 1 = 1 character from position 4.
        const size_t sep = rest.find(between);
        if (sep == std::string_view::npos || rest.empty() || rest.back() != '"')
            bad();
        uint32_t width = 0;
        // With no room for a width, as in 5",", the length wraps to a huge value, but substr()
        // cuts it to an empty string and parseNumber() refuses that.
        if (!parseNumber(rest.substr(0, sep), std::numeric_limits<uint32_t>::max(), block.declaredCount) ||
            !parseNumber(rest.substr(sep + between.size(), rest.size() - sep - between.size() - 1), 255, width))
            bad();
        block.declaredWidth = static_cast<uint8_t>(width);
        if (line[1] == 'f')
            block.flags |= kFlagFileNew;
    }

    void startFile(const std::string& header, uint64_t headerLineNo, std::string_view fileLine, bool newLayout,
                   bool shared)
    {
        if (!shared)
            readHeaderLine(header, headerLineNo);
        // Reset before the flags are set, as readFileLine() adds its own flag to those already
        // there.
        m_block = BlockHeader{};
        if (newLayout)
            m_block.flags |= kFlagHeaderNew;
        if (shared)
            m_block.flags |= kFlagShared;
        readFileLine(fileLine, m_block);
        // Points into the definitions and is used by addRecord() until the next file starts, so
        // the layout must stay where it is that long.
        m_layout = &m_defs.layout(m_block.fileNo);
        m_block.recordLength = m_layout->recordLength;
        m_block.layoutCrc = m_layout->crc;
        m_data.Clear();
        // Room for the records the file line announces, within reason: the
        // vector grows when there are more.
        constexpr uint64_t kReserveMax = uint64_t{64} << 20;
        // The announced count is unproven input, so it only guides the reservation, and
        // multiplying in 64 bits keeps the product from wrapping. 1000 records of 200 bytes
        // reserve 200,000 bytes; a count in the billions reserves 64 MiB.
        m_data.Reserve(static_cast<size_t>(
            std::min<uint64_t>(uint64_t{m_block.declaredCount} * m_block.recordLength, kReserveMax)));
        m_open = true;
    }

    // Checks one text line against the layout and appends its bytes to m_data. recordCount is
    // raised last, so throughout the method it is the zero-based index of this record.
    void addRecord(std::string_view line)
    {
        if (!m_open)
            fail(kPackFormat, at() + "a data line before the first header line");
        const Layout& layout = *m_layout;
        // Named in messages only: not made for every record.
        const auto file = [this] { return "file " + std::to_string(m_block.fileNo); };
        if (m_block.recordCount == 0) {
            // The first record tells the record-number width.
            if (line.size() <= layout.fieldsText || line.size() - layout.fieldsText > 9)
                fail(kPackFormat, at() + "the line is not a record of " + file() + " (its length " +
                                      std::to_string(line.size()) +
                                      " does not fit the layout: a record number of 1 to " + "9 digits and " +
                                      std::to_string(layout.fieldsText) + " characters of fields)");
            // What the fields leave over is the record number: a line of 25 characters with
            // fieldsText 20 has a width of 5. The test above rules out a wrapped subtraction and
            // keeps the number within 9 digits, so it fits firstRecord.
            m_block.width = static_cast<uint8_t>(line.size() - layout.fieldsText);
        } else if (line.size() != m_block.width + layout.fieldsText) {
            fail(kPackFormat, at() + "the record has " + std::to_string(line.size()) + " characters, the records of " +
                                  file() + " have " + std::to_string(m_block.width + layout.fieldsText));
        }

        uint64_t number = 0;
        for (size_t i = 0; i < m_block.width; ++i) {
            const char c = line[i];
            if (c < '0' || c > '9')
                fail(kPackFormat,
                     at() + "the record number \"" + printable(line.substr(0, m_block.width)) + "\" is not decimal");
            number = number * 10 + static_cast<uint64_t>(c - '0');
        }
        if (m_block.recordCount == 0) {
            // The first record sets the base, which need not be 0 or 1. With a base of 10, the
            // third record must be 10 + 2 = 12.
            m_block.firstRecord = static_cast<uint32_t>(number);
        } else if (number != uint64_t{m_block.firstRecord} + m_block.recordCount) {
            fail(kPackFormat, at() + "record number " + std::to_string(number) + " where " +
                                  std::to_string(uint64_t{m_block.firstRecord} + m_block.recordCount) +
                                  " follows (records are numbered without gaps)");
        }
        // Tested before the buffer grows; it also makes the 32-bit cast of dataLength in
        // finishFile() exact.
        if (uint64_t{m_block.recordLength} * (m_block.recordCount + 1ull) > std::numeric_limits<uint32_t>::max())
            fail(kPackFormat, at() + file() + " is larger than 4 GiB");

        uint8_t* out = m_data.Extend(layout.recordLength);
        const char* p = line.data() + m_block.width;
        for (size_t k = 0; k < layout.fields.size(); ++k) {
            const Field& f = layout.fields[k];
            // The length test above keeps these reads inside the line, provided fieldsText counts
            // each field's width plus its three characters ,"". That is also the step p takes
            // below.
            if (p[0] != ',' || p[1] != '"' || p[2 + f.width] != '"')
                fail(kPackFormat, at() + "field " + std::to_string(k + 1) + " of the record is not ,\"<" +
                                      std::to_string(f.width) + " characters>\" as the layout of " + file() + " says");
            // Unsigned, because the bytes index kHex.
            const auto* v = reinterpret_cast<const unsigned char*>(p + 2);
            if (f.isChar) {
                std::memcpy(out, v, f.byteLength);
            } else {
                // Two digits make one byte: '3' and 'F' give 3 << 4 | 15 = 0x3F. Both are tested
                // for -1 before they are joined.
                for (uint32_t b = 0; b < f.byteLength; ++b) {
                    const int hi = kHex[v[2 * b]];
                    const int lo = kHex[v[2 * b + 1]];
                    if (hi < 0 || lo < 0) {
                        const char bad = static_cast<char>(hi < 0 ? v[2 * b] : v[2 * b + 1]);
                        fail(kPackFormat, at() + "field " + std::to_string(k + 1) + " of record " +
                                              std::to_string(number) + " of " + file() + " holds '" +
                                              printable(std::string(1, bad)) +
                                              "', not an upper-case hexadecimal digit");
                    }
                    out[b] = static_cast<uint8_t>(hi << 4 | lo);
                }
            }
            out += f.byteLength;
            p += f.width + 3;
        }
        ++m_block.recordCount;
    }

    // Writes the open file as one block, header then data, and adds it to the totals. With no file
    // open it does nothing, so run() can call it ahead of the first header too.
    void finishFile()
    {
        if (!m_open)
            return;
        m_open = false;
        m_block.dataLength = static_cast<uint32_t>(m_data.Size());
        auto bytes = encodeBlockHeader(m_block);
        const uint32_t dataCrc = crc32(m_data.Data(), m_data.Size());
        // The block CRC is worked out from the encoded header and the data's CRC, so it can go
        // into its place at byte 36 only after encoding.
        put32(&bytes[36], blockCrcOf(bytes.data(), dataCrc, m_data.Size()));
        // Called for its test alone, before anything of the block is written.
        checkedSize(m_out.size() + bytes.size() + m_data.Size());
        m_out.write(bytes.data(), bytes.size());
        m_out.write(m_data.Data(), m_data.Size());
        // Fed in the order the bytes are written, with the block CRC already in place. The data
        // goes in by its CRC and length, so it is not read through a second time.
        m_content.update(bytes.data(), bytes.size());
        m_content.append(dataCrc, m_data.Size());
        ++m_header.fileCount;
        m_notes.push_back("file " + std::to_string(m_block.fileNo) + ": " + std::to_string(m_block.recordCount) +
                          " records of " + std::to_string(m_block.recordLength) + " bytes");
        m_data.Release();
    }

    // Members are initialised in this order, so if opening the pack throws, the output file is not
    // created.
    LineReader m_in;
    OutputFile m_out;
    Definitions& m_defs;
    Notes& m_notes;
    FileHeader m_header;
    // Runs over the blocks; the file header, which stores the result, is left out.
    Crc32 m_content;
    bool m_newLayout = false;  // inside a group opened by "h"
    bool m_open = false;       // a file is being packed
    BlockHeader m_block;
    // Set by startFile() before m_open becomes true, which is why addRecord() may use it once it
    // has tested m_open.
    const Layout* m_layout = nullptr;
    // Written over whole by addRecord (a record's length is the sum of its
    // fields'), so never cleared.
    qv700::rdl::RawBuffer<uint8_t> m_data;
};

}  // namespace

// The converter lives for this call only; a failure leaves as an exception and the caller turns it
// into a code.
void packToBinary(const std::string& packPath, const std::string& binaryPath, Definitions& defs, Notes& notes)
{
    PackConverter(packPath, binaryPath, defs, notes).run();
}

}  // namespace plinkw
