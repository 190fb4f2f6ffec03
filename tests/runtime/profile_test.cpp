// Private-profile engine: matching, buffer cuts, writes, atomic replacement and
// the parse cache.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "rdl/Profile.h"
#include "support/TestDataRoot.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <csignal>
#endif

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

// Nonzero on purpose: a terminator written one byte too far changes a guard byte, which it would
// not do in a zero-filled buffer. In the expected byte strings below it stands for a byte that the
// read left alone.
constexpr char kGuard = 0x5A;

// Answers the value up to its first zero byte, so it suits single values only; name lists hold
// zeros between their names and go through readGuarded instead. The default "DEF" marks a value
// that was not found.
std::string readValue(const fs::path& file, const char* section, const char* key, const char* def = "DEF",
                      int size = 256)
{
    // One byte more than the engine is told about, and filled with zeros, so the string built from
    // it ends even if the read filled the stated size completely.
    std::vector<char> out(static_cast<size_t>(size) + 1, '\0');
    QV700GetPrivateProfileString(section, key, def, out.data(), size, file.string().c_str());
    return out.data();
}

// Calls the read with a buffer of `size` followed by guard bytes; answers the
// result and checks that nothing past the buffer was written.
int readGuarded(const fs::path& file, const char* section, const char* key, int size, std::string& bytes)
{
    // The whole buffer starts as guard bytes, not only the 16 past the end. That way the bytes
    // handed back also show which places inside the stated size were not written.
    std::vector<char> out(static_cast<size_t>(size) + 16, kGuard);
    const int n = QV700GetPrivateProfileString(section, key, "DEF", out.data(), size, file.string().c_str());
    // The check starts at index `size`, so with a size of 0 it covers the buffer from its first
    // byte.
    for (size_t i = static_cast<size_t>(size); i < out.size(); ++i)
        EXPECT_EQ(out[i], kGuard) << "byte " << i << " past a buffer of " << size;
    // Copied by length and not as a C string, because the zeros between and after the names are
    // part of what the tests compare.
    bytes.assign(out.data(), static_cast<size_t>(size));
    return n;
}

// What a read gives back for a written value: one pair of quotes goes.
std::string unquoted(std::string v)
{
    // Both ends must be double quotes and the length at least 2, so a lone quote stays as it is.
    // Single quotes are not handled, since no written value below uses them. For example, a quoted
    // "  x  " gives the x with its two blanks on each side.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return v;
}

// Base of the fixtures here. Several tests count the entries of the data folder to find leftover
// temporary files, so that folder must hold nothing else when a test starts.
class ProfileTest : public qv700test::DataRootTest {
protected:
    fs::path file(const char* name = "TEST.INI") const { return dataRoot() / name; }
};

// ---------------------------------------------------------------------------
// Matching rules

struct ReadCase {
    // Becomes part of the test's name, so it must be unique in its list and made of letters,
    // digits or underscores only, as GoogleTest demands.
    const char* name;
    // Written to the file as it stands, line breaks and any byte order mark included; as a C
    // string it cannot carry a zero byte.
    const char* content;
    const char* section;
    const char* key;
    // "DEF" here means that the lookup found nothing and readValue's default came back, whereas an
    // empty string means a key that was found with an empty value.
    const char* expected;
};

class ProfileReadTest : public ProfileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadTest, FindsValue)
{
    const ReadCase& c = GetParam();
    writeFile(file(), c.content);
    EXPECT_EQ(readValue(file(), c.section, c.key), c.expected);
}

