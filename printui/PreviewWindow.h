#pragma once

#include "print/ReportDocument.h"

#include <QDialog>

class QLabel;
class QScrollArea;
class QToolButton;
class PreviewPage;

// "Vista preliminar": the recorded pages as they will print, one at a time, with page
// navigation, zoom and printing through the system's print dialog. Esc closes it.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const ReportDocument& document, QWidget* parent = nullptr);

    // Shows the document modally until the user closes the window.
    static void showDocument(const ReportDocument& document, QWidget* parent = nullptr);

    int currentPage() const;  // from 0
    int pageCount() const { return m_document.pageCount(); }
    int zoom() const;
    QString pageText() const;

public slots:
    void showPage(int index);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void print();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setZoom(int percent);
    void refresh();

    ReportDocument m_document;
    PreviewPage* m_page;
    QScrollArea* m_scroll;
    QLabel* m_pageLabel;
    QLabel* m_zoomLabel;
    QToolButton* m_first;
    QToolButton* m_prior;
    QToolButton* m_next;
    QToolButton* m_last;
    QToolButton* m_zoomOut;
    QToolButton* m_zoomIn;
};
