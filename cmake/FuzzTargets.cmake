# The fuzz targets listed in fuzz/targets.txt: one libFuzzer program per kind
# of outside input, linked with the library whose reader it drives, and
# fuzz_targets, all of them. The fuzz project (fuzz/) builds them
# instrumented for fuzzing, or with the test variant's options to link them
# all in CI (scripts/fuzz.sh --check), so that a change cannot break them
# unseen.
set(_qelto_fuzz_list ${QELTO_ROOT}/fuzz/targets.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_qelto_fuzz_list})
add_custom_target(fuzz_targets)
file(STRINGS ${_qelto_fuzz_list} _qelto_fuzz_lines REGEX "^[a-z]")
foreach(_line IN LISTS _qelto_fuzz_lines)
  if(NOT _line MATCHES "^([a-z0-9_]+) *\\| *([a-z0-9_]+) *\\| *([^ |]+) *\\|")
    message(FATAL_ERROR "fuzz/targets.txt: a line is not name | library | source | ...: ${_line}")
  endif()
  set(_name ${CMAKE_MATCH_1})
  add_executable(${_name}_fuzz ${QELTO_ROOT}/ClientPlatform/${CMAKE_MATCH_3})
  target_link_libraries(${_name}_fuzz PRIVATE ${CMAKE_MATCH_2})
  target_link_options(${_name}_fuzz PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${_name}_fuzz)
endforeach()
