# Unity builds (VEL_UNITY_BUILD, on in the Makefile's builds): each target's sources are compiled eight to a
# translation unit, so that the headers they share are read once per eight files rather than once per file. So no
# two files of a target give one file-local name (in an anonymous namespace or static) to different things, and no
# file leaves a macro behind; a clash is a compile error, never a silent change. Files whose headers cannot meet the
# others' are compiled together in a group of their own (vel_unity_group).
if(VEL_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # GCC warns of a class whose base is file-local when it is defined in an included file, for fear that a header
  # defines it in several translation units; a source included into its batch is in one only. Clang has no such
  # warning. Given with the project's other flags (vel_project_flags_first).
  vel_flags_taken(VEL_UNITY_CXX_FLAGS CXX -Wno-subobject-linkage)
endif()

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
  set(placed 0)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
    if(source IN_LIST together)
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${group})
    else()
      math(EXPR batch "${placed} / ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${batch})
      math(EXPR placed "${placed} + 1")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
