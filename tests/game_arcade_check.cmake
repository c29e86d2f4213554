# Runs the game headless into the menu library's arcade three times (tests/game_arcade.script, then
# tests/game_arcade_again.script): each visit goes from the main menu to the library's front page, its game list, a
# game information page, Back to the list, Back to the information page, and the main menu again, each a
# screenshot. Checks that the run ended cleanly, that each screen of a visit differs from the one before, that
# every visit's front page is the first visit's to the pixel, and that after each visit the main menu is the one
# shot before the first with the game's cursor moved to the arcade's "Return to Velmorine": the game's cursor is
# where the arcade's was.
# cmake -DDIST=<runnable tree> -DWORK=<folder> -DSCRIPT=<script> -DAGAIN=<script> -P game_arcade_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/shots_check.cmake)

# check_shots_same(<folder> <reference frame> <frames...>): each shot-<frame>.png is the reference's, byte for byte.
function(check_shots_same folder reference)
  file(SHA256 ${folder}/shot-${reference}.png expected)
  foreach(frame ${ARGN})
    file(SHA256 ${folder}/shot-${frame}.png shot)
    if(NOT shot STREQUAL expected)
      message(FATAL_ERROR "shot-${frame}.png is not shot-${reference}.png")
    endif()
  endforeach()
endfunction()

set(REFERENCE_MENU 260)
set(VISIT 290 330 350 370 390 420)  # front page, list, game page, list, game page, main menu
set(SHOTS ${REFERENCE_MENU})
set(FRONT_PAGES "")
set(MENUS "")
foreach(visit 0 1 2)
  math(EXPR shift "160 * ${visit}")
  set(frames "")
  foreach(frame ${VISIT})
    math(EXPR shifted "${frame} + ${shift}")
    list(APPEND frames ${shifted})
  endforeach()
  list(APPEND SHOTS ${frames})
  list(GET frames 0 front)
  list(GET frames 5 menu)
  list(APPEND FRONT_PAGES ${front})
  list(APPEND MENUS ${menu})
  set(VISIT_${visit} ${frames})
endforeach()
list(GET SHOTS -1 last)
math(EXPR frames "${last} + 10")
string(REPLACE ";" "," SHOT_AT "${SHOTS}")

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/program)
file(CREATE_LINK ${DIST}/RESOURCE ${WORK}/RESOURCE SYMBOLIC)
file(COPY ${DIST}/Velmorine ${DIST}/libplatform.so ${DIST}/TollarineArcade DESTINATION ${WORK}/program)
file(READ ${SCRIPT} first)
file(READ ${AGAIN} again)
file(WRITE ${WORK}/arcade.script "${first}${again}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env VEL_HEADLESS=1 VEL_FRAMES=${frames} VEL_SCRIPT=${WORK}/arcade.script
          VEL_INSTANCE_DIR=${WORK} VEL_REGISTRY_FILE=${WORK}/registry.reg VEL_SHOTS=${WORK}/shots VEL_SHOT_AT=${SHOT_AT}
          ${WORK}/program/Velmorine
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the game ended with ${result}")
endif()
file(READ ${WORK}/Exception.log log)
if(NOT log MATCHES "END SESSION" OR log MATCHES "throw exception" OR log MATCHES "Fatal")
  message(FATAL_ERROR "the run did not end cleanly:\n${log}")
endif()
list(GET FRONT_PAGES 0 first_front)
foreach(visit 0 1 2)
  check_shots_differ(${WORK}/shots ${VISIT_${visit}})
  list(GET MENUS ${visit} menu)
  list(GET FRONT_PAGES ${visit} front)
  check_shots_same(${WORK}/shots ${REFERENCE_MENU} ${menu})
  check_shots_same(${WORK}/shots ${first_front} ${front})
endforeach()
