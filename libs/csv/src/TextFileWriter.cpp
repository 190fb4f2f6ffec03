/*
 * Collects lines in memory and writes the whole file in one go when Close is called. Open only
 * checks the path and starts empty content, so a writer destroyed without Close leaves nothing on
 * disk.
 */
#include "QV700csv/TextFileWriter.h"

#include <filesystem>
#include <system_error>

#include "rdl/BasePath.h"
#include "rdl/Export.h"

namespace fs = std::filesystem;

CTextFileWriter::CTextFileWriter() = default;
CTextFileWriter::~CTextFileWriter() = default;

namespace {

// The line's text appended to `out`.
void appendLine(const std::vector<std::string>& columns, std::string& out)
{
    if (!columns.empty())
        out += columns[0];
    // The first column stays bare and the later ones are quoted: 12, A and B become 12,"A","B" and
    // a line end.
    if (columns.size() >= 2) {
        out += ",\"";
        out += columns[1];
        for (size_t i = 2; i < columns.size(); ++i) {
            out += "\",\"";
            out += columns[i];
        }
    }
    out += "\"\r\n";
}

}  // namespace

std::string CTextFileWriter::FormatLine(const std::vector<std::string>& columns)
{
    std::string line;
    appendLine(columns, line);
    return line;
}

int CTextFileWriter::Open(const char* path)
{
    m_error.clear();
    std::error_code ec;
    const bool fits = path && path[0] && std::char_traits<char>::length(path) <= static_cast<size_t>(QV700_MAX_PATH);
    // Made absolute first, so that a bare file name also has a parent folder to check.
    if (m_open || !fits || fs::is_directory(path, ec) || !fs::is_directory(fs::absolute(path, ec).parent_path(), ec)) {
        m_error = "CRDS_ERR_CANNOTOPEN";
        return 0;
    }
    m_path = path;
    m_content.clear();
    m_open = true;
    return 1;
}

int CTextFileWriter::WriteLine(const std::vector<std::string>& columns)
{
    if (!m_open)
        return 0;
    // Straight into the content: no line string of its own per row.
    appendLine(columns, m_content);
    return 1;
}

int CTextFileWriter::Close()
{
    if (!m_open)
        return 0;
    // Cleared before the write, so a failed write also ends the session: the content is dropped,
    // and another try needs Open and all lines again.
    m_open = false;
    m_error.clear();
    const int written = AecrbsWriteFileAtomic(m_path.c_str(), m_content.data(), m_content.size());
    m_content.clear();
    m_content.shrink_to_fit();
    if (!written) {
        m_error = "CRDS_ERR_CANNOTWRITE";
        return 0;
    }
    return 1;
}
