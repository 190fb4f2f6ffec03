#include "QV700csv/ArchiveBase.h"

CQV700csvArchiveBase::CQV700csvArchiveBase() = default;
CQV700csvArchiveBase::CQV700csvArchiveBase(const char*, const char*) {}
CQV700csvArchiveBase::CQV700csvArchiveBase(const CQV700csvArchiveBase&) = default;
CQV700csvArchiveBase& CQV700csvArchiveBase::operator=(const CQV700csvArchiveBase&)
{
    return *this;
}
CQV700csvArchiveBase::~CQV700csvArchiveBase() = default;

int CQV700csvArchiveBase::PackBinFile(const char*, const char*, int)
{
    // Only the archive library can convert; a plain object of this class is a
    // programming error of the caller, never a silent success.
    throw "You must not use this function. Please use QV700crpArchive Class.";
}
