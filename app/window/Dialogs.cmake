# The window's dialogs: progress window, About box, message boxes and file
# dialogs, and the About box's picture, drawn at build time.
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)

add_executable(make-about-picture ${CMAKE_CURRENT_LIST_DIR}/MakeAboutPicture.cpp)
set_target_properties(make-about-picture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(make-about-picture PRIVATE Qt6::Gui)

# In the install folder, beside the programs; the tests read it from there too.
set(BATLINK_ABOUT_PICTURE ${CMAKE_BINARY_DIR}/bin/About.jpg CACHE INTERNAL "The About box's picture")
add_custom_command(
  OUTPUT ${BATLINK_ABOUT_PICTURE}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:make-about-picture> ${BATLINK_ABOUT_PICTURE}
  DEPENDS make-about-picture
  COMMENT "Drawing About.jpg"
  VERBATIM)
add_custom_target(about-picture ALL DEPENDS ${BATLINK_ABOUT_PICTURE})

add_library(batlink_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtUserInterface.cpp
)
set_target_properties(batlink_dialogs PROPERTIES AUTOMOC ON)
target_link_libraries(batlink_dialogs PUBLIC batlink_session Qt6::Widgets)
add_dependencies(batlink_dialogs about-picture)
