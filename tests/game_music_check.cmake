# The game with a piece of no length as its music, the smallest legal MIDI file (a header and one track that holds
# only its End-of-Track event, 26 bytes): WHICH "title" makes it "Title.mid", heard from the start; WHICH "mission"
# makes it "Mission1.mid", heard when the first mission of the demo campaign opens (frame 386). The piece plays as
# silence: the frames go on to the last screenshot, the run ends cleanly, and loading the piece wrote no error. A
# run that stops for good is killed after a minute.
# cmake -DDIST=<runnable tree> -DWORK=<folder> -DWHICH=<title|mission> -P game_music_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/program ${WORK}/RESOURCE/MUSIC)
file(COPY ${DIST}/Velmorine ${DIST}/libplatform.so ${DIST}/TollarineArcade DESTINATION ${WORK}/program)
file(GLOB resources ${DIST}/RESOURCE/*.* ${DIST}/RESOURCE/MUSIC/*.*)
foreach(resource IN LISTS resources)
  file(RELATIVE_PATH name ${DIST} ${resource})
  file(CREATE_LINK ${resource} ${WORK}/${name} SYMBOLIC)
endforeach()

if(WHICH STREQUAL "title")
  set(piece Title.mid)
  set(frames 60)
  set(lines "")
elseif(WHICH STREQUAL "mission")
  set(piece Mission1.mid)
  set(frames 440)
  include(${CMAKE_CURRENT_LIST_DIR}/game_mission_script.cmake)
  mission_start_lines(lines)
else()
  message(FATAL_ERROR "WHICH is title or mission, not \"${WHICH}\"")
endif()
file(WRITE ${WORK}/play.script "${lines}")
file(REMOVE ${WORK}/RESOURCE/MUSIC/${piece})
execute_process(
  COMMAND printf "MThd\\000\\000\\000\\006\\000\\000\\000\\001\\000\\140MTrk\\000\\000\\000\\004\\000\\377\\057\\000"
  OUTPUT_FILE ${WORK}/RESOURCE/MUSIC/${piece})
file(SIZE ${WORK}/RESOURCE/MUSIC/${piece} size)
if(NOT size EQUAL 26)
  message(FATAL_ERROR "the empty piece was not written")
endif()

math(EXPR lastShot "${frames} - 10")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env VEL_HEADLESS=1 VEL_FRAMES=${frames} VEL_SCRIPT=${WORK}/play.script
          VEL_SHOTS=${WORK}/shots VEL_SHOT_AT=${lastShot} VEL_INSTANCE_DIR=${WORK} VEL_REGISTRY_FILE=${WORK}/registry.reg
          ${WORK}/program/Velmorine
  WORKING_DIRECTORY ${WORK}
  OUTPUT_QUIET ERROR_QUIET
  TIMEOUT 60
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the game ended with \"${result}\"")
endif()
if(NOT EXISTS ${WORK}/shots/shot-${lastShot}.png)
  message(FATAL_ERROR "the frames did not go on to frame ${lastShot}")
endif()
file(READ ${WORK}/Exception.log log)
if(NOT log MATCHES "END SESSION" OR log MATCHES "Error load DirectMusic segment")
  message(FATAL_ERROR "the run did not end cleanly, or the piece was refused:\n${log}")
endif()
