# The browser build's libraries and link options. ESCAPE_WEB_DEPS is the prefix
# tools/web/build_deps.sh fills (scripts/web passes it).
set(ESCAPE_WEB_DEPS "" CACHE PATH "prefix of the browser build's libraries (tools/web/build_deps.sh)")
if(NOT EXISTS "${ESCAPE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "ESCAPE_WEB_DEPS ('${ESCAPE_WEB_DEPS}') holds no libraries: build with scripts/web")
endif()
set(D ${ESCAPE_WEB_DEPS})
set(ESCAPE_WEB_TOOLS ${CMAKE_CURRENT_LIST_DIR})

add_library(engine_deps INTERFACE)
target_include_directories(engine_deps SYSTEM INTERFACE
  ${D}/include/SDL2 ${D}/include ${D}/include/imgui ${D}/include/imgui/backends)
# In link order: each library before the ones it uses.
target_link_libraries(engine_deps INTERFACE
  ${D}/lib/libSDL2_ttf.a ${D}/lib/libharfbuzz.a ${D}/lib/libfreetype.a ${D}/lib/libSDL2_image.a ${D}/lib/libSDL2_mixer.a
  ${D}/lib/libimgui.a ${D}/lib/libunibreak.a ${D}/lib/libSDL2.a)
# The engine reports errors of templates and JSON records through C++ exceptions.
target_compile_options(engine_deps INTERFACE -fexceptions
  # clang warns where gcc (the desktop's) does not: captures used in one branch of an
  # "if constexpr", and the older coroutine header of this libc++ (engine/core/routine.h).
  -Wno-unused-lambda-capture -Wno-deprecated-experimental-coroutine)
target_link_options(engine_deps INTERFACE -fexceptions)

function(escape_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sFETCH=1                    # web requests (engine/platform/web_transport_browser.cpp)
    -lidbfs.js                   # the data folder on IndexedDB (engine/platform/data_sync_browser.cpp)
    -sFORCE_FILESYSTEM=1         # the data file (content, fonts) is packed apart from the program
    -sEXPORTED_RUNTIME_METHODS=FS  # the page and its test read screenshots and saved data
    -sEXIT_RUNTIME=0
    # SDL's audio and timers call page functions that emscripten's own SDL port adds
    # (in a file: CMake would escape their "$").
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${ESCAPE_WEB_TOOLS}/page_functions.json)
endfunction()
