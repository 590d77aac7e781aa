# The label layout on recorded operations, and the label window end to end.
tm_test(test_rotulos samples/test_rotulos.cpp)
target_link_libraries(test_rotulos PRIVATE tm_samples tm_agenda tm_masters)
tm_test(test_imprmuestra samples/test_imprmuestra.cpp samples/muestras_fixture.h)
target_link_libraries(test_imprmuestra PRIVATE tm_samples tm_agenda tm_masters Qt6::Test)
