# The game's ways out of a failure: the exit code -1, the record in the session log, what the player was shown,
# and (in the sanitizer build, leak checks on) no sanitizer report. The first two start the first mission of a
# demo campaign whose pack was damaged after the campaign list had read it, so that entering the campaign ends the
# game with an engine exception; what the display owns, the campaign pictures among it, is freed before the display.
# WAY "message": the layer resource is damaged, an exception with a player text: the "Velmorine Exception" box.
# WAY "report": the whole pack body is damaged, the first picture read fails with the report flag: the crash
# dialog.
# WAY "fault": nothing is damaged; the game is sent SIGSEGV in its main menu while its music plays (the null
# sound device renders a 1 s frame's music on the main thread, under the mixer's lock, for most of the frame's
# time): the fault is recorded, the crash dialog offered, and the game ends with -1 rather than waiting for ever
# for the lock it held.
# WAY "library": nothing of the game is damaged; the menu library's application list names a class that does not
# exist, so the library ends the game with its fatal message when the arcade is entered, in the middle of its call,
# with the campaign pictures and the display in use: the message is shown, its reason logged.
# WAY "archive": the first signature of "Arcade.dat"'s central directory is changed, so the archive cannot be read:
# the library names it with its message for a damaged archive (not as the first resource missing from it), and the
# reason is logged.
# cmake -DDIST=<runnable tree> -DWORK=<folder> -DWAY=<message|report|fault|library|archive> -P game_exit_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/program ${WORK}/RESOURCE)
file(COPY ${DIST}/Velmorine ${DIST}/libplatform.so ${DIST}/TollarineArcade DESTINATION ${WORK}/program)
file(COPY ${DIST}/RESOURCE/InterfaceR.idf ${DIST}/RESOURCE/Demo.tdf ${DIST}/RESOURCE/Demo.dsc
          ${DIST}/RESOURCE/Demo.bmp DESTINATION ${WORK}/RESOURCE)
file(CREATE_LINK ${DIST}/RESOURCE/MUSIC ${WORK}/RESOURCE/MUSIC SYMBOLIC)

# The pack's first word is the offset of its name table; the layer resource comes first after that word. The
# name table stays whole, so the campaign is listed (with its picture) and fails only when it is entered.
set(pack ${WORK}/RESOURCE/Demo.tdf)
if(WAY STREQUAL "message")
  string(ASCII 255 255 255 255 255 255 255 255 damage)
  file(WRITE ${WORK}/damage.bin "${damage}")
  set(expect_log "The layer resource is damaged")
  set(expect_shown "MessageBox \"Velmorine Exception\"")
elseif(WAY STREQUAL "report")
  file(READ ${pack} first LIMIT 4 HEX)
  string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" tableAt "${first}")
  math(EXPR bodySize "0x${tableAt} - 4")
  execute_process(COMMAND dd if=/dev/zero of=${WORK}/damage.bin bs=${bodySize} count=1 status=none)
  set(expect_log "GP_GraphServer throw exception")
  set(expect_shown "Dialog   1000 edit box \"Internal runtime error\"")
elseif(WAY STREQUAL "fault")
  set(expect_log "Exception: Access violation\nAddress = ")
  set(expect_shown "Dialog   1000 edit box \"Access violation\"")
elseif(WAY STREQUAL "library")
  file(WRITE ${WORK}/program/TollarineArcade/Arcade/Resources/Main.applicationlist.txt "CNoSuchClass\r\n{\r\n}\r\n")
  set(expect_log "The arcade ended the game: FATAL ERROR!: The executable or data file appears to have become")
  set(expect_shown "MessageBox \"FATAL ERROR!\"")
