# Prepares the game directory GAME from the generated files in GAMEDATA and
# the campaign's files in DATA.
#   cmake -DGAMEDATA=... -DDATA=... -DGAME=... -DREFRESH=a;b;c -P this file
# The files named in REFRESH are ours (pictures, font, ship shapes) and are
# brought up to date every time. Everything else from DATA (missions,
# briefings, the campaign log) may have been changed by the player, so it is
# copied only when it is missing. With -DEXACT=ON (a folder that nobody
# plays in, such as the one packed into the page) every file is brought up
# to date and any other file is removed. A file that is already up to date
# is left alone, so that its time tells a build nothing changed.
cmake_minimum_required(VERSION 3.22)

foreach(var GAMEDATA DATA GAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "prepare_gamedir: ${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY "${GAME}")

function(copy_into_place source name)
  if(EXISTS "${GAME}/${name}")
    file(SHA256 "${source}" new)
    file(SHA256 "${GAME}/${name}" old)
    if(new STREQUAL old)
      return()
    endif()
  endif()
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
  if(EXACT OR NOT EXISTS "${GAME}/${name}")
    copy_into_place("${DATA}/${name}" "${name}")
  endif()
endforeach()

if(EXACT)
  file(GLOB present RELATIVE "${GAME}" "${GAME}/*")
  foreach(name ${present})
    if(NOT name IN_LIST REFRESH AND NOT name IN_LIST campaign)
      file(REMOVE_RECURSE "${GAME}/${name}")
    endif()
  endforeach()
endif()
