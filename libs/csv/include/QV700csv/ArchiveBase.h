#pragma once
// The archive interface through which a CSV import has the imported program
// file converted into the register's binary form, as a check. The conversion
// belongs to the archive library, which the CSV library does not link: the
// archive library derives CQV700crpArchive from this class and lends an
// object to the import.
//
// Virtual table, in slot order: the destructor, PackBinFile. Keep it so.

#include "QV700csv/Export.h"

class QV700CSV_API CQV700csvArchiveBase {
public:
    CQV700csvArchiveBase();
    // The two paths are not kept; the archive class takes its own.
    CQV700csvArchiveBase(const char* first, const char* second);
    CQV700csvArchiveBase(const CQV700csvArchiveBase& other);
    // Holds no data: assignment copies nothing.
    CQV700csvArchiveBase& operator=(const CQV700csvArchiveBase& other);
    virtual ~CQV700csvArchiveBase();

    // Converts program file `fileNo` of the store into the binary file at
    // `binPath`; non-zero on success. This class converts nothing: it throws
    // the text (a const char*) "You must not use this function. Please use
    // QV700crpArchive Class.".
    virtual int PackBinFile(const char* binPath, const char* option, int fileNo);
};