elseif(WAY STREQUAL "archive")
  # The end record (22 bytes, no comment) ends the file; the directory's offset is its word at 16.
  set(arcadeArchive ${WORK}/program/TollarineArcade/Arcade.dat)
  file(SIZE ${arcadeArchive} archiveSize)
  math(EXPR endAt "${archiveSize} - 22")
  file(READ ${arcadeArchive} offsetHex OFFSET ${endAt} LIMIT 22 HEX)
  string(REGEX REPLACE "^................................(..)(..)(..)(..)....$" "\\4\\3\\2\\1" directoryAt "${offsetHex}")
  math(EXPR directoryAt "0x${directoryAt}")
  file(WRITE ${WORK}/damage.bin "X")
  execute_process(COMMAND dd if=${WORK}/damage.bin of=${arcadeArchive} bs=1 seek=${directoryAt} conv=notrunc status=none)
  set(expect_log "The arcade ended the game: FATAL ERROR IN ZIP: There is something wrong with Arcade.dat.")
  set(expect_shown "MessageBox \"FATAL ERROR IN ZIP\"")
else()
  message(FATAL_ERROR "WAY is message, report, fault, library or archive, not \"${WAY}\"")
endif()

if(WAY STREQUAL "fault")
  # The main menu is up from frame 5 (the start-up screen's 5 s at 1 s a frame); the title music from the start.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VEL_HEADLESS=1 VEL_FRAMES=100000 VEL_MS_PER_FRAME=1000 VEL_SHOTS=${WORK}/shots
            VEL_SHOT_AT=30 VEL_INSTANCE_DIR=${WORK} VEL_REGISTRY_FILE=${WORK}/registry.reg
            python3 ${CMAKE_CURRENT_LIST_DIR}/signal_during_run.py ${WORK}/shots/shot-30.png SIGSEGV
            ${WORK}/program/Velmorine
    WORKING_DIRECTORY ${WORK}
    OUTPUT_QUIET
    ERROR_VARIABLE shown
    RESULT_VARIABLE result)
elseif(WAY STREQUAL "library" OR WAY STREQUAL "archive")
  # Into the arcade from the main menu, its button clicked at frame 270.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VEL_HEADLESS=1 VEL_FRAMES=400 VEL_SCRIPT=${CMAKE_CURRENT_LIST_DIR}/game_arcade.script
            VEL_SOUNDFONT= VEL_INSTANCE_DIR=${WORK} VEL_REGISTRY_FILE=${WORK}/registry.reg ${WORK}/program/Velmorine
    WORKING_DIRECTORY ${WORK}
    OUTPUT_QUIET
    ERROR_VARIABLE shown
    RESULT_VARIABLE result)
else()
  execute_process(COMMAND dd if=${WORK}/damage.bin of=${pack} bs=1 seek=4 conv=notrunc status=none
                  RESULT_VARIABLE damaged)
  if(NOT damaged EQUAL 0)
    message(FATAL_ERROR "the pack could not be damaged")
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/game_mission_script.cmake)
  mission_start_lines(lines)
  file(WRITE ${WORK}/play.script "${lines}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VEL_HEADLESS=1 VEL_FRAMES=600 VEL_SCRIPT=${WORK}/play.script VEL_SOUNDFONT=
            VEL_INSTANCE_DIR=${WORK} VEL_REGISTRY_FILE=${WORK}/registry.reg ${WORK}/program/Velmorine
    WORKING_DIRECTORY ${WORK}
    OUTPUT_QUIET
    ERROR_VARIABLE shown
    RESULT_VARIABLE result)
endif()
if(shown MATCHES "Sanitizer|runtime error:")
  message(FATAL_ERROR "the run ended with a sanitizer report:\n${shown}")
endif()
if(NOT result EQUAL 255)
  message(FATAL_ERROR "the run ended with ${result}, not -1:\n${shown}")
endif()
file(READ ${WORK}/Exception.log log)
if(NOT log MATCHES "${expect_log}" OR NOT log MATCHES "END SESSION")
  message(FATAL_ERROR "the run did not end with the record it should:\n${log}")
endif()
string(FIND "${shown}" "${expect_shown}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the player was not shown ${expect_shown}:\n${shown}")
endif()
