# Installs the build into PREFIX and runs the installed program from there:
# it must name share/carmech as its content and play a shipped scenario
# from it, with no source tree needed.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE code OUTPUT_QUIET)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(program ${PREFIX}/bin/carmech)
set(ENV{CARMECH_CONTENT} "")
execute_process(COMMAND ${program} --version OUTPUT_VARIABLE version RESULT_VARIABLE code WORKING_DIRECTORY ${PREFIX})
if(NOT code EQUAL 0 OR NOT version MATCHES "content: ${PREFIX}/share/carmech")
  message(FATAL_ERROR "the installed program does not use its installed content:\n${version}")
endif()
execute_process(COMMAND ${program} --headless --settings ${PREFIX}/settings.json
                        --scenario ${PREFIX}/share/carmech/scenarios/drive_car1.json
                OUTPUT_VARIABLE out RESULT_VARIABLE code WORKING_DIRECTORY ${PREFIX})
if(NOT code EQUAL 0 OR NOT out MATCHES "errors logged   0")
  message(FATAL_ERROR "the installed program's main job failed (${code}):\n${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
