# Lays out the installed game's own folder SHARE from the generated files in
# GAMEDATA and the campaign's files in DATA (plain files only): everything
# there is what `cmake --install` puts into share/zorv, and what a program
# in the build tree reads when started outside a game folder.
#   cmake -DGAMEDATA=... -DDATA=... -DSHARE=... -P this file
cmake_minimum_required(VERSION 3.22)

foreach(var GAMEDATA DATA SHARE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stage_share: ${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY "${SHARE}")
set(wanted)
foreach(source_dir "${DATA}" "${GAMEDATA}")
  file(GLOB names RELATIVE "${source_dir}" "${source_dir}/*")
  foreach(name ${names})
    if(IS_DIRECTORY "${source_dir}/${name}" OR name MATCHES "\\.tmp$")
      continue()
    endif()
    # A generated file wins over a kept one of the same name.
    file(COPY_FILE "${source_dir}/${name}" "${SHARE}/${name}" ONLY_IF_DIFFERENT)
    list(APPEND wanted "${name}")
  endforeach()
endforeach()

# A file gone from the sources goes from the folder too.
file(GLOB staged RELATIVE "${SHARE}" "${SHARE}/*")
foreach(name ${staged})
  if(NOT name IN_LIST wanted)
    file(REMOVE "${SHARE}/${name}")
  endif()
endforeach()
