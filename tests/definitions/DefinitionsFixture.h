#pragma once
// A small definitions file written for one test into its data root.

#include <filesystem>
#include <string>

#include "rdl/IniReg.h"
#include "support/TestDataRoot.h"

namespace qv700test {

// The raw text of a key as the file holds it ("<missing>" when absent).
inline std::string readKey(const std::string& path, const char* section, const char* key)
{
    char value[2048] = {};
    CQV700iniReg(path.c_str(), 0).GetKeyValueString(section, key, "<missing>", value, sizeof value);
    return value;
}

class DefinitionsTest : public DataRootTest {
protected:
    // Writes `text` (lines joined with CR LF as the shipped files are) as the
    // definitions file and answers its path.
    std::string writeDefinitions(const std::string& text, const std::string& name = "TEST.INI")
    {
        std::string crlf;
        for (char c : text) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        const std::filesystem::path path = dataRoot() / name;
        writeFile(path, crlf);
        return path.string();
    }
};

}  // namespace qv700test
