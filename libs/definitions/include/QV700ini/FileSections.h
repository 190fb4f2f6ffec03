#pragma once
// Sections that describe a model's program files and their fields: the kinds
// of files and fields, field titles, the record layout of each file and the
// files that take part in conversion and CSV exchange.

#include <cstdint>
#include <vector>

#include "QV700ini/FileRecords.h"
#include "QV700ini/Section.h"

// "FILE_INF": data files, icon files, special files, bitmaps, logos and sounds.
// Also holds the "CHARFIELDS" numbers of "FIELD_INF", for GetFileDef.
class QV700INI_API CQV700iniRegOesFILEINF : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(FILEINF, const char*);
    // Data files are handled as a whole rather than field by field.
    QV700INI_NUMBER_LIST(DataFiles, IsDataFile, m_dataFiles)
    // Files offered as program icons in the detail tool.
    QV700INI_NUMBER_LIST(PgmIcons, IsViewFile, m_pgmIcons)
    QV700INI_NUMBER_LIST(SpecialFiles, IsSpecialFile, m_specialFiles)
    QV700INI_NUMBER_LIST_READ(BmpFiles, m_bmpFiles)
    QV700INI_NUMBER_LIST_READ(LogoFiles, m_logoFiles)
    QV700INI_NUMBER_LIST_READ(SoundFiles, m_soundFiles)

    // Replaces "PGMICONS" by `values` (same order), in memory and in the file.
    // Only the whole numbers that fit into 1023 characters are kept, so the
    // file reads back as the list in memory.
    void SetPgmIconsValue(const std::vector<uint32_t>& values);

    // The record layout of `fileNo` from its "FILE%04d" section. 1 when every
    // one of "ALL_FIELD_NUM" fields has a positive FnnN and FnnL; else 0, with
    // the fields read before the first faulty one and totalLength 0.
    int GetFileDef(int fileNo, Record_Information* info) const;
    // 1 when one of the first fieldCount fields of a layout that GetFileDef
    // filled is a character field, else 0.
    int CkFileCommConv(const Record_Information* info) const;

private:
    void Initialize();
    CSplitData m_dataFiles;
    CSplitData m_pgmIcons;
    CSplitData m_specialFiles;
    CSplitData m_bmpFiles;
    CSplitData m_logoFiles;
    CSplitData m_soundFiles;
    std::vector<uint32_t> m_charFields;
};
QV700INI_SECTION_LAYERS(FILEINF, const char*);

// "FIELD_INF": the field numbers of each field kind.
class QV700INI_API CQV700iniRegOesFIELDINF : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(FIELDINF, const char*);
    QV700INI_NUMBER_LIST(QtyFields, IsQtyField, m_qtyFields)
    QV700INI_NUMBER_LIST(CharFields, IsCharField, m_charFields)
    QV700INI_NUMBER_LIST(PriceFields, IsPriceField, m_priceFields)
    QV700INI_NUMBER_LIST(PluCodeFields, IsPluCodeField, m_pluCodeFields)
    QV700INI_NUMBER_LIST(BitFields, IsBitField, m_bitFields)
    QV700INI_NUMBER_LIST(BarCodeFields, IsBarCodeField, m_barCodeFields)

    // Field kind (QV700INI_ATTR_...): the first of the quantity, character,
    // price, PLU code and bit field lists that holds the field decides.
    int GetFieldAttribute(int fieldNo) const;

private:
    void Initialize();
    CSplitData m_qtyFields;
    CSplitData m_charFields;
    CSplitData m_priceFields;
    CSplitData m_pluCodeFields;
    CSplitData m_bitFields;
    CSplitData m_barCodeFields;
};
QV700INI_SECTION_LAYERS(FIELDINF, const char*);

// "FIELD_TITLES": one key per field number (CreateFieldNoKeyName), the value
// being the field's title. The list holds the numbers of the key names.
class QV700INI_API CQV700iniRegOesFIELDTITLES : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(FIELDTITLES, const char*);
    int GetValueCount() const { return m_fields.GetCount(); }
    // 1 when the field has a title key, else 0.
    int SearchValue(int fieldNo) const;
    // Field number at `index` and its title; `title` holds 257 bytes.
    void GetValueFromIndex(int index, int* fieldNo, char* title) const;
    // Title of a field, at most 256 characters, empty when missing; `title`
    // holds 257 bytes.
    void GetValueFromFieldNo(int fieldNo, char* title) const;
    // Writes the title in double quotes, so its blanks survive.
    void SetValueFromFieldNo(int fieldNo, const char* title);

