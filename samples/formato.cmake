# The label format editor with its live label, and the window that moves or
# scales a whole format.
target_sources(tm_samples PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/modformato.h ${CMAKE_CURRENT_LIST_DIR}/modformato.cpp
    ${CMAKE_CURRENT_LIST_DIR}/moverforma.h ${CMAKE_CURRENT_LIST_DIR}/moverforma.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VistaRotulo.h ${CMAKE_CURRENT_LIST_DIR}/VistaRotulo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServicioFormato.h ${CMAKE_CURRENT_LIST_DIR}/ServicioFormato.cpp
)
