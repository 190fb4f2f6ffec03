/*
 * Turns a command line given as one string into a checked Command. split() walks the text once and
 * lets readValue() take each argument and move the shared position behind it. parseCommand() then
 * judges the tokens by place: the letter, the two file names, and after them the options in any
 * order. Tokens remember how they were written, because a quoted "-T" is not accepted as an
 * option. Each refusal throws a usage failure, so a Command that is returned has all its parts.
 */
#include "CommandLine.h"

#include <string_view>
#include <vector>

#include "Converter.h"

namespace plinkw {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One argument: `quoted` tells whether it was written in quotes, so that an
// empty "" still counts as a (missing) argument and -d"" is told apart.
struct Token {
    std::string text;
    bool quoted = false;
    bool definitions = false;  // the -d option; text is its value
};

// Reads a quoted or bare value at `pos`; a quoted value must be followed by a
// blank or the end, a bare one must hold no quote.
Token readValue(std::string_view s, size_t& pos)
{
    Token t;
    if (pos < s.size() && s[pos] == '"') {
        // There is no escape character: the first quote found ends the value, so a folder ending
        // in a backslash can be quoted as it is.
        const size_t close = s.find('"', pos + 1);
        if (close == std::string_view::npos)
            fail(kUsage, "a quoted argument has no closing quote");
        t.text.assign(s.substr(pos + 1, close - pos - 1));
        t.quoted = true;
        pos = close + 1;
        if (pos < s.size() && !isBlank(s[pos]))
            fail(kUsage, "a quoted argument runs on after its closing quote");
        return t;
    }
    const size_t start = pos;
    // The value may come out empty: in -d "x" the blank ends it at once, and parseCommand() then
    // refuses the empty definitions path.
    while (pos < s.size() && !isBlank(s[pos])) {
        if (s[pos] == '"')
            fail(kUsage, "a quote inside the argument \"" + std::string(s.substr(start, pos - start)) + "...\"");
        ++pos;
    }
    t.text.assign(s.substr(start, pos - start));
    return t;
}

std::vector<Token> split(std::string_view s)
{
    std::vector<Token> tokens;
    size_t pos = 0;
    for (;;) {
        while (pos < s.size() && isBlank(s[pos]))
            ++pos;
        if (pos >= s.size())
            return tokens;
        // -d takes its value right behind it, quoted or not.
        if (s.substr(pos, 2) == "-d") {
            // Any bare argument that begins with these two characters lands here, so -data is read
            // as the option with the value ata. A quoted one begins with its quote and does not.
            pos += 2;
            Token t = readValue(s, pos);
            t.definitions = true;
            tokens.push_back(std::move(t));
        } else {
            tokens.push_back(readValue(s, pos));
        }
    }
}

}  // namespace

// Two dots are refused anywhere, so a..b fails as well as a bare double dot. Blanks and other
// printable characters pass.
bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // taken for control characters.
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

Command parseCommand(const char* text)
{
    if (!text)
        fail(kUsage, "no command line");
    const std::vector<Token> tokens = split(text);
    if (tokens.empty())
        fail(kUsage, "empty command line");

    Command cmd;
    // The letter must be bare and in upper case; "S" in quotes is refused like an unknown command.
    if (tokens[0].quoted || tokens[0].definitions || (tokens[0].text != "S" && tokens[0].text != "R"))
        fail(kUsage, "unknown command \"" + tokens[0].text + "\" (S or R expected)");
    cmd.letter = tokens[0].text[0];
    if (tokens.size() < 3 || tokens[1].definitions || tokens[2].definitions)
        fail(kUsage, "the pack text file and the binary file name are both needed");
    cmd.packPath = tokens[1].text;
    cmd.binaryName = tokens[2].text;
    if (cmd.packPath.empty())
        fail(kUsage, "the pack text file name is empty");
    if (!isPlainFileName(cmd.binaryName))
        fail(kUsage, "the binary file name \"" + cmd.binaryName +
                         "\" is not a plain file name (no folder, no \"..\"); its folder is FOLDER_AUTOPGM");

    bool seenLc = false;
    bool seenT = false;
    bool seenD = false;
    for (size_t i = 3; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // The seen flags are part of the conditions, so a second -d, -lc or -T matches no branch
        // and falls through to the last one, which reports it.
        if (t.definitions && !seenD) {
            seenD = true;
            cmd.definitionsPath = t.text;
            if (cmd.definitionsPath.empty())
                fail(kUsage, "the definitions file after -d is empty");
        } else if (!t.definitions && !t.quoted && t.text == "-lc" && !seenLc) {
            seenLc = true;
        } else if (!t.definitions && !t.quoted && t.text == "-T" && !seenT) {
            seenT = true;
        } else {
            fail(kUsage, "unexpected or repeated argument \"" + std::string(t.definitions ? "-d" : "") + t.text + "\"");
        }
    }
    if (!seenD)
        fail(kUsage, "the definitions file (-d\"...\") is missing");
    if (!seenLc || !seenT)
        fail(kUsage, "the options -lc and -T are both needed");
    return cmd;
}

}  // namespace plinkw
