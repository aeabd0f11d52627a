#pragma once

#include "print/Report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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
    // Instead of rows, a long list's cells read where they live (rows from
    // 0, columns as in columns): the report then keeps no copy of them, and
    // the list must stay as it is while the report is shown.
    std::function<QString(qsizetype row, int column)> cellAt;
    qsizetype sourceRows = 0;
    // How wide each cell of a row of cellAt is in character units, wide
    // characters counting two, into widths (one per column); empty:
    // measured from the texts.
    std::function<void(qsizetype row, int* widths)> widthsAt;

    qsizetype rowCount() const { return cellAt ? sourceRows : rows.size(); }
    QString cell(qsizetype row, int column) const;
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

// The smallest font a table is shrunk to so that it fits the paper: below
// it a table goes on over further page-widths instead.
constexpr qreal MinTableFontSize = 7;

// How a table goes onto paper of a usable width: its font size, each
// column's printed width and the bands of columns, each one page wide. The
// first band holds the leading columns; each further band the first column
// (the key that tells the rows apart) and the next ones.
struct TableFit
{
    qreal fontSize = 10;
    QList<int> widths; // twips, one per table column
    QList<QList<int>> bands; // table column indexes, in order
};

// The width a column needs so that none of its cells wraps at a font size
// (twips); 0 when nothing is to be widened.
using NeededWidth = std::function<int(int column, qreal fontSize)>;

// A table of these widths at fontSize, fitted into usable twips: as it is
// when it fits, else shrunk to fit down to MinTableFontSize, and past that
// kept at that size and split into bands. Columns whose cells would wrap
// then widen to what they need, the narrowest shortfall first, as far as
// every band they are in has room.
TableFit FitTable(const QList<int>& widths, qreal fontSize, int usable, const NeededWidth& needed = {});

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
// heads every page, the subtitle the first, then the column titles on
// yellow and the rows at fontSize, the table fitted to the paper
// (FitTable). Every table line is also a CSV line, once however many bands
// print it. Shows progress; nullopt when the user stopped it.
std::optional<Report> LayTableReport(
    const PrintTable& table, const TableReportOptions& options, Report report);
// The same report laid out as far as its first page: the document lays out
// the rest a step at a time as it is shown, read, printed or saved (see
// PrintDocument::setLayoutStep). Shows progress until the first page is
// laid out; nullopt when the user stopped it.
std::optional<Report> StartTableReport(
    const PrintTable& table, const TableReportOptions& options, Report report);
