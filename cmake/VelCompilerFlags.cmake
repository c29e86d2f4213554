# The compile flags of the project's builds, the same with GCC and with Clang: a flag that only one compiler has is
# given only where the compiler takes it, and the flags a packager gives for the build type are kept as given.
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

# The flags of the build type the Makefile builds, RelWithDebInfo, where nobody gave others: the cache still holds
# CMake's own defaults for it. They are set for this run only, so the cache keeps telling a packager's flags from
# ours, and a tree whose sanitizer options change takes the flags that go with them.
# - The optimised code keeps full debug information but not GCC's tracking of each variable's location through the
#   optimiser, which took a third of its compile time; the code made is the same (debug options never change it).
#   Clang has no such tracking to leave out.
# - The sanitizer trees exist to find faults, not to be fast or stepped through: -O1 keeps the sanitizers' reports
#   exact, and line tables (-g1) are all their stack traces need. Both halve their compile time.
if(VEL_SANITIZE OR VEL_SANITIZE_THREAD)
  set(vel_optimisation "-O1 -g1")
else()
  set(vel_optimisation "-O2 -g")
endif()
foreach(lang C CXX)
  string(STRIP "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO_INIT}" cmake_default)
  if(CMAKE_${lang}_FLAGS_RELWITHDEBINFO STREQUAL cmake_default)
    vel_flags_taken(no_tracking ${lang} -fno-var-tracking-assignments)
    string(JOIN " " CMAKE_${lang}_FLAGS_RELWITHDEBINFO ${vel_optimisation} ${no_tracking} -DNDEBUG)
  endif()
endforeach()

# GCC makes the static locals of inline functions and of templates "unique" symbols, and the dynamic loader never
# unloads a library that holds one; the menu library (and its tests' stand-in) must unload. Clang makes none.
vel_flags_taken(VEL_NO_UNIQUE_SYMBOLS CXX -fno-gnu-unique)
