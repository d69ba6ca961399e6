# Every outside library comes from a Debian 12 package (see scripts/install-deps).
find_package(PkgConfig REQUIRED)
pkg_check_modules(POPPLER  REQUIRED IMPORTED_TARGET poppler>=22.12)
pkg_check_modules(LUA      REQUIRED IMPORTED_TARGET lua5.3-c++)   # Lua built as C++: errors unwind
pkg_check_modules(MAGICKXX REQUIRED IMPORTED_TARGET Magick++)
pkg_check_modules(LCMS2    REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET libopenjp2)
find_package(Freetype REQUIRED)
find_package(Boost 1.74 REQUIRED CONFIG COMPONENTS
             program_options filesystem system date_time thread stacktrace_backtrace)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n data)
find_package(harfbuzz REQUIRED CONFIG)
find_package(XercesC 3.2 REQUIRED)
find_package(log4cxx 1.0 REQUIRED CONFIG)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(OpenSSL 3.0 REQUIRED)
find_package(exiv2 REQUIRED CONFIG)              # no version: its version file wants an exact match
find_path(B64_INCLUDE_DIR b64/cencode.h REQUIRED)
find_library(B64_LIBRARY b64 REQUIRED)
if(NOT TARGET b64::b64)
  add_library(b64::b64 UNKNOWN IMPORTED)
  set_target_properties(b64::b64 PROPERTIES IMPORTED_LOCATION "${B64_LIBRARY}"
                        INTERFACE_INCLUDE_DIRECTORIES "${B64_INCLUDE_DIR}")
endif()
find_program(GHOSTSCRIPT_EXECUTABLE gs)
# ICC profiles that tests and benchmarks read where Debian installs them
# (never committed), and Little CMS's own converter as their judge.
find_path(VYT_GHOSTSCRIPT_ICC_DIR default_cmyk.icc PATHS ${CMAKE_SYSTEM_PREFIX_PATH}
          PATH_SUFFIXES share/color/icc/ghostscript NO_DEFAULT_PATH)
find_path(VYT_FREE_ICC_DIR sRGB.icc PATHS ${CMAKE_SYSTEM_PREFIX_PATH}
          PATH_SUFFIXES share/color/icc NO_DEFAULT_PATH)
find_program(VYT_TRANSICC_EXECUTABLE transicc)
if(VYT_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# Dependency headers are system includes: their warnings are not ours.
foreach(tgt PkgConfig::POPPLER PkgConfig::LUA PkgConfig::MAGICKXX PkgConfig::LCMS2 PkgConfig::OPENJPEG)
  get_target_property(_inc ${tgt} INTERFACE_INCLUDE_DIRECTORIES)
  if(_inc)
    set_target_properties(${tgt} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
  endif()
endforeach()