private:
    void Initialize();
    CSplitData m_fields;
};
QV700INI_SECTION_LAYERS(FIELDTITLES, const char*);

// "FILE%04d": the record layout of one program file per section. Reads each key
// when an operation asks for it, so it always sees the current file.
//
// Keys: "ALL_FIELD_NUM", "PGM_FIELD_NUM" and per field index nn (from 01,
// "F%02dX"): FnnN field number with optional tokens (one beginning with P marks
// the field programmable), FnnL byte length, FnnD "OFF" hides, FnnE "OFF" makes
// read-only, FnnM mask, right-aligned.
class QV700INI_API CQV700iniRegOesFILExxxx : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS_NOINIT(FILExxxx, const char*);

    // "PGM_FIELD_NUM"; 0 when missing, empty or not positive.
    int GetPGMFieldCnt(int fileNo) const;
    // The programmable fields among the field indices 1 to `capacity`, in
    // index order; the first index without FnnN ends the scan. With
    // `displayedOnly` 1 hidden fields are left out. Answers the count filled.
    int GetPGMFileField(int fileNo, FIELD_INFO* out, int capacity, int displayedOnly) const;
    // Writes back edit flag and mask (rebuilt to `length` and stored back in
    // the entry) of `count` entries, and their display flag when `withDisplay`
    // is 1. Entries with an index below 1 are skipped.
    void SetPGMFileField(int fileNo, FIELD_INFO* in, int count, int withDisplay);
    // Bit fields (attribute 4) become plain numbers (0) in the first `count`
    // entries; `fileNo` is not used.
    void ChgBitInfoAttribute(int fileNo, FIELD_INFO* info, int count) const;

private:
    // "FILE%04d" of the file number; `out` holds 16 bytes.
    static void CreateSectionName(int fileNo, char* out);
};
QV700INI_SECTION_LAYERS(FILExxxx, const char*);

// "FILE_CONVERT": files that take part in conversion.
class QV700INI_API CQV700iniRegOesFILE_CONVERT : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(FILE_CONVERT, const char*);
    QV700INI_NUMBER_LIST(File, IsConvertFile, m_files)
    int IsItemConvertFile(int fileNo) const { return m_itemConvFiles.Contains(fileNo); }

private:
    void Initialize();
    CSplitData m_files;
    CSplitData m_itemConvFiles;
};
QV700INI_SECTION_LAYERS(FILE_CONVERT, const char*);

// "FILE_EXPORT": files that may be exported as CSV, and the folder last used.
class QV700INI_API CQV700iniRegOesFILE_EXPORT : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(FILE_EXPORT, const char*);
    QV700INI_NUMBER_LIST(, IsExportFile, m_files)
    // "INIPATH" into `out` (261 bytes); 1 when a folder is stored, else 0.
    int GetExportPath(char* out) const;
    // 1 when written; a path longer than 260 characters is refused.
    int SetExportPath(const char* path);

private:
    void Initialize();
    CSplitData m_files;
};
QV700INI_SECTION_LAYERS(FILE_EXPORT, const char*);

// "FILE_IMPORT": files that may be imported, the fields that identify a record
// when text is imported into an existing file, and the folder last used.
class QV700INI_API CQV700iniRegOesFILE_IMPORT : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(FILE_IMPORT, const char*);
    QV700INI_NUMBER_LIST(File, IsImportFile, m_files)
    QV700INI_NUMBER_LIST(BaseField, IsBaseField, m_baseFields)
    // As GetExportPath / SetExportPath.
    int GetImportPath(char* out) const;
    int SetImportPath(const char* path);

private:
    void Initialize();
    CSplitData m_files;
    CSplitData m_baseFields;
};
QV700INI_SECTION_LAYERS(FILE_IMPORT, const char*);
