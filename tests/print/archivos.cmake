# File outputs of the print engine, read back by independent readers.
tm_test(test_archivos print/test_archivos.cpp)
target_link_libraries(test_archivos PRIVATE tm_print)
