# Cross build of the headless host for 64-bit Windows with Debian's mingw-w64 (POSIX
# threads flavour, which std::thread needs). Test executables run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TEVRA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TEVRA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TEVRA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TEVRA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TEVRA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The pseudo-console API is declared only from Windows 10 1809 (NTDDI_WIN10_RS5) on.
add_compile_definitions(NTDDI_VERSION=0x0A000006 _WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)

# A Windows machine has no libstdc++, libgcc or winpthread DLL beside the program, and a
# program missing one ends before main without a word: link them in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(TEVRA_WINE NAMES wine wine64)
if(TEVRA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TEVRA_WINE})
endif()
