#include "rdl/Profile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "AtomicFile.h"
#include "ProfileCache.h"

namespace fs = std::filesystem;

namespace qv700::rdl {

namespace {

// ---------------------------------------------------------------------------
// Text helpers. The files are 8-bit; only ASCII letters fold for matching, every
// other byte is compared and passed through as it is.

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

char foldChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names match without regard to the case of ASCII letters: the maps of a
// parsed file hash and compare their names folded, without copying them.
struct FoldedHash {
    size_t operator()(std::string_view s) const
    {
        size_t h = 14695981039346656037ull;
        for (char c : s)
            h = (h ^ static_cast<unsigned char>(foldChar(c))) * 1099511628211ull;
        return h;
    }
};

struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (foldChar(a[i]) != foldChar(b[i]))
                return false;
        return true;
    }
};

using NameIndex = std::unordered_map<std::string_view, size_t, FoldedHash, FoldedEqual>;

// One pair of surrounding quotes goes, so that quoted values keep their blanks.
std::string_view unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// ---------------------------------------------------------------------------
// A parsed file: its bytes, and views into them. The lines are kept as they
// were read (without their line break), so that a write changes only the line
// it concerns. A document is made in place and never copied or moved (the
// views point into its own text); once made it is only read.

struct Entry {
    std::string_view key;    // trimmed, spelled as in the file
    std::string_view value;  // trimmed and unquoted
    size_t line = 0;
};

struct Section {
    std::string_view name;       // trimmed, spelled as in the file
    size_t header = 0;           // line of "[name]"
    size_t end = 0;              // first line after the section
    size_t lastKeyLine = 0;      // last key line, or the header when there is none
    std::vector<Entry> entries;  // every key line, in file order
    std::vector<size_t> listed;  // entries whose key is the first of its name
    NameIndex keys;              // key -> first entry
};

struct Document {
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    std::string text;  // the file's bytes after a byte-order mark
    bool bom = false;
    std::vector<std::string_view> lines;
    std::vector<Section> sections;
    std::vector<size_t> listed;  // sections whose name is the first of its name
    NameIndex index;             // name -> first section

    const Section* find(std::string_view name) const
    {
        const auto it = index.find(trim(name));
        return it == index.end() ? nullptr : &sections[it->second];
    }
};

const Entry* findKey(const Section& section, std::string_view key)
{
    const auto it = section.keys.find(trim(key));
    return it == section.keys.end() ? nullptr : &section.entries[it->second];
}

// Header "[name]" (blanks allowed around it and the name; text after the
// closing bracket is ignored). Answers false for any other line.
bool parseHeader(std::string_view line, std::string_view& name)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() != '[')
        return false;
    const size_t close = t.find(']');
    if (close == std::string_view::npos)
        return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

// Key line "key=value" with a non-empty key; comments are not key lines.
bool parseKey(std::string_view line, std::string_view& key, std::string_view& value)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';')
        return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = trim(t.substr(0, eq));
    value = unquote(trim(t.substr(eq + 1)));
    return !key.empty();
}

void indexLines(Document& doc)
{
    Section* current = nullptr;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const std::string_view line = doc.lines[i];
        std::string_view name;
        std::string_view key;
        std::string_view value;
        if (parseHeader(line, name)) {
            if (current)
                current->end = i;
            doc.sections.push_back(Section{});
            current = &doc.sections.back();
            current->name = name;
            current->header = i;
            current->lastKeyLine = i;
            if (doc.index.emplace(name, doc.sections.size() - 1).second)
                doc.listed.push_back(doc.sections.size() - 1);
        } else if (current && parseKey(line, key, value)) {
            current->entries.push_back(Entry{key, value, i});
            current->lastKeyLine = i;
            if (current->keys.emplace(key, current->entries.size() - 1).second)
                current->listed.push_back(current->entries.size() - 1);
        }
        // Lines before the first section, comments and lines without '=' are
        // not looked at, but stay in `lines` for a rewrite.
    }
    if (current)
        current->end = doc.lines.size();
}

