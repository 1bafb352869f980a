# The browser build: the game compiled to WebAssembly with the canvas backend
# of the kit in place of the SDL2 window. The campaign's files come from a
# desktop build's game directory (ZORV_WEB_DATA), packed into the page.
set(ZORV_WEB_DATA "" CACHE PATH "the game directory packed into the page")
if(NOT ZORV_WEB_DATA)
  message(FATAL_ERROR "set ZORV_WEB_DATA to a prepared game directory")
endif()

# Exceptions end a run (the window closed, a fatal file error) as on the
# desktop.
add_compile_options(-fexceptions)

file(GLOB_RECURSE ZORV_PLATFORM_SOURCES CONFIGURE_DEPENDS
  src/platform/common/*.cpp src/platform/headless/*.cpp src/platform/web/*.cpp
  src/platform/no_net/*.cpp)
add_library(zorv_platform STATIC ${ZORV_PLATFORM_SOURCES})
target_include_directories(zorv_platform PUBLIC src)

file(GLOB_RECURSE ZORV_GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/settings/*.cpp src/mission/*.cpp src/flight/*.cpp src/frontend/*.cpp
  src/editor/*.cpp src/runner/*.cpp src/app/*.cpp src/sound/*.cpp)
list(FILTER ZORV_GAME_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
list(FILTER ZORV_GAME_SOURCES EXCLUDE REGEX ".*/png_codec_libpng\\.cpp$")
list(FILTER ZORV_GAME_SOURCES EXCLUDE REGEX ".*/ini_parse_inih\\.cpp$")
add_library(zorv_game STATIC ${ZORV_GAME_SOURCES})
target_link_libraries(zorv_game PUBLIC zorv_platform)
# The JSON header alone, without the rest of the machine's include folder.
set(ZORV_WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${ZORV_WEB_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${ZORV_WEB_INCLUDE}/nlohmann SYMBOLIC)
target_include_directories(zorv_game PUBLIC ${ZORV_WEB_INCLUDE})

add_executable(zorv src/app/main.cpp)
target_link_libraries(zorv PRIVATE zorv_game)
set_target_properties(zorv PROPERTIES SUFFIX ".js")
# How the game runs, on the page and under Node.js alike.
set(ZORV_WEB_RUN_OPTIONS
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  -sINITIAL_MEMORY=33554432
  -sTOTAL_STACK=1048576
  -sEXIT_RUNTIME)
target_link_options(zorv PRIVATE
  ${ZORV_WEB_RUN_OPTIONS}
  -sFORCE_FILESYSTEM
  -sMODULARIZE
  -sEXPORT_NAME=createZorv
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain]
  -sINVOKE_RUN=0
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/kit.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/folder.js"
  # The game's own files where an installed game has them (web/folder.js).
  "SHELL:--preload-file ${ZORV_WEB_DATA}@/usr/share/zorv"
  # Input scripts that a page address can name (?input=NAME).
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/web/scripts@/scripts")
# Everything packed into the page, so that a changed or a new file (a new
# script, a new release's mission) is packed again; the globs are read anew
# at each build.
file(GLOB ZORV_WEB_PACKED CONFIGURE_DEPENDS ${ZORV_WEB_DATA}/*
  ${CMAKE_SOURCE_DIR}/web/scripts/*)
set_property(TARGET zorv APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/kit.js
  ${CMAKE_SOURCE_DIR}/web/folder.js ${ZORV_WEB_PACKED})

# The page: zorv.js, zorv.wasm and zorv.data beside the hand-written HTML.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html
    ${CMAKE_BINARY_DIR}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html
  VERBATIM)
add_custom_target(webpage ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)

# The same game for Node.js, headless, for the cross-build check: the
# objects the page runs (the same flags, emscripten's libc and libm) with the
# machine's own files in place of the page's folder, so that
# `node zorv-node.js --headless --data DIR ...` runs as the desktop runner.
add_executable(zorv-node src/app/main.cpp)
target_link_libraries(zorv-node PRIVATE zorv_game)
set_target_properties(zorv-node PROPERTIES SUFFIX ".js")
target_link_options(zorv-node PRIVATE
  ${ZORV_WEB_RUN_OPTIONS}
  -sNODERAWFS
  -sENVIRONMENT=node
  # The module inside the script: Node.js 20 would fetch a file beside it
  # as a URL, which this emscripten cannot name.
  -sSINGLE_FILE
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/node_sync.js")
set_property(TARGET zorv-node APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/node_sync.js)
