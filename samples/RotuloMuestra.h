#pragma once

#include "samples/FormatoRotulo.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class ReportCanvas;

// Lays out the labels of one sample on the print engine's canvas: the company logo once,
// then one label per row, FORM_NROITEMS labels side by side on a page.
class RotuloMuestra {
public:
    RotuloMuestra(const FormatoRotulo& formato, const QList<FilaRotulo>& filas, const ExtrasRotulo& extras);

    // The whole print hook: scales from the canvas page, logo, label loop.
    void imprime(ReportCanvas& canvas);

    void imprima_conlogo(ReportCanvas& canvas);
    void imprime_encabezado(ReportCanvas& canvas);
    // Prints the value cut to the element's start and length at (x, y).
    void imprima_cadena(ReportCanvas& canvas, const DatoRotulo& dato, const QString& valor, double x,
                        double y);

    // The element's text after DAFO_INI / DAFO_LONG.
    static QString corte(const QString& valor, std::optional<int> ini, std::optional<int> longitud);
    // Page length over grid units, rounded to four decimals half to even.
    static double escala(double paginaPulgadas, int unidades);
    // The value of DAFO_DATO for a label row; "" for names that print nothing.
    QString valor(const QString& dato, const FilaRotulo& fila) const;
    // Every DAFO_DATO name that prints something, as the format editor offers them.
    static QStringList nombres_datos();

    // The bar-code texts left out because Code 39 cannot carry them, once each.
    QStringList barras_rechazadas() const { return barrasRechazadas_; }

    double escala_x() const { return escalaX_; }
    double escala_y() const { return escalaY_; }

private:
    // Where an element of the n-th label on the page goes, in inches.
    QPointF ancla(std::optional<int> posx, std::optional<int> posy, int n) const;
    // The element's font, or the format's when it names none.
    void fuente(ReportCanvas& canvas, const QString& font, std::optional<int> fsize) const;
    // The lines, boxes and pictures of the n-th label on the page.
    void imprima_figuras(ReportCanvas& canvas, const QList<QImage>& imagenes, int n);
    // Its fixed texts.
    void imprima_textos(ReportCanvas& canvas, int n);
    // Its data of the row.
    void imprima_datos(ReportCanvas& canvas, const FilaRotulo& fila, int n);

    FormatoRotulo formato_;
    QList<FilaRotulo> filas_;
    ExtrasRotulo extras_;
    double escalaX_ = 0, escalaY_ = 0;
    QStringList barrasRechazadas_;
};
