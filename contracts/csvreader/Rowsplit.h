#pragma once
// The CSV reader (component "Rowsplit", linked by the CSV library).
//
// Reads a CSV file row by row as spreadsheet programs write it and hands each
// row over as a buffer of column records with UTF-16 texts. The file is
// streamed: memory stays bounded by the longest row. docs/csvreader.md has the
// reading rules and the encoding decision.
//
// Reading one file:
//
//   Scsv_DefsTag defs = {path, 4, 3, 1, 0x10001, u',', u'"', 0x0D0A, 0};
//   long handle = Scsv_Open(&defs, 0);
//   void* heap = Scsv_HeapCreate();
//   Scsv_Buffer buffer = {nullptr, 0};
//   for (;;) {
//       long columns = Scsv_GetColumnCnt(handle);           // 0 at the end
//       long size = Scsv_GetLineSize(handle);
//       if (columns < 0 || size < 0 || nAllocBuffer(heap, &buffer, size) == -1)
//           break;                                          // error
//       long used = 0;
//       long read = Scsv_Read(handle, buffer.pBuffer, (long)buffer.nSize, &used);
//       if (read != 1)
//           break;                                          // 0 end, -1 error
//       ... walk the column records of buffer.pBuffer ...
//   }
//   Scsv_Close(handle);
//   Scsv_HeapDestroy(heap);                                 // frees the buffer
//
// Results: every call answers -1 on failure; Scsv_GetLastError and
// Scsv_GetLastErrorText, kept per thread, then tell why. Calls on one handle
// are taken one at a time; different handles may be read on different threads.

#include <stdint.h>

#if defined(_WIN32)
#if defined(ROWSPLIT_BUILD)
#define ROWSPLIT_API __declspec(dllexport)
#else
#define ROWSPLIT_API __declspec(dllimport)
#endif
#else
#define ROWSPLIT_API __attribute__((visibility("default")))
#endif

// A UTF-16 code unit: the native wide character on Windows.
#if defined(_WIN32)
typedef wchar_t Scsv_Char;
#else
typedef char16_t Scsv_Char;
#endif