// Lookup stops at the first matching section, so a key that is only in a second [S] reads as
// missing. Exactly one pair of equal quotes is taken off: ""x"" reads as "x" with its inner
// quotes, and a lone or mixed quote stays. Blanks go before the quotes do, so blanks inside quotes
// survive. Case folding covers ASCII only: the bytes C9 and E9, one letter in two cases in
// Latin-1, do not match each other.
INSTANTIATE_TEST_SUITE_P(Matching, ProfileReadTest,
                         ::testing::Values(ReadCase{"CaseInsensitive", "[Sec]\r\nKey=v\r\n", "sEC", "KEY", "v"},
                                           ReadCase{"BlanksInFile", "  [  Sec  ]  \r\n \t Key \t=  v  \r\n", "Sec",
                                                    "Key", "v"},
                                           ReadCase{"BlanksInQuery", "[Sec]\r\nKey=v\r\n", "  Sec ", " Key\t", "v"},
                                           ReadCase{"FirstSectionWins", "[S]\na=1\n[s]\na=2\n", "S", "a", "1"},
                                           ReadCase{"DuplicateSectionUnused", "[S]\na=1\n[S]\nb=2\n", "S", "b", "DEF"},
                                           ReadCase{"FirstKeyWins", "[S]\nA=1\na=2\n", "S", "a", "1"},
                                           ReadCase{"DoubleQuotes", "[S]\na=\"  x y  \"\n", "S", "a", "  x y  "},
                                           ReadCase{"SingleQuotes", "[S]\na= ' q ' \n", "S", "a", " q "},
                                           ReadCase{"OnePairOnly", "[S]\na=\"\"x\"\"\n", "S", "a", "\"x\""},
                                           ReadCase{"EmptyQuoted", "[S]\na=\"\"\n", "S", "a", ""},
                                           ReadCase{"LoneQuote", "[S]\na=\"\n", "S", "a", "\""},
                                           ReadCase{"LoneSingleQuote", "[S]\na='\n", "S", "a", "'"},
                                           ReadCase{"MixedQuotes", "[S]\na=\"x'\n", "S", "a", "\"x'"},
                                           ReadCase{"QuoteAtStartOnly", "[S]\na=\"x\n", "S", "a", "\"x"},
                                           ReadCase{"CommentSkipped", "[S]\n;a=1\n  ; a=3\na=2\n", "S", "a", "2"},
                                           ReadCase{"CommentOnly", "[S]\n;a=1\n", "S", "a", "DEF"},
                                           ReadCase{"Crlf", "[S]\r\na=1\r\n", "S", "a", "1"},
                                           ReadCase{"LfNoFinalBreak", "[S]\na=1", "S", "a", "1"},
                                           ReadCase{"Bom", "\xEF\xBB\xBF[S]\r\na=1\r\n", "S", "a", "1"},
                                           ReadCase{"MissingSection", "[S]\na=1\n", "T", "a", "DEF"},
                                           ReadCase{"MissingKey", "[S]\na=1\n", "S", "b", "DEF"},
                                           ReadCase{"KeyBeforeAnySection", "a=1\n[S]\nb=2\n", "S", "a", "DEF"},
                                           ReadCase{"NoLeakIntoNextSection", "[S]\n[T]\na=1\n", "S", "a", "DEF"},
                                           ReadCase{"LineWithoutEquals", "[S]\njunk\na=1\n", "S", "a", "1"},
                                           ReadCase{"ValueWithEquals", "[S]\na= b=c \n", "S", "a", "b=c"},
                                           ReadCase{"EmptyValue", "[S]\na=\n", "S", "a", ""},
                                           ReadCase{"HeaderWithComment", "[S] ; note\na=1\n", "S", "a", "1"},
                                           ReadCase{"EightBitBytes", "[\xC9t\xE9]\n\xC4=\xE9\xFF\x80\n", "\xC9t\xE9",
                                                    "\xC4", "\xE9\xFF\x80"},
                                           ReadCase{"EightBitNotFolded", "[\xC9]\na=1\n", "\xE9", "a", "DEF"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, MissingFileReadsDefaults)
{
    EXPECT_EQ(readValue(file("NONE.INI"), "S", "a", "dflt"), "dflt");
    // A null default reads as an empty string.
    EXPECT_EQ(readValue(file("NONE.INI"), "S", "a", nullptr), "");
    EXPECT_EQ(QV700GetPrivateProfileInt("S", "a", 7, file("NONE.INI").string().c_str()), 7);
    std::string bytes;
    // A null section asks for the list of section names, and a null key (further down) for the key
    // names of one section.
    EXPECT_EQ(readGuarded(file("NONE.INI"), nullptr, nullptr, 8, bytes), 0);
    // An empty list still gets both closing zeros where the buffer has room, so a caller that
    // walks the list stops at once.
    EXPECT_EQ(bytes.substr(0, 2), std::string(2, '\0'));
}

struct IntCase {
    const char* name;
    // The whole line and not just the value, so that a case can leave the key "a" out, as Missing
    // does with "b=1".
    const char* line;
    int expected;
};

class ProfileIntTest : public ProfileTest, public ::testing::WithParamInterface<IntCase> {};

// The case's line is put into a section [S] of its own, and the number is read back through the
// integer call.
TEST_P(ProfileIntTest, ReadsLeadingNumber)
{
    writeFile(file(), std::string("[S]\r\n") + GetParam().line + "\r\n");
    // The default 7 tells two outcomes apart: a missing key or an empty value gives 7, while a
    // value without digits gives 0. Large numbers wrap: 99999999999 less 23 times 4294967296 is
    // 1215752191, and 2147483648 comes out as INT_MIN. With 31 characters, 29 zeros and then "12",
    // the cut at 29 drops the "12" and the answer is 0.
    EXPECT_EQ(QV700GetPrivateProfileInt("S", "a", 7, file().string().c_str()), GetParam().expected);
}

// The platform's answers: the first 29 characters of the value, blanks
// skipped, a sign, digits added up modulo 2^32 (never clamped).
INSTANTIATE_TEST_SUITE_P(
    Numbers, ProfileIntTest,
    ::testing::Values(IntCase{"Plain", "a=42", 42}, IntCase{"Negative", "a= -17 ", -17}, IntCase{"Plus", "a=+5", 5},
                      IntCase{"TrailingText", "a=12abc", 12}, IntCase{"NotANumber", "a=abc", 0},
                      IntCase{"SignOnly", "a=-", 0}, IntCase{"Quoted", "a=\" 15\"", 15}, IntCase{"Missing", "b=1", 7},
                      IntCase{"EmptyValue", "a=", 7}, IntCase{"QuotedEmpty", "a=\"\"", 7},
                      IntCase{"Huge", "a=99999999999", 1215752191},
                      IntCase{"HugeNegative", "a=-99999999999", -1215752191}, IntCase{"TwoToThe32", "a=4294967296", 0},
                      IntCase{"AllOnes", "a=4294967295", -1}, IntCase{"PastIntMax", "a=2147483648", INT_MIN},
                      IntCase{"PastIntMin", "a=-2147483649", INT_MAX},
                      IntCase{"Digits29", "a=00000000000000000000000000005", 5},
                      IntCase{"Digits31", "a=0000000000000000000000000000012", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Buffer cuts

struct CutCase {
    // The buffer size told to the engine, and also the number of bytes compared.
    int size;
    // The count that the call returns. For a value it leaves out the terminator; for a list it
    // counts the zero after each name but not the closing one.
    int answer;
    // Compared by length, so zeros inside count. The literal must supply at least `size` bytes,
    // its own implicit terminator included.
    const char* bytes;  // the buffer's first `size` bytes
};

class ProfileValueCutTest : public ProfileTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ProfileValueCutTest, CutsToSizeMinusOne)
{
    const CutCase& c = GetParam();
    writeFile(file(), "[S]\r\na=abcdef\r\n");
    std::string bytes;
    EXPECT_EQ(readGuarded(file(), "S", "a", c.size, bytes), c.answer);
    EXPECT_EQ(bytes, std::string(c.bytes, static_cast<size_t>(c.size)));
}

// The value has six characters, so size 7 is the smallest that holds it with its terminator. At 8
// the last byte keeps the guard, which shows that the rest of the buffer is not padded. At 6 the
// read gives "abcde" and answers 5, and at 1 only the terminator fits.
INSTANTIATE_TEST_SUITE_P(Values, ProfileValueCutTest,
                         ::testing::Values(CutCase{8, 6, "abcdef\0\x5A"}, CutCase{7, 6, "abcdef\0"},
                                           CutCase{6, 5, "abcde\0"}, CutCase{4, 3, "abc\0"}, CutCase{2, 1, "a\0"},
                                           CutCase{1, 0, "\0"}));

// A size of 0 leaves no room even for a terminator, so the value read and both list reads must
// answer 0 and write nothing.
TEST_F(ProfileTest, ZeroSizeBufferIsUntouched)
{
    writeFile(file(), "[S]\r\na=abc\r\n");
    std::string bytes;
    EXPECT_EQ(readGuarded(file(), "S", "a", 0, bytes), 0);
    EXPECT_EQ(readGuarded(file(), "S", nullptr, 0, bytes), 0);
    EXPECT_EQ(readGuarded(file(), nullptr, nullptr, 0, bytes), 0);
}

// "DEF" needs four bytes with its terminator; in three it is cut to "DE" and the answer is 2, the
// same rule as for values that come from the file.
TEST_F(ProfileTest, DefaultIsCutToo)
{
    std::string bytes;
    EXPECT_EQ(readGuarded(file("NONE.INI"), "S", "a", 3, bytes), 2);
    EXPECT_EQ(bytes, std::string("DE\0", 3));
}

class ProfileKeyListTest : public ProfileTest, public ::testing::WithParamInterface<CutCase> {};

// The platform's answers: names end in a zero and the list in one more; the
// list must leave room for one more character, else its last name is cut,
// followed by two zeros, and the answer is size - 2 (so a buffer that the list
// fills exactly answers size - 2 too).
TEST_P(ProfileKeyListTest, ListsNamesAsThePlatformDoes)
{
    const CutCase& c = GetParam();
    // Section [S] sits between two others, so names leaking in from either side would show. Of its
    // lines only k1, Key2 and k3 are listed: the comment and the line without an equals sign are
    // no keys, and K1 repeats k1 in another case. Names keep the file's spelling but lose the
    // blanks around them.
    writeFile(file(), "[T]\r\nx=0\r\n[S]\r\nk1=1\r\n Key2 = 2\r\n;c=3\r\nK1=dup\r\nodd\r\nk3=3\r\n[T2]\r\nt=1\r\n");
    std::string bytes;
    EXPECT_EQ(readGuarded(file(), "s", nullptr, c.size, bytes), c.answer);
    EXPECT_EQ(bytes, std::string(c.bytes, static_cast<size_t>(c.size)));
}

// The full list takes 12 bytes: 3 for k1, 5 for Key2, 3 for k3, each with its zero, and 1 to
// close. From size 13 on the answer is 11. At 12 the bytes are the same but the answer drops to
// 10, since no spare byte is left. At 8 the second name is cut to "Key" and the answer is 6. At
// size 1 the answer is 0, because size - 2 would be negative.
INSTANTIATE_TEST_SUITE_P(Keys, ProfileKeyListTest,
                         ::testing::Values(CutCase{14, 11, "k1\0Key2\0k3\0\0\x5A\x5A"},
                                           CutCase{13, 11, "k1\0Key2\0k3\0\0\x5A"}, CutCase{12, 10, "k1\0Key2\0k3\0\0"},
                                           CutCase{11, 9, "k1\0Key2\0k\0\0"}, CutCase{9, 7, "k1\0Key2\0\0"},
                                           CutCase{8, 6, "k1\0Key\0\0"}, CutCase{4, 2, "k1\0\0"},
                                           CutCase{3, 1, "k\0\0"}, CutCase{2, 0, "\0\0"}, CutCase{1, 0, "\0"}));

// Section names follow the cutting rule of key names. The section with the empty name [] is not
// listed, as an empty name would look like the end of the list.
TEST_F(ProfileTest, SectionListIsCutAsTheKeyList)
{
    writeFile(file(), "[Alpha]\r\n[]\r\nx=1\r\n[Be]\r\n");
    std::string bytes;
    EXPECT_EQ(readGuarded(file(), nullptr, nullptr, 10, bytes), 8);  // "Alpha\0Be\0\0" fills it exactly
    EXPECT_EQ(bytes, std::string("Alpha\0Be\0\0", 10));
    EXPECT_EQ(readGuarded(file(), nullptr, nullptr, 9, bytes), 7);
    EXPECT_EQ(bytes, std::string("Alpha\0B\0\0", 9));
    // One byte more than the list needs: the answer now counts both names with their zeros, 6 + 3
    // = 9, and the last byte stays untouched.
    EXPECT_EQ(readGuarded(file(), nullptr, nullptr, 11, bytes), 9);
    EXPECT_EQ(bytes, std::string("Alpha\0Be\0\0\x5A", 11));
}

TEST_F(ProfileTest, CrOnlyLineEndsRead)
{
    // Lines end at LF; CR ends them where no LF follows.
    writeFile(file(), "[S]\ra=1\rb= 2 \r[T]\rc=3");
    // No LF occurs anywhere in this file, so each CR ends a line, and the blanks around the 2 are
    // trimmed as usual.
    EXPECT_EQ(readValue(file(), "S", "b", nullptr), "2");
    EXPECT_EQ(readValue(file(), "T", "c", nullptr), "3");
    writeFile(file(), "[S]\r\na=1\rb=2\r\n[T]\rc=3\r");
    // An LF still follows further on, so the CR before b is an ordinary character of a's value,
    // and b is no key of its own.
    EXPECT_EQ(readValue(file(), "S", "a", nullptr), "1\rb=2");
    EXPECT_EQ(readValue(file(), "S", "b", "none"), "none");
    // After the last LF the rule turns: the header and c are separated by a CR alone and are still
    // read as two lines.
    EXPECT_EQ(readValue(file(), "T", "c", nullptr), "3");
    // A rewrite gives every line CR LF.
    EXPECT_EQ(QV700WritePrivateProfileString("T", "c", "4", file().string().c_str()), 1);
    // The CR inside a's value stays because that line was read as one, while the CR-only lines of
    // [T] get full line breaks.
    EXPECT_EQ(readFile(file()), "[S]\r\na=1\rb=2\r\n[T]\r\nc=4\r\n");
}

// Only spaces at the end are dropped, not tabs, and the first character is kept whatever it is:
// three spaces shrink to one, not to nothing. Leading spaces stay.
TEST_F(ProfileTest, DefaultLosesItsTrailingBlanks)
{
    const struct {
        const char* def;
        const char* read;
    } cases[] = {{"abc  ", "abc"}, {"  abc", "  abc"}, {"a b ", "a b"},   {"   ", " "},
                 {" ", " "},       {"", ""},           {"tab\t", "tab\t"}};
    for (const auto& c : cases)
        EXPECT_EQ(readValue(file("NONE.INI"), "S", "a", c.def), c.read) << "'" << c.def << "'";
}

// [a] repeats [A] in another case and is left out; the name b loses its blanks. The answer 4 is
// two names of one letter, each with its zero.
TEST_F(ProfileTest, ListsSectionNamesOnce)
{
    writeFile(file(), "; head\r\n[A]\r\nx=1\r\n [ b ] \r\n[a]\r\ny=2\r\n");
    std::string bytes;
    EXPECT_EQ(readGuarded(file(), nullptr, nullptr, 10, bytes), 4);
    EXPECT_EQ(bytes.substr(0, 5), std::string("A\0b\0\0", 5));
}

// Asking for the keys of a section that does not exist gives an empty list and the answer 0, not
// the default text.
TEST_F(ProfileTest, KeyListOfMissingSectionIsEmpty)
{
    writeFile(file(), "[S]\r\na=1\r\n");
    std::string bytes;
    EXPECT_EQ(readGuarded(file(), "T", nullptr, 4, bytes), 0);
    EXPECT_EQ(bytes.substr(0, 2), std::string(2, '\0'));
}

// ---------------------------------------------------------------------------
// Writes

struct WriteCase {
    const char* name;
    const char* before;  // nullptr: no file
    const char* section;
    // Null asks for the whole section to be deleted.
    const char* key;
    // Null, together with a key, asks for that key's line to be deleted.
    const char* value;
    // The exact bytes of the file afterwards; null means that no file may exist then.
    const char* after;
};

class ProfileWriteTest : public ProfileTest, public ::testing::WithParamInterface<WriteCase> {};

// Runs one write and compares the whole file, so a line changed without need shows as well as a
// wrong value.
TEST_P(ProfileWriteTest, RewritesOnlyWhatItMust)
{
    const WriteCase& c = GetParam();
    if (c.before)
        writeFile(file(), c.before);
    // A delete that finds nothing to delete counts as a success too, so the answer is 1 for each
    // case in the list.
    EXPECT_EQ(QV700WritePrivateProfileString(c.section, c.key, c.value, file().string().c_str()), 1);
    if (c.after) {
        EXPECT_EQ(readFile(file()), c.after);
    } else {
        EXPECT_FALSE(fs::exists(file()));
    }
    // Only the target is left in the folder: no temporary files.
    EXPECT_EQ(std::distance(fs::directory_iterator(dataRoot()), fs::directory_iterator()), c.after ? 1 : 0);
    // Deletions leave no value to read back, so only real writes are checked through the reader.
    if (c.key && c.value) {
        EXPECT_EQ(readValue(file(), c.section, c.key), unquoted(c.value));
    }
}

// A replaced value keeps the line's indent, key spelling and spacing around the equals sign: "
// Key = old" becomes "  Key = new". A new key goes right after the section's last key line, ahead
// of trailing comments and blank lines, or after the header if there are no keys. Deleting a
// section takes its comments and blank lines along. A file that is rewritten gets CR LF on each
// line, even on those not asked about.
INSTANTIATE_TEST_SUITE_P(
    Writes, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"ReplaceKeepsOtherLines", "; head\r\n[S]\r\n  Key = old\r\n\r\n;note\r\n[T]\r\nb=2\r\n", "S", "key",
                  "new", "; head\r\n[S]\r\n  Key = new\r\n\r\n;note\r\n[T]\r\nb=2\r\n"},
        WriteCase{"ReplaceKeepsSpelling", "[Sec]\r\nMyKey=1\r\n", " SEC ", "mykey", "2", "[Sec]\r\nMyKey=2\r\n"},
        WriteCase{"ReplaceFirstOfDuplicates", "[S]\r\na=1\r\na=3\r\n[S]\r\na=2\r\n", "S", "a", "9",
                  "[S]\r\na=9\r\na=3\r\n[S]\r\na=2\r\n"},
        WriteCase{"LfBecomesCrlf", "[S]\na=1\n;c\n\nodd line\n", "S", "a", "2", "[S]\r\na=2\r\n;c\r\n\r\nodd line\r\n"},
        WriteCase{"BomKept", "\xEF\xBB\xBF[S]\r\na=1\r\n", "S", "a", "2", "\xEF\xBB\xBF[S]\r\na=2\r\n"},
        WriteCase{"AppendKeyToInnerSection", "[S]\r\na=1\r\n;tail\r\n\r\n[T]\r\nb=2\r\n", "S", "c", "3",
                  "[S]\r\na=1\r\nc=3\r\n;tail\r\n\r\n[T]\r\nb=2\r\n"},
        WriteCase{"AppendKeyToEmptySection", "[S]\r\n\r\n[T]\r\nb=2\r\n", "s", " c ", "3",
                  "[S]\r\nc=3\r\n\r\n[T]\r\nb=2\r\n"},
        WriteCase{"AppendKeyToLastSection", "[S]\r\na=1\r\n\r\n", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n\r\n"},
        // A new section follows the last line at once, as the platform writes it.
        WriteCase{"AppendSection", "[S]\r\na=1", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        WriteCase{"AppendSectionAfterBlank", "[S]\r\na=1\r\n\r\n", " T ", "b", "2", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n"},
        WriteCase{"CreateFile", nullptr, "S", "a", "1", "[S]\r\na=1\r\n"},
        WriteCase{"QuotedValue", "[S]\r\n", "S", "a", "\"  x  \"", "[S]\r\na=\"  x  \"\r\n"},
        WriteCase{"EightBitValue", "[S]\r\na=1\r\n", "S", "a", "\xE9\xFF", "[S]\r\na=\xE9\xFF\r\n"},
        WriteCase{"DeleteKey", "[S]\r\n;c\r\na=1\r\nb=2\r\n", "S", "A", nullptr, "[S]\r\n;c\r\nb=2\r\n"},
        WriteCase{"DeleteSection", "; head\r\n[S]\r\na=1\r\n;c\r\n\r\n[T]\r\nb=2\r\n", "s", nullptr, nullptr,
                  "; head\r\n[T]\r\nb=2\r\n"},
        WriteCase{"DeleteLastSection", "[S]\r\na=1\r\n[T]\r\nb=2\r\n", "T", nullptr, nullptr, "[S]\r\na=1\r\n"},
        // Nothing to delete: the file is not rewritten (its LF breaks stay).
        WriteCase{"DeleteMissingKey", "[S]\nx=1\n", "S", "a", nullptr, "[S]\nx=1\n"},
        WriteCase{"DeleteMissingSection", "[S]\nx=1\n", "T", nullptr, nullptr, "[S]\nx=1\n"},
        WriteCase{"DeleteInMissingFile", nullptr, "S", "a", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Each refused write answers 0, and the file is compared once at the end, which covers the whole
// row of calls.
TEST_F(ProfileTest, RefusesWhatWouldNotReadBack)
{
    writeFile(file(), "[S]\r\na=1\r\n");
    const std::string path = file().string();
    // Written as it stands, this value would add a line of its own and so set b as well.
    EXPECT_EQ(QV700WritePrivateProfileString("S", "a", "x\r\nb=2", path.c_str()), 0);
    // Read back, the line "a=b=1" would be the key a with the value "b=1", as a key ends at the
    // first equals sign.
    EXPECT_EQ(QV700WritePrivateProfileString("S", "a=b", "1", path.c_str()), 0);
    // Keys are trimmed before use, and nothing is left of this one.
    EXPECT_EQ(QV700WritePrivateProfileString("S", "  ", "1", path.c_str()), 0);
    EXPECT_EQ(QV700WritePrivateProfileString("S]x", "a", "1", path.c_str()), 0);
    EXPECT_EQ(QV700WritePrivateProfileString(nullptr, "a", "1", path.c_str()), 0);
    EXPECT_EQ(QV700WritePrivateProfileString("S", "a", "1", nullptr), 0);
    EXPECT_EQ(readFile(file()), "[S]\r\na=1\r\n");
}

// A changed copy is the file as a write would leave it; the source stays as
// it was, and a copy of nothing or onto the source itself is refused.
TEST_F(ProfileTest, CopyWithOneWriteLeavesTheSourceAlone)
{
    // The blanks around the equals sign are there to show that the copy edits only the value, as a
    // direct write does.
    const std::string source = "[A]\r\nk=1\r\n[CF]\r\nFOLDER = old\r\nX=2\r\n";
    writeFile(file(), source);
    const std::string from = file().string();
    const std::string to = file("COPY.INI").string();
    // Read first, so the copy works from the cached parse.
    char value[16];
    QV700GetPrivateProfileString("CF", "FOLDER", "", value, sizeof value, from.c_str());
    ASSERT_STREQ(value, "old");

    // Section and key are matched without regard to case, and the copy keeps the source's spelling
    // of both.
    EXPECT_EQ(QV700CopyPrivateProfileWithString(from.c_str(), "cf", "folder", "/new", to.c_str()), 1);
    EXPECT_EQ(readFile(to), "[A]\r\nk=1\r\n[CF]\r\nFOLDER = /new\r\nX=2\r\n");
    EXPECT_EQ(readFile(from), source);
    // This read also puts the first copy into the cache, which the second copy then has to
    // outdate.
    QV700GetPrivateProfileString("CF", "FOLDER", "", value, sizeof value, to.c_str());
    EXPECT_STREQ(value, "/new");
    // A second copy over the first is read afresh, not from the first's parse.
    EXPECT_EQ(QV700CopyPrivateProfileWithString(from.c_str(), "CF", "FOLDER", "/newer", to.c_str()), 1);
    QV700GetPrivateProfileString("CF", "FOLDER", "", value, sizeof value, to.c_str());
    EXPECT_STREQ(value, "/newer");

    const std::string missing = file("NONE.INI").string();
    const std::string other = file("OTHER.INI").string();
    EXPECT_EQ(QV700CopyPrivateProfileWithString(missing.c_str(), "CF", "FOLDER", "x", other.c_str()), 0);
    EXPECT_EQ(QV700CopyPrivateProfileWithString(from.c_str(), "CF", "FOLDER", "x", from.c_str()), 0);
    EXPECT_EQ(QV700CopyPrivateProfileWithString(from.c_str(), "CF", "FOLDER", "x\ny", other.c_str()), 0);
    // Neither the missing source nor the value with a line break may leave a target file behind.
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(readFile(from), source);
}

// The folder of the target must already exist; the engine answers 0 instead of creating it.
TEST_F(ProfileTest, MissingFolderFailsAndCreatesNothing)
{
    const fs::path target = dataRoot() / "NOFOLDER" / "TEST.INI";
    EXPECT_EQ(QV700WritePrivateProfileString("S", "a", "1", target.string().c_str()), 0);
    EXPECT_FALSE(fs::exists(target.parent_path()));
}

#if !defined(_WIN32)
// A write that runs out of room (here: the process's file size limit) fails and
// leaves the old file whole, with no temporary file beside it.
TEST_F(ProfileTest, FailedWriteLeavesOldFile)
{
    // 21 bytes long, so it stays under the limit of 64 set below, while the text with 500
    // characters in it does not.
    const std::string before = "; keep me\r\n[S]\r\na=1\r\n";
    writeFile(file(), before);
    EXPECT_EQ(readValue(file(), "S", "a"), "1");

    // By default, exceeding the file size limit raises a signal that ends the process. With the
    // signal ignored, the write call fails with an error instead, and the engine gets to handle
    // it.
    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. A process may raise that again up to its hard limit without
    // special rights, so the old value can be put back.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const int answer = QV700WritePrivateProfileString("S", "a", std::string(500, 'x').c_str(), file().string().c_str());
    // The limit holds for the whole process, so it and the signal handler are restored before any
    // check runs; a failing check may itself write to an output file.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_EQ(answer, 0);
    EXPECT_EQ(readFile(file()), before);
    // The cache must not hold the value of the failed write either.
    EXPECT_EQ(readValue(file(), "S", "a"), "1");
    EXPECT_EQ(std::distance(fs::directory_iterator(dataRoot()), fs::directory_iterator()), 1);
}
#endif

// A folder in the target's place makes the write fail, and the folder stays the only entry, so no
// temporary file is left next to it.
TEST_F(ProfileTest, TargetIsAFolderFails)
{
    fs::create_directory(file());
    EXPECT_EQ(QV700WritePrivateProfileString("S", "a", "1", file().string().c_str()), 0);
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dataRoot()), fs::directory_iterator()), 1);
}

// ---------------------------------------------------------------------------
// Parse cache

TEST_F(ProfileTest, SeesChangesMadeOutsideTheEngine)
{
    writeFile(file(), "[S]\r\na=1\r\n");
    EXPECT_EQ(readValue(file(), "S", "a"), "1");

    writeFile(file(), "[S]\r\na=22222\r\nb=3\r\n");  // other size
    EXPECT_EQ(readValue(file(), "S", "a"), "22222");

    const auto time = fs::last_write_time(file());
    writeFile(file(), "[S]\r\na=33333\r\nb=4\r\n");  // same size, later time
    // Set two seconds ahead explicitly, because two quick writes can carry the same time on a file
    // system with coarse time stamps.
    fs::last_write_time(file(), time + std::chrono::seconds(2));
    EXPECT_EQ(readValue(file(), "S", "a"), "33333");

    fs::remove(file());
    // The cached parse must not outlive the file: once it is removed, reads give the default
    // again.
    EXPECT_EQ(readValue(file(), "S", "a"), "DEF");
}

// The parsed file is kept while size and time stay: a change that keeps both is
// not seen, which shows that reads do not parse the file again.
TEST_F(ProfileTest, ParsesOnceWhileSizeAndTimeStay)
{
    writeFile(file(), "[S]\r\na=1\r\n");
    EXPECT_EQ(readValue(file(), "S", "a"), "1");
    const auto time = fs::last_write_time(file());
    writeFile(file(), "[S]\r\na=2\r\n");
    // Puts the old time back. With an equal size and time the cached parse still counts as
    // current, so the read below gives the old 1 and not the 2 on disk.
    fs::last_write_time(file(), time);
    EXPECT_EQ(readValue(file(), "S", "a"), "1");
}

// Many of these values have the same length, such as 37 and 74, and the writes follow each other
// within moments. Size and time may therefore not change, so a write has to outdate the cached
// parse itself.
TEST_F(ProfileTest, ReadsAfterWritesSeeNewValues)
{
    const std::string path = file().string();
    for (int i = 0; i < 20; ++i) {
        const std::string value = std::to_string(i * 37);
        ASSERT_EQ(QV700WritePrivateProfileString("S", "a", value.c_str(), path.c_str()), 1);
        // The default is -1 because the first value written is 0, and a missing key must not pass
        // for it.
        ASSERT_EQ(QV700GetPrivateProfileInt("S", "a", -1, path.c_str()), i * 37);
    }
}

// Lookups use a lower-case k against the file's K, so they also go through the case-blind match.
TEST_F(ProfileTest, LargeFileReadsEveryKey)
{
    std::string content = "[FIRST]\r\n";
    for (int i = 0; i < 10000; ++i)
        content += "K" + std::to_string(i) + "=" + std::to_string(i * 3) + "\r\n";
    content += "[LAST]\r\nEND=done\r\n";
    writeFile(file(), content);
    const std::string path = file().string();
    long long sum = 0;
    for (int i = 0; i < 10000; ++i)
        sum += QV700GetPrivateProfileInt("FIRST", ("k" + std::to_string(i)).c_str(), 0, path.c_str());
    // Key i holds 3 * i, so the sum is 3 times 0 + 1 + ... + 9999, which is 149985000. Misread
    // values would shift it.
    EXPECT_EQ(sum, 3LL * 9999 * 10000 / 2);
    EXPECT_EQ(readValue(file(), "last", "end"), "done");
}

// A write replaces the whole file, so two writers that both start from the same old content would
// lose one key. Four threads with ten keys of their own each must leave all 40 in place.
TEST_F(ProfileTest, ConcurrentWritersLoseNothing)
{
    const std::string path = file().string();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &path] {
            for (int i = 0; i < 10; ++i) {
                const std::string key = "T" + std::to_string(t) + "K" + std::to_string(i);
                QV700WritePrivateProfileString("S", key.c_str(), std::to_string(i).c_str(), path.c_str());
                QV700GetPrivateProfileInt("S", key.c_str(), -1, path.c_str());
            }
        });
    }
    // The threads hold `path` by reference and the checks below need the finished file, so they
    // are joined first.
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(QV700GetPrivateProfileInt("S", ("T" + std::to_string(t) + "K" + std::to_string(i)).c_str(), -1,
                                                path.c_str()),
                      i);
}

}  // namespace

// ---------------------------------------------------------------------------
// The cache and the replacement

TEST_F(ProfileTest, ASameSizeRewriteWithinOneTickIsSeen)
{
    writeFile(file(), "[S]\r\na=1\r\n");
    EXPECT_EQ(readValue(file(), "S", "a"), "1");
    // Another program replaces the file by a rename: same size, same time.
    const auto time = fs::last_write_time(file());
    writeFile(file("NEW.INI"), "[S]\r\na=2\r\n");
    // The time is set before the rename because a rename keeps it, so the new file arrives with
    // the same size and time as the old one.
    fs::last_write_time(file("NEW.INI"), time);
    // Size and time alone would call the file unchanged, so the cache has to tell a file moved
    // into place from the one it parsed.
    fs::rename(file("NEW.INI"), file());
    EXPECT_EQ(readValue(file(), "S", "a"), "2");
}

TEST_F(ProfileTest, AReadOnlyFileIsNotReplacedAndPermissionsStay)
{
    writeFile(file(), "[S]\r\na=1\r\n");
    // Replacing a file by a rename needs write permission on the folder only, so a read-only
    // target has to be refused by looking at the file itself.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(QV700WritePrivateProfileString("S", "a", "2", file().string().c_str()), 0);
    EXPECT_EQ(readFile(file()), "[S]\r\na=1\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dataRoot()), fs::directory_iterator()), 1);

    // Differs from the read-only mode above just by the owner's write bit, which is enough for the
    // write to go through.
    const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file(), kept);
    EXPECT_EQ(QV700WritePrivateProfileString("S", "a", "2", file().string().c_str()), 1);
    EXPECT_EQ(readValue(file(), "S", "a"), "2");
    // The content is new but the mode is the one set above, and not whatever a newly created file
    // would get.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::mask, kept);
}
