/*
 * Reads record layouts and the binary folder from the definitions file and keeps each layout for
 * later calls. The constructor fixes the path and loads the list of character fields, which
 * layout() needs to decide how wide a field is in the text. layout() then adds up the lengths of a
 * record in both forms and a checksum over its fields, which the conversion from binary compares
 * with each block. Problems found here end in a definitions failure.
 */
#include "Definitions.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Binary.h"
#include "Converter.h"
#include "Files.h"
#include "rdl/Profile.h"
#include "rdl/SplitData.h"

namespace plinkw {

namespace {

// Number lists of the definitions are read with the definitions library's
// buffer, so both see the same list.
constexpr int kListBuffer = 1024;
// GetPath_FOLDER_AUTOPGM reads the folder with this buffer.
constexpr int kFolderBuffer = 1024;

}  // namespace

Definitions::Definitions(const std::string& path) : m_path(nativePath(path))
{
    // With an error code the check does not throw, so an unreadable path also ends in the failure
    // below instead of a filesystem exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_path, ec))
        fail(kDefinitions, "the definitions file \"" + m_path + "\" does not exist");
    char list[kListBuffer] = {};
    CCtrlCmn::GetIniFileString(m_path.c_str(), "FIELD_INF", "CHARFIELDS", list, sizeof list);
    CCtrlCmn::DivCSVDWord(list, m_charFields);
}

std::string Definitions::binaryFolder() const
{
    char folder[kFolderBuffer] = {};
    QV700GetPrivateProfileString("CF", "FOLDER_AUTOPGM", "", folder, sizeof folder, m_path.c_str());
    if (!folder[0])
        fail(kDefinitions, "the definitions file has no folder in [CF] FOLDER_AUTOPGM");
    return nativePath(folder);
}

const Layout& Definitions::layout(int fileNo)
{
    // The reference handed out stays valid while other layouts are added, because a std::map does
    // not move its elements.
    if (auto it = m_layouts.find(fileNo); it != m_layouts.end())
        return it->second;

    char section[16];
    std::snprintf(section, sizeof section, "FILE%04d", fileNo);
    const std::string where = std::string("[") + section + "] of the definitions";
    const int count = CCtrlCmn::GetIniFileValue(m_path.c_str(), section, "ALL_FIELD_NUM");
    if (count <= 0)
        fail(kDefinitions,
             "program file " + std::to_string(fileNo) + " has no record layout (" + where + " has no ALL_FIELD_NUM)");

    Layout layout;
    layout.fileNo = fileNo;
    uint64_t bytes = 0;
    uint64_t text = 0;
    Crc32 crc;
    // The fields are read until the first incomplete one, so a huge
    // ALL_FIELD_NUM costs nothing.
    for (int nn = 1; nn <= count; ++nn) {
        char key[16];
        // The keys run F01N, F01L, F02N and so on; from field 100 the number simply takes three
        // digits.
        std::snprintf(key, sizeof key, "F%02dN", nn);
        const int fieldNo = CCtrlCmn::GetIniFileValue(m_path.c_str(), section, key);
        std::snprintf(key, sizeof key, "F%02dL", nn);
        const int length = CCtrlCmn::GetIniFileValue(m_path.c_str(), section, key);
        if (fieldNo < 1 || length < 1)
            fail(kDefinitions, "field " + std::to_string(nn) + " of " + where + " lacks a field number or length");
        // Bounded before it is doubled for the hex width below, so that the 32-bit width cannot
        // overflow.
        if (static_cast<uint64_t>(length) > kMaxLine)
            fail(kDefinitions, "field " + std::to_string(nn) + " of " + where + " is too long");
        Field f;
        f.byteLength = static_cast<uint32_t>(length);
        f.isChar =
            std::find(m_charFields.begin(), m_charFields.end(), static_cast<uint32_t>(fieldNo)) != m_charFields.end();
        f.width = f.isChar ? f.byteLength : 2 * f.byteLength;
        bytes += f.byteLength;
        // A character field of 10 bytes adds 13 characters, a hex field of 10 bytes adds 23.
        text += f.width + 3;  // ,"value"
        // Tested after each field, so the sums stay small; bytes is always below text, and both
        // fit the narrower types they are stored in afterwards.
        if (text > kMaxLine)
            fail(kDefinitions,
                 "the records of " + where + " are longer than " + std::to_string(kMaxLine) + " characters");
        // Length, kind and order of the fields enter the checksum, the field number does not: a
        // renumbered field of the same length and kind keeps old binaries readable.
        uint8_t entry[5];
        put32(entry, f.byteLength);
        entry[4] = f.isChar ? 1 : 0;
        crc.update(entry, sizeof entry);
        layout.fields.push_back(f);
    }
    layout.recordLength = static_cast<uint32_t>(bytes);
    layout.fieldsText = static_cast<size_t>(text);
    layout.crc = crc.value();
    // Stored only when complete, so a layout that failed is read anew at the next call.
    return m_layouts.emplace(fileNo, std::move(layout)).first->second;
}

}  // namespace plinkw
