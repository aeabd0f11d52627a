#pragma once

#include "platform/print/PrintPages.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The print document's layout: what is written goes into pages of drawing
// items at once, a text on its lines, a table row by row with its header
// again on each page it reaches.
namespace platform::pages {

// The document as it is written: its pages, the text state applied to what
// comes next, and the position writing goes on from.
struct DocumentLayout : PageStore
{
    QString fontName = QStringLiteral("新細明體");
    qreal fontSize = 10;
    bool fontBold = false;
    int textAlign = AlignLeftCode;
    int currentX = 1440;
    int currentY = 1440;
    QString separators = QStringLiteral("|;");
    int border = 7;
    QRect clip;

    bool inDocument = false;
    int overlayPage = 0; // 1-based page written onto, 0 none
    QPoint beforeOverlay; // the position writing goes on from after the overlay

    RowProto scratch;

    // What writing applies next, kept across a page header written between
    // two steps of the layout.
    struct TextState
    {
        QString fontName;
        qreal fontSize;
        bool fontBold;
        int textAlign;
        int currentX;
        int currentY;
        QRect clip;
        int border;
    };
    TextState textState() const
    {
        return {fontName, fontSize, fontBold, textAlign, currentX, currentY, clip, border};
    }
    void restoreTextState(const TextState& s)
    {
        fontName = s.fontName;
        fontSize = s.fontSize;
        fontBold = s.fontBold;
        textAlign = s.textAlign;
        currentX = s.currentX;
        currentY = s.currentY;
        clip = s.clip;
        border = s.border;
    }

    // The entry of the current font.
    quint16 fontIndex();
    // The page written onto: the overlay's, else the last one.
    Page& target();
    bool mayBreak() const { return overlayPage == 0; }
    void addPage();
    void clear();

    void addText(const QRect& rect, const QString& text, quint16 font, Qt::Alignment align, bool wrap);
    void write(const QString& text, bool paragraph);
    void fillRects(const QList<QRect>& rects, const QColor& colour);

    QList<QStringList> splitTableText(const QString& text) const;
    bool addTable(const QString& format, const QString& header, const QString& body, const QColor& headerBack,
        const QColor& bodyBack, bool append);
    bool addTable(const QList<TableColumn>& columns, const QList<QStringList>& header,
        const QList<QStringList>& body, const QColor& headerBack, const QColor& bodyBack, bool append);

    // Rows from..to of source continue the last table: measured and placed
    // as addTable places them, each page keeping only where its rows start.
    bool addTableRows(const QList<QStringList>& header, const QColor& headerBack,
        const std::shared_ptr<const TableRowSource>& source, qint64 from, qint64 to, const QColor& bodyBack);

    // Lays the document out a step further; false once it is all laid out.
    std::function<bool()> producer;
    qint64 work = 0;
    std::function<qint64()> workDone;
    // Writes the page header of page (1-based) of pages (0: not yet known).
    std::function<void(int page, int pages)> decoration;

private:
    void placeRun(quint16 table, quint16 source, qint64 row, int y, quint16 background, bool plain);
    void placeRow(quint16 table, const RowProto& proto, int y, quint16 background);
    void measureHeader(TableLayout& table);
    // Places the header rows at y; returns the y below them.
    int placeHeader(quint16 index, int y);
    int headerHeight(quint16 index);
    void setHeader(TableLayout& table, const QList<QStringList>& header, const QColor& back);
    template<typename Rows>
    bool placeTable(const QList<TableColumn>* columns, const QString* formatText,
        const QList<QStringList>& header, const QString* headerText, const Rows& body,
        const QColor& headerBack, const QColor& bodyBack, bool append);
};

} // namespace platform::pages
