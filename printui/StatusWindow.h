#pragma once

#include "print/ReportRenderer.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QLabel;

// "Estado": the small window that follows a long print job page by page ("Generating page
// %p", "Printing page %p", %p being the page number). It stays hidden for short jobs and
// shows itself once a job passes a few pages or a few hundred milliseconds; it only paints
// (no user input is handled while it is up) and never waits.
class StatusWindow : public QWidget, public ReportProgress {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget* parent = nullptr);

    // Starts a stage with its text pattern; the clock runs from the first begin().
    void begin(const QString& pattern) override;
    void setPage(int page) override;
    void finish() override;

    QString text() const;
    // The stage's text for a page: %p replaced by the number.
    static QString format(const QString& pattern, int page);

    static constexpr int showAfterPages = 3;
    static constexpr int showAfterMs = 300;

private:
    QLabel* label_;
    QString pattern_;
    QElapsedTimer clock_;
    int page_ = 0;
};
