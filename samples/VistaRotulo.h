#pragma once

#include "print/ReportDocument.h"
#include "samples/FormatoRotulo.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// A live picture of the sample label while its format is being edited: the
// format is laid out by the same code that prints the labels, recorded as a
// print job and its first page drawn scaled to fit the widget. Requests to
// draw again are gathered for a short delay, so a burst of edits draws once.
class VistaRotulo : public QWidget {
    Q_OBJECT
public:
    explicit VistaRotulo(QWidget* parent = nullptr);
    ~VistaRotulo() override;

    // Where the format is read from each time the label is laid out again.
    void poner_fuente(std::function<FormatoRotulo()> fuente) { fuente_ = std::move(fuente); }
    // The label rows and the run's other values the label is shown with.
    void poner_filas(const QList<FilaRotulo>& filas) { filas_ = filas; }
    void setExtras(const ExtrasRotulo& extras) { extras_ = extras; }
    // One made-up label, for a database without samples.
    static QList<FilaRotulo> filas_ejemplo();

    // Asks for the label to be laid out again once the edits pause.
    void solicitar();
    bool pendiente() const { return timer_.isActive(); }
    // Lays the label out again now.
    void redibujar();

    // The last job recorded and how many have been recorded.
    const ReportDocument& documento() const { return documento_; }
    int dibujos() const { return dibujos_; }
    // Why the last layout failed; empty when it did not.
    const QString& error() const { return error_; }

    static constexpr int kDemoraMs = 150;
    // Paper size used when the format gives none, inches.
    static constexpr double kAnchoDefecto = 4.0, kAltoDefecto = 2.0;

signals:
    void redibujada();

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    std::function<FormatoRotulo()> fuente_;
    QList<FilaRotulo> filas_;
    ExtrasRotulo extras_;
    ReportDocument documento_;
    QString error_;
    int dibujos_ = 0;
    QTimer timer_;
};
