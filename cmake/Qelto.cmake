# Helpers shared by every subsystem folder.
#
# qelto_library(<name> [NO_UNITY] [DEPS <libs>...])
#   One static library from the *.cpp files of the calling folder, compiled as
#   unity units of 16 files (NO_UNITY: file by file, for a library whose files
#   keep module state under the same file-local names). Headers are included from the tree roots (e.g.
#   "core/base/StringW.h").
# qelto_tests(<name> [FOLDER <dir>] [LIBRARY <lib>] [DEPS <libs>...] [LABELS <labels>...]
#             [RUN_SECONDS <s>] [ENVIRONMENT <VAR=value>...])
#   One GoogleTest executable <name>_tests from the folder's tests/*.cpp (or
#   <dir>/*.cpp), linked with the library <name> (or <lib>), registered with
#   CTest (run in a network namespace of its own where the system allows
#   it), compiled as unity units of 24 files. RUN_SECONDS: about how long
#   the program runs on two loaded cores, for one that runs far longer than
#   its number of files suggests (CTest starts it early: see below).
#   ENVIRONMENT: variables of the program's runs beyond the usual ones (a
#   folder never sets properties of a test itself: a project that builds the
#   folder without its tests, such as the fuzz project, defines none).
# qelto_tree_paths(<target>)
#   Lets the target's code name the repository's files (testing/TreePaths.h:
#   TestTree::SourcePath) by their paths relative to the repository's top:
#   defines QELTO_SOURCE_FROM_BUILD, the top relative to the build folder.
#   Test programs and the test kit's users have it.
# qelto_build_paths(<target> <NAME>=<path>...)
#   Defines each NAME as the path (a generator expression too, such as
#   $<TARGET_FILE:...>) relative to the build folder, which the target's code
#   resolves with TestTree::BuildPath. No absolute path of the source or
#   build tree is compiled into a test program, so that the programs of a
#   clone in another folder compile the same text and hit the compiler cache
#   (which makes the paths on the command line relative, but not those in
#   definitions).
# qelto_add_resources(<var> <qrc>...)
#   As qt5_add_resources: the resource files compiled into C++ sources by
#   rcc, named in <var>; their text does not depend on where the tree lies
#   or when its files were written (the files' times are left out and the
#   comments name them relatively: cmake/rcc-relative.cmake), so that a
#   clone in another folder hits the compiler cache with them too.
# qelto_generate(<target> SCRIPT <name> TABLES <files>... OUTPUTS <paths>...
#                [DEPENDS <files>...] COMMENT <text>)
#   Sources that the folder's generator gen/<name>.py writes at build time
#   from its committed tables into <build>/generated (OUTPUTS are relative to
#   it), compiled into <target>, whose users include them from there.
#   DEPENDS names further files the generator reads (a module it imports).
# qelto_generator_tests(<test name> <module>)
#   A generator's own unit tests: python -m unittest <module> in the folder's
#   gen/, registered with CTest.
# QELTO_GENERATOR_PYTHON, QELTO_GENERATOR_DEPENDS
#   The command that runs a generator or its tests, with the table reader the
#   generators share (gen/tablerows.py here) on its path; what a generated
#   file depends on besides its generator and tables.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The repository's top folder, also when another project (the fuzz targets')
# includes the client's folders: paths into the tree start here, never at
# PROJECT_SOURCE_DIR.
get_filename_component(QELTO_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(QELTO_INCLUDE_ROOTS
  ${QELTO_ROOT}/ClientPlatform/app
  ${QELTO_ROOT}/ClientPlatform/lib
  ${QELTO_ROOT}/platform
  ${QELTO_ROOT})
file(RELATIVE_PATH QELTO_SOURCE_FROM_BUILD ${CMAKE_BINARY_DIR} ${QELTO_ROOT})
set(QELTO_GENERATOR_PYTHON
  ${CMAKE_COMMAND} -E env PYTHONPATH=${QELTO_ROOT}/cmake/gen ${Python3_EXECUTABLE} -B)
set(QELTO_GENERATOR_DEPENDS ${QELTO_ROOT}/cmake/gen/tablerows.py)
# gcc takes a unity unit's file-local types inside another file's types for
# a header's mistake; clang has no such warning.
set(QELTO_UNITY_OPTIONS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QELTO_UNITY_OPTIONS -Wno-subobject-linkage)
endif()

# Compiles the target as unity units of at most `most` of its files, spread
# evenly over as few units as that takes (31 files at most 24 a unit make
# units of 16 and 15, not 24 and 7), so that no unit stands out as the one
# the build waits for. The units are written here rather than by CMake's
# UNITY_BUILD, whose units include each file by its absolute path: ours
# include it by its path relative to the unit, so that the units of a clone
# in another folder are the same text and hit the compiler cache. The units
# are laid out once the folder's CMakeLists.txt has run, so that sources
# added and marked SKIP_UNITY_BUILD_INCLUSION after the target's creation
# count; generated sources, and those marked so, compile alone.
function(qelto_unity target most)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _qelto_unity_units [[${target}]] [[${most}]])")
endfunction()

