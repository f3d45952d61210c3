# Every outside library of the project, found once so that each folder only
# names what it links.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ISOFS REQUIRED IMPORTED_TARGET libisofs-1)
pkg_check_modules(BURN REQUIRED IMPORTED_TARGET libburn-1)
pkg_check_modules(ISOBURN REQUIRED IMPORTED_TARGET libisoburn-1)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)

# TinyXML 1 ships no pkg-config file on Debian.
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
add_library(lh_tinyxml INTERFACE)
target_include_directories(lh_tinyxml INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(lh_tinyxml INTERFACE ${TINYXML_LIBRARY})
# Debian builds its TinyXML with STL support; the headers must agree.
target_compile_definitions(lh_tinyxml INTERFACE TIXML_USE_STL)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport UiTools)

if(LH_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LH_BENCH)
  find_package(benchmark REQUIRED)
endif()
