# Debian s390x: IBM Z, big-endian.
set(quilmark_cross_triple s390x-linux-gnu)
set(quilmark_cross_qemu qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
