#include "CsvCommon.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFile.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"

namespace fs = std::filesystem;

namespace qv700::csv {

std::string Text(const char* key)
{
    return LoadLangText(kModule, key);
}

int MessageBox(const char* key, const char* captionKey, EcrMsgIcon icon, bool foreground)
{
    const std::string caption = captionKey ? Text(captionKey) : std::string();
    return EcrMessageBox(kModule, key, caption.c_str(), icon, ECR_BUTTONS_OK, foreground);
}

// Both records are cleared before the lookup, so neither keeps old data when the store is missing.
// A store that is found stays filled in even when its model is not.
int ReadStoreAndModel(int storeNo, int oes, STORE_EDB* store, MODEL_EDB* model)
{
    *store = STORE_EDB{};
    *model = MODEL_EDB{};
    if (!CQV700edbStore().GetStoreFromStoreNo(storeNo, store))
        return 0;
    const int modelNo = oes ? store->OesModelNo : store->RegModelNo;
    return oes ? CQV700edbOesModel().GetModelFromModelNo(modelNo, model)
               : CQV700edbModel().GetModelFromModelNo(modelNo, model);
}

std::unique_ptr<CQV700iniRegOesFILE_IMPORT> NewImportSection(const char* model, int storeNo, int oes)
{
    return qv700::ini::NewSection<CQV700iniRegOesFILE_IMPORT>(oes, model, storeNo);
}

std::unique_ptr<CQV700txtRegOesPgmFile> NewPgmFile(int storeNo, int oes)
{
    if (oes)
        return std::make_unique<CQV700txtOesPgmFile>(storeNo);
    return std::make_unique<CQV700txtPgmFile>(storeNo);
}

bool ReadFile(const char* path, std::unique_ptr<char[]>* bytes, size_t* size)
{
    std::error_code ec;
    if (!path || !path[0] || !fs::is_regular_file(path, ec))
        return false;
    // A failed file_size gives the largest value, and adding 1 to that would make 0, so ec is
    // checked before the length is used.
    const auto length = fs::file_size(path, ec);
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in || ec)
        return false;
    // Straight into memory that is not cleared first.
    bytes->reset(new char[static_cast<size_t>(length) + 1]);
    in.read(bytes->get(), static_cast<std::streamsize>(length));
    *size = static_cast<size_t>(in.gcount());
    // A file that shrank after its size was taken yields fewer bytes and so false, with *bytes and
    // *size already changed.
    return *size == length;
}

fs::path DocumentsFolder()
{
    char folder[QV700_PATH_BUF] = {};
    return AecrbsGetDocumentsFolder(folder) ? fs::path(folder) : fs::path();
}

fs::path InitialFolder(const char* stored)
{
    std::error_code ec;
    if (stored && stored[0] && fs::is_directory(stored, ec))
        return stored;
    return DocumentsFolder();
}

CurrentDirectory::CurrentDirectory()
{
    std::error_code ec;
    // On failure the path stays empty, which Restore takes as nothing to put back.
    m_path = fs::current_path(ec);
}

CurrentDirectory::~CurrentDirectory()
{
    Restore();
}

void CurrentDirectory::Restore()
{
    std::error_code ec;
    // The destructor's call after an early Restore changes nothing while the directory is still
    // the noted one.
    if (!m_path.empty() && fs::current_path(ec) != m_path)
        fs::current_path(m_path, ec);
}

}  // namespace qv700::csv
