# The label format editor and "Mover Formato", with real widgets over an
# embedded company database.
tm_test(test_modformato samples/test_modformato.cpp samples/muestras_fixture.h)
target_link_libraries(test_modformato PRIVATE tm_samples tm_agenda tm_masters Qt6::Test)
