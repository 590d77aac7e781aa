/*
 * Creates one offscreen Qt application for the drawing targets, with Qt's messages silenced, and
 * draws a single report page through ReportPainter onto a white 400×300 image. fuzzQtApplication
 * must run before fuzzDrawPage.
 */
#include "tests/fuzz/FuzzQt.h"

#include "print/ReportPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

void fuzzQtApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // the warnings Qt prints for every broken picture or stream would drown the run's report
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // The static pointer builds the application only on the first call, and it is never deleted.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

void fuzzDrawPage(const ReportDocument& document, int index, double dotsPerInch) {
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    ReportPainter::drawPage(painter, document.page(index), dotsPerInch, dotsPerInch);
}
