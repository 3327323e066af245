# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads variant, for std::thread and
# std::mutex). Libraries, headers and packages come from the target's folders: mingw-w64's own and the prefixes given
# in CMAKE_PREFIX_PATH (the Qt and pugixml built for the target), searched as they are; programs (moc, rcc,
# lrelease) from this machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OXL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OXL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OXL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${OXL_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${OXL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
