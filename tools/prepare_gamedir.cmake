# Prepares the game directory GAME from the generated files in GAMEDATA and
# the campaign's files in DATA.
#   cmake -DGAMEDATA=... -DDATA=... -DGAME=... -DREFRESH=a;b;c -P this file
# The files named in REFRESH are ours (pictures, font, ship shapes) and are
# brought up to date every time. Everything else from DATA (missions,
# briefings, the campaign log) may have been changed by the player, so it is
# copied only when it is missing.
cmake_minimum_required(VERSION 3.22)

foreach(var GAMEDATA DATA GAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "prepare_gamedir: ${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY "${GAME}")

function(copy_into_place source name)
  # Copy under a temporary name, then rename, so that an interrupted run
  # never leaves a half-written file under the real name.
  set(temp "${GAME}/${name}.tmp")
  file(COPY_FILE "${source}" "${temp}")
  file(RENAME "${temp}" "${GAME}/${name}")
endfunction()

foreach(name ${REFRESH})
  if(EXISTS "${GAMEDATA}/${name}")
    set(source "${GAMEDATA}/${name}")
  elseif(EXISTS "${DATA}/${name}")
    set(source "${DATA}/${name}")
  else()
    message(FATAL_ERROR "prepare_gamedir: ${name} was not made")
  endif()
  copy_into_place("${source}" "${name}")
endforeach()

file(GLOB campaign RELATIVE "${DATA}" "${DATA}/*")
foreach(name ${campaign})
  if(IS_DIRECTORY "${DATA}/${name}" OR name IN_LIST REFRESH)
    continue()
  endif()
  if(NOT EXISTS "${GAME}/${name}")
    copy_into_place("${DATA}/${name}" "${name}")
  endif()
endforeach()
