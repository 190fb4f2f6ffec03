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

inline constexpr const char* PICMILL_MODULE = "Picmill";
inline constexpr const char* PICMILL_ENTRY = "PicmillMultiFile";
inline constexpr const char* PICMILL_CHECK_ENTRY = "PicmillCheckPicture";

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
