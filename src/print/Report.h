#pragma once

#include "platform/Interaction.h"
#include "platform/print/PrintDocument.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// A report as a value: the laid-out print document, the lines a CSV file of
// it holds, and the page headers it takes. Reports are made by functions of
// their inputs and handed to a preview window, which only shows, prints and
// saves them. Needs QtGui only, never a widget or the database, so that
// reports are laid out and read back without a window.

// Which page setup and page headers a report has; each preview window
// prepares its own kind.
enum class ReportPage {
    Table, // frmPrint: table reports, with the customer line, title, print time and page number
    Blank, // frmVSPBlank: printed exactly as drawn (labels, check lists)
    Bare // frmVSP7: the customer name, print time, title and page number of its own layout
};

// What the page headers write besides the title, read from the settings and
// parameters before the report is laid out.
struct PageHeader
{
    QString customerLine; // the customer name, or the report header the parameters give
    QDateTime printed;
};

// The CSV lines of a report: lines as cells, and after them, for a long
// table, rows read from where the table's rows live when the file is
// written, so that they are not copied for it. Reads like a list of lines.
class ReportLines
{
public:
    using Source = std::function<QStringList(qsizetype row)>;

    ReportLines() = default;
    ReportLines(const QList<QStringList>& lines)
        : m_lines(lines)
    { }

    qsizetype size() const { return m_lines.size() + m_sourceRows; }
    bool isEmpty() const { return size() == 0; }
    // Line i, or no cells when there is none.
    QStringList value(qsizetype i) const;
    QStringList at(qsizetype i) const { return value(i); }

    void append(const QStringList& cells);
    void append(QStringList&& cells);
    void append(const QList<QStringList>& lines);
    void append(QList<QStringList>&& lines);
    // count rows read from source after the lines; lines appended later
    // come after these rows. cells: how many cells every row has, -1 when
    // they differ.
    void appendRows(Source source, qsizetype count, int cells = -1);
    void clear();
    // The most cells a line has.
    int widest() const;

    operator QList<QStringList>() const;
    bool operator==(const QList<QStringList>& other) const;

private:
    QList<QStringList> m_lines; // before the rows of the source
    Source m_source;
    qsizetype m_sourceRows = 0;
    int m_sourceCells = -1;
    QList<QStringList> m_after; // lines appended after them
};

struct Report
{
    ReportPage page = ReportPage::Blank;
    PageHeader header;
    QString title; // on every page of Table and Bare reports; the proposed file name (fvHeader)
    std::unique_ptr<platform::PrintDocument> document = std::make_unique<platform::PrintDocument>();
    ReportLines lines; // a CSV line for each printed table line, as cells
    // The least number of CSV columns; none: the report offers no CSV file.
    std::optional<int> csvColumns;
};

// An empty report, its document set up as the window of its kind prepares
// one (margins, font, table separators), not yet started.
Report NewReport(
    ReportPage page, const PageHeader& header = {}, std::optional<int> csvColumns = std::nullopt);
// Ends the document and writes the page headers of the report's kind onto
// every page (as each page is drawn or read: the page count is the final
// one once the layout has ended).
void FinishReport(Report& report);

// Writes a report's lines: every table line goes to the document and to the
// CSV lines alike, as cells, so a "|" or ";" inside a cell stays in it. A
// table that cannot be made (no columns, a format that is none) is an
// invalid call.
class ReportWriter
{
public:
    explicit ReportWriter(Report& report);
    Q_DISABLE_COPY_MOVE(ReportWriter)

    platform::PrintDocument& document() { return m_document; }
    // A paragraph, copied as one CSV line: cells, or the text alone.
    void paragraph(const QString& text, const QStringList& cells = {});
    // Starts a table whose only row is its titles, on titlesBack; its
    // columns as a list or as a column-format text ("<1200|^800~;").
    void startTable(const QList<platform::TableColumn>& columns, const QStringList& titles,
        const QColor& titlesBack = QColor());
    void startTable(const QString& format, const QStringList& titles, const QColor& titlesBack = QColor());
    enum class Titles { Once, OnEveryPage };
    // Rows that continue the table; OnEveryPage: on each further page the
    // titles head them again, on titlesBack.
    void tableRows(const QList<QStringList>& rows, Titles titles, const QColor& titlesBack = QColor());
    // The same in pieces, telling progress the rows done after each, counted
    // on from done; false once the user stopped it.
    bool tableRows(const QList<QStringList>& rows, Titles titles, const QColor& titlesBack,
        platform::Progress& progress, qint64& done);
    // Off: what is written goes to the document alone (lines printed twice,
    // as further page-widths of a table, are in the CSV file once).
    void copyLines(bool on) { m_copy = on; }

private:
    void copy(const QStringList& cells);
    void copy(const QList<QStringList>& rows);

    Report& m_report;
    bool m_copy = true;
    platform::PrintDocument& m_document;
    QList<platform::TableColumn> m_columns;
    QStringList m_titles;
};

// One line of a table text as CSV cells: split by the document's column
// separator, a final row separator dropped.
void AddReportLine(Report& report, const QString& line);
// The columns of the CSV file: the widest line, and csvColumns (100 when
// none is given) at least.
int CsvWidth(const Report& report);
// One cell of a CSV line: in quotes, its quotes doubled, when it holds a
// comma, quote or line break.
QString CsvCell(const QString& text);
// The CSV file of the lines in the system's code page, CR LF ended, every
// line as wide as CsvWidth.
QByteArray ReportCsv(const Report& report);
// Told the number of lines written so far now and then; false stops.
using LineProgress = std::function<bool(qint64 linesDone)>;
// Written whole or not at all; false and *error when it failed, false when
// progress stopped it (no file then either).
bool SaveReportCsv(
    const Report& report, const QString& path, QString* error, const LineProgress& progress = {});
