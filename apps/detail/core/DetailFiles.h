#pragma once
// The rules of the detail setting tool without windows: which program files of
// a store it lists and how each is shown, which commands a file's context menu
// offers, whether Open starts the detail editor, and the editor's command line.
// Everything comes from the store's definitions copy and its MAINTE folder;
// each definitions object lives for one call, so every answer sees the file
// as it is now.

#include <string>
#include <vector>

// Command ids of the context menu (and of the window's Open).
enum DetailCommand {
    DTCMD_SEPARATOR = 0,
    DTCMD_CREATE = 335,    // offered for data files; it has no action
    DTCMD_OPEN = 336,      // the detail editor
    DTCMD_WRITECSV = 337,  // CSV export of the file
    DTCMD_READCSV = 342,   // CSV import into the file
};

// What Open would do with a file.
enum class DetailOpen {
    Start,     // start the detail editor on the file
    DataFile,  // a data file: nothing
    Missing,   // its MAINTE copy is gone: nothing to open
};

// One listed program file.
struct DetailFileRow {
    int fileNo = 0;
    std::string title;   // icon title as UTF-8; the file name when the title is empty
    std::string number;  // the file number in three digits, "004"
    std::string name;    // "FILE004P.TXT"
    std::string path;    // its working copy in the store's MAINTE folder
};

class CDetailFiles {
public:
    // The program the tool starts, and the switch that follows the file path.
    static constexpr const char* kEditorProgram = "QV700DE.EXE";
    static constexpr const char* kEditorSwitch = " /LAUNCHREG";

    // The register files of `storeNo` on the model of that identifying name.
    CDetailFiles(std::string modelIndentName, int storeNo);

    // The files of "PGMICONS", in their order, whose MAINTE copy exists.
    std::vector<DetailFileRow> LoadRows() const;
    // The context menu of a file, top to bottom; DTCMD_SEPARATOR for a
    // separator. Empty for a file listed under "MENUOFFFILES".
    std::vector<int> MenuCommands(int fileNo) const;
    // What Open does with the file at `path`.
    DetailOpen CheckOpen(int fileNo, const std::string& path) const;

    // The detail editor's command line: the path in double quotes, then the
    // switch. A double quote inside the path is written as three, so the
    // line splits back into the very path.
    static std::string EditorCommandLine(const std::string& path);

private:
    std::string m_model;
    int m_storeNo;
};
