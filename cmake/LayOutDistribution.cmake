# Lays out the folder setup installs from: every file of the install list and
# nothing else, the programs and libraries from the build's bin/ folder, the
# read-me text from setup/dist and the licence from LICENSE.
#
#   cmake -DSOURCE=<project folder> -DBIN=<build>/bin -DOUT=<folder> -P LayOutDistribution.cmake
#
# A folder that holds anything besides the listed files is not touched, so a
# mistyped destination never loses a file.
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE BIN OUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "LayOutDistribution: ${variable} is not set")
  endif()
endforeach()

file(STRINGS ${SOURCE}/setup/installlist.txt names)
list(TRANSFORM names STRIP)
list(FILTER names EXCLUDE REGEX "^$")

if(EXISTS ${OUT})
  file(GLOB present RELATIVE ${OUT} ${OUT}/* ${OUT}/.*)
  foreach(name IN LISTS present)
    if(NOT name IN_LIST names)
      message(FATAL_ERROR "${OUT} holds ${name}, which is no file of the suite: choose another folder")
    endif()
  endforeach()
endif()
file(MAKE_DIRECTORY ${OUT})

foreach(name IN LISTS names)
  if(name STREQUAL "readme.txt")
    set(from ${SOURCE}/setup/dist/readme.txt)
  elseif(name STREQUAL "eula.txt")
    set(from ${SOURCE}/LICENSE)
  else()
    set(from ${BIN}/${name})
  endif()
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "${from} is missing: build the suite first")
  endif()
  file(REMOVE ${OUT}/${name})
  # A copy keeps the mode; the name is the install list's.
  file(COPY_FILE ${from} ${OUT}/${name})
endforeach()
