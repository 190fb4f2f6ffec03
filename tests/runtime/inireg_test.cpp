// Definitions file access: binding by path or by model and store, the shipped
// default, copying it into the store, and key names of numbers.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

// The quotes around Department are there to be stripped on reading, and the line ends are CR LF so
// that byte comparisons catch any conversion. BTNSTATE is ON here and OFF in the OES file.
constexpr const char* kDefaultIni = "; shipped\r\n[CF]\r\nBTNSTATE=ON\r\n[PGMFILES]\r\n001=\"Department\"\r\n";

// A fresh data root and a small install tree holding one register and one OES
// model; QV700_INSTALL_DIR is put back afterwards.
class IniRegTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        m_install = dataRoot() / "install";
        writeFile(m_install / "resources" / "models" / "ECR" / "TESTMDL" / "TESTMDL.INI", kDefaultIni);
        writeFile(m_install / "resources" / "models" / "OES" / "TESTOES" / "TESTOES.INI", "[CF]\r\nBTNSTATE=OFF\r\n");
        m_installEnv.emplace("QV700_INSTALL_DIR", m_install.c_str());
    }

    const fs::path& install() const { return m_install; }
    fs::path models() const { return m_install / "resources" / "models"; }

    static std::string dbPath(const CQV700iniReg& reg)
    {
        char out[QV700_PATH_BUF] = {};
        return reg.GetDbIniFilePath(out) ? std::string(out) : std::string("<none>");
    }

private:
    fs::path m_install;
    // Optional because the override can start only in SetUp, once the install folder's path is
    // known.
    std::optional<qv700test::ScopedEnv> m_installEnv;
};

// One way of binding by model and store, with the store copy it should lead to.
struct BindCase {
    const char* name;
    const char* model;
    int userNo;
    int oes;
    const char* relative;  // below the database folder; nullptr: no path
};

// Adds only the parameter interface, since IniRegTest already brings the test base class;
// TestWithParam would bring it a second time.
class IniRegBindTest : public IniRegTest, public ::testing::WithParamInterface<BindCase> {};

TEST_P(IniRegBindTest, ResolvesStoreCopy)
{
    const BindCase& c = GetParam();
    const CQV700iniReg reg(c.model, c.userNo, c.oes);
    if (c.relative)
        EXPECT_EQ(dbPath(reg), (databasePath() / c.relative).string());
    else
        EXPECT_EQ(dbPath(reg), "<none>");
    // The numbers are kept as given even when they name no valid store: with 1000 or -1 the path
    // is refused, yet GetUserNo still returns that number.
    EXPECT_EQ(reg.GetUserNo(), c.userNo);
    EXPECT_EQ(reg.IsOes(), c.oes);
}

