#pragma once
// What the launcher's lists show, for the window tests: every line's
// columns, and the check that no text is cut.

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <string>
#include <vector>

namespace launchertest {

// The lines of a list, its columns joined by "|".
inline std::vector<std::string> Lines(QTreeWidget* list)
{
    std::vector<std::string> lines;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        std::string line;
        for (int column = 0; column < list->columnCount(); ++column)
            line += (column ? "|" : "") + list->topLevelItem(row)->text(column).toStdString();
        lines.push_back(line);
    }
    return lines;
}

// Every column's text fits its column (nothing cut), the last one aside,
// which takes what room is left.
inline void ExpectNothingCut(QTreeWidget* list)
{
    for (int column = 0; column + 1 < list->columnCount(); ++column)
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QString text = list->topLevelItem(row)->text(column);
            EXPECT_LE(list->fontMetrics().horizontalAdvance(text), list->columnWidth(column))
                << list->objectName().toStdString() << " column " << column << ": " << text.toStdString();
        }
}

}  // namespace launchertest
