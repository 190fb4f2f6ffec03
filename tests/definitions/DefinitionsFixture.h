#pragma once
// A small definitions file written for one test into its data root.

#include <filesystem>
#include <string>

#include "support/TestDataRoot.h"

namespace qv700test {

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
