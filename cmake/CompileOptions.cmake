# The compile and link options of every variant (QELTO_SANITIZE, QELTO_TSAN),
# shared by the project and the fuzz project's check build, whose objects
# then are the test build's (the compiler cache serves them).
add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wconditionally-supported)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # A class's own Start() beside the thread's Start(name, routine, ...) is
  # intended throughout; gcc's -Wall does not warn of it either.
  add_compile_options(-Wno-overloaded-virtual)
endif()
if(QELTO_SANITIZE OR QELTO_TSAN)
  # Line tables are all that the sanitizers' reports need; full debug
  # information costs a quarter of the compile time and most of the link.
  set(CMAKE_C_FLAGS_DEBUG "-g1")
  set(CMAKE_CXX_FLAGS_DEBUG "-g1")
  # A link of an instrumented test program takes about 1.1 GB: on a machine
  # with many cores and little memory for them, as many links at once as
  # compiles would run it out of memory. At most one link per 2 GB.
  cmake_host_system_information(RESULT _memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR _links "${_memory_mb} / 2048")
  if(_links LESS 1)
    set(_links 1)
  endif()
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS qelto_link=${_links})
  set(CMAKE_JOB_POOL_LINK qelto_link)
  # Each of the 200 instrumented programs holds most of the code (about
  # 280 MB), so that a build folder took 24 GB, and a machine whose disk
  # was short ended a run in failed writes. Line tables compressed take a
  # third of their size (the symbolizer and gdb read them so), and the
  # relocations of a position-independent program, a fifth of its size,
  # packed take almost nothing: about 28% less in all. The packed form needs
  # lld 15 (14 writes it without the version mark the loader asks for).
  add_link_options(-Wl,--compress-debug-sections=zlib)
  find_program(QELTO_LLD_PACKED ld.lld-15)
endif()
find_program(QELTO_LLD ld.lld)
if(QELTO_LLD_PACKED)
  add_link_options(-fuse-ld=lld-15 -Wl,-z,pack-relative-relocs)
elseif(QELTO_LLD)
  add_link_options(-fuse-ld=lld)
endif()
if(QELTO_LLD)
  # The sanitizer variants build the test programs, whose links run beside
  # each other and beside the compiles, where lld's own threads only take
  # the same cores: one thread a link takes two fifths less CPU time for
  # the same output. (The release build keeps them for its one program's
  # full debug information.)
  if(QELTO_SANITIZE OR QELTO_TSAN)
    add_link_options(-Wl,--threads=1)
  else()
    # The optimised build lays the functions that a call's start runs side by
    # side at the head of each program's code, in the order of
    # cmake/hot-functions.txt (scripts/hot-functions.py writes it from a
    # profile of the call set-up benchmark): spread over the 5 to 10 MB of
    # a program's code, that path's few hundred kilobytes took a cache line
    # or a page of their own for a few instructions each, fetched cold again
    # at every call. Each function gets a section of its own for it;
    # names a program does not have are passed over.
    set(QELTO_HOT_FUNCTIONS ${CMAKE_CURRENT_LIST_DIR}/hot-functions.txt)
    add_compile_options(-ffunction-sections)
    add_link_options(-Wl,--symbol-ordering-file=${QELTO_HOT_FUNCTIONS} -Wl,--no-warn-symbol-ordering)
  endif()
endif()
if(QELTO_SANITIZE)
  # The test variant, which CI builds, takes no warning.
  add_compile_options(-Werror)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QELTO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
