// "R": binary file → pack text file. Block by block: each block is checked
// (header, layout, checksum) and written out as the text of its program file
// before the next one is read. The pack replaces its target only when the
// whole binary, its file checksum included, has proved good.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Binary.h"
#include "Converter.h"
#include "Definitions.h"
#include "Files.h"

namespace plinkw {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// One object serves one conversion: m_in is read strictly forward, m_content gathers the file
// checksum over all blocks, and m_data passes the records of the block in hand from run() to
// writeFile().
class BinaryConverter {
public:
    BinaryConverter(const std::string& binaryPath, const std::string& packPath, Definitions& defs, Notes& notes)
        : m_name(binaryPath), m_in(binaryPath), m_packPath(packPath), m_defs(defs), m_notes(notes)
    {
    }

    void run()
    {
        const uint64_t size = m_in.size();
        uint8_t headerBytes[kFileHeaderSize];
        if (size < kFileHeaderSize || !m_in.read(headerBytes, sizeof headerBytes))
            bad("it is " + std::to_string(size) + " bytes long, shorter than a file header (truncated or foreign)");
        FileHeader header;
        std::string reason;
        if (!decodeFileHeader(headerBytes, header, reason))
            bad(reason);
        // Checked before the output is created, so a file of the wrong length is refused without a
        // temporary file ever appearing beside the pack.
        if (header.totalSize != size)
            bad("it is " + std::to_string(size) + " bytes long, its header says " + std::to_string(header.totalSize) +
                (size < header.totalSize ? " (truncated)" : " (bytes added)"));

        // From here on each bad() unwinds through this object, whose destructor deletes the
        // temporary file and leaves an existing pack as it was.
        OutputFile out(m_packPath);
        char ident[32];
        // An identNo of 7 gives "C","n:P0007:" because the number is padded to three digits behind
        // the fixed P0.
        std::snprintf(ident, sizeof ident, "\"C\",\"n:P0%03u:\"\r\n", unsigned{header.identNo});
        out.write(std::string_view(ident));

        // Position of the next unread byte. It never passes size, since each block is measured
        // before it is added; the unsigned differences size - pos below rely on that.
        uint64_t pos = kFileHeaderSize;
        bool groupOpen = false;  // the block before opened or continued a new-layout group
        for (uint32_t i = 0; i < header.fileCount; ++i) {
            const std::string block = "block " + std::to_string(i + 1) + " of " + std::to_string(header.fileCount);
            uint8_t bytes[kBlockHeaderSize];
            if (size - pos < kBlockHeaderSize || !m_in.read(bytes, sizeof bytes))
                bad(block + " is missing (truncated)");
            BlockHeader b;
            if (!decodeBlockHeader(bytes, b, reason))
                bad(block + ": " + reason);
            // A shared block gets no header line of its own in writeFile(), so without an open
            // group its records would land under the wrong header.
            if ((b.flags & kFlagShared) && !groupOpen)
                bad(block + " shares a header line but follows no group of the new layout");
            const Layout& layout = m_defs.layout(b.fileNo);
            // The length alone is not enough: fields of 2 and 4 bytes and fields of 4 and 2 bytes
            // both make 6, and only the layout checksum tells them apart.
            if (layout.recordLength != b.recordLength || layout.crc != b.layoutCrc)
                bad(block + ": the records of file " + std::to_string(b.fileNo) +
                    " were packed by another layout than the definitions give (a binary of another model?)");
            // Tested before the resize, so a false length cannot ask for more memory than the file
            // has bytes. The subtraction cannot wrap, as the block header was already found to
            // fit.
            if (b.dataLength > size - pos - kBlockHeaderSize)
                bad(block + " (file " + std::to_string(b.fileNo) + ") is cut short (truncated)");
            m_data.resize(b.dataLength);
            if (!m_in.read(m_data.data(), m_data.size()))
                bad(block + " (file " + std::to_string(b.fileNo) + ") is cut short (truncated)");
            // Computed once and used twice, for the block's own checksum and for the file
            // checksum, which takes it with the length instead of the bytes.
            const uint32_t dataCrc = crc32(m_data.data(), m_data.size());
            if (blockCrcOf(bytes, dataCrc, m_data.size()) != b.crc)
                bad("the checksum of " + block + " (file " + std::to_string(b.fileNo) + ") is wrong (damaged file)");
            m_content.update(bytes, sizeof bytes);
            m_content.append(dataCrc, m_data.size());

            writeFile(out, header.modelName, b, layout);
            // A shared block keeps the group open only if it carries kFlagHeaderNew itself.
            groupOpen = (b.flags & kFlagHeaderNew) != 0;
            pos += kBlockHeaderSize + b.dataLength;
            m_notes.push_back("file " + std::to_string(b.fileNo) + ": " + std::to_string(b.recordCount) +
                              " records of " + std::to_string(b.recordLength) + " bytes");
        }
        // With a fileCount of 0 the loop does not run, and the file must then consist of the file
        // header alone.
        if (pos != size)
            bad("there are " + std::to_string(size - pos) + " bytes after its last block");
        // Known only after the last block, when the whole text is already written; that is why the
        // text waits in the temporary file until commit().
        if (m_content.value() != header.contentCrc)
            bad("its file checksum is wrong (damaged file)");
        out.commit();
        m_notes.push_back(std::to_string(header.fileCount) + " program files written to the pack text file");
    }

private:
    [[noreturn]] void bad(const std::string& reason) const
    {
        fail(kBinaryFormat, "the binary file \"" + m_name + "\" cannot be read: " + reason);
    }

