tm_test(test_alerts app/test_alerts.cpp)
target_link_libraries(test_alerts PRIVATE tm_app Qt6::Test)
# The alert over the sample screen once more on a real X display (a private
# Xvfb), where the window stacking and the keyboard focus are the window
# system's own.
add_test(NAME test_alerts_x11
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb $<TARGET_FILE:test_alerts>
                 --gtest_filter=Alertas.MessageAlertNeverTakesTheKeys)
set_tests_properties(test_alerts_x11 PROPERTIES TIMEOUT 300)
