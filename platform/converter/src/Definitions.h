#pragma once
// What the converter takes from the definitions file named after -d: the
// folder of the binary file ([CF] FOLDER_AUTOPGM) and the record layout of each
// program file ([FILE%04d], with the character fields of [FIELD_INF]
// CHARFIELDS), read by the same rules as the suite's definitions library.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plinkw {

struct Field {
    uint32_t byteLength = 0;  // bytes in the binary record
    uint32_t width = 0;       // characters in the text record
    bool isChar = false;      // character field: bytes as they are, else hex pairs
};

struct Layout {
    int fileNo = 0;
    std::vector<Field> fields;
    uint32_t recordLength = 0;  // bytes of a packed record
    size_t fieldsText = 0;      // characters of a text record after its number, without CR LF
    uint32_t crc = 0;           // CRC-32 of (byte length, character flag) of every field
};

class Definitions {
public:
    // Throws a definitions failure when the file does not exist.
    explicit Definitions(const std::string& path);

    // The folder named by [CF] FOLDER_AUTOPGM (a relative one is taken from
    // the current directory). Throws when the key is empty.
    std::string binaryFolder() const;

    // Layout of a program file, read once. Throws when the file has none.
    const Layout& layout(int fileNo);

private:
    std::string m_path;
    std::vector<uint32_t> m_charFields;
    std::map<int, Layout> m_layouts;
};

}  // namespace plinkw
