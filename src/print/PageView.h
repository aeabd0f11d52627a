#pragma once

#include <QList>
#include <QScrollArea>
#include <QSizeF>

namespace platform {
class PrintDocument;
} // namespace platform

// Shows one page of a print document, either fitted whole into the view
// (zoom mode 3), fitted to the view's width (mode 1) or at the set zoom
// (mode 0), drawn by the document's own painter routine so that the preview
// is what is printed. Ctrl with the mouse wheel steps the zoom.
class PageView final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int ZoomPercent = 0;
    static constexpr int ZoomPageWidth = 1;
    static constexpr int ZoomWholePage = 3;
    // The zoom steps offered, in percent.
    static const QList<int>& zoomSteps();

    explicit PageView(const platform::PrintDocument& document, QWidget* parent = nullptr);

    // The document shown from now on, from its first page; the view does
    // not own it.
    void setDocument(const platform::PrintDocument& document);
    const platform::PrintDocument& document() const { return *m_document; }

    // From 1; kept within the document's pages. A page not yet laid out is
    // laid out first, and the pages before it: none after it.
    int page() const { return m_page; }
    void setPage(int page);
    // The pages laid out so far, all of them once the layout has ended.
    int pagesKnown() const;
    bool pagesFinal() const;
    int zoomMode() const { return m_zoomMode; }
    void setZoomMode(int mode);
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // The zoom the page is shown at now, in percent, whatever the mode.
    int shownZoom() const;
    // To the next zoom step above (steps > 0) or below the one shown; the
    // set zoom from then on.
    void stepZoom(int steps);
    // After the document changed.
    void refresh();

Q_SIGNALS:
    // The page shown, the page count, the zoom: what the tool bar shows.
    void viewChanged();
    // A page has been drawn on the screen.
    void pagePainted(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();
    QSizeF paperSize() const;
    qreal scale() const;

    const platform::PrintDocument* m_document;
    QWidget* m_paper;
    int m_page = 1;
    int m_zoomMode = ZoomWholePage;
    int m_zoom = 80;
    int m_wheelDelta = 0;
};
