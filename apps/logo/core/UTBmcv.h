#pragma once
// UTBmcv: the register's binary logo file into a 1-bit bitmap (BMP).
//
// The logo's dot rows start at offset 168 of a binary whose byte 128 is 'H'
// (a file header and one block header, as the converter writes a binary of
// one program file), else at offset 191. Rows are top row first, leftmost dot
// in the high bit, a set bit a printed dot; the bitmap holds them bottom row
// first, a printed dot as palette index 0 (black), each row padded to four
// bytes.

#include <cstdint>
#include <string>
#include <vector>

class UTBmcv {
public:
    static constexpr int kHeaderMark = 128;       // 'H' here: the long header
    static constexpr int kLongDataStart = 168;    // data after a long header
    static constexpr int kShortDataStart = 191;   // data after any other header
    static constexpr int kBitmapHeaderSize = 62;  // file and info headers, two palette entries

    UTBmcv(int width, int height);
    virtual ~UTBmcv();

    // Where the logo data of `binary` start.
    static int DataStart(const std::string& binary);
    // Bytes of one dot row in the binary, and of one bitmap row.
    int BytesPerRow() const { return m_bytesPerRow; }
    int BitmapRowSize() const { return (m_bytesPerRow + 3) / 4 * 4; }
    // The whole bitmap file of `data` (BytesPerRow() x height bytes).
    std::string MakeBitmap(const uint8_t* data) const;

    // Reads the binary at `binaryPath` and writes the bitmap at `bitmapPath`
    // (replaced as a whole). 1 on success; 0 with the error key set.
    int Convert(const std::string& binaryPath, const std::string& bitmapPath);
    const std::string& GetError() const { return m_error; }

private:
    int Fail(const char* key);

    int m_width = 0;
    int m_bytesPerRow = 0;
    int m_height = 0;
    std::string m_error;
};
