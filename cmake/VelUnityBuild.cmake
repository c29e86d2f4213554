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

# vel_unity_group(<target> <group> <file>...): the given sources of the target (paths from its folder) are compiled
# together in a translation unit of their own, the target's other sources eight to a translation unit in their
# order as before. For files that cannot share a batch with the others, since their headers give names that the
# others' headers give differently (Xlib's internal header and the Windows types), but can with one another.
function(vel_unity_group target group)
  if(NOT VEL_UNITY_BUILD)
    return()
  endif()
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  list(TRANSFORM ARGN PREPEND ${folder}/ OUTPUT_VARIABLE together)
  list(TRANSFORM VEL_UNITY_APART PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE apart)
  set(placed 0)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
    if(source IN_LIST together)
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${group})
    elseif(NOT source IN_LIST apart)
      math(EXPR batch "${placed} / ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${batch})
      math(EXPR placed "${placed} + 1")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

set(VEL_UNITY_APART
  Engine/KERNEL/GP_GraphServer.cpp
  Engine/KERNEL/GP_SpriteDef.cpp
  Engine/KERNEL/GP_SpriteManager.cpp
  Engine/KERNEL/GP_SpriteRecords.cpp
  bench/mission_frame.cpp
  content/interface/FormPictures.cpp
  game/GP_Campaigns.cpp
  game/GP_GameMainFrameKeys.cpp
  game/GP_GameMainFramePlay.cpp
  game/GP_GameMainFrameStages.cpp
  game/GP_LevelLists.cpp
  game/behaviours/GP_BehBossParts.cpp
  game/behaviours/GP_BehBossPartsMore.cpp
  game/behaviours/GP_BehBosses.cpp
  game/behaviours/GP_BehBossesMore.cpp
  game/behaviours/GP_BehEffects.cpp
  game/behaviours/GP_BehFlyers.cpp
  game/behaviours/GP_BehHelpers.cpp
  game/behaviours/GP_BehShots.cpp
  game/behaviours/GP_BehSplitDive.cpp
  game/behaviours/GP_GameBehaviour.cpp
  game/version_block.cpp
  tools/packtool/lib/InterfaceWriters.cpp
  tools/packtool/lib/PlayWriters.cpp
  tools/uidemo/ListsPage.cpp
)
