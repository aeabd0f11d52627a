#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The values reports give the print document and get back from it: paper
// orientation, alignment codes, table columns and their format text, and
// what a laid-out page holds. Lengths are in twips.
namespace platform {

enum class PageOrientation { Portrait, Landscape };

// Text alignment codes as the reports give them: 1 and 6 left, 2 right,
// 7 and 8 centred. A written text is aligned between the margins; a table is
// placed by the code in force when it is added (left or centred).
enum TextAlignCode : int {
    AlignLeftCode = 1,
    AlignRightCode = 2,
    AlignLeftBaseCode = 6,
    AlignCenterCode = 7,
    AlignCenterBaseCode = 8
};

// One column of a table, from the column-format text: "<1200|^800|>1000~;"
// is three columns (left 1200, centred 800, right 1000 that clips).
struct TableColumn
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int width = 0; // twips
    QString options; // the marks after the width, passed on as written
    bool clip() const { return options.contains(u'~'); } // clips instead of wrapping
};

// The cells of one row of a table whose rows the document asks for as it
// needs them (0-based row numbers), into cells.
using TableRowSource = std::function<void(qint64 row, QStringList& cells)>;

// Parses a column-format text; nullopt (and *error) when it is not one.
std::optional<QList<TableColumn>> parseTableFormat(const QString& format, QString* error = nullptr);

// What a laid-out page holds, for tests and for the copy of a page; the
// rectangles are in twips from the paper corner.
struct PageText
{
    QRect rect;
    QString text;
    QString fontName;
    qreal fontSize = 0;
    bool bold = false;
    Qt::Alignment alignment;
    bool clipped = false; // drawn cut at the rectangle instead of wrapped
    QRect clip; // the area it is drawn cut to (setClipRect); empty: none
};

struct PageFrame
{
    QRect rect;
    QColor fill; // invalid: no fill
    bool frame = false; // drawn with a border line
    QRect clip; // the area it is drawn cut to (setClipRect); empty: none
};

} // namespace platform
