# Writes the source that tells the program the repository revision it was
# built from (agent/ui/dialogs/BuildRevision.h), rewriting it only when the
# revision changed, so that a build at the same revision compiles nothing.
# Outside a git checkout the revision is empty.
#   cmake -DROOT=<repository> -DOUTPUT=<file> -P build-revision.cmake
execute_process(COMMAND git -C ${ROOT} rev-parse --short=12 HEAD
                OUTPUT_VARIABLE _revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0 OR NOT _revision MATCHES "^[0-9a-f]+$")
  set(_revision "")
endif()
set(_text "// Generated at build time by cmake/build-revision.cmake.\n#include \"agent/ui/dialogs/BuildRevision.h\"\n\nconst char* BuildRevision()\n{\n    return \"${_revision}\";\n}\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} _old)
  if(_old STREQUAL _text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${_text}")
