# Runs the unclaimed-parts check of cmake/Packages.cmake on a small tree
# written here: the tests and examples no one claimed must be named, and
# only those (a header beside the tests and a folder without a session are
# no parts).
include(${PACKAGES})
set(root ${WORK}/claims-fixture)
file(REMOVE_RECURSE ${root})
foreach(f tests/a/one_test.cpp tests/a/two_test.cpp tests/b/deep/three_test.cpp tests/a/helper.h
          examples/e1/session.json examples/e2/session.json examples/plugins/Demo.cpp)
  file(WRITE ${root}/${f} "")
endforeach()

function(expect claimed_tests claimed_examples want_tests want_examples)
  velmora_unclaimed(${root} "${claimed_tests}" "${claimed_examples}" tests examples)
  if(NOT "${tests}" STREQUAL "${want_tests}" OR NOT "${examples}" STREQUAL "${want_examples}")
    message(FATAL_ERROR "claimed tests [${claimed_tests}] and examples [${claimed_examples}]: unclaimed "
                        "[${tests}] and [${examples}], not [${want_tests}] and [${want_examples}]")
  endif()
endfunction()

expect("" "" "a/one_test.cpp;a/two_test.cpp;b/deep/three_test.cpp" "e1;e2")
expect("a/one_test.cpp" "e1" "a/two_test.cpp;b/deep/three_test.cpp" "e2")
# A test claimed twice (two plug-ins share it) is claimed.
expect("a/one_test.cpp;a/one_test.cpp;a/two_test.cpp;b/deep/three_test.cpp" "e2;e1;e2" "" "")
