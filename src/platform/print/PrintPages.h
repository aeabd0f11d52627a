#pragma once

#include "platform/print/PrintTypes.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextOption>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QTextLayout;

// The page model of the print document: the paper, and the pages laid out
// as drawing items in twips. Items are kept compact (a table row is one
// text with its cell ends), since a long report holds very many.
namespace platform::pages {

constexpr int A4Width = 11906;
constexpr int A4Height = 16838;
constexpr int TwipsPerPoint = 20;
// Room between a cell's lines and its text.
constexpr int CellPadX = 60;
constexpr int CellPadY = 30;

enum CellFlag : quint8 { CellOneLine = 0, CellWrapped = 1, CellClipped = 2 };
enum EntryKind : quint8 { EntryText = 0, EntryRow = 1, EntryBars = 2, EntryRun = 3 };

// One font as the layout measures it: pixel sizes are twips, so the layout
// does not depend on any screen or printer resolution.
struct FontEntry
{
    QString name;
    qreal size = 0;
    bool bold = false;
    QFont font;
    qreal lineSpacing = 0;
    qreal charBound = 0; // no character is wider than this
    std::array<qreal, 128> asciiAdvance {}; // of each ASCII character alone
    std::unique_ptr<QFontMetricsF> metrics;
};

// A text written by writeText/writeParagraph.
struct TextItem
{
    QRect rect;
    QString text;
    quint16 font = 0;
    quint8 align = 0; // 0 left, 1 right, 2 centred
    bool wrap = false;
    QRect clip;
};

// Rectangles filled by fillRects.
struct BarItem
{
    std::vector<QRect> rects;
    quint16 colour = 0;
    QRect clip;
};

// One table row on a page: its cells are one joined text, cut by the ends
// kept in the document's cell arrays from cellBase on, one per column.
struct RowRecord
{
    qint32 y = 0;
    qint32 height = 0;
    quint32 cellBase = 0;
    quint16 table = 0;
    quint16 background = 0; // index into the colours, 0 none
    QString text;
};

// Consecutive rows of a table on a page whose cells stay with their source:
// the page keeps where they start, and measures them again to paint them.
// Most rows of a run are one line high with no cell wrapped: those are
// painted without being measured again. The others are noted by their
// place in the run (in order, from specialBase on).
struct RunRecord
{
    qint64 first = 0; // row number in the source
    quint32 count = 0;
    qint32 y = 0;
    quint16 table = 0;
    quint16 source = 0;
    quint16 background = 0;
    quint32 specialBase = 0;
    quint32 specialCount = 0;
};

// A measured row not yet placed (kept for header rows, placed on each page).
struct RowProto
{
    QString text;
    std::vector<quint32> ends;
    std::vector<quint8> flags;
    int height = 0;
};

struct TableLayout
{
    QList<TableColumn> columns;
    std::vector<int> left; // cell left edges, one more than columns
    quint16 font = 0;
    int border = 7;
    QString formatText;
    QString headerText;
    QList<QStringList> header;
    quint16 headerBack = 0;
    std::vector<RowProto> headerRows; // measured header, empty until needed
    bool headerMeasured = false;
};

struct PageEntry
{
    quint8 kind = EntryText;
    quint32 index = 0;
};

struct Page
{
    std::vector<PageEntry> entries;
    // The entries before the page header (decoration); -1: none written,
    // 0: written while the page count was not yet known.
    quint32 bodyEntries = 0;
    qint32 decoratedFor = -1;
};

// One table row as it is painted: placed, measured and cut into cells.
struct RowView
{
    int y = 0;
    int height = 0;
    quint16 table = 0;
    quint16 background = 0;
    QStringView text;
    const quint32* ends = nullptr;
    const quint8* flags = nullptr;
};

// How a stored text is aligned: 0 left, 1 right, 2 centred.
int alignCode(Qt::Alignment a);
Qt::Alignment alignFromCode(int code);

// The same layout measures and paints a text that wraps: line breaks as
// the layout takes them, wrapped at word boundaries or anywhere.
QTextOption wrapOption(Qt::Alignment align);
QString layoutText(const QString& text);
// Lays text out in lines of width; returns their height.
qreal layoutLines(QTextLayout& layout, qreal width);

// What a laid-out document holds: its paper and margins, and its pages
// with their items, fonts and colours.
struct PageStore
{
    // Paper as portrait; the orientation turns it.
    int paperWidth = A4Width;
    int paperHeight = A4Height;
    PageOrientation orientation = PageOrientation::Portrait;
    int marginLeft = 1440;
    int marginTop = 1440;
    int marginRight = 1440;
    int marginBottom = 1440;
    bool physicalPage = false;

    std::vector<Page> pages;
    std::vector<TextItem> texts;
    std::vector<BarItem> bars;
    std::vector<RowRecord> rows;
    std::vector<quint32> cellEnds;
    std::vector<quint8> cellFlags;
    std::vector<TableLayout> tables;
    std::vector<RunRecord> runs;
    std::vector<quint32> specialRows; // places in their run (RunRecord)
    std::vector<std::shared_ptr<const TableRowSource>> sources;
    std::vector<QColor> colours {QColor()};
    mutable std::vector<std::unique_ptr<FontEntry>> fonts;

    int pageWidth() const { return orientation == PageOrientation::Portrait ? paperWidth : paperHeight; }
    int pageHeight() const { return orientation == PageOrientation::Portrait ? paperHeight : paperWidth; }
    int bottomLimit() const { return pageHeight() - marginBottom; }
    int rightLimit() const { return pageWidth() - marginRight; }
    int pageCount() const { return int(pages.size()); }
    // The entry of a font, made on first use.
    quint16 fontIndex(const QString& name, qreal size, bool bold);
    // 0 for an invalid colour (none), and when the table of colours is full.
    quint16 colourIndex(const QColor& colour);
    // Drops every page and item; the paper stays.
    void clear();

    QStringView cellText(const RowView& row, qsizetype column) const;
    QRect cellRect(const RowView& row, qsizetype column) const;
    RowView rowView(const RowRecord& row) const;
    // The height of a table row of one line; true for a measured row of
    // that height with no cell wrapped or cut.
    int plainRowHeight(const TableLayout& table) const;
    bool plainRow(const TableLayout& table, const RowProto& proto) const;

    // Measures one row of cells for a table into proto.
    void measureRow(const TableLayout& table, const QStringList& cells, RowProto& proto) const;
    void measureRow(const TableLayout& table, std::span<const QStringView> cells, RowProto& proto) const;

    // What a page (1-based) draws, in drawing order: its texts, bars and
    // table rows, the rows of a run measured again from their source.
    struct Visitor
    {
        std::function<void(const TextItem&)> text;
        std::function<void(const BarItem&)> bars;
        std::function<void(const RowView&)> row;
    };
    void visitPage(int page, const Visitor& visitor) const;

    // What page (1-based) holds.
    QList<PageText> pageTexts(int page) const;
    QList<PageFrame> pageFrames(int page) const;
};

} // namespace platform::pages
