# Debian's packages that the libraries call, found once and attached to the platform library,
# which is the only one that includes their headers.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(EXPAT REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst)

set(QUILL_PLATFORM_DEPS
  Threads::Threads EXPAT::EXPAT PNG::PNG JPEG::JPEG ZLIB::ZLIB
  OpenGL::OpenGL OpenGL::GLX PkgConfig::GTK3 PkgConfig::VORBISFILE PkgConfig::SDL PkgConfig::X11
  PkgConfig::XTST)

# quill_library(name folder deps): a static library from the folder's own *.cpp files (not its
# subfolders, not main.cpp); an interface library while the folder holds no sources yet.
function(quill_library name folder deps)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
    if(name STREQUAL "quill_platform")
      target_link_libraries(${name} PRIVATE ${QUILL_PLATFORM_DEPS})
      target_link_libraries(${name} INTERFACE Threads::Threads)
    endif()
    target_compile_definitions(${name} PRIVATE
      QUILL_SERVER_HOST="${QUILL_SERVER_HOST}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()
