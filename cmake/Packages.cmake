# A plug-in is one package: its CMakeLists names its sources, its tests
# (files under tests/) and its examples (folders under examples/), so one
# place lists every part of it. The stand-in, the SDK and the frame claim
# their tests the same way. The test binary still gathers every *_test.cpp
# by itself; a test or an example no one claims is refused at configure time.

# velmora_claim(<target> [TESTS file...] [EXAMPLES name...])
# Records on the target the tests (paths under tests/, wildcards allowed)
# and the examples (folder names under examples/) that belong to it, as the
# target properties VELMORA_TESTS and VELMORA_EXAMPLES.
function(velmora_claim target)
  cmake_parse_arguments(C "" "" "TESTS;EXAMPLES" ${ARGN})
  foreach(pattern ${C_TESTS})
    file(GLOB found RELATIVE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/${pattern})
    # A folder's pattern may match nothing yet; a named file must be there.
    if(NOT found AND NOT pattern MATCHES "[*?]")
      message(SEND_ERROR "${target} claims tests/${pattern}, which names no file")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY VELMORA_TESTS ${found})
  endforeach()
  foreach(example ${C_EXAMPLES})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/examples/${example}/session.json)
      message(SEND_ERROR "${target} claims examples/${example}, which holds no session.json")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY VELMORA_EXAMPLES ${example})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VELMORA_CLAIMING_TARGETS ${target})
endfunction()

# velmora_unclaimed(<root> <claimed tests> <claimed examples> <out tests> <out examples>)
# Of the *_test.cpp files under <root>/tests and the example folders (those
# with a session.json) under <root>/examples, the ones missing from the
# claimed lists; paths as velmora_claim records them.
function(velmora_unclaimed root claimed_tests claimed_examples out_tests out_examples)
  file(GLOB_RECURSE tests RELATIVE ${root}/tests ${root}/tests/*_test.cpp)
  file(GLOB sessions RELATIVE ${root}/examples ${root}/examples/*/session.json)
  set(examples)
  foreach(session ${sessions})
    get_filename_component(example ${session} DIRECTORY)
    list(APPEND examples ${example})
  endforeach()
  if(claimed_tests)
    list(REMOVE_ITEM tests ${claimed_tests})
  endif()
  if(claimed_examples)
    list(REMOVE_ITEM examples ${claimed_examples})
  endif()
  list(SORT tests)
  list(SORT examples)
  set(${out_tests} ${tests} PARENT_SCOPE)
  set(${out_examples} ${examples} PARENT_SCOPE)
endfunction()

# Refuses the tests and examples no target has claimed; called once every
# target is made.
function(velmora_check_claims)
  get_property(targets GLOBAL PROPERTY VELMORA_CLAIMING_TARGETS)
  set(claimed_tests)
  set(claimed_examples)
  foreach(target ${targets})
    get_target_property(t ${target} VELMORA_TESTS)
    get_target_property(e ${target} VELMORA_EXAMPLES)
    if(t)
      list(APPEND claimed_tests ${t})
    endif()
    if(e)
      list(APPEND claimed_examples ${e})
    endif()
  endforeach()
  velmora_unclaimed(${CMAKE_SOURCE_DIR} "${claimed_tests}" "${claimed_examples}" tests examples)
  foreach(test ${tests})
    message(SEND_ERROR "tests/${test} belongs to no plug-in: name it in the TESTS of its velmora_plugin "
                       "(or of the library or stand-in part it tests)")
  endforeach()
  foreach(example ${examples})
    message(SEND_ERROR "examples/${example} belongs to no plug-in: name it in the EXAMPLES of its velmora_plugin")
  endforeach()
endfunction()
