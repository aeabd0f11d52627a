#pragma once

#include <QScrollArea>

namespace platform {
class PrintDocument;
} // namespace platform

// Shows one page of a print document, either fitted whole into the view
// (zoom mode 3) or at the set zoom (mode 0), drawn by the document's own
// painter routine so that the preview is what is printed.
class PageView final : public QScrollArea
{
    Q_OBJECT

public:
    explicit PageView(const platform::PrintDocument& document, QWidget* parent = nullptr);

    // The document shown from now on, from its first page; the view does
    // not own it.
    void setDocument(const platform::PrintDocument& document);
    const platform::PrintDocument& document() const { return *m_document; }

    // From 1; kept within the document's pages.
    int page() const { return m_page; }
    void setPage(int page);
    int zoomMode() const { return m_zoomMode; }
    void setZoomMode(int mode);
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // After the document changed.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    const platform::PrintDocument* m_document;
    QWidget* m_paper;
    int m_page = 1;
    int m_zoomMode = 3;
    int m_zoom = 80;
};
