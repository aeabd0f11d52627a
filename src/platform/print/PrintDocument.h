#pragma once

#include "platform/print/PrintTypes.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace platform {

// The print document every report draws into: the preview windows show it,
// the printer and PDF files receive it. Lengths and positions are in twips
// (1440 to the inch). Writing lays the text out at once into pages of
// drawing items (a long report a step at a time: setLayoutStep); one
// painter routine draws those pages on the screen, on a printer and into a
// PDF file, so what is previewed is what is printed. Needs QtGui only
// (fonts and painting), never a widget, so that tests lay documents out and
// read their pages without a window.
class PrintDocument
{
public:
    PrintDocument();
    ~PrintDocument();
    Q_DISABLE_COPY_MOVE(PrintDocument)

    // Paper: A4 portrait (11906 x 16838) unless set; pageWidth/pageHeight
    // follow the orientation.
    void setPaperSize(int widthTwips, int heightTwips);
    void setOrientation(PageOrientation orientation);
    PageOrientation orientation() const;
    int pageWidth() const;
    int pageHeight() const;

    void setMargins(int left, int top, int right, int bottom);
    void setMarginLeft(int twips);
    void setMarginTop(int twips);
    void setMarginRight(int twips);
    void setMarginBottom(int twips);
    int marginLeft() const;
    int marginTop() const;
    int marginRight() const;
    int marginBottom() const;
    // On: positions count from the physical corner of the paper instead of
    // the printable area's.
    void setPhysicalPage(bool on);
    bool physicalPage() const;

    // Text state, applied to what is written next.
    void setFontName(const QString& name);
    QString fontName() const;
    void setFontSize(qreal points);
    qreal fontSize() const;
    void setFontBold(bool bold);
    bool fontBold() const;
    void setTextAlign(int code);
    int textAlign() const;
    void setCurrentX(int twips);
    int currentX() const;
    void setCurrentY(int twips);
    int currentY() const;
    // Two characters: the column and the row separator of table texts.
    void setTableSeparators(const QString& separators);
    QString tableSeparators() const;
    // 7: an outer box and every grid line; 0: no lines.
    void setTableBorder(int code);
    int tableBorder() const;

    // A document runs from startDoc to endDoc; startDoc drops the old one.
    // Page headers and footers are written onto the ended document's pages
    // with startOverlay.
    void startDoc();
    void endDoc();
    bool inDocument() const;
    void newPage();

    // Writes at the current position with the current font and alignment;
    // a paragraph then moves to the left margin of the next line, a text
    // stays on its line after the text. "\r\n" and "\n" start new lines.
    void writeParagraph(const QString& text);
    void writeText(const QString& text);

    // Filled rectangles (bar codes): drawn where given, the position stays.
    void fillRects(const QList<QRect>& rects, const QColor& colour = Qt::black);

    // While set, what is written or filled is drawn cut to this area, a
    // paragraph wraps at its right edge and writing never starts a new page:
    // one label of a sheet cannot spill into its neighbours. Empty: none.
    void setClipRect(const QRect& twips);
    QRect clipRect() const;

    // Adds a table at the current position, placed by the text alignment.
    // Texts hold rows ended by the row separator, cells split by the column
    // separator; the list form passes cells intact whatever they hold. Text
    // wider than its column wraps inside it and the row grows; a clipping
    // column ("~") cuts it. A table reaching the bottom margin goes on on the
    // next page with its header rows again. append: the rows continue the
    // table added before (format and header repeated by the caller).
    // Invalid colours mean no background.
    bool addTable(const QString& format, const QString& header, const QString& body, const QColor& headerBack,
        const QColor& bodyBack, bool append = false);
    bool addTable(const QList<TableColumn>& columns, const QList<QStringList>& header,
        const QList<QStringList>& body, const QColor& headerBack, const QColor& bodyBack,
        bool append = false);
    // The width a table cell needs to hold text on one line in the current
    // font: the widest of its lines and the cell's padding on both sides.
    int cellWidthFor(const QString& text);
    // Splits a table text by the current separators.
    QList<QStringList> splitTableText(const QString& text) const;

    // Rows from..to of source continue the table added before, laid out as
    // addTable lays them out (header rows again on each further page, on
    // headerBack), but the document keeps only where each page's rows start
    // and asks source for their cells again when it draws the page: a long
    // list is not copied into the document.
    bool addTableRows(const QList<QStringList>& header, const QColor& headerBack,
        const std::shared_ptr<const TableRowSource>& source, qint64 from, qint64 to,
        const QColor& bodyBack = QColor());

    // A document may be laid out a step at a time: the step writes some
    // more and returns false once it has written the end. Until then
    // pageCount, the page readers, render and writePdf finish the layout
    // first; the screen lays out only as far as the page it shows
    // (layOutTo). The pages laid out stay as they are when it ends.
    // work: what the whole layout amounts to (rows, say), workDone how much
    // of it is done; both only tell progress.
    using LayoutStep = std::function<bool()>;
    void setLayoutStep(LayoutStep step, qint64 work = 0, std::function<qint64()> workDone = {});
    bool layoutDone() const;
    qint64 layoutWork() const;
    qint64 layoutWorkDone() const;
    // Pages laid out whole so far (the page after them is still growing).
    int pagesLaidOut() const;
    // One step further; false once the layout has ended.
    bool layOutStep() const;
    // Lays out until page is whole or the layout ended; pagesLaidOut then.
    int layOutTo(int page) const;
    // Told the work done after each step; false stops (the layout stays
    // where it is and may go on later).
    bool finishLayout(const std::function<bool(qint64 workDone)>& progress = {}) const;

    // The page header, written onto a page when it is drawn or read: pages
    // is the final page count, or 0 on the screen while the layout goes on
    // (written again once the count is known).
    using PageDecoration = std::function<void(PrintDocument& document, int page, int pages)>;
    void setPageDecoration(PageDecoration decoration);

    // The whole layout's pages (finishing it first).
    int pageCount() const;
    // Writes onto an existing page (1-based) after the document ended.
    // Told the number of pages drawn so far after each page; false stops
    // the work.
    using PageProgress = std::function<bool(int pagesDone)>;
    void startOverlay(int page);
    void endOverlay();

    // The lines of a text file as paragraphs; false and *error when it cannot
    // be read.
    bool printTextFile(const QString& path, QString* error = nullptr);

    // What page (1-based) holds.
    QList<PageText> pageTexts(int page) const;
    QList<PageFrame> pageFrames(int page) const;
    QStringList pageStrings(int page) const; // the texts alone, in drawing order

    // Draws one page (1-based) with the painter mapped so that target (in the
    // painter's coordinates) shows the whole paper; the layout goes on only
    // as far as that page (the screen's way of drawing).
    void paintPage(QPainter& painter, int page, const QRectF& target) const;
    // Draws pages from..to onto a printer or PDF writer, one device page
    // each; false when the device failed or progress stopped it.
    bool render(QPagedPaintDevice& device, int fromPage, int toPage, const PageProgress& progress = {}) const;
    // The whole document as a PDF file; false and *error, which names the
    // file, when it could not be written or progress stopped it (nothing is
    // left behind then).
    bool writePdf(const QString& path, QString* error = nullptr, const PageProgress& progress = {}) const;

private:
    void decorate(int page) const;
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace platform
