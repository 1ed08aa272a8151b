# Rewrites the comments that rcc writes above each file's data in its C++
# output, which name the file by its absolute path, with the path relative
# to the build folder (BUILD) or the repository's top (ROOT), so that a
# clone in another folder generates the same text (cmake/Qelto.cmake:
# qelto_add_resources).
#   cmake -DFILE=<qrc_*.cpp> -DBUILD=<folder> -DROOT=<folder> -P rcc-relative.cmake
file(READ ${FILE} _text)
string(REPLACE "// ${BUILD}/" "// " _text "${_text}")
string(REPLACE "// ${ROOT}/" "// " _text "${_text}")
file(WRITE ${FILE} "${_text}")