    // Expects run() to have matched the layout with the block, and m_data to hold recordCount
    // times recordLength bytes: the record loop walks through it without a bound of its own.
    void writeFile(OutputFile& out, const std::string& model, const BlockHeader& b, const Layout& layout)
    {
        std::string text;
        if (!(b.flags & kFlagShared)) {
            text = (b.flags & kFlagHeaderNew) ? "\"h\",\"" : "\"H\",\"";
            text += model + "\"\r\n";
        }
        // File number 12 with a declared count of 5 and width of 4 gives
        // "F","FILE012P.TXT","5","4". The declared values are only printed; recordCount and width
        // drive the record lines.
        char fileLine[96];
        std::snprintf(fileLine, sizeof fileLine, "\"%c\",\"FILE%03uP.TXT\",\"%u\",\"%u\"\r\n",
                      (b.flags & kFlagFileNew) ? 'f' : 'F', unsigned{b.fileNo}, unsigned{b.declaredCount},
                      unsigned{b.declaredWidth});
        text += fileLine;
        out.write(text);
        if (b.recordCount == 0)
            return;

        // One record line, its fixed parts laid out once; per record only the
        // number and the values change.
        const size_t width = b.width;
        // Number, fields, CR LF. With width 4, a character field of 3 bytes and a hex field of 2,
        // the line is 4 + 6 + 7 + 2 = 19 characters, such as 0001,"ABC","0A1F" and its line end.
        std::string line(width + layout.fieldsText + 2, '\0');
        size_t at = width;
        for (const Field& f : layout.fields) {
            line[at] = ',';
            line[at + 1] = '"';
            line[at + 2 + f.width] = '"';
            at += f.width + 3;
        }
        line[at] = '\r';
        line[at + 1] = '\n';

        char digits[16];
        std::snprintf(digits, sizeof digits, "%0*u", static_cast<int>(width), unsigned{b.firstRecord});
        // Formatted aside and copied without the terminating zero, which would otherwise overwrite
        // the first comma. The width must stay below the 16 characters of digits.
        std::memcpy(line.data(), digits, width);

        const uint8_t* data = m_data.data();
        for (uint32_t r = 0; r < b.recordCount; ++r) {
            if (r > 0) {
                // Next record number; decodeBlockHeader made sure it fits.
                for (size_t i = width; i-- > 0;) {
                    // Counts up in the text itself, from the last digit: 0199 turns its two nines
                    // to 0, raises the 1 and stops at 0200.
                    if (line[i] != '9') {
                        ++line[i];
                        break;
                    }
                    line[i] = '0';
                }
            }
            // Skips the number, the comma and the opening quote, to the first character of the
            // first value.
            char* p = line.data() + width + 2;
            for (const Field& f : layout.fields) {
                if (f.isChar) {
                    // A line feed would end the text line in the middle of the record, since
                    // LineReader splits the pack at each one.
                    if (std::memchr(data, '\n', f.byteLength))
                        bad("record " + std::to_string(uint64_t{b.firstRecord} + r) + " of file " +
                            std::to_string(b.fileNo) + " holds a line feed in a character field");
                    std::memcpy(p, data, f.byteLength);
                } else {
                    for (uint32_t i = 0; i < f.byteLength; ++i) {
                        p[2 * i] = kHexDigits[data[i] >> 4];
                        p[2 * i + 1] = kHexDigits[data[i] & 0x0F];
                    }
                }
                // The two pointers move by different steps: a 2-byte hex field takes 2 bytes of
                // data but 4 + 3 characters of the line, the 3 being closing quote, comma and next
                // opening quote.
                data += f.byteLength;
                p += f.width + 3;
            }
            out.write(line);
        }
    }

    std::string m_name;
    InputFile m_in;
    std::string m_packPath;
    Definitions& m_defs;
    Notes& m_notes;
    Crc32 m_content;
    std::vector<uint8_t> m_data;
};

}  // namespace

void binaryToPack(const std::string& binaryPath, const std::string& packPath, Definitions& defs, Notes& notes)
{
    BinaryConverter(binaryPath, packPath, defs, notes).run();
}

}  // namespace plinkw
