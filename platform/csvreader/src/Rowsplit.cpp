// The Scsv_ calls: a table of open files behind integer handles.

#include "csvreader/Rowsplit.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "CsvFile.h"
#include "Errors.h"

using rowsplit::clearError;
using rowsplit::CsvFile;
using rowsplit::setError;

namespace {

struct Entry {
    std::mutex lock;  // one call at a time per file
    std::unique_ptr<CsvFile> file;
};

// The lock guards both the map and the counter; work on a file itself runs under the lock of its
// Entry instead.
struct Table {
    std::mutex lock;
    std::map<long, std::shared_ptr<Entry>> open;
    // Counts up, and closing gives no number back, so a stale handle is reported as not open
    // rather than reaching a file opened later.
    long nextHandle = 1;
};

Table& table()
{
    static Table t;
    return t;
}

// The entry of a handle; kept alive by the caller's copy even if another
// thread closes the handle meanwhile.
std::shared_ptr<Entry> find(long handle)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.open.find(handle);
    if (it != t.open.end())
        return it->second;
    setError(SCSV_ERR_HANDLE, "the handle " + std::to_string(handle) + " is not open");
    return nullptr;
}

// Tells whether a UTF-16 unit can serve as separator or quote. Line ends would clash with the row
// structure, and half of a surrogate pair is no character by itself. Zero is refused too, so a
// field left at 0 does not select a default.
bool usable(char16_t c)
{
    return c != 0 && c != u'\r' && c != u'\n' && (c < 0xD800 || c > 0xDFFF);
}

// Common path of the calls on an open file: clear the error, look the handle up, then run the call
// under the file's own lock. The table lock is already released by then, so a long read on one
// file does not hold up calls on others.
template <class Call>
long onFile(long handle, Call call)
{
    clearError();
    std::shared_ptr<Entry> entry = find(handle);
    if (!entry)
        return -1;
    std::lock_guard guard(entry->lock);
    return call(*entry->file);
}

}  // namespace

extern "C" {

long Scsv_Open(const Scsv_DefsTag* defs, unsigned flags)
{
    return Scsv_OpenEx(defs, flags, nullptr);
}

// Checks all arguments before touching the file, and adds the entry to the table only once the
// file is open. That is why onFile can use entry->file without a null check.
long Scsv_OpenEx(const Scsv_DefsTag* defs, unsigned flags, const char* codePage)
{
    clearError();
    if (!defs || !defs->pszFileName || !defs->pszFileName[0]) {
        setError(SCSV_ERR_ARGUMENT, "no file name");
        return -1;
    }
    if (flags != 0) {
        setError(SCSV_ERR_ARGUMENT, "unknown flags");
        return -1;
    }
    rowsplit::Options options;
    options.separator = static_cast<char16_t>(defs->cSeparator);
    options.quote = static_cast<char16_t>(defs->cQuote);
    if (!usable(options.separator) || !usable(options.quote) || options.separator == options.quote) {
        setError(SCSV_ERR_ARGUMENT, "the separator and the quote must be two different characters");
        return -1;
    }
    if (defs->nLineEnd != 0 && defs->nLineEnd != 0x0D0A) {
        setError(SCSV_ERR_ARGUMENT, "lines end with CR LF, LF or CR only");
        return -1;
    }
    if (codePage && codePage[0])
        options.codePage = codePage;

    // No exception may leave through the C interface, so each one becomes an error code here.
    // bad_alloc is caught first because it is itself a std::exception.
    try {
        rowsplit::Failure failure;
        std::unique_ptr<CsvFile> file = CsvFile::open(std::filesystem::path(defs->pszFileName), options, &failure);
        if (!file) {
            setError(failure);
            return -1;
        }
        auto entry = std::make_shared<Entry>();
        entry->file = std::move(file);
        Table& t = table();
        std::lock_guard guard(t.lock);
        const long handle = t.nextHandle++;
        t.open.emplace(handle, std::move(entry));
        return handle;
    } catch (const std::bad_alloc&) {
        setError(SCSV_ERR_MEMORY, "not enough memory");
    } catch (const std::exception& e) {
        // A path that cannot be represented on this system, for one.
        setError(SCSV_ERR_OPEN, std::string("the file cannot be opened (") + e.what() + ")");
    }
    return -1;
}

long Scsv_GetColumnCnt(long handle)
{
    return onFile(handle, [](CsvFile& file) { return file.columnCount(); });
}

long Scsv_GetLineSize(long handle)
{
    return onFile(handle, [](CsvFile& file) { return file.lineSize(); });
}

long Scsv_Read(long handle, char* buffer, long size, long* used)
{
    // Set before the handle is checked, so the caller reads 0 even when the handle is not open.
    if (used)
        *used = 0;
    return onFile(handle, [&](CsvFile& file) { return file.read(buffer, size, used); });
}

long Scsv_Close(long handle)
{
    clearError();
    // Declared outside the block so that the file, if this is the last reference, is closed after
    // the table lock is released. If another thread is inside a call, its own copy keeps the file
    // open until that call ends.
    std::shared_ptr<Entry> entry;
    {
        Table& t = table();
        std::lock_guard guard(t.lock);
        auto it = t.open.find(handle);
        if (it != t.open.end()) {
            entry = std::move(it->second);
            t.open.erase(it);
        }
    }
    if (!entry) {
        setError(SCSV_ERR_HANDLE, "the handle " + std::to_string(handle) + " is not open");
        return -1;
    }
    return 1;  // the file closes with the last reference to its entry
}

// Leaves the error in place, so the text can still be fetched after the code.
long Scsv_GetLastError(void)
{
    return rowsplit::lastError().code;
}

// Copies as much of the text as fits and always ends it with a zero byte. With size 5, "no file
// name" becomes "no f" and the result is 0; 1 means that the whole text fitted.
long Scsv_GetLastErrorText(char* text, unsigned long size)
{
    if (!text || size == 0)
        return 0;
    const std::string& reason = rowsplit::lastError().text;
    const size_t n = std::min<size_t>(reason.size(), size - 1);
    std::memcpy(text, reason.data(), n);
    text[n] = '\0';
    return n == reason.size() ? 1 : 0;
}

}  // extern "C"
