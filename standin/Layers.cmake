# The stand-in's layers, lowest first.
set(VELMORA_STANDIN_LAYERS geometry toolbox document callbacks runner)

# velmora_check_standin_layers(<standin folder> <layer>...)
# The layer rule: a file in <standin folder>/<layer>/ names no header of a
# layer listed after its own, by its path from the folder's parent
# ("standin/callbacks/Host.h") or relative to the file. Every layer publishes
# the source root, so the compiler alone would find such a header, and the
# link catches a call up only when the code is not inline. Stops the
# configure step with every such include listed.
#
# As a script: cmake -DSTANDIN_DIR=<folder> -P Layers.cmake checks a tree
# against the stand-in's layers (the test of the check runs it on a fixture).
function(velmora_check_standin_layers standin_dir)
  set(layers ${ARGN})
  get_filename_component(root ${standin_dir} DIRECTORY)
  list(LENGTH layers count)
  set(offences)
  foreach(layer ${layers})
    list(FIND layers ${layer} rank)
    math(EXPR rank "${rank} + 1")
    if(rank EQUAL count)
      continue()
    endif()
    list(SUBLIST layers ${rank} -1 above)
    # A new file reruns the configure step, and so this check.
    set(watch CONFIGURE_DEPENDS)
    if(CMAKE_SCRIPT_MODE_FILE)
      set(watch)
    endif()
    file(GLOB_RECURSE files ${watch} ${standin_dir}/${layer}/*.cpp ${standin_dir}/${layer}/*.h)
    foreach(f ${files})
      file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      get_filename_component(dir ${f} DIRECTORY)
      foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" name "${line}")
        set(base ${dir})
        if(name MATCHES "^standin/")
          set(base ${root})
        endif()
        get_filename_component(path ${name} ABSOLUTE BASE_DIR ${base})
        foreach(up ${above})
          string(FIND "${path}" "${standin_dir}/${up}/" at)
          if(at EQUAL 0)
            string(APPEND offences "\n  ${f}: a ${layer} file includes \"${name}\" from ${up}, a layer above it")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  if(offences)
    message(FATAL_ERROR "stand-in headers included from below their layer:${offences}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED STANDIN_DIR)
  get_filename_component(dir ${STANDIN_DIR} ABSOLUTE)
  velmora_check_standin_layers(${dir} ${VELMORA_STANDIN_LAYERS})
endif()
