# Debian arm64: 64-bit ARM, little-endian.
set(quilmark_cross_triple aarch64-linux-gnu)
set(quilmark_cross_qemu qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
