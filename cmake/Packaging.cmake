# The Debian packages (scripts/package.sh runs CPack). They hold whatever the install() rules
# place: a new rule lands in the qavshow package with no change here unless it names another
# package's component.
set(QAV_PACKAGE_MAINTAINER "The qavshow authors <qavshow@users.noreply.github.com>"
  CACHE STRING "Maintainer field of the Debian package")

# The packages, one a component of the install rules: qavshow (the viewer, its tools and its
# guests in other programs; every rule without a component of its own), libqav1 (the shared
# library), libqav-dev (its header, link, pkg-config and CMake files, example and manual page)
# and python3-qav (the Python module).
set(QAV_PACKAGE_COMPONENTS viewer library development python)
set(package_of_viewer qavshow)
set(package_of_library libqav1)
set(package_of_development libqav-dev)
set(package_of_python python3-qav)

# Each package's documents: the licence and the changelog, as Debian places them.
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
file(STRINGS ${packaging_dir}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^qavshow \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with an entry for version "
    "${PROJECT_VERSION}: add one")
endif()
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${packaging_dir}/changelog > ${changelog_gz}
  DEPENDS ${packaging_dir}/changelog)
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})
foreach(component ${QAV_PACKAGE_COMPONENTS})
  install(FILES ${packaging_dir}/copyright ${changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package_of_${component}} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qavshow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The qavshow authors")
set(CPACK_PACKAGE_CONTACT ${QAV_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${QAV_PACKAGE_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QAV_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SOURCE qavshow)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
foreach(component ${QAV_PACKAGE_COMPONENTS})
  string(TOUPPER ${component} name)
  set(CPACK_DEBIAN_${name}_PACKAGE_NAME ${package_of_${component}})
endforeach()
set(library_dependency "libqav1 (= ${PROJECT_VERSION})")

# The libraries come from dpkg-shlibdeps, which finds libqav.so.1 in the build tree; it knows
# no package for it there, so the packages that use it name libqav1 themselves. Qt's platform
# plugins are loaded at run time, so the window needs them named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/qav)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_VIEWER_PACKAGE_DEPENDS ${library_dependency})
if(QAV_BUILD_GUI)
  string(APPEND CPACK_DEBIAN_VIEWER_PACKAGE_DEPENDS ", qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_VIEWER_DESCRIPTION "viewer for QAV images, Windows bitmaps and GIF images
qavshow shows QAV images of every storage method (run-length and Huffman
coded palette pictures, fractal true-colour pictures), Windows bitmaps and
GIF images, and saves the shown picture as a Windows bitmap. A fractal
picture can be decoded again with a chosen number of passes, or watched
pass by pass.
.
The package also holds qavconv, which converts pictures as the viewer opens
and saves them, qavenc, which encodes Windows bitmaps as QAV images, and the
image plugins through which Qt and GTK programs read QAV images.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# The loader's cache is refreshed by libc's trigger, as Debian's libraries do. (CPack also adds
# scripts that run ldconfig themselves; scripts/package.sh takes them out again.)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${packaging_dir}/libqav1/triggers)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "library for reading QAV images
libqav reads QAV images (run-length and Huffman coded palette pictures,
fractal true-colour pictures) into RGBA pixels or palette indices, exactly
as the qavshow viewer shows them, with its words for the files it refuses.
Fractal pictures can be decoded with a chosen number of passes, pass by
pass, or on a smaller grid for thumbnails.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ${library_dependency})
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "library for reading QAV images - development files
libqav reads QAV images into RGBA pixels or palette indices, exactly as the
qavshow viewer shows them.
.
This package holds the C header qav/qav.h, the link for the linker, the
pkg-config and CMake package files, the manual page qav(3) and an example
program.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any, python3-pil, ${library_dependency}")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "QAV images in Python
The Python module qav reads QAV images through libqav into Pillow images:
qav.open and qav.info, and an opener after which PIL.Image.open and
thumbnails take QAV files like any format Pillow knows.")
include(CPack)
