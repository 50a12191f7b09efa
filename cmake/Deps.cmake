# Third-party image, compression and drawing libraries, gathered behind one target:
#   corvane_imaging  (zlib, libdeflate, libpng, libjpeg, libtiff, giflib, cairo + pixman)
# Natively they come from the system's -dev packages. For Windows they are static archives that
# scripts/build-deps.sh cross-builds into a cache prefix passed as CORVANE_DEPS_PREFIX.
add_library(corvane_imaging INTERFACE)

if(CORVANE_WINDOWS)
  set(CORVANE_DEPS_PREFIX "" CACHE PATH "Prefix holding the cross-built static libraries")
  if(NOT CORVANE_DEPS_PREFIX)
    message(FATAL_ERROR "CORVANE_DEPS_PREFIX is not set: run scripts/build-deps.sh first")
  endif()

  # zlib is Debian's libz-mingw-w64-dev; the toolchain file limits the search to static archives.
  find_library(CORVANE_MINGW_ZLIB NAMES libz.a z REQUIRED)

  # One imported archive per library, each naming what it needs, so that CMake places every
  # archive before the ones it depends on (a static link resolves left to right).
  function(_corvane_static_lib name)
    set(_path "${CORVANE_DEPS_PREFIX}/lib/lib${name}.a")
    if(NOT EXISTS "${_path}")
      message(FATAL_ERROR "missing ${_path}: run scripts/build-deps.sh")
    endif()
    add_library(corvane_dep_${name} STATIC IMPORTED GLOBAL)
    set_target_properties(corvane_dep_${name} PROPERTIES
      IMPORTED_LOCATION "${_path}"
      INTERFACE_LINK_LIBRARIES "${ARGN}")
  endfunction()

  _corvane_static_lib(jpeg)
  _corvane_static_lib(gif)
  _corvane_static_lib(png16 "${CORVANE_MINGW_ZLIB}")
  # libtiff installs no CMake package that carries its codecs' libraries: JPEG and Deflate.
  _corvane_static_lib(tiff corvane_dep_jpeg "${CORVANE_MINGW_ZLIB}")
  _corvane_static_lib(pixman-1)
  _corvane_static_lib(deflate)
  # Cairo's Windows surface and font backend use GDI, AlphaBlend/GradientFill (msimg32) and
  # GetDC/FillRect (user32).
  _corvane_static_lib(cairo corvane_dep_pixman-1 corvane_dep_png16 "${CORVANE_MINGW_ZLIB}"
                      gdi32 msimg32 user32)

  target_link_libraries(corvane_imaging INTERFACE corvane_dep_cairo corvane_dep_tiff
                        corvane_dep_png16 corvane_dep_jpeg corvane_dep_gif corvane_dep_deflate
                        "${CORVANE_MINGW_ZLIB}")
  target_include_directories(corvane_imaging INTERFACE "${CORVANE_DEPS_PREFIX}/include"
                             "${CORVANE_DEPS_PREFIX}/include/cairo")
  # The archive holds no DllMain and its headers must not ask for dllimport.
  target_compile_definitions(corvane_imaging INTERFACE CAIRO_WIN32_STATIC_BUILD)
else()
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  find_package(TIFF REQUIRED)
  find_package(GIF REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
  pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
  target_link_libraries(corvane_imaging INTERFACE PkgConfig::CAIRO TIFF::TIFF PNG::PNG JPEG::JPEG
                        GIF::GIF PkgConfig::LIBDEFLATE ZLIB::ZLIB)
endif()
