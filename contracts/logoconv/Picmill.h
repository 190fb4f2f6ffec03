#pragma once
// The logo converter (component "Picmill", loaded at run time): a source
// picture into the binary form of a logo file, which the converter's R command
// turns into the logo's program text file (docs/logoconv.md).
//
//   paths      `count` source picture paths; the first one that names an
//              existing file is read
//   binaryPath the binary logo file to write (replaced only on success)
//   hadPath    the hardware description of the logo file, <model>_<file>.HAD,
//              with the model's definitions <model>.INI beside it
//   reserved   0 (ignored)
//   width, height  the logo's dots; they must be the description's
//   option     0
//
// Answers PICMILL_OK or one of the negative codes below.

extern "C" {
typedef int (*PFN_PicmillMultiFile)(const char* const* paths, int count, const char* binaryPath, const char* hadPath,
                                    int reserved, int width, int height, int option);
}

// Reads the picture at `path` (a plain path, no list) as PicmillMultiFile
// reads a source, without writing anything: PICMILL_OK when the logo
// converter takes it, else PICMILL_NO_SOURCE or the picture's code
// (PICMILL_UNREADABLE, PICMILL_UNSUPPORTED, PICMILL_CORRUPT, PICMILL_INTERNAL).
// Programs that read pictures with other readers ask it first, so that a
// picture the converter refuses is not taken in another way.
extern "C" {
typedef int (*PFN_PicmillCheckPicture)(const char* path);
}

// Reads the picture at `path` as PicmillMultiFile reads a source and hands
// over its grey levels (0.299 R + 0.587 G + 0.114 B of the stored values,
// rounded down; 255 for pixels an RLE picture leaves out), so that a program
// shows and places a BMP exactly as the logo converter reads it.
//   grey null      only the header is read: *width and *height become the
//                  picture's size
//   grey not null  *width x *height bytes (each at least 1) to fill: the
//                  top-left part of the picture up to that size is read,
//                  row by row from the top, each row as wide as the part
//                  read, and *width and *height become that part's size
// Answers PICMILL_OK or the picture's code, as PicmillCheckPicture.
extern "C" {
typedef int (*PFN_PicmillReadPicture)(const char* path, int* width, int* height, unsigned char* grey);
}

// Why the last call of an entry in the calling thread refused its picture
// (PicmillReason), for the message a user sees; PICMILL_REASON_NONE when it
// did not refuse the picture (success, or a failure of another kind). Asked
// before the module is released.
extern "C" {
typedef int (*PFN_PicmillLastReason)();
}

inline constexpr const char* PICMILL_MODULE = "Picmill";
inline constexpr const char* PICMILL_ENTRY = "PicmillMultiFile";
inline constexpr const char* PICMILL_CHECK_ENTRY = "PicmillCheckPicture";
inline constexpr const char* PICMILL_READ_ENTRY = "PicmillReadPicture";
inline constexpr const char* PICMILL_REASON_ENTRY = "PicmillLastReason";

enum PicmillResult : int {
    PICMILL_OK = 0,
    PICMILL_NO_SOURCE = -11,        // no path, only empty paths, or none of the files exists
    PICMILL_BAD_ARGUMENT = -12,     // no binary or description path, a size below 1, an unknown option
    PICMILL_UNREADABLE = -13,       // the picture exists but cannot be opened or read
    PICMILL_UNSUPPORTED = -14,      // not a BMP, or a BMP form not read here (header, bit count, compression)
    PICMILL_CORRUPT = -15,          // truncated, a header that does not fit the file, bad palette index or run
    PICMILL_BAD_DESCRIPTION = -16,  // the .HAD file is missing or a value is missing or not understood
    PICMILL_SIZE_MISMATCH = -17,    // width or height differ from the description's
    PICMILL_BAD_DEFINITIONS = -18,  // <model>.INI missing, or no layout of the logo file that fits its rows
    PICMILL_OUTPUT = -19,           // the binary cannot be written
    PICMILL_INTERNAL = -20,         // out of memory or another unexpected failure
};

// What is wrong with a refused picture, finer than its code.
enum PicmillReason : int {
    PICMILL_REASON_NONE = 0,
    PICMILL_REASON_UNREADABLE = 1,    // the file cannot be opened or read (PICMILL_UNREADABLE)
    PICMILL_REASON_NOT_BMP = 2,       // no "BM" mark: no BMP picture (PICMILL_UNSUPPORTED)
    PICMILL_REASON_TOO_LARGE = 3,     // a file above 1 GiB (PICMILL_UNSUPPORTED)
    PICMILL_REASON_HEADER_KIND = 4,   // a header size not read here (PICMILL_UNSUPPORTED)
    PICMILL_REASON_BIT_COUNT = 5,     // bits per pixel not read here (PICMILL_UNSUPPORTED)
    PICMILL_REASON_COMPRESSION = 6,   // a compression not read here (PICMILL_UNSUPPORTED)
    PICMILL_REASON_CUT_OFF = 7,       // empty, or it ends before its header, masks or pixels (PICMILL_CORRUPT)
    PICMILL_REASON_BAD_HEADER = 8,    // planes, sizes, a compression that does not go with its bit count, the
                                      // pixel offset, compressed rows top-down (PICMILL_CORRUPT)
    PICMILL_REASON_BAD_COLOURS = 9,   // colour masks: not one run of bits, beyond 16 bits, all zero (PICMILL_CORRUPT)
    PICMILL_REASON_BAD_PALETTE = 10,  // a palette that does not fit, an index beyond it (PICMILL_CORRUPT)
    PICMILL_REASON_BAD_RLE = 11,      // an RLE run or skip beyond its row or the picture (PICMILL_CORRUPT)
};
