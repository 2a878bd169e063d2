# Reads the #include lines of every product folder and fails when one breaks
# a wall. The build runs it before anything compiles, so a breach fails the
# build. Usage: cmake -DSOURCE_DIR=<source root> -P check-includes.cmake
include(${CMAKE_CURRENT_LIST_DIR}/includerules.cmake)

zqv_wall_breaches(${SOURCE_DIR} breaches)
if(breaches)
  list(LENGTH breaches count)
  list(JOIN breaches "\n  " text)
  message(FATAL_ERROR "${count} include(s) break the walls between the folders:\n  ${text}")
endif()
