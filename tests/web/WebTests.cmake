# The web page's view needs a display and a web engine initialised before the application
# object: its own program (not part of tests_views, which runs offscreen), run under Xvfb.
add_executable(tests_web ${CMAKE_CURRENT_LIST_DIR}/WebViewTest.cpp)
target_link_libraries(tests_web PRIVATE velkpos_ui velkpos_uiplugin velkpos_standins GTest::gtest PkgConfig::HTTPLIB Qt6::Test)
target_include_directories(tests_web PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../services)
find_program(VELKPOS_XVFB_RUN xvfb-run)
# Chromium under the sanitizers is left out.
if(VELKPOS_XVFB_RUN AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME WebViewUnderXvfb
           COMMAND ${VELKPOS_XVFB_RUN} -a -s "-screen 0 1366x768x24" $<TARGET_FILE:tests_web> --gtest_brief=1)
  set_tests_properties(WebViewUnderXvfb PROPERTIES LABELS views TIMEOUT 180 RUN_SERIAL TRUE
                       ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endif()
