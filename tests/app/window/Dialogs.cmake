batlink_widget_test(test_dialogs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DialogsTestAbout.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogsTestChanges.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogsTestMessages.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogsTestProgress.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogsTestTitles.cpp
  LIBS batlink_dialogs)
target_compile_definitions(test_dialogs PRIVATE BATLINK_ABOUT_PICTURE="${BATLINK_ABOUT_PICTURE}")
add_dependencies(test_dialogs about-picture)
