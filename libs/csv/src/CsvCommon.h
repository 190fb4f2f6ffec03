#pragma once
// What the export and the import of this library share: their texts, the
// store they work on, the folder a file dialog starts in and the process's
// current directory, which a file dialog may change.

#include <filesystem>
#include <memory>
#include <string>

#include "QV700brc/Records.h"
#include "basekit/Interaction.h"

class CQV700txtRegOesPgmFile;
class CQV700iniRegOesFILE_IMPORT;

namespace qv700::csv {

inline constexpr const char* kModule = "QV700csv";

// Text of a key of this library (then "Basekit").
std::string Text(const char* key);
// Message box with a text of this library; the caption is the text of
// `captionKey`, or the platform's default when it is null.
int MessageBox(const char* key, const char* captionKey, EcrMsgIcon icon, bool foreground);

// Reads the store and its model of the terminal kind (OES model when oes is
// 1). 1 when both were found; the records are cleared otherwise.
int ReadStoreAndModel(int storeNo, int oes, STORE_EDB* store, MODEL_EDB* model);
// "FILE_IMPORT" of the store's definitions copy for the terminal kind.
std::unique_ptr<CQV700iniRegOesFILE_IMPORT> NewImportSection(const char* model, int storeNo, int oes);
// The program file locations of the store for the terminal kind.
std::unique_ptr<CQV700txtRegOesPgmFile> NewPgmFile(int storeNo, int oes);

// The whole file at `path` into *bytes (*size of them); false when it cannot
// be read.
bool ReadFile(const char* path, std::unique_ptr<char[]>* bytes, size_t* size);

// The user's documents folder ("" when there is none).
std::filesystem::path DocumentsFolder();
// Where a file dialog starts: the stored folder while it exists, else the
// documents folder.
std::filesystem::path InitialFolder(const char* stored);

// Keeps the process's current directory and puts it back when destroyed.
class CurrentDirectory {
public:
    CurrentDirectory();
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    void Restore();

private:
    std::filesystem::path m_path;
};

}  // namespace qv700::csv
