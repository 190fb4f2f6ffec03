#pragma once
// A field-by-field list of changes (the history's details, the comparison
// with an archive): one line per changed field or record, with the file,
// the record's number and name, the field, and the value before and after,
// each as people read it. Also the small list helpers the launcher's lists
// share.

#include <QTreeWidget>
#include <initializer_list>
#include <string>
#include <vector>

#include "History.h"

class QLabel;

class CChangeList : public QTreeWidget {
public:
    // `beforeKey`, `afterKey`: the titles of the two value columns.
    CChangeList(const char* beforeKey, const char* afterKey, QWidget* parent = nullptr);

    // Fills the list (the old lines go) and fits the columns to what they
    // show.
    void SetRows(const std::vector<qv700::st::ChangeRow>& rows);

    // As tall as its lines, a few at least and a screenful at most (more
    // scroll).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int HeightForLines(int lines) const;
};

// A read-only list of whole rows in columns: one selected row at a time,
// no tree, even rows, headers from the keys.
void PrepareRowList(QTreeWidget* list, std::initializer_list<const char*> headerKeys);
// Numbers stand in the middle of their column, under its title.
void AlignNumberColumn(QTreeWidget* list, int column);
// A text of the launcher with %1, %2 ... filled in.
QString TextWith(const char* key, std::initializer_list<std::string> args);
// A paragraph of a window: wrapped, selectable, named for tests.
QLabel* Paragraph(QWidget* parent, const char* name, const QString& text);
// Fits every column but the last to its contents, at least the header and
// at most `most` pixels; the last fills the rest.
void FitColumns(QTreeWidget* list, int most);
