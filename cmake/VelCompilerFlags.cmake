# The compile flags of the project's builds, the same with GCC and with Clang: a flag that only one compiler has is
# given only where the compiler takes it. A packager's flags are kept as given and come after the project's own on
# every compile command, so that where the two differ the packager's win: the project's warnings, prefix maps and
# the like go first in CMAKE_<LANG>_FLAGS (vel_project_flags_first, at the end of the top folder's file), and its
# optimisation fills only what nobody gave.
include(CheckCompilerFlag)

# vel_flags_taken(<out> <lang> <flag>...): those of the flags that the compiler of <lang> takes. A -Wno- option is
# tried in its positive form, since GCC takes any unknown -Wno- option in silence.
function(vel_flags_taken out lang)
  set(taken)
  foreach(flag IN LISTS ARGN)
    string(REGEX REPLACE "^-Wno-" "-W" probe "${flag}")
    string(MAKE_C_IDENTIFIER "VEL_${lang}_TAKES${probe}" known)
    check_compiler_flag(${lang} "${probe}" ${known})
    if(${known})
      list(APPEND taken ${flag})
    endif()
  endforeach()
  set(${out} ${taken} PARENT_SCOPE)
endfunction()

# The build's optimisation and debug information where nobody gave them: no CXXFLAGS (CFLAGS) or CMAKE_<LANG>_FLAGS,
# and the cache still holding CMake's own defaults for the build type the Makefile builds, RelWithDebInfo. A packager
# who gives either keeps exactly the optimisation and debug information given (and the build type's defaults of
# CMake's where the flags are given for every build type only). They are set for this run only, so the cache keeps
# telling a packager's flags from ours, and a tree whose sanitizer options change takes the flags that go with them.
# - The optimised code keeps full debug information but not GCC's tracking of each variable's location through the
#   optimiser, which took a third of its compile time; the code made is the same (debug options never change it).
#   Clang has no such tracking to leave out.
# - The sanitizer trees exist to find faults, not to be fast or stepped through: -O1 keeps the sanitizers' reports
#   exact, and line tables (-g1) are all their stack traces need. Both halve their compile time.
# VEL_FILLS_OPTIMISATION tells the rest of the build whether the choice is ours (the tests compile unoptimised then).
if(VEL_SANITIZE OR VEL_SANITIZE_THREAD)
  set(vel_optimisation "-O1 -g1")
else()
  set(vel_optimisation "-O2 -g")
endif()
set(VEL_FILLS_OPTIMISATION ON)
foreach(lang C CXX)
  string(STRIP "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO_INIT}" cmake_default)
  string(STRIP "${CMAKE_${lang}_FLAGS}" given)
  if(NOT given STREQUAL "" OR NOT CMAKE_${lang}_FLAGS_RELWITHDEBINFO STREQUAL cmake_default)
    set(VEL_FILLS_OPTIMISATION OFF)
  endif()
endforeach()
if(VEL_FILLS_OPTIMISATION)
  foreach(lang C CXX)
    vel_flags_taken(no_tracking ${lang} -fno-var-tracking-assignments)
    string(JOIN " " CMAKE_${lang}_FLAGS_RELWITHDEBINFO ${vel_optimisation} ${no_tracking} -DNDEBUG)
  endforeach()
endif()

# GCC makes the static locals of inline functions and of templates "unique" symbols, and the dynamic loader never
# unloads a library that holds one; the menu library (and its tests' stand-in) must unload. Clang makes none.
vel_flags_taken(VEL_NO_UNIQUE_SYMBOLS CXX -fno-gnu-unique)

# The project's own flags, before a packager's (called at the end of the top folder's set-up, after the dependencies'
# checks, which the project's warnings must not fail under VEL_WERROR):
# - every warning of -Wall and -Wextra but those of unused parameters (the interfaces the design fixes take many a
#   parameter that an implementation does not need), and those of the unity build (VEL_UNITY_CXX_FLAGS);
# - the source and build folders' paths mapped to fixed names in the debug information and in __FILE__, so that
#   two builds in two folders make the same files. GCC tries the last map given first, Clang the longest path
#   first: either way the build folder, often inside the source folder, is mapped before the source folder;
# - with VEL_WERROR (the Makefile's trees, so that a new warning fails `make test`), every warning an error.
option(VEL_WERROR "Make every warning an error" OFF)
function(vel_project_flags_first)
  foreach(lang C CXX)
    set(own -Wall -Wextra -Wno-unused-parameter ${VEL_UNITY_${lang}_FLAGS}
            "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
    if(VEL_WERROR)
      list(APPEND own -Werror)
    endif()
    list(JOIN own " " own)
    string(STRIP "${own} ${CMAKE_${lang}_FLAGS}" all)
    set(CMAKE_${lang}_FLAGS "${all}" PARENT_SCOPE)
  endforeach()
endfunction()
