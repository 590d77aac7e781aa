# Label printing: the format as read from the database, the label layout and its window.
target_sources(tm_samples PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FormatoRotulo.h ${CMAKE_CURRENT_LIST_DIR}/FormatoRotulo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RotuloMuestra.h ${CMAKE_CURRENT_LIST_DIR}/RotuloMuestra.cpp
    ${CMAKE_CURRENT_LIST_DIR}/imprmuestra.h ${CMAKE_CURRENT_LIST_DIR}/imprmuestra.cpp
)
