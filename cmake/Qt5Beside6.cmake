# Qt 5 in the same tree as Qt 6, for the image plugin that Debian's Qt 5 programs load (their
# viewers, KDE's file manager and thumbnailer). Only the versioned names are made (Qt5::Gui,
# qt5_wrap_cpp): Qt 5's versionless targets and functions would otherwise stand in for Qt 6's
# wherever Qt 5 is found first, and the rest of the tree means Qt 6 by them.

# Finds Qt 5's Gui module for the calling folder.
function(qav_find_qt5_gui)
  set(QT_NO_CREATE_VERSIONLESS_TARGETS ON)
  set(QT_NO_CREATE_VERSIONLESS_FUNCTIONS ON)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Gui)
endfunction()

# Qt 5's plugin folder relative to its prefix (lib/<multiarch>/qt5/plugins on Debian), as Qt 6
# gives QT6_INSTALL_PLUGINS, so that both plugins land where their Qt looks under our prefix.
function(qav_qt5_plugin_folder out_variable)
  qav_find_qt5_gui()
  get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
  foreach(property QT_INSTALL_PREFIX QT_INSTALL_PLUGINS)
    execute_process(COMMAND ${qmake} -query ${property} OUTPUT_VARIABLE ${property}
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(RELATIVE_PATH folder ${QT_INSTALL_PREFIX} ${QT_INSTALL_PLUGINS})
  set(${out_variable} ${folder} PARENT_SCOPE)
endfunction()
