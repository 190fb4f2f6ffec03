#include "QV700crp/TextPgmConv.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "FileIo.h"
#include "rdl/BasePath.h"
#include "rdl/PgmChange.h"

namespace fs = std::filesystem;

namespace {

// Work buffers of one value: the field (at most MaxFieldWidth characters) and
// the library's results, which may be twice their source and a terminator.
constexpr int kWorkSize = CTextPgmConv::MaxFieldWidth + 2;
constexpr int kResultSize = 4 * CTextPgmConv::MaxFieldWidth + 8;

std::string unquote(std::string path)
{
    if (!path.empty() && path.front() == '"') {
        // A closing quote is dropped only when an opening one was, so an unquoted path stays as
        // given.
        path.erase(0, 1);
        if (!path.empty() && path.back() == '"')
            path.pop_back();
    }
    return path;
}

// Length of a zero-terminated result, bounded by its buffer.
int boundedLength(const char* text, int size)
{
    const void* end = std::memchr(text, '\0', size);
    // Without a terminator the answer is size - 1, so a caller can still write one inside the
    // buffer.
    return end ? static_cast<int>(static_cast<const char*>(end) - text) : size - 1;
}

}  // namespace

CTextPgmConv::CTextPgmConv() = default;

CTextPgmConv::~CTextPgmConv()
{
    if (m_module)
        AecrbsFreeModule(m_module);
}

void CTextPgmConv::EnterConvProc(unsigned long flags, int direction)
{
    // A repeated call first releases the module of the previous one.
    ExitConvProc();
    m_flags = static_cast<uint32_t>(flags);
    m_direction = direction;
    if (!(m_flags & 1))
        return;
    m_module = AecrbsLoadModule(BIDIX_MODULE);
    if (m_module) {
        // Both code-page entries have the same form; the direction picks one.
        m_codePage = reinterpret_cast<PFN_Bidix_Win1256_to_Ibm864>(
            AecrbsGetModuleProc(m_module, direction ? "Bidix_Ibm864_to_Win1256" : "Bidix_Win1256_to_Ibm864"));
        m_format = reinterpret_cast<PFN_Bidix_Format_Ibm864>(AecrbsGetModuleProc(m_module, "Bidix_Format_Ibm864"));
        m_revSpace = reinterpret_cast<PFN_Bidix_Format_SetRevSpaceFlag>(
            AecrbsGetModuleProc(m_module, "Bidix_Format_SetRevSpaceFlag"));
        // This entry is optional; the other two are required below.
        if (m_revSpace)
            m_revSpace(0);
    }
    if (!m_module || !m_codePage || !m_format) {
        // Without the library nothing may pass unconverted: every file fails.
        m_flags |= 1;
        ExitConvProc();
    }
}

void CTextPgmConv::ExitConvProc()
{
    if (m_module)
        AecrbsFreeModule(m_module);
    m_module = nullptr;
    // With bit 0 clear ConvCommFile answers 0 before it touches a file.
    m_flags &= ~1u;
    m_codePage = nullptr;
    m_format = nullptr;
    m_revSpace = nullptr;
}

void CTextPgmConv::StartConvProc(std::string source, std::string target)
{
    m_source = unquote(std::move(source));
    m_target = unquote(std::move(target));
}

int CTextPgmConv::ConvCommFile(Record_Information* info)
{
    if (!(m_flags & 1) || !info)
        return 0;
    char* raw = nullptr;
    int size = 0;
    if (!GetTxtPgmFileData(m_source, &raw, &size))
        return 0;
    std::unique_ptr<char[]> data(raw);
    // The steps stop at the first failure, so the target is written only after every record
    // converted.
    return GetConvFldInfo(info, data.get(), size) && ConvData(info, data.get()) &&
                   SetTxtPgmFileData(m_target, data.get(), size)
               ? 1
               : 0;
}

void CTextPgmConv::EndConvProc()
{
    // Either way this is the IBM-864 side: the target of direction 0, otherwise the source.
    qv700::crp::RemoveFile(m_direction == 0 ? m_target : m_source);
}

int CTextPgmConv::GetTxtPgmFileData(std::string path, char** data, int* size)
{
    std::error_code ec;
    const auto length = fs::file_size(path, ec);
    // The limit keeps n + 2 below within int.
    if (ec || length > static_cast<std::uintmax_t>(INT32_MAX - 2))
        return 0;
    const int n = static_cast<int>(length);
    std::unique_ptr<char[]> buffer(new char[n + 2]());
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    // An empty file is valid and gives size 0; the buffer then holds just its two zero bytes.
    const size_t read = n ? std::fread(buffer.get(), 1, n, f) : 0;
    std::fclose(f);
    if (read != static_cast<size_t>(n))
        return 0;
    *data = buffer.release();
    *size = n;
    return 1;
}

int CTextPgmConv::SetTxtPgmFileData(std::string path, char* data, int size)
{
    return size >= 0 && AecrbsPgmFileWrite(path.c_str(), nullptr, 0, data, static_cast<size_t>(size)) ? 1 : 0;
}

