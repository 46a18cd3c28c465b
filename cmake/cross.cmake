# Cross-building for another Debian architecture with Debian's cross compilers, the
# programs run under qemu-user (ctest and test discovery through the emulator). Included
# by cmake/cross-ARCH.cmake, which sets quilmark_cross_triple and quilmark_cross_qemu.
# The target's own libraries (utf8proc, ncurses, googletest) are its Debian packages
# unpacked into QUILMARK_CROSS_PACKAGES (scripts/setup does it with QUILMARK_CROSS_SETUP=1);
# its C and C++ runtime is the cross compiler's, in /usr/TRIPLE.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${quilmark_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${quilmark_cross_triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${quilmark_cross_triple})

if(DEFINED ENV{QUILMARK_CROSS_PACKAGES})
  set(packages $ENV{QUILMARK_CROSS_PACKAGES})
else()
  get_filename_component(packages
    ${CMAKE_CURRENT_LIST_DIR}/../build/cross-packages/${quilmark_cross_triple} ABSOLUTE)
endif()
set(libraries ${packages}/usr/lib/${quilmark_cross_triple})

set(CMAKE_FIND_ROOT_PATH ${packages} /usr/${quilmark_cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Libraries linked by name (utf8proc) are found there, and found there again at run time.
set(CMAKE_C_FLAGS_INIT "-isystem ${packages}/usr/include")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${packages}/usr/include")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-L${libraries} -Wl,-rpath-link,${libraries}")
endforeach()
set(CMAKE_BUILD_RPATH ${libraries})
set(ENV{PKG_CONFIG_LIBDIR} ${libraries}/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${packages})

set(CMAKE_CROSSCOMPILING_EMULATOR ${quilmark_cross_qemu} -L /usr/${quilmark_cross_triple})
