# The engine core: recording, drawing, PDF and printer-language files, printer, preview.
target_sources(tm_print PRIVATE
    ReportDocument.cpp
    ReportCanvas.cpp
    ReportRenderer.cpp
    ReportPainter.cpp
    BarcodeCode39.cpp
    BarcodeCode128.h BarcodeCode128.cpp
    PdfRenderer.h PdfRenderer.cpp
    PostScriptWriter.h PostScriptWriter.cpp
    ReportPrinter.h ReportPrinter.cpp
    StatusWindow.h StatusWindow.cpp
    PreviewPage.h PreviewPage.cpp
    PreviewWindow.h PreviewWindow.cpp
    ReportSystem.cpp
)