std::shared_ptr<Document> parse(std::string bytes)
{
    auto doc = std::make_shared<Document>();
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
        doc->bom = true;
        bytes.erase(0, 3);
    }
    doc->text = std::move(bytes);
    const std::string_view text = doc->text;
    // Lines end at LF; where no LF follows any more, at CR, so files with CR
    // line ends read as the platform reads them. A CR before the LF goes.
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos)
            nl = text.find('\r', start);
        const size_t stop = nl == std::string_view::npos ? text.size() : nl;
        size_t end = stop;
        if (end > start && text[end - 1] == '\r')
            --end;
        doc->lines.push_back(text.substr(start, end - start));
        start = stop + 1;
    }
    indexLines(*doc);
    return doc;
}

std::string serialize(bool bom, const std::vector<std::string_view>& lines)
{
    size_t total = bom ? 3 : 0;
    for (const auto& line : lines)
        total += line.size() + 2;
    std::string out;
    out.reserve(total);
    if (bom)
        out += "\xEF\xBB\xBF";
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// ---------------------------------------------------------------------------
// Process-wide cache of parsed files, keyed by absolute path and valid while
// the file's size and modification time stay the same. Readers share the
// parsed document; the mutex only guards the map.

constexpr size_t kCacheFiles = 32;

struct CacheSlot {
    FileStamp stamp;
    std::shared_ptr<const Document> doc;
    uint64_t lastUse = 0;
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, CacheSlot> files;
    uint64_t clock = 0;
    // Writes run one at a time, so that two threads of one process never lose
    // each other's change of the same file.
    std::mutex writeMutex;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

const std::shared_ptr<const Document>& emptyDocument()
{
    static const std::shared_ptr<const Document> empty = std::make_shared<Document>();
    return empty;
}

std::string cacheKey(const fs::path& path)
{
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    if (ec)
        full = path;
    return full.lexically_normal().string();
}

void store(const std::string& key, const FileStamp& stamp, std::shared_ptr<const Document> doc)
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (c.files.size() >= kCacheFiles && !c.files.contains(key)) {
        auto oldest = std::min_element(c.files.begin(), c.files.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        c.files.erase(oldest);
    }
    c.files[key] = CacheSlot{stamp, std::move(doc), ++c.clock};
}

void forget(const std::string& key)
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.files.erase(key);
}

// The parsed file; a missing or unreadable file reads as an empty one.
// `unreadable` tells the second case apart, so that a write never replaces a
// file it could not read.
std::shared_ptr<const Document> load(const fs::path& path, const std::string& key, bool* unreadable = nullptr)
{
    if (unreadable)
        *unreadable = false;
    FileStamp before;
    if (!fileStamp(path, before)) {
        forget(key);
        return emptyDocument();
    }
    {
        Cache& c = cache();
        std::lock_guard lock(c.mutex);
        if (auto it = c.files.find(key); it != c.files.end() && it->second.stamp == before) {
            it->second.lastUse = ++c.clock;
            return it->second.doc;
        }
    }
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        if (unreadable)
            *unreadable = true;
        return emptyDocument();
    }
    const size_t read = bytes.size();
    std::shared_ptr<const Document> doc = parse(std::move(bytes));
    // A file that changed while it was read is used once but not kept.
    FileStamp after;
    if (fileStamp(path, after) && after == before && after.size == read)
        store(key, after, doc);
    else
        forget(key);
    return doc;
}

// Characters of a value that the whole-number read looks at.
constexpr size_t kIntValueChars = 29;

bool hasLineBreak(const char* s)
{
    return s && std::strpbrk(s, "\r\n") != nullptr;
}