extern "C" {

// What to read and how, filled by the suite as
//   {path, 4, 3, 1, 0x10001, ',', '"', 0x0D0A, 0}.
typedef struct Scsv_DefsTag {
    const Scsv_Char* pszFileName;  // zero-terminated UTF-16 path; copied by Scsv_Open
    uint32_t nFormat1;             // format words, passed as 4, 3, 1 and 0x10001;
    uint32_t nFormat2;             // not interpreted: every file is read by the
    uint32_t nFormat3;             // same rules
    uint32_t nFormat4;
    Scsv_Char cSeparator;  // field separator, ','
    Scsv_Char cQuote;      // quote character, '"'
    uint16_t nLineEnd;     // 0x0D0A (or 0): lines end with CR LF, LF or CR
    uint16_t nReserved;    // 0
} Scsv_DefsTag;

// The caller's row buffer: pointer first, then its size in bytes; both 0
// before the first nAllocBuffer.
typedef struct Scsv_Buffer {
    char* pBuffer;
    unsigned long nSize;
} Scsv_Buffer;

// Row buffer layout after Scsv_Read answered 1: the row's columns one after
// another, each a record of
//   int32 nHasText   non-zero when the column holds text (at least one character)
//   int32 nLength    L, bytes of the text part, the zero terminator included
//   int32 nType      SCSV_COLUMN_...
//   L bytes          UTF-16 text (native byte order) ending with a zero character
// The next record starts right after the text part (record size 12 + L), so
// records are not aligned: copy the 12-byte head out with memcpy. The row ends
// with a record of type SCSV_COLUMN_END (12 bytes, all zero, no text part).
typedef struct Scsv_ColumnHead {
    int32_t nHasText;
    int32_t nLength;
    int32_t nType;
} Scsv_ColumnHead;

#define SCSV_COLUMN_END 0     // ends the row
#define SCSV_COLUMN_EMPTY 1   // nothing between the separators (text "")
#define SCSV_COLUMN_TEXT 2    // an unquoted field
#define SCSV_COLUMN_QUOTED 3  // a field in quotes, quotes removed (may be "")

// The largest row buffer a row may need (64 MiB); a longer row is an error.
#define SCSV_MAX_LINE_SIZE 0x4000000L

// Error codes (Scsv_GetLastError).
#define SCSV_OK 0
#define SCSV_ERR_ARGUMENT 1      // null pointer, bad separator or quote, flags not 0
#define SCSV_ERR_HANDLE 2        // not an open handle
#define SCSV_ERR_OPEN 3          // the file is missing, a folder or cannot be opened
#define SCSV_ERR_IO 4            // the file could not be read to its end
#define SCSV_ERR_CODEPAGE 5      // the code page name is not known
#define SCSV_ERR_ENCODING 6      // bytes not valid in the file's encoding
#define SCSV_ERR_QUOTE 7         // a quoted field is not closed before the end of the file
#define SCSV_ERR_ZERO_CHAR 8     // a zero character in the text (not a text file)
#define SCSV_ERR_ROW_TOO_LONG 9  // a row needs more than SCSV_MAX_LINE_SIZE bytes
#define SCSV_ERR_BUFFER 10       // the buffer is smaller than Scsv_GetLineSize
#define SCSV_ERR_MEMORY 11       // no memory

// Opens the file for reading; flags must be 0. Answers a handle (>= 0), or -1
// when the file cannot be opened or the arguments are wrong.
//
// The encoding is decided here, once for the whole file: a UTF-8, UTF-16LE or
// UTF-16BE byte-order mark decides; without one, a file that is valid UTF-8 to
// its end is read as UTF-8, any other in the 8-bit code page `codePage` (an ICU
// converter name such as "windows-1252" or "windows-1256"; null or "" means
// "windows-1252"). Scsv_Open is Scsv_OpenEx with a null code page.
ROWSPLIT_API long Scsv_Open(const Scsv_DefsTag* defs, unsigned flags);
ROWSPLIT_API long Scsv_OpenEx(const Scsv_DefsTag* defs, unsigned flags, const char* codePage);

// Number of columns of the next row (>= 1), 0 at the end of the file, -1 on
// error. Reading ahead is how a row is measured: a format error of the next row
// shows here already.
ROWSPLIT_API long Scsv_GetColumnCnt(long handle);

// Bytes the next row needs in the row buffer (end record included), 0 at the
// end of the file, -1 on error.
ROWSPLIT_API long Scsv_GetLineSize(long handle);

// Reads the next row into buffer (layout above): 1 and *used = bytes written,
// 0 at the end of the file (*used = 0, buffer untouched), -1 on error. When size
// is too small (SCSV_ERR_BUFFER) the row stays the next row. Once a row could
// not be read (format, encoding or read error), every further call on the
// handle answers -1 with the same error.
ROWSPLIT_API long Scsv_Read(long handle, char* buffer, long size, long* used);

// Closes the file: 1, or -1 when the handle is not open.
ROWSPLIT_API long Scsv_Close(long handle);

// A private heap for row buffers, freed as a whole by Scsv_HeapDestroy. On
// Windows these are HeapCreate / HeapDestroy, and any heap handle works with
// nAllocBuffer; elsewhere nAllocBuffer takes only heaps made here.
ROWSPLIT_API void* Scsv_HeapCreate(void);
ROWSPLIT_API long Scsv_HeapDestroy(void* heap);  // 1, or -1 for a bad heap

// Makes buffer->pBuffer at least size bytes, allocated in heap (the contents
// are kept when it grows; a buffer already big enough is left as it is) and
// updates the descriptor. 1 on success, -1 on failure (descriptor unchanged).
ROWSPLIT_API long nAllocBuffer(void* heap, Scsv_Buffer* buffer, unsigned long size);

// Frees the buffer before its heap goes and sets the descriptor to 0, 0:
// 1, or -1 when it does not belong to the heap.
ROWSPLIT_API long Scsv_FreeBuffer(void* heap, Scsv_Buffer* buffer);

// The error of this thread's last Rowsplit call (SCSV_OK after a success) and
// its reason in plain English, e.g. "line 12: a quoted field is not closed
// before the end of the file". The text is cut to size - 1 characters and
// always terminated; answers 1 when it fit whole, 0 when cut (or size is 0).
ROWSPLIT_API long Scsv_GetLastError(void);
ROWSPLIT_API long Scsv_GetLastErrorText(char* text, unsigned long size);
}