function(_qelto_unity_units target most)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set(_files)
  foreach(_src IN LISTS _sources)
    if(NOT _src MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    get_filename_component(_path ${_src} ABSOLUTE BASE_DIR ${_source_dir})
    get_source_file_property(_skip ${_path} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(_generated ${_path} GENERATED)
    if(NOT _skip AND NOT _generated)
      list(APPEND _files ${_path})
    endif()
  endforeach()
  list(LENGTH _files _count)
  if(_count LESS 2)
    return()
  endif()
  math(EXPR _units "(${_count} + ${most} - 1) / ${most}")
  math(EXPR _batch "(${_count} + ${_units} - 1) / ${_units}")
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(_unit 0)
  set(_in_unit 0)
  set(_text)
  set(_units)
  foreach(_path IN LISTS _files)
    file(RELATIVE_PATH _relative ${_dir} ${_path})
    string(APPEND _text "#include \"${_relative}\"\n")
    math(EXPR _in_unit "${_in_unit} + 1")
    if(_in_unit EQUAL _batch)
      file(CONFIGURE OUTPUT ${_dir}/unity_${_unit}.cxx CONTENT "${_text}" @ONLY)
      list(APPEND _units ${_dir}/unity_${_unit}.cxx)
      math(EXPR _unit "${_unit} + 1")
      set(_in_unit 0)
      set(_text)
    endif()
  endforeach()
  if(_in_unit GREATER 0)
    file(CONFIGURE OUTPUT ${_dir}/unity_${_unit}.cxx CONTENT "${_text}" @ONLY)
    list(APPEND _units ${_dir}/unity_${_unit}.cxx)
  endif()
  set_source_files_properties(${_files} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${_units})
  target_compile_options(${target} PRIVATE ${QELTO_UNITY_OPTIONS})
endfunction()

# A library or test program of the application layer (QT) has Qt's meta-
# object compiler run over its headers.
function(qelto_library name)
  cmake_parse_arguments(Q "NO_UNITY;QT" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(Q_QT)
    file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(APPEND _src ${_hdr})
  endif()
  add_library(${name} STATIC ${_src})
  if(Q_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_include_directories(${name} PUBLIC ${QELTO_INCLUDE_ROOTS})
  target_link_libraries(${name} PUBLIC Threads::Threads ${Q_DEPS})
  # A library compiles as units of up to 16 files: each header its files
  # share is then read once per unit (16 take about a third less compile
  # time than 8). File-local names must therefore be distinct within a
  # library (a shared helper goes in a header of its own).
  if(NOT Q_NO_UNITY)
    qelto_unity(${name} 16)
  endif()
endfunction()

function(qelto_tests name)
  cmake_parse_arguments(Q "QT;XVFB" "FOLDER;LIBRARY;RUN_SECONDS;SHARDS" "DEPS;LABELS;SCREENS;ENVIRONMENT" ${ARGN})
  if(NOT Q_FOLDER)
    set(Q_FOLDER tests)
  endif()
  if(NOT Q_LIBRARY)
    set(Q_LIBRARY ${name})
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${Q_FOLDER}/*.cpp)
  if(NOT _src)
    return()
  endif()
  list(LENGTH _src _files)
  if(Q_QT)
    file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${Q_FOLDER}/*.h)
    add_executable(${name}_tests ${_src} ${_hdr})
    set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
    # The Qt test kit's main makes the QApplication before GoogleTest runs.
    set(_main testing_qt)
  else()
    add_executable(${name}_tests ${_src})
    set(_main GTest::gtest_main)
  endif()
  # Without tests (QELTO_TESTS=OFF, e.g. a release build for the
  # benchmarks) the program is still defined, so that a folder's settings
  # on it stay valid, but only built when asked for by name.
  if(NOT QELTO_TESTS)
    set_target_properties(${name}_tests PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  # A test program compiles as a few large units of up to 24 files: the
  # headers its files share (the code under test, the test kit, the test
  # framework) are then read and instantiated once per unit, not per file;
  # 24 files a unit take half the compile time of 8, and larger units gain
  # no more. Test files of one program therefore keep their local names
  # distinct. (Fixtures in a file's anonymous namespace are fine; inside a
  # unity unit gcc would take them for a header's: QELTO_UNITY_OPTIONS.)
  qelto_unity(${name}_tests 24)
  # In the sanitizer build the code under test (the libraries) keeps both
  # sanitizers; a test program's own units keep AddressSanitizer but leave
  # out the undefined-behaviour checks and the line tables, which cost a
  # fifth of their compile time and guard only test code. The test
  # framework's messages carry their file and line without them. In the
  # ThreadSanitizer build they keep the thread checks and leave out the line
  # tables too (a twelfth of their compile time): a report names a test's
  # functions from the symbol table, and the libraries' frames keep their
  # lines.
  if(QELTO_SANITIZE)
    target_compile_options(${name}_tests PRIVATE -fno-sanitize=undefined -g0)
  elseif(QELTO_TSAN)
    target_compile_options(${name}_tests PRIVATE -g0)
  endif()
  # The test kit's server scripts and the test data in the tree, found also
  # when a test runs outside CTest.
  qelto_tree_paths(${name}_tests)
  # Every test program has the kit's watchdog (testing/watchdog), which ends
  # it, naming the hung test with every thread's stack, when a test runs
  # past its bound.
  target_link_libraries(${name}_tests PRIVATE ${Q_LIBRARY} ${Q_DEPS} GTest::gtest ${_main} testing_pattern
    testing_watchdog)
  if(NOT QELTO_TESTS)
    return()
  endif()
  # Each program runs in a network namespace of its own (see own-network.sh),
  # so that the loopback ports of programs running in parallel never meet.
  # A program with screenshots of real windows (XVFB) runs under a virtual
  # display server of its own, on Qt's X11 platform.
  # (Widgets need no OpenGL there: without its integration, Mesa's GLX is
  # not loaded.)
  # A program with SCREENS (sizes such as 1280x800) runs once under each,
  # as "<program>_<size>", with QELTO_SCREEN naming the size.
  set(_platform "QT_QPA_PLATFORM=offscreen")
  set(_screens none)
  if(Q_XVFB)
    set(_platform "QT_QPA_PLATFORM=xcb;QT_XCB_GL_INTEGRATION=none")
    set(_screens 1280x1024)
    if(Q_SCREENS)
      set(_screens ${Q_SCREENS})
    endif()
  endif()
  # A long program (SHARDS n) runs as n CTest tests, "<program>_shard1" ...,
  # each running every n-th of its tests (GoogleTest's sharding), so that
  # its run is spread over the cores instead of running alone at the end.
  set(_shards 1)
  if(Q_SHARDS)
    set(_shards ${Q_SHARDS})
  endif()
  # A program's test files (or its RUN_SECONDS) stand in for its run time
  # until CTest has timed a run: the largest start first, so that none is
  # left running alone at the end of a first run in parallel (a fresh
  # clone's, as in CI).
  set(_cost ${_files})
  if(Q_RUN_SECONDS)
    set(_cost ${Q_RUN_SECONDS})
  endif()
  if(_shards GREATER 1)
    math(EXPR _cost "(${_cost} + ${_shards} - 1) / ${_shards}")
  endif()
  # Qt's tests draw their windows off screen unless under Xvfb. Under
  # ThreadSanitizer they leave out what Qt does inside itself (tsan-qt.supp).
  # CTest stops a program after _timeout seconds without a word; the
  # watchdog ends a hung one well before, with the hung test's name and
  # every thread's stack: after 240 s in one test (its suite's set-up or
  # tear-down, the program's start or end), or 480 s into the program,
  # whichever comes first, and gdb has 45 s to print the stacks. (On two
  # loaded cores the longest test took 75 s, the longest program 290 s.)
  set(_timeout 600)
  set(_watchdog "QELTO_TEST_BOUND_SECONDS=240;QELTO_PROGRAM_BOUND_SECONDS=480;QELTO_WATCHDOG_GDB_SECONDS=45")
  set(_environment "${_watchdog};QELTO_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/${Q_FOLDER};QELTO_TEST_KEYS_DIR=${CMAKE_BINARY_DIR}/test-keys;${_platform};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;TSAN_OPTIONS=halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan-qt.supp")
  list(APPEND _environment ${Q_ENVIRONMENT})
  foreach(_screen IN LISTS _screens)
    set(_display)
    set(_base ${name}_tests)
    set(_screen_environment "${_environment}")
    if(NOT _screen STREQUAL "none")
      # A server of the program's own, on a display number that no other
      # server holds (see own-display.sh).
      set(_display ${PROJECT_SOURCE_DIR}/cmake/own-display.sh --screen ${_screen}x24)
      if(Q_SCREENS)
        set(_base ${name}_tests_${_screen})
        list(APPEND _screen_environment "QELTO_SCREEN=${_screen}")
      endif()
    endif()
    foreach(_shard RANGE 1 ${_shards})
      set(_test ${_base})
      set(_test_environment "${_screen_environment}")
      if(_shards GREATER 1)
        set(_test ${_base}_shard${_shard})
        math(EXPR _index "${_shard} - 1")
        list(APPEND _test_environment "GTEST_TOTAL_SHARDS=${_shards}" "GTEST_SHARD_INDEX=${_index}")
      endif()
      add_test(NAME ${_test}
               COMMAND ${PROJECT_SOURCE_DIR}/cmake/own-network.sh ${_display} $<TARGET_FILE:${name}_tests> --gtest_brief=1
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${_test} PROPERTIES TIMEOUT ${_timeout} COST ${_cost}
        ENVIRONMENT "${_test_environment}")
      if(Q_LABELS)
        set_tests_properties(${_test} PROPERTIES LABELS "${Q_LABELS}")
      endif()
    endforeach()
  endforeach()
endfunction()

function(qelto_tree_paths target)
  target_compile_definitions(${target} PRIVATE QELTO_SOURCE_FROM_BUILD="${QELTO_SOURCE_FROM_BUILD}")
endfunction()

function(qelto_build_paths target)
  foreach(_definition IN LISTS ARGN)
    string(REGEX MATCH "^([A-Za-z_0-9]+)=(.*)$" _ "${_definition}")
    target_compile_definitions(${target} PRIVATE
      ${CMAKE_MATCH_1}="$<PATH:RELATIVE_PATH,${CMAKE_MATCH_2},${CMAKE_BINARY_DIR}>")
  endforeach()
endfunction()

function(qelto_add_resources var)
  set(_outputs)
  foreach(_qrc IN LISTS ARGN)
    get_filename_component(_path ${_qrc} ABSOLUTE)
    get_filename_component(_name ${_qrc} NAME_WE)
    set(_output ${CMAKE_CURRENT_BINARY_DIR}/qrc_${_name}.cpp)
    add_custom_command(OUTPUT ${_output}
      COMMAND ${CMAKE_COMMAND} -E env QT_RCC_SOURCE_DATE_OVERRIDE=1
              $<TARGET_FILE:Qt5::rcc> --name ${_name} --depfile ${_output}.d --output ${_output} ${_path}
      COMMAND ${CMAKE_COMMAND} -DFILE=${_output} -DBUILD=${CMAKE_BINARY_DIR} -DROOT=${QELTO_ROOT}
              -P ${QELTO_ROOT}/cmake/rcc-relative.cmake
      DEPENDS ${_path} ${QELTO_ROOT}/cmake/rcc-relative.cmake
      DEPFILE ${_output}.d
      COMMENT "Compiling the resources of ${_name}.qrc"
      VERBATIM)
    set_source_files_properties(${_output} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
    list(APPEND _outputs ${_output})
  endforeach()
  set(${var} ${_outputs} PARENT_SCOPE)
endfunction()

# Translation files: each .ts source made into a .qm of the same name in the
# folder, by Qt's lrelease; the .qm paths in var.
function(qelto_translations var folder)
  find_program(QELTO_LRELEASE lrelease PATHS /usr/lib/qt5/bin NO_DEFAULT_PATH REQUIRED)
  set(_outputs)
  foreach(_ts IN LISTS ARGN)
    get_filename_component(_path ${_ts} ABSOLUTE)
    get_filename_component(_name ${_ts} NAME_WE)
    set(_output ${folder}/${_name}.qm)
    add_custom_command(OUTPUT ${_output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${QELTO_LRELEASE} -silent ${_path} -qm ${_output}
      DEPENDS ${_path}
      VERBATIM)
    list(APPEND _outputs ${_output})
  endforeach()
  set(${var} ${_outputs} PARENT_SCOPE)
endfunction()

function(qelto_generate target)
  cmake_parse_arguments(Q "" "SCRIPT;COMMENT" "TABLES;OUTPUTS;DEPENDS" ${ARGN})
  set(_gen ${CMAKE_CURRENT_BINARY_DIR}/generated)
  list(TRANSFORM Q_OUTPUTS PREPEND ${_gen}/)
  set(_script ${CMAKE_CURRENT_SOURCE_DIR}/gen/${Q_SCRIPT}.py)
  add_custom_command(
    OUTPUT ${Q_OUTPUTS}
    COMMAND ${QELTO_GENERATOR_PYTHON} ${_script} ${Q_TABLES} ${_gen}
    DEPENDS ${Q_TABLES} ${_script} ${QELTO_GENERATOR_DEPENDS} ${Q_DEPENDS}
    COMMENT "${Q_COMMENT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${Q_OUTPUTS})
  target_include_directories(${target} PUBLIC ${_gen})
endfunction()

function(qelto_generator_tests name module)
  add_test(NAME ${name}
           COMMAND ${QELTO_GENERATOR_PYTHON} -m unittest -q ${module}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/gen)
endfunction()

# Every program and shared library linked in `dir` and the folders below it
# is linked again when `file` (an input of their link line) changes.
function(qelto_link_depends dir file)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      set_property(TARGET ${_target} APPEND PROPERTY LINK_DEPENDS ${file})
    endif()
  endforeach()
  get_property(_folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_folder IN LISTS _folders)
    qelto_link_depends(${_folder} ${file})
  endforeach()
endfunction()
