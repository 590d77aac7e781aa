#pragma once

#include "print/ReportDocument.h"

#include <QDialog>

class QHBoxLayout;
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

    int currentPage() const; // from 0
    int pageCount() const { return document_.pageCount(); }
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
    QHBoxLayout* buildToolBar();
    void refresh();

    ReportDocument document_;
    PreviewPage* page_;
    QScrollArea* scroll_;
    QLabel* pageLabel_;
    QLabel* zoomLabel_;
    QToolButton* first_;
    QToolButton* prior_;
    QToolButton* next_;
    QToolButton* last_;
    QToolButton* zoomOut_;
    QToolButton* zoomIn_;
};
