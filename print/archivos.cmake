# File outputs of the print engine: HTML, RTF, plain text and the engine's own snapshot file.
target_sources(tm_print PRIVATE
    HtmlRenderer.h HtmlRenderer.cpp
    RtfRenderer.h RtfRenderer.cpp
    TextRenderer.h TextRenderer.cpp
    SnapshotFile.h SnapshotFile.cpp
)
