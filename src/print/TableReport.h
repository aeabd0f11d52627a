#pragma once

#include "print/Report.h"

#include <QList>
#include <QString>
#include <QStringList>

// The list report: a grid's chosen columns as one table under a title. The
// column-format text describes the columns to the print document: "<1200|
// ^800|>1000;" is three columns (left 1200, centred 800, right 1000 twips).

// What a table report prints: the columns, their format text, the titles and
// the rows as cells (never split again, so "|" and ";" in a cell stay where
// they are).
struct PrintTable
{
    QList<platform::TableColumn> columns;
    QString format; // e.g. "<1200|^800|>1000;"
    int totalWidth = 0; // twips
    QStringList header;
    QList<QStringList> rows;
};

// Left, centred or right for a grid column's alignment: centre and right as
// such, anything else left.
Qt::Alignment PrintAlignment(Qt::Alignment alignment);
// "<", "^" or ">" for the grid column alignment.
QString PrintAlignMark(Qt::Alignment alignment);
// The column-format text of the columns, options after each width.
QString TableFormatText(const QList<platform::TableColumn>& columns);
// The row text of cells: "a|b|c;".
QString PrintRowText(const QStringList& cells);

// Portrait, or landscape when the width does not fit between the margins;
// false when it does not fit in landscape either.
bool FitPaperWidth(platform::PrintDocument& document, int totalWidth);

struct TableReportOptions
{
    QString title; // empty: the application title
    QString subtitle;
    qreal fontSize = 10;
    bool titlesOnAppend = false; // yellow titles repeated on later pages
    // Portrait or landscape by the table's width, with a box when it fits
    // neither; off, the document keeps its orientation.
    bool choosePaper = true;
};

// Lays a table report out into the empty report and finishes it: the title
// (bold, 14 points) and subtitle, the column titles on yellow, then the rows
// at fontSize. Every printed line is also a CSV line.
Report LayTableReport(const PrintTable& table, const TableReportOptions& options, Report report);
