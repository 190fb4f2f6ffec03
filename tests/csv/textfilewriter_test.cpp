/*
 * Tests three small pieces that work without a shared state: a text writer that gathers record
 * lines and puts them in the target file at Close, an archive base class whose PackBinFile only
 * throws until a derived class overrides it, and an interaction object that replies from answers
 * set beforehand. Line formatting is checked through a table of cases. The writer tests use real
 * files under the data root and read them back to see what a finished, abandoned or failed write
 * leaves on disk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "QV700csv/ArchiveBase.h"
#include "QV700csv/TextFileWriter.h"
#include "basekit/Interaction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

// One row of the case table. `name` becomes the suffix of the generated test name, so it has to be
// unique within the table and valid in a gtest name.
struct Line {
    const char* name;
    std::vector<std::string> columns;
    std::string expected;
};

class LineForm : public ::testing::TestWithParam<Line> {};

}  // namespace

TEST_P(LineForm, IsTheRecordLineOfAProgramTextFile)
{
    EXPECT_EQ(CTextFileWriter::FormatLine(GetParam().columns), GetParam().expected);
}

// The first column stands bare and each later one is put in quotes: 12, APPLE and 150 give
// 12,"APPLE","150" and CR LF. The closing quote does not depend on the number of columns, so one
// column gives 7" and none gives a lone quote. A quote inside a column is not doubled, and a byte
// such as 0xE9 passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, LineForm,
                         ::testing::Values(Line{"ThreeColumns", {"12", "APPLE", "150"}, "12,\"APPLE\",\"150\"\r\n"},
                                           Line{"TwoColumns", {"0001", "A B "}, "0001,\"A B \"\r\n"},
                                           Line{"EmptyColumns", {"", "", ""}, ",\"\",\"\"\r\n"},
                                           Line{"OneColumn", {"7"}, "7\"\r\n"}, Line{"NoColumn", {}, "\"\r\n"},
                                           Line{"QuoteKeptAsItIs", {"1", "a\"b"}, "1,\"a\"b\"\r\n"},
                                           Line{"EightBitText", {"1", "Caf\xE9"}, "1,\"Caf\xE9\"\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

class TextFileWriterTest : public qv700test::DataRootTest {};

TEST_F(TextFileWriterTest, WritesEveryLineAtClose)
{
    // The file gets a folder of its own, so that the entry count at the end sees only out.txt and
    // anything the writer might have left beside it.
    const fs::path path = dataRoot() / "w" / "out.txt";
    writeFile(path, "old content");
    {
        // The inner scope destroys the writer before the last checks, which therefore cover its
        // destructor too.
        CTextFileWriter writer;
        ASSERT_EQ(writer.Open(path.string().c_str()), 1);
        EXPECT_EQ(writer.Open(path.string().c_str()), 0);  // open already
        EXPECT_EQ(writer.WriteLine({"0001", "X"}), 1);
        EXPECT_EQ(writer.WriteLine({"0002", "Y"}), 1);
        EXPECT_EQ(readFile(path), "old content");  // nothing before Close
        ASSERT_EQ(writer.Close(), 1);
        // A second Close and a WriteLine after it are refused by their result alone; the error key
        // stays empty.
        EXPECT_EQ(writer.Close(), 0);
        EXPECT_EQ(writer.WriteLine({"0003"}), 0);
        EXPECT_EQ(writer.GetErrorKey(), "");
    }
    EXPECT_EQ(readFile(path), "0001,\"X\"\r\n0002,\"Y\"\r\n");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(TextFileWriterTest, NoCloseLeavesTheFileAsItWas)
{
    const fs::path path = dataRoot() / "out.txt";
    writeFile(path, "old content");
    {
        // The writer goes out of scope with a line still waiting. Only Close may touch the target,
        // so that line is dropped and the old content survives.
        CTextFileWriter writer;
        ASSERT_EQ(writer.Open(path.string().c_str()), 1);
        writer.WriteLine({"0001", "X"});
    }
    EXPECT_EQ(readFile(path), "old content");
}

TEST_F(TextFileWriterTest, RefusesWhatItCannotWrite)
{
    const fs::path folder = dataRoot() / "folder";
    fs::create_directories(folder);
    // 300 characters in one name exceed the 255 that common file systems allow, so the open fails
    // although the parent folder exists.
    const std::string tooLong = (dataRoot() / std::string(300, 'x')).string();
    for (const std::string& path :
         {(dataRoot() / "missing" / "out.txt").string(), folder.string(), tooLong, std::string()}) {
        // Each path gets a new writer, so an error key from the path before cannot satisfy the
        // check.
        CTextFileWriter writer;
        EXPECT_EQ(writer.Open(path.c_str()), 0) << path;
        EXPECT_EQ(writer.GetErrorKey(), "CRDS_ERR_CANNOTOPEN");
        EXPECT_EQ(writer.WriteLine({"1"}), 0);
    }
    // Refusing a folder as target must not remove or replace it.
    EXPECT_TRUE(fs::is_directory(folder));

    // The folder goes away before Close: nothing is written.
    const fs::path gone = dataRoot() / "gone";
    fs::create_directories(gone);
    CTextFileWriter writer;
    // Open succeeds because the folder is still there; the failure can only come up at Close,
    // which reports a different key from a failed Open and does not create the folder again.
    ASSERT_EQ(writer.Open((gone / "out.txt").string().c_str()), 1);
    writer.WriteLine({"1", "A"});
    fs::remove_all(gone);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(writer.GetErrorKey(), "CRDS_ERR_CANNOTWRITE");
    EXPECT_FALSE(fs::exists(gone));
}

namespace {

// Records what it was asked to pack and counts its own destruction in an int of the caller, which
// has to outlive the object.
class Archive : public CQV700csvArchiveBase {
public:
    explicit Archive(int* destroyed) : m_destroyed(destroyed) {}
    ~Archive() override { ++*m_destroyed; }
    int PackBinFile(const char* binPath, const char*, int fileNo) override
    {
        packed = std::string(binPath) + "#" + std::to_string(fileNo);
        return 1;
    }
    std::string packed;

private:
    int* m_destroyed;
};

}  // namespace

TEST(ArchiveBase, ConvertsNothingItself)
{
    // The base throws a plain C string, so only a handler for const char* catches it; one for
    // std::exception would not.
    CQV700csvArchiveBase base("a", "b");
    try {
        base.PackBinFile("x.bin", "", 2);
        // Without this line a call that returned normally would let the test pass.
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "You must not use this function. Please use QV700crpArchive Class.");
    }
}

TEST(ArchiveBase, DerivedArchiveWorksThroughTheInterface)
{
    int destroyed = 0;
    // Held by a base pointer on purpose: the call has to reach the override, and delete has to run
    // the derived destructor, which the counter then shows.
    CQV700csvArchiveBase* archive = new Archive(&destroyed);
    EXPECT_EQ(archive->PackBinFile("x.bin", "", 2), 1);
    EXPECT_EQ(static_cast<Archive*>(archive)->packed, "x.bin#2");
    delete archive;
    EXPECT_EQ(destroyed, 1);
}

// The command line answers requests from its options; without one a request
// is a cancel.
TEST(StreamInteraction, AnswersWhatWasSetElseCancels)
{
    std::ostringstream out;
    CStreamInteraction ui(out);
    EcrRangeRequest range;
    EcrListRequest list;
    list.items = {"Departments", "PLUs"};
    // No answer set below is -5, so finding it unchanged shows that a cancelled request leaves its
    // outputs alone.
    int value = -5, branch = -5, store = -5;
    EXPECT_EQ(ui.ChooseImportRange(range, &value), 0);
    EXPECT_EQ(ui.ChooseFromList(list, &value), 0);
    EXPECT_EQ(ui.ChooseStore(EcrStoreRequest{}, &branch, &store), 0);
    EXPECT_EQ(value, -5);

    // 0 is a real answer and differs from having none: the request now returns 1.
    ui.SetRangeAnswer(0);
    ASSERT_EQ(ui.ChooseImportRange(range, &value), 1);
    EXPECT_EQ(value, 0);
    range.allOnly = true;  // the base fields are not offered
    EXPECT_EQ(ui.ChooseImportRange(range, &value), 0);
    ui.SetRangeAnswer(1);
    ASSERT_EQ(ui.ChooseImportRange(range, &value), 1);
    EXPECT_EQ(value, 1);

    // The list has two rows, counted from 0, so 1 is the last valid answer and 2 acts as a cancel.
    ui.SetListAnswer(2);  // no such row
    EXPECT_EQ(ui.ChooseFromList(list, &value), 0);
    ui.SetListAnswer(1);
    ASSERT_EQ(ui.ChooseFromList(list, &value), 1);
    EXPECT_EQ(value, 1);

    ui.SetStoreAnswer(3, 7);
    ASSERT_EQ(ui.ChooseStore(EcrStoreRequest{}, &branch, &store), 1);
    EXPECT_EQ(branch, 3);
    EXPECT_EQ(store, 7);
    EXPECT_TRUE(out.str().empty());
}