// Zero-terminated names and an extra zero, as the platform gives them: the
// list must leave room for its final zero and one more character, else the
// last name that does not fit is cut, followed by two zeros, and the answer is
// size - 2 (so a list that fills the buffer exactly also answers size - 2).
// The unused rest of the buffer is cleared so that every byte is defined.
int copyNameList(const std::vector<std::string_view>& names, char* out, int size)
{
    const size_t cap = static_cast<size_t>(size);
    if (cap == 1) {
        out[0] = '\0';
        return 0;
    }
    size_t room = cap - 1;  // the final zero is always kept
    size_t pos = 0;
    for (const std::string_view name : names) {
        const size_t need = name.size() + 1;
        if (need >= room) {
            const size_t kept = room - 1;
            std::memcpy(out + pos, name.data(), kept);
            pos += kept;
            std::memset(out + pos, 0, cap - pos);
            return size - 2;
        }
        std::memcpy(out + pos, name.data(), name.size());
        out[pos + name.size()] = '\0';
        pos += need;
        room -= need;
    }
    out[pos] = '\0';
    if (pos == 0)
        out[1] = '\0';  // an empty list still reads as two zeros
    return static_cast<int>(pos);
}

int copyValue(std::string_view value, char* out, int size)
{
    const size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
    if (n)
        std::memmove(out, value.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

// The first matching value, or nullptr when the section or key is missing.
const std::string_view* findValue(const Document& doc, const char* section, const char* key)
{
    const Section* s = doc.find(section);
    const Entry* e = s ? findKey(*s, key) : nullptr;
    return e ? &e->value : nullptr;
}

// Replacing a value keeps the line's text up to the value, so the key keeps its
// spelling and the blanks around '=' stay.
std::string replacedValueLine(std::string_view line, const char* value)
{
    size_t pos = line.find('=') + 1;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    return std::string(line.substr(0, pos)) + value;
}

}  // namespace

void forgetProfileFile(const fs::path& path)
{
    forget(cacheKey(path));
}

}  // namespace qv700::rdl

using namespace qv700::rdl;

int QV700GetPrivateProfileString(const char* section, const char* key, const char* def, char* out, int size,
                                 const char* path)
{
    if (!out || size <= 0)
        return 0;
    std::shared_ptr<const Document> doc = emptyDocument();
    if (path && *path)
        doc = load(path, cacheKey(path));

    if (!section) {
        std::vector<std::string_view> names;
        for (size_t i : doc->listed)
            if (!doc->sections[i].name.empty())  // "[]" names no section the platform lists
                names.push_back(doc->sections[i].name);
        return copyNameList(names, out, size);
    }
    if (!key) {
        std::vector<std::string_view> names;
        if (const Section* s = doc->find(section))
            for (size_t i : s->listed)
                names.push_back(s->entries[i].key);
        return copyNameList(names, out, size);
    }
    if (const std::string_view* value = findValue(*doc, section, key))
        return copyValue(*value, out, size);
    // Trailing blanks of the default go, as on the platform; its first
    // character always stays.
    std::string_view fallback = def ? std::string_view(def) : std::string_view();
    while (fallback.size() > 1 && fallback.back() == ' ')
        fallback.remove_suffix(1);
    return copyValue(fallback, out, size);
}