int CTextPgmConv::GetConvFldInfo(Record_Information* info, char* data, int size)
{
    // A zero record count makes ConvData succeed without changes, so a file in which no first
    // record is found is written out as it was read.
    info->reserved1 = info->reserved2 = info->reserved3 = info->reserved4 = 0;
    int pos = 0;
    int width = 0;
    int length = 0;
    // Skips leading lines until one starts with record number 1, whose digit count gives the
    // number width. The three patterns exclude each other, so their order does not matter.
    while (pos < size && data[pos] != '\0') {
        const char* line = data + pos;
        const int rest = size - pos;
        auto startsWith = [&](const char* text) {
            const int n = static_cast<int>(std::strlen(text));
            return rest >= n && std::memcmp(line, text, n) == 0;
        };
        width = startsWith("0001") ? 4 : startsWith("00001") ? 5 : startsWith("000001") ? 6 : 0;
        // The line ends at the first CR that an LF follows.
        int end = -1;
        for (int i = 0; i + 1 < rest; ++i) {
            if (line[i] == '\r' && line[i + 1] == '\n') {
                end = i + 2;
                break;
            }
        }
        if (end < 0)
            return 1;  // no complete line left: nothing to convert
        if (width) {
            length = end;
            break;
        }
        pos += end;
    }
    if (!width)
        return 1;
    info->reserved1 = pos;
    info->reserved2 = length;
    info->reserved3 = width;
    // Every record is taken to be as long as the first; a shorter remainder at the end is not
    // counted and stays unconverted.
    info->reserved4 = (size - pos) / length;

    int offset = 0;
    int previousWidth = 0;
    for (size_t i = 0; i < info->fields.size(); ++i) {
        Field_Information& f = info->fields[i];
        // Skips the number, comma and opening quote, later the three characters "," between
        // values. With number width 4 and character fields of 5 and 3, the offsets are 6 and 14,
        // and the record is 14 + 3 + 3 = 20 long, closing quote and CR LF included.
        offset = i == 0 ? width + 2 : offset + previousWidth + 3;
        f.reserved1 = offset;
        // A field that is not text takes two characters per byte.
        f.reserved2 = f.isChar ? f.byteLength : 2 * f.byteLength;
        previousWidth = f.reserved2;
    }
    return 1;
}

void CTextPgmConv::AdjustArabic(char* text, int width, int* length)
{
    int spaces = 0;
    // Drops leading blanks only as far as the text is too long: seven characters for width 5 lose
    // at most two. The move takes the terminator along.
    while (spaces < *length - width && text[spaces] == ' ')
        ++spaces;
    if (spaces) {
        std::memmove(text, text + spaces, *length - spaces + 1);
        *length -= spaces;
    }
}

int CTextPgmConv::ConvData(Record_Information* info, char* data)
{
    if (info->reserved4 <= 0)
        return 1;  // no record: nothing to convert
    const int recordLength = info->reserved2;
    // A layout that does not describe the record exactly would convert the
    // wrong bytes (or bytes past the record): refuse the file.
    if (!info->fields.empty()) {
        const Field_Information& last = info->fields.back();
        if (last.reserved1 + last.reserved2 + 3 != recordLength)
            return 0;
    }
    for (const Field_Information& f : info->fields) {
        if (!f.isChar)
            continue;
        // The width limit protects the work buffer, and the - 2 keeps the CR LF out of reach.
        if (f.reserved2 < 0 || f.reserved2 > MaxFieldWidth || f.reserved1 < 0 ||
            f.reserved1 + f.reserved2 > recordLength - 2)
            return 0;
    }
    char work[kWorkSize];
    char converted[kResultSize];
    char formatted[kResultSize];
    for (int r = 0; r < info->reserved4; ++r) {
        char* record = data + info->reserved1 + static_cast<size_t>(r) * recordLength;
        for (const Field_Information& f : info->fields) {
            if (!f.isChar)
                continue;
            const int width = f.reserved2;
            char* field = record + f.reserved1;
            std::memcpy(work, field, width);
            work[width] = '\0';
            // Formatting works on IBM-864 text, so it comes before the code-page step in direction
            // 1 and after it in direction 0.
            if (m_direction == 1) {
                formatted[0] = '\0';
                if (m_format(work, formatted, 1) != 0)
                    return 0;
                const int n = std::min(boundedLength(formatted, kResultSize), MaxFieldWidth);
                std::memcpy(work, formatted, n);
                work[n] = '\0';
            }
            int length = 0;
            converted[0] = '\0';
            if (m_codePage(work, converted, &length) != 0)
                return 0;
            // Trust the text, not only the reported length.
            length = std::clamp(length, 0, boundedLength(converted, kResultSize));
            converted[length] = '\0';
            if (length > width)
                AdjustArabic(converted, width, &length);
            const char* text = converted;
            if (m_direction == 0) {
                formatted[0] = '\0';
                // A longer text could, doubled by the formatting, overrun the result buffer.
                if (length > 2 * MaxFieldWidth || m_format(converted, formatted, 1) != 0)
                    return 0;
                length = std::min(boundedLength(formatted, kResultSize), MaxFieldWidth);
                text = formatted;
            }
            // Blanks go in first so that a shorter result leaves none of the old characters; a
            // longer one is cut, which keeps the record length unchanged.
            std::memset(field, ' ', width);
            std::memcpy(field, text, std::min(length, width));
        }
    }
    return 1;
}
