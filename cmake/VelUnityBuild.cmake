# Unity builds (VEL_UNITY_BUILD, on in the Makefile's builds): each target's sources are compiled eight to a
# translation unit, so that the headers they share are read once per eight files rather than once per file. A
# file that gives a file-local name (in an anonymous namespace or static) which another file of its batch gives
# too, or that leaves a macro behind, is compiled on its own: it is named in VEL_UNITY_APART below.
if(VEL_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # GCC warns of a class whose base is file-local when it is defined in an included file, for fear that a header
  # defines it in several translation units; a source included into its batch is in one only.
  add_compile_options(-Wno-subobject-linkage)
endif()

# vel_unity_apart(): marks the files of VEL_UNITY_APART, in every folder that makes a target, to be compiled
# on their own. Called once every folder has been added.
function(vel_unity_apart)
  if(NOT VEL_UNITY_BUILD)
    return()
  endif()
  set(folders ${CMAKE_SOURCE_DIR})
  set(pending ${CMAKE_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    list(APPEND pending ${children})
  endwhile()
  list(TRANSFORM VEL_UNITY_APART PREPEND ${CMAKE_SOURCE_DIR}/)
  set_source_files_properties(${VEL_UNITY_APART} DIRECTORY ${folders} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

set(VEL_UNITY_APART
  menulib/frames/RunEncodeStep.cpp
  menulib/ui/EditBoxKeys.cpp
  menulib/ui/ListBoxDraw.cpp
  menulib/ui/ListBoxInput.cpp
  platform/src/display/dib_convert.cpp
  platform/src/display/frame_scaler.cpp
  platform/src/window/input_release.cpp
  platform/src/window/key_table.cpp
  platform/src/window/lost_connection_room.cpp
  platform/src/window/lost_connection_waits.cpp
  platform/src/window/message_queue.cpp
  platform/src/window/property_notes.cpp
  platform/src/window/tray.cpp
  tests/engine/font_test.cpp
  tests/engine/graph_server_test.cpp
  tests/engine/music_test.cpp
  tests/forms/Actions_test.cpp
  tests/frames/FrameFiles_test.cpp
  tests/game/behaviour_bad_data_test.cpp
  tests/game/behaviour_base_test.cpp
  tests/game/boss_behaviour_test.cpp
  tests/game/boss_part_test.cpp
  tests/game/demo_campaign_list_test.cpp
  tests/game/demo_campaign_test.cpp
  tests/game/formation_behaviour_test.cpp
  tests/game/interface_pack_test.cpp
  tests/game/level_display_test.cpp
  tests/game/level_lists_test.cpp
  tests/game/menu_library_swap_test.cpp
  tests/game/pickup_behaviour_test.cpp
  tests/game/player_ship_test.cpp
  tests/platform/audio_math_test.cpp
  tests/platform/dialog_test.cpp
  tests/platform/single_instance_test.cpp
  tests/platform/structured_exceptions_test.cpp
  tests/platform/window_queue_test.cpp
)