// Stores 1 to 999 are valid, padded to three digits, so 12 gives STORE012. The cases take both
// ends of the range and the numbers just outside it, and the flag chooses between the ECR and OES
// folders.
INSTANTIATE_TEST_SUITE_P(Binding, IniRegBindTest,
                         ::testing::Values(BindCase{"Register", "TESTMDL", 1, 0, "STORE001/ECR/TESTMDL.INI"},
                                           BindCase{"Oes", "TESTOES", 12, 1, "STORE012/OES/TESTOES.INI"},
                                           BindCase{"LastStore", "TESTMDL", 999, 0, "STORE999/ECR/TESTMDL.INI"},
                                           BindCase{"StoreZero", "TESTMDL", 0, 0, nullptr},
                                           BindCase{"NegativeStore", "TESTMDL", -1, 0, nullptr},
                                           BindCase{"StoreTooLarge", "TESTMDL", 1000, 0, nullptr},
                                           BindCase{"EmptyName", "", 1, 0, nullptr},
                                           BindCase{"NullName", nullptr, 1, 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniRegTest, UnboundObjectHasNothing)
{
    const CQV700iniReg reg;
    char out[QV700_PATH_BUF];
    // Filled so that the empty string checked below can come only from the failing call.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(reg.GetDbIniFilePath(out), 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(reg.GetModelIndentName(out), 0);
    EXPECT_EQ(reg.GetModelInstallPath(out), 0);
    char value[8] = {};
    // Without a file the default is copied out and its length returned, 4 for "dflt". Writing has
    // no such fallback and fails.
    EXPECT_EQ(reg.GetKeyValueString("CF", "BTNSTATE", "dflt", value, sizeof value), 4);
    EXPECT_STREQ(value, "dflt");
    EXPECT_EQ(reg.GetKeyValueInt("CF", "N", 5), 5);
    EXPECT_EQ(reg.SetKeyValueString("CF", "BTNSTATE", "ON"), 0);
}

struct NameCase {
    const char* name;
    const char* given;  // model name, or a path when `byPath`
    bool byPath;
    const char* expected;
};

// Covers names that are given directly and names taken from a path, which must obey the same
// length limit.
class IniRegNameTest : public IniRegTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(IniRegNameTest, GivesIndentName)
{
    const NameCase& c = GetParam();
    // Two arguments bind by path and OES flag, three by model, store and OES flag.
    const CQV700iniReg reg = c.byPath ? CQV700iniReg(c.given, 0) : CQV700iniReg(c.given, 1, 0);
    // A name takes up to 20 characters and a terminator. The 8 bytes behind them are guards that
    // must keep their fill: the 26 letters are cut after T, not written past the end.
    char out[21 + 8];
    std::memset(out, 0x5A, sizeof out);
    EXPECT_EQ(reg.GetModelIndentName(out), 1);
    EXPECT_STREQ(out, c.expected);
    for (size_t i = 21; i < sizeof out; ++i)
        EXPECT_EQ(out[i], 0x5A);
}

INSTANTIATE_TEST_SUITE_P(
    Names, IniRegNameTest,
    ::testing::Values(NameCase{"Given", "TESTMDL", false, "TESTMDL"},
                      NameCase{"GivenCut", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, "ABCDEFGHIJKLMNOPQRST"},
                      NameCase{"FromPath", "/some/folder/QV710.INI", true, "QV710"},
                      NameCase{"FromPathCut", "/f/ABCDEFGHIJKLMNOPQRSTUVWXYZ.INI", true, "ABCDEFGHIJKLMNOPQRST"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniRegTest, PathBindingRefusesPathsLongerThan260)
{
    // The file need not exist for the binding to hold. No store belongs to a path, so the store
    // number reads as -1.
    const CQV700iniReg reg("/defs/MODEL.INI", 1);
    EXPECT_EQ(dbPath(reg), "/defs/MODEL.INI");
    EXPECT_EQ(reg.IsOes(), 1);
    EXPECT_EQ(reg.GetUserNo(), -1);

    // Cut, a longer path would name another file.
    const std::string longPath = "/" + std::string(300, 'p');
    // 1 + 300 characters are over the limit and leave the object without a path; 1 + 259 make
    // exactly 260 and are kept whole.
    EXPECT_EQ(dbPath(CQV700iniReg(longPath.c_str(), 0)), "<none>");
    const std::string most = "/" + std::string(259, 'p');
    EXPECT_EQ(dbPath(CQV700iniReg(most.c_str(), 0)), most);
}

TEST_F(IniRegTest, ShippedDefaultPaths)
{
    char out[QV700_PATH_BUF] = {};
    // The store number plays no part in these paths: the shipped file depends on the model and the
    // OES flag alone.
    const CQV700iniReg reg("TESTMDL", 3, 0);
    ASSERT_EQ(reg.GetModelInstallPath(out), 1);
    EXPECT_EQ(fs::path(out), models() / "ECR" / "TESTMDL");
    ASSERT_EQ(reg.GetDefaultIniFilePath(out), 1);
    EXPECT_EQ(fs::path(out), models() / "ECR" / "TESTMDL" / "TESTMDL.INI");

    const CQV700iniReg oes("TESTOES", 3, 1);
    ASSERT_EQ(oes.GetDefaultIniFilePath(out), 1);
    EXPECT_EQ(fs::path(out), models() / "OES" / "TESTOES" / "TESTOES.INI");

    // Bound by path, the file's name tells the model.
    const CQV700iniReg byPath("/elsewhere/TESTMDL.INI", 0);
    ASSERT_EQ(byPath.GetDefaultIniFilePath(out), 1);
    EXPECT_EQ(fs::path(out), models() / "ECR" / "TESTMDL" / "TESTMDL.INI");
}

TEST_F(IniRegTest, CopyDefaultCreatesStoreCopy)
{
    CQV700iniReg reg("TESTMDL", 4, 0);
    const fs::path copy = dbPath(reg);
    // Makes sure the store folder is missing, so the copy below has to create it.
    ASSERT_FALSE(fs::exists(copy.parent_path()));
    ASSERT_EQ(reg.CopyDefaultIniFileToDbIniFile(1), 1);
    EXPECT_EQ(readFile(copy), kDefaultIni);
    // Exactly one entry means the copy left no temporary file beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);

    char value[64] = {};
    // The section is found although its case differs from [PGMFILES]. The length is 10 because the
    // quotes are not part of the value.
    EXPECT_EQ(reg.GetKeyValueString("pgmfiles", "001", "", value, sizeof value), 10);
    EXPECT_STREQ(value, "Department");
}

TEST_F(IniRegTest, CopyDefaultKeepsExistingCopyWhenAsked)
{
    CQV700iniReg reg("TESTMDL", 4, 0);
    ASSERT_EQ(reg.CopyDefaultIniFileToDbIniFile(0), 1);
    // The change makes the copy differ from the shipped text, so keeping and replacing can be told
    // apart.
    ASSERT_EQ(reg.SetKeyValueString("CF", "BTNSTATE", "OFF"), 1);
    const std::string changed = readFile(dbPath(reg));

    // With the flag set, an existing copy is left untouched and the call returns 0, so 0 does not
    // always mean that the store lacks a file.
    EXPECT_EQ(reg.CopyDefaultIniFileToDbIniFile(1), 0);
    EXPECT_EQ(readFile(dbPath(reg)), changed);

    // Without the flag the copy is replaced, and reads see the shipped values.
    char value[16] = {};
    // Reads the old value through the same object before the replacement. Were values remembered
    // from that read, the later one would still give OFF.
    reg.GetKeyValueString("CF", "BTNSTATE", "", value, sizeof value);
    EXPECT_STREQ(value, "OFF");
    EXPECT_EQ(reg.CopyDefaultIniFileToDbIniFile(0), 1);
    EXPECT_EQ(readFile(dbPath(reg)), kDefaultIni);
    reg.GetKeyValueString("CF", "BTNSTATE", "", value, sizeof value);
    EXPECT_STREQ(value, "ON");
}

TEST_F(IniRegTest, CopyDefaultFailsWithoutSource)
{
    // Three separate reasons to fail: a model with no shipped file, a store number that gives no
    // path, and an object bound by path. None may leave a file behind.
    CQV700iniReg missing("NOMODEL", 2, 0);
    EXPECT_EQ(missing.CopyDefaultIniFileToDbIniFile(0), 0);
    EXPECT_FALSE(fs::exists(dbPath(missing)));

    CQV700iniReg noStore("TESTMDL", 0, 0);
    EXPECT_EQ(noStore.CopyDefaultIniFileToDbIniFile(0), 0);

    // Only objects bound by model and store copy.
    const fs::path target = dataRoot() / "TESTMDL.INI";
    // The file name matches a shipped model, so a default could be found; the kind of binding
    // alone is what stops the copy.
    CQV700iniReg byPath(target.string().c_str(), 0);
    EXPECT_EQ(byPath.CopyDefaultIniFileToDbIniFile(0), 0);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(IniRegTest, KeysReadAndWriteTheBoundFile)
{
    const fs::path file = dataRoot() / "DEFS.INI";
    // The blanks around 12 must not disturb the number, yet they have to survive the later write
    // to this file.
    writeFile(file, "[FILE_INF]\r\nCOUNT= 12 \r\n");
    const CQV700iniReg reg(file.string().c_str(), 0);
    EXPECT_EQ(reg.GetKeyValueInt("file_inf", "count", -1), 12);
    EXPECT_EQ(reg.GetKeyValueInt("file_inf", "none", -1), -1);
    // The caller passes the quotes, and they are stored as given. Reading strips them but keeps
    // the blanks inside, so five characters written come back as three.
    ASSERT_EQ(reg.SetKeyValueString("FILE_INF", "NAME", "\" a \""), 1);
    char value[16] = {};
    EXPECT_EQ(reg.GetKeyValueString("FILE_INF", "NAME", "", value, sizeof value), 3);
    EXPECT_STREQ(value, " a ");
    // Writing a new key appends one line with CR LF and leaves the other bytes as they were.
    EXPECT_EQ(readFile(file), "[FILE_INF]\r\nCOUNT= 12 \r\nNAME=\" a \"\r\n");
}

TEST_F(IniRegTest, CopiesKeepTheBinding)
{
    const CQV700iniReg reg("TESTOES", 7, 1);
    const CQV700iniReg copy(reg);
    // Starts unbound, so whatever it reports later must have come from the assignment.
    CQV700iniReg assigned;
    assigned = reg;
    // The cast gives both pointers one type, which the braced list needs to be deduced.
    for (const CQV700iniReg* r : {&copy, static_cast<const CQV700iniReg*>(&assigned)}) {
        EXPECT_EQ(dbPath(*r), dbPath(reg));
        EXPECT_EQ(r->GetUserNo(), 7);
        EXPECT_EQ(r->IsOes(), 1);
        char name[21] = {};
        r->GetModelIndentName(name);
        EXPECT_STREQ(name, "TESTOES");
    }
}

struct KeyNameCase {
    int number;
    const char* expected;
};

class IniRegKeyNameTest : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(IniRegKeyNameTest, ThreeDigitsAtLeast)
{
    // Both functions are called without an object and must format numbers alike.
    for (auto make : {&CQV700iniReg::CreateFileNoKeyName, &CQV700iniReg::CreateFieldNoKeyName}) {
        // The longest name, "-2147483648", has 11 characters and needs 12 bytes with its
        // terminator. The last four bytes are guards.
        char out[12 + 4];
        std::memset(out, 0x5A, sizeof out);
        make(GetParam().number, out);
        EXPECT_STREQ(out, GetParam().expected);
        for (size_t i = 12; i < sizeof out; ++i)
            EXPECT_EQ(out[i], 0x5A);
    }
}

// Three characters is a minimum, not a limit: 1234 stays whole. A minus sign counts towards it, so
// -1 becomes "-01" and not "-001".
INSTANTIATE_TEST_SUITE_P(Numbers, IniRegKeyNameTest,
                         ::testing::Values(KeyNameCase{0, "000"}, KeyNameCase{5, "005"}, KeyNameCase{42, "042"},
                                           KeyNameCase{123, "123"}, KeyNameCase{1234, "1234"}, KeyNameCase{-1, "-01"},
                                           KeyNameCase{INT_MAX, "2147483647"}, KeyNameCase{INT_MIN, "-2147483648"}));

}  // namespace
