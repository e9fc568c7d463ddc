# The window's dialogs: progress window, About box, the changes between two
# sets, message boxes and file dialogs. The About box's picture is drawn at build time (generators/).
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)

add_library(batlink_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChangesDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtUserInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TitleRoom.cpp
)
set_target_properties(batlink_dialogs PROPERTIES AUTOMOC ON)
target_link_libraries(batlink_dialogs PUBLIC batlink_session Qt6::Widgets)
add_dependencies(batlink_dialogs about-picture)
