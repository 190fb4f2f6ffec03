// The archive library's line reader: copying the rest of a file in blocks
// gives exactly the lines, each ending in CR LF, that reading and writing line
// by line gives, whatever the file's line ends and wherever its blocks end.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveFixture.h"
#include "FileIo.h"

namespace fs = std::filesystem;
using qv700::crp::AtomicWriter;
using qv700::crp::LineReader;
using qv700test::DataRootTest;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

// The file after its first line, written by `copy`.
template <typename Copy>
std::string Rest(const fs::path& source, const fs::path& target, Copy copy)
{
    LineReader in(source.string());
    std::string first;
    EXPECT_TRUE(in.Next(first));
    AtomicWriter out(target.string(), false);
    EXPECT_TRUE(copy(in, out));
    EXPECT_TRUE(out.Commit());
    return readFile(target);
}

}  // namespace

TEST_F(DataRootTest, CopyingTheRestInBlocksGivesTheLinesLineByLineGives)
{
    // A line of the reader's whole buffer (64 KiB) puts a line end on the
    // border of two blocks.
    const std::string block(64 * 1024 - 6, 'a');  // after "head\r\n"
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"CR LF throughout", "head\r\n0001,\"A\"\r\n0002,\"B\"\r\n"},
        {"LF alone", "head\n0001,\"A\"\n0002,\"B\"\n"},
        {"mixed, blank lines", "head\r\n0001\n\r\n\n0002\r\n"},
        {"no line end at the end", "head\r\n0001\r\n0002"},
        {"a CR at the very end", "head\r\n0001\r\n0002\r"},
        {"CR CR LF keeps one CR", "head\r\n0001\r\r\n"},
        {"a CR alone is no line end", "head\r\n00\r01\r\n"},
        {"nothing after the first line", "head\r\n"},
        {"the first line without a line end", "head"},
        {"CR and LF in two blocks", "head\r\n" + block.substr(1) + "\r\n0002\r\n"},
        {"LF alone first in a block", "head\r\n" + block + "\n0002\n"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        const fs::path source = dataRoot() / "source.txt";
        writeFile(source, content);
        const std::string byLines = Rest(source, dataRoot() / "lines.txt", [](LineReader& in, AtomicWriter& out) {
            std::string line;
            while (in.Next(line))
                out.WriteLine(line);
            return !in.Failed();
        });
        const std::string inBlocks = Rest(source, dataRoot() / "blocks.txt",
                                          [](LineReader& in, AtomicWriter& out) { return in.CopyRestAsLines(out); });
        EXPECT_EQ(inBlocks, byLines);
    }
}
