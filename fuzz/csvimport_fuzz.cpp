// The CSV import's normalisation and checks: the first byte picks a program
// file of a store on the register model (and whether its export starts with
// the titles row), the rest is the chosen CSV file. A file the import accepts
// must give record lines that hold nothing but printable bytes in their
// places, and exporting those records and importing the export again must
// give the very same records: no value the import let through may change or
// be refused on its way back.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "QV700brc/EdbStore.h"
#include "QV700csv/CsvLayout.h"
#include "QV700txt/PgmFile.h"
#include "QV700txt/PgmFileRW.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"

namespace {

constexpr int kFiles[] = {2, 4, 20, 3};

struct Store {
    CsvLayout layouts[std::size(kFiles)];
    std::string headers[std::size(kFiles)];
};

const Store& store()
{
    static const Store made = [] {
        qv700fuzz::scratch();
        STORE_EDB s{};
        s.StoreNo = 1;
        std::strcpy(s.StoreName, "Fuzz");
        s.RegModelNo = 301;
        s.OesModelNo = 501;
        std::strcpy(s.ChangeBusinessDay, "0000");
        if (!CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0) || !CQV700edbStore().AddStore(s) ||
            !CQV700txtPgmFile(1).CopyPgmFileDefaultToMainte(-1, 1) || !CUserNo::SetActiveUser(0, 1, QV700_NO_USER))
            std::abort();
        Store store;
        for (size_t i = 0; i < std::size(kFiles); ++i) {
            char target[QV700_PATH_BUF] = {};
            PgmFileHead head;
            if (!CQV700txtPgmFile(1).CreateMainteFullPath(kFiles[i], target) ||
                !CCsvLayout::Load("QV710", 1, 0, kFiles[i], target, &store.layouts[i]) ||
                CQV700txtPgmFileRW::MeasureHead(target, &head) != 1)
                std::abort();
            store.headers[i] = head.header;
        }
        return store;
    }();
    return made;
}

std::string_view view(const PgmTextBuffer& text)
{
    return {text.bytes.get(), text.size};
}

// Well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool validUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size() || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4))
            return false;
        uint32_t code = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t >> 6) != 2)
                return false;
            code = code << 6 | (t & 0x3F);
        }
        if ((n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) || (n == 4 && code < 0x10000))
            return false;
        i += n;
    }
    return true;
}

bool highBytes(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Store& s = store();
    const size_t file = data[0] % std::size(kFiles);
    const bool titles = (data[0] / std::size(kFiles)) % 2 != 0;
    const CsvLayout& layout = s.layouts[file];
    const std::string source = qv700fuzz::writeInput("in.csv", data + 1, size - 1);
    PgmTextBuffer records;
    CsvProblem problem;
    if (!CCsvLayout::Normalise(source.c_str(), &records, layout, &problem)) {
        if (problem.key.empty() || CCsvLayout::Message(problem).empty())
            std::abort();  // a refusal without its reason
        return 0;
    }
    // Record lines, each ended by CR LF, nothing below a blank inside.
    const std::string_view lines = view(records);
    for (size_t at = 0; at < lines.size(); ++at) {
        const auto c = static_cast<unsigned char>(lines[at]);
        if (c == '\r') {
            if (at + 1 >= lines.size() || lines[at + 1] != '\n')
                std::abort();
            ++at;
        } else if (c < 0x20) {
            std::abort();  // a control byte let into the program file
        }
    }
    if (!lines.empty() && lines.back() != '\n')
        std::abort();
    // Exported as the export writes it, and imported again.
    std::string exported = titles ? CCsvLayout::TitlesRow(layout) : std::string();
    exported += s.headers[file];
    exported.append(lines);
    // A file without a byte-order mark is read as UTF-8 when all of it is
    // well-formed UTF-8: 8-bit text of the code page whose bytes happen to
    // form UTF-8 (cp1252 "Ã©" is UTF-8 "é") is read back as other letters.
    // That ambiguity of the format is known (docs/csv.md); the round trip is
    // held for every other file.
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool readAsCodePage = input.substr(0, 3) != "\xEF\xBB\xBF" && input.substr(0, 2) != "\xFF\xFE" &&
                                input.substr(0, 2) != "\xFE\xFF" && !validUtf8(input);
    if (readAsCodePage && highBytes(lines) && validUtf8(exported))
        return 0;
    const std::string back =
        qv700fuzz::writeInput("back.csv", reinterpret_cast<const uint8_t*>(exported.data()), exported.size());
    PgmTextBuffer again;
    if (!CCsvLayout::Normalise(back.c_str(), &again, layout, &problem) || view(again) != lines)
        std::abort();
    return 0;
}
