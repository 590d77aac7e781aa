# The print engine core: recording, bar codes, PDF and PostScript output read back by
# independent tools, the printer queue and the preview window.
tm_test(test_report_engine print/test_report_engine.cpp)
target_link_libraries(test_report_engine PRIVATE tm_print Qt6::Test)
