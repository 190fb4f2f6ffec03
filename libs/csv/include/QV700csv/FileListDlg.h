#pragma once
// The file list with which CSV export and import let the user pick a program
// file of a store.
//
// Export mode lists the files of "FILE_EXPORT" / "FILES", import mode those
// of "FILE_IMPORT" / "FILES", in the order of that key, each with its name
// from "PGMFILES" (file 92 is listed as the data integration format for
// export). The choice goes through the interaction seam (ChooseFromList); OK
// without a selected row tells the user so and asks again.

#include <string>
#include <vector>

#include "QV700csv/Export.h"

class QV700CSV_API CFileListDlg {
public:
    static constexpr int ModeImport = 0;
    static constexpr int ModeExport = 1;

    // One row: the file number as three digits and the title shown (UTF-8).
    struct Entry {
        std::string id;
        std::string title;
    };

    explicit CFileListDlg(int mode = ModeExport, int storeNo = -1, int oes = 0);

    void SetMode(int mode) { m_mode = mode; }
    void SetStoreNo(int storeNo) { m_storeNo = storeNo; }
    void SetOes(int oes) { m_oes = oes ? 1 : 0; }

    // Shows the list. ECR_ANSWER_OK with the chosen file, or
    // ECR_ANSWER_CANCEL.
    int DoModal();
    // The file chosen by the last DoModal that answered OK; -1 before.
    int GetSelectedFileNo() const { return m_selectedFileNo; }

    // The rows as the list shows them, read from the store's definitions copy.
    std::vector<Entry> BuildList() const;

private:
    int m_mode;
    int m_storeNo;
    int m_oes;
    int m_selectedFileNo = -1;
};
