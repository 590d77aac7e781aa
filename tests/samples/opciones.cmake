# Print options dialog.
tm_test(test_dtsetupform samples/test_dtsetupform.cpp)
target_link_libraries(test_dtsetupform PRIVATE tm_samples tm_agenda tm_masters Qt6::Test)