int QV700GetPrivateProfileInt(const char* section, const char* key, int def, const char* path)
{
    if (!section || !key || !path || !*path)
        return def;
    const std::shared_ptr<const Document> doc = load(path, cacheKey(path));
    const std::string_view* value = findValue(*doc, section, key);
    // An empty value counts as missing, as on the platform.
    if (!value || value->empty())
        return def;
    // As the platform does: the value as a 30-character buffer holds it, blanks
    // and control characters skipped, an optional sign, then decimal digits
    // added up modulo 2^32.
    const std::string_view v = value->substr(0, kIntValueChars);
    size_t i = 0;
    while (i < v.size() && static_cast<unsigned char>(v[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        negative = v[i++] == '-';
    uint32_t n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        n = n * 10u + static_cast<uint32_t>(v[i] - '0');
    if (negative)
        n = 0u - n;
    return static_cast<int>(n);
}

namespace {

enum class Edit { Refused, Nothing, Changed };

// The lines of a file after a write: the unchanged ones still point into the
// parsed document, new ones into `made`.
struct EditedLines {
    bool bom = false;
    std::vector<std::string_view> lines;
    std::deque<std::string> made;

    std::string_view Make(std::string line)
    {
        made.push_back(std::move(line));
        return made.back();
    }
};

// `current` with one write applied into `next`, as QV700WritePrivateProfileString
// describes it. Refused when the names or the value would not read back as
// written (a line break would split the line, ']' would end the section name
// early and '=' would end the key early); Nothing when a deletion finds
// nothing to delete (`next` is then not filled).
Edit applyWrite(const Document& current, const char* section, const char* key, const char* value, EditedLines& next)
{
    if (!section)
        return Edit::Refused;
    const std::string_view name = trim(section);
    if (name.empty() || name.find(']') != std::string_view::npos || hasLineBreak(section) || hasLineBreak(key) ||
        hasLineBreak(value))
        return Edit::Refused;
    const std::string_view keyName = key ? trim(key) : std::string_view();
    if (key && (keyName.empty() || keyName.find('=') != std::string_view::npos))
        return Edit::Refused;

    const Section* s = current.find(name);
    const Entry* e = (s && key) ? findKey(*s, keyName) : nullptr;
    if ((!key && !s) || (key && !value && !e))
        return Edit::Nothing;
    next.bom = current.bom;
    next.lines = current.lines;
    auto& lines = next.lines;
    const auto at = [&lines](size_t i) { return lines.begin() + static_cast<std::ptrdiff_t>(i); };

    if (!key) {
        lines.erase(at(s->header), at(s->end));
    } else if (!value) {
        lines.erase(at(e->line));
    } else if (e) {
        lines[e->line] = next.Make(replacedValueLine(lines[e->line], value));
    } else if (s) {
        lines.insert(at(s->lastKeyLine + 1), next.Make(std::string(keyName) + "=" + value));
    } else {
        // A new section goes right after the last line, as the platform
        // writes it.
        lines.push_back(next.Make("[" + std::string(name) + "]"));
        lines.push_back(next.Make(std::string(keyName) + "=" + value));
    }
    return Edit::Changed;
}

}  // namespace

int QV700WritePrivateProfileString(const char* section, const char* key, const char* value, const char* path)
{
    if (!section || !path || !*path)
        return 0;
    std::lock_guard writeLock(cache().writeMutex);
    const fs::path file(path);
    const std::string ckey = cacheKey(file);
    bool unreadable = false;
    const std::shared_ptr<const Document> current = load(file, ckey, &unreadable);
    if (unreadable)
        return 0;
    EditedLines next;
    const Edit edit = applyWrite(*current, section, key, value, next);
    if (edit != Edit::Changed)
        return edit == Edit::Nothing ? 1 : 0;

    std::string bytes = serialize(next.bom, next.lines);
    FileStamp stamp;
    if (!writeFileAtomic(file, bytes, &stamp)) {
        forget(ckey);
        return 0;
    }
    store(ckey, stamp, parse(std::move(bytes)));
    return 1;
}

int QV700CopyPrivateProfileWithString(const char* from, const char* section, const char* key, const char* value,
                                      const char* to)
{
    if (!from || !*from || !to || !*to)
        return 0;
    const fs::path source(from);
    const fs::path target(to);
    const std::string targetKey = cacheKey(target);
    if (cacheKey(source) == targetKey)
        return 0;
    // The source must be there: a copy of nothing is no copy.
    FileStamp stamp;
    bool unreadable = false;
    if (!fileStamp(source, stamp))
        return 0;
    const std::shared_ptr<const Document> current = load(source, cacheKey(source), &unreadable);
    if (unreadable)
        return 0;
    EditedLines next;
    const Edit edit = applyWrite(*current, section, key, value, next);
    if (edit == Edit::Refused)
        return 0;
    forget(targetKey);
    const std::string bytes =
        edit == Edit::Nothing ? serialize(current->bom, current->lines) : serialize(next.bom, next.lines);
    return writeFileAtomic(target, bytes) ? 1 : 0;
}
