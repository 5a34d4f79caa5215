# Runs the stand-in's layer check on layer_fixture/, where each file names
# headers of its own layer, of lower ones and of higher ones, by path from the
# root and relative to the file: the higher ones alone must be refused.
set(fixture ${CMAKE_CURRENT_LIST_DIR}/layer_fixture/standin)
execute_process(COMMAND ${CMAKE_COMMAND} -DSTANDIN_DIR=${fixture} -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with includes running up:\n${out}")
endif()
set(refused
    "geometry/Outline.cpp: a geometry file includes \"standin/toolbox/Memory.h\" from toolbox"
    "geometry/Outline.cpp: a geometry file includes \"../document/Drawing.h\" from document"
    "toolbox/Relative.h: a toolbox file includes \"../runner/Session.h\" from runner"
    "document/Reaches.cpp: a document file includes \"standin/callbacks/Host.h\" from callbacks"
    "document/kinds/Deep.cpp: a document file includes \"../../callbacks/Host.h\" from callbacks"
    "document/kinds/Deep.cpp: a document file includes \"standin/runner/Svg.h\" from runner"
    "callbacks/Calls.cpp: a callbacks file includes \"standin/runner/Session.h\" from runner")
foreach(line ${refused})
  string(FIND "${out}" "${fixture}/${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not refused: ${line}\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "a layer above it" found "${out}")
list(LENGTH found n)
list(LENGTH refused want)
if(NOT n EQUAL want)
  message(FATAL_ERROR "refused ${n} includes, not ${want}:\n${out}")
endif()
