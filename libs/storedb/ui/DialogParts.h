#pragma once
// Pieces shared by the dialogs of the store database library.

#include <QString>
#include <string>

class QBoxLayout;
class QDialog;
class CColorButton;

namespace qv700brc {

inline constexpr const char* kModule = "QV700brc";

// The library's text of a key (module, then "Basekit", else the key).
std::string Text(const char* key);
QString QText(const char* key);

// A text of the database (a store, branch or model name) for the screen.
QString DbText(const char* text);

// The OK / Cancel row at the bottom right: OK light blue (the default
// button), Cancel light red, named "ok" and "cancel", captions as keys.
// Cancel rejects; OK calls the dialog's accept().
void AddButtonRow(QDialog& dialog, QBoxLayout& layout, const char* okKey, const char* cancelKey,
                  CColorButton** ok = nullptr, CColorButton** cancel = nullptr);

}  // namespace qv700brc
