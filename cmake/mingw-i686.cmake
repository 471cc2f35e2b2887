# Cross build for 32-bit Windows with mingw-w64 (posix thread model: std::thread and friends).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZR_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${ZR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${ZR_MINGW_TRIPLE}-windres)
# The "-posix" suffix defeats CMake's guess of the binutils names.
set(CMAKE_AR      ${ZR_MINGW_TRIPLE}-ar      CACHE FILEPATH "")
set(CMAKE_RANLIB  ${ZR_MINGW_TRIPLE}-ranlib  CACHE FILEPATH "")
set(CMAKE_NM      ${ZR_MINGW_TRIPLE}-nm      CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${ZR_MINGW_TRIPLE}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP   ${ZR_MINGW_TRIPLE}-strip   CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${ZR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Replaced by a wrapper with a private WINEPREFIX once the top-level project is configured.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
