// The runtime's line reader: lines as they are in the file, the last one
// without LF, a limit on the length, and the rest of the file in blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rdl/LineReader.h"
#include "support/TestDataRoot.h"

using namespace qv700test;

namespace {

// Every line of `path` with "|" where it had its LF.
std::vector<std::string> Lines(const std::string& path, size_t limit = SIZE_MAX)
{
    CLineReader in;
    EXPECT_EQ(in.Open(path), 1);
    std::vector<std::string> lines;
    std::string_view line;
    bool ended = false;
    CLineReader::Result got;
    while ((got = in.Next(line, ended, limit)) == CLineReader::Line)
        lines.push_back(std::string(line) + (ended ? "|" : ""));
    if (got == CLineReader::TooLong)
        lines.push_back("<too long>");
    return lines;
}

}  // namespace

TEST_F(DataRootTest, LinesAreGivenAsTheyAreInTheFile)
{
    const std::string path = (dataRoot() / "in.txt").string();
    const std::string longLine(200000, 'x');  // beyond the first buffer
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\n", {"a\r|", "b|"}},
        {"a\n\nlast", {"a|", "|", "last"}},
        {"cr at the end\r", {"cr at the end\r"}},
        {longLine + "\r\nz\r\n", {longLine + "\r|", "z\r|"}},
    };
    for (const auto& c : cases) {
        writeFile(path, c.text);
        EXPECT_EQ(Lines(path), c.lines) << c.text.substr(0, 20);
    }
    // Past the limit without an LF the reader stops; a line with its LF in
    // the buffer is given whatever its length.
    writeFile(path, "ab\n" + longLine + "\n");
    EXPECT_EQ(Lines(path, 1000), (std::vector<std::string>{"ab|", "<too long>"}));
    writeFile(path, "abcdef\n");
    EXPECT_EQ(Lines(path, 3), (std::vector<std::string>{"abcdef|"}));
}

TEST_F(DataRootTest, TheRestOfTheFileComesInBlocks)
{
    const std::string path = (dataRoot() / "in.txt").string();
    const std::string rest = "second\r\n" + std::string(300000, 'y') + "\nend";
    writeFile(path, "first\n" + rest);
    CLineReader in;
    ASSERT_EQ(in.Open(path), 1);
    std::string_view line;
    bool ended = false;
    ASSERT_EQ(in.Next(line, ended), CLineReader::Line);
    EXPECT_EQ(line, "first");
    std::string blocks;
    std::string_view block;
    while (in.NextBlock(block) == CLineReader::Line)
        blocks += block;
    EXPECT_EQ(blocks, rest);
    EXPECT_EQ(in.Next(line, ended), CLineReader::End);

    CLineReader missing;
    EXPECT_EQ(missing.Open((dataRoot() / "none.txt").string()), 0);
    EXPECT_EQ(missing.Next(line, ended), CLineReader::End);
}
