# The web build's settings, read by the top CMakeLists when the toolchain is emscripten's.
set(PIZZERIA_WEB_DEPS "$ENV{PIZZERIA_WEB_DEPS}" CACHE PATH "prefix of the web build's libraries (tools/web/build_deps.sh)")
if(NOT EXISTS "${PIZZERIA_WEB_DEPS}/.complete")
  message(FATAL_ERROR "PIZZERIA_WEB_DEPS must name the prefix that tools/web/build_deps.sh prints (./run.sh web sets it)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${PIZZERIA_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${PIZZERIA_WEB_DEPS}")
set(SQLite3_INCLUDE_DIR "${PIZZERIA_WEB_DEPS}/include" CACHE PATH "" FORCE)
set(SQLite3_LIBRARY "${PIZZERIA_WEB_DEPS}/lib/libsqlite3.a" CACHE FILEPATH "" FORCE)
set(nlohmann_json_DIR "${PIZZERIA_WEB_DEPS}/share/cmake/nlohmann_json" CACHE PATH "" FORCE)
set(PIZZERIA_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(PIZZERIA_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(PIZZERIA_BUILD_SERVER OFF CACHE BOOL "" FORCE)
set(PIZZERIA_FUZZ OFF CACHE BOOL "" FORCE)

# emcc defines the macro unix, which the game uses as a name. Exceptions are off by default in emscripten; the standard library's coroutines and floating-point text come
# from the shims in src/platform/web/include.
add_compile_options(-Uunix -fexceptions -Wno-deprecated-experimental-coroutine -Wno-error=unused-private-field)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web/include)
include_directories(BEFORE ${CMAKE_CURRENT_SOURCE_DIR}/src)

# SDL2 with SDL2_ttf (on FreeType and HarfBuzz) and SDL2_image, as static libraries in link order.
add_library(pizzeria_web_sdl INTERFACE)
target_include_directories(pizzeria_web_sdl SYSTEM INTERFACE "${PIZZERIA_WEB_DEPS}/include" "${PIZZERIA_WEB_DEPS}/include/SDL2")
foreach(lib SDL2_ttf SDL2_image harfbuzz freetype SDL2)
  set(found "")
  foreach(name lib${lib}.a lib${lib}-static.a)
    if(NOT found AND EXISTS "${PIZZERIA_WEB_DEPS}/lib/${name}")
      set(found "${PIZZERIA_WEB_DEPS}/lib/${name}")
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "lib${lib}.a is missing under ${PIZZERIA_WEB_DEPS}/lib")
  endif()
  target_link_libraries(pizzeria_web_sdl INTERFACE "${found}")
endforeach()

# Files that write JavaScript inline (EM_ASM) name its arguments $0, $1...
set(PIZZERIA_WEB_INLINE_JS_OPTIONS -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
