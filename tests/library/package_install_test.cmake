# Installs the build into a scratch prefix, then configures, builds and runs a small
# project that finds the package there as any other project would, and a C program built
# with nothing but the flags pkg-config gives for it.
#   cmake -DBUILD_DIR=... -DCONSUMER_DIR=... -DNAMESPACE_CONSUMER_DIR=... -DC_CONSUMER=...
#         -DC_CMAKE_CONSUMER_DIR=...
#         -DWORK_DIR=... -DCXX_COMPILER=...
#         [-DCONFIG=...] -P package_install_test.cmake
foreach(var BUILD_DIR CONSUMER_DIR NAMESPACE_CONSUMER_DIR C_CONSUMER C_CMAKE_CONSUMER_DIR WORK_DIR
    CXX_COMPILER)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
# A single-configuration build without a build type installs its one configuration
# only when none is asked for.
set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
else()
  set(CONFIG Release)
endif()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

function(expect what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: expected\n${expected}\nbut got\n${actual}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
# The package must come from the scratch prefix, not from the build tree.
file(STRINGS ${WORK_DIR}/build/CMakeCache.txt found REGEX "^quilmark_DIR:")
string(FIND "${found}" "${prefix}/" at)
if(NOT at GREATER -1)
  message(FATAL_ERROR "quilmark was not found in ${prefix}: ${found}")
endif()
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --config ${CONFIG})

find_program(consumer consumer PATHS ${WORK_DIR}/build ${WORK_DIR}/build/${CONFIG} NO_DEFAULT_PATH)
run(${consumer} Smith Ashcraft Šotra)
expect("consumer" "${output}" "S530 S530 Smith\nA226 A261 Ashcraft\nS360 S360 Šotra\n")

# A program with namespaces platform and text of its own links with the static library.
run(${CMAKE_COMMAND} -S ${NAMESPACE_CONSUMER_DIR} -B ${WORK_DIR}/namespace_build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/namespace_build --config ${CONFIG})
find_program(namespace_consumer namespace_consumer
  PATHS ${WORK_DIR}/namespace_build ${WORK_DIR}/namespace_build/${CONFIG} NO_DEFAULT_PATH)
run(${namespace_consumer} Smith Müller)
expect("namespace consumer" "${output}" "S530 Smith\nM460 Müller\n")

# A project in C alone links the static library: the C++ runtime comes with the target.
run(${CMAKE_COMMAND} -S ${C_CMAKE_CONSUMER_DIR} -B ${WORK_DIR}/c_build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/c_build --config ${CONFIG})
find_program(c_consumer c_consumer PATHS ${WORK_DIR}/c_build ${WORK_DIR}/c_build/${CONFIG}
  NO_DEFAULT_PATH)
run(${c_consumer} Ashcraft Müller)
expect("C consumer" "${output}" "A226 Ashcraft\nM460 Müller\n")

run(${prefix}/bin/soundex --no-alphabet Müller)
expect("installed soundex" "${output}" "M460\tMüller\n")

# C, through pkg-config, against the shared library with its soname.
find_program(c_compiler NAMES cc gcc clang REQUIRED)
find_program(pkg_config pkg-config REQUIRED)
file(GLOB pc_file ${prefix}/lib*/pkgconfig/quilmark.pc ${prefix}/lib*/*/pkgconfig/quilmark.pc)
if(NOT pc_file)
  message(FATAL_ERROR "no quilmark.pc under ${prefix}")
endif()
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
run(${pkg_config} --cflags --libs quilmark)
string(STRIP "${output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
get_filename_component(lib_dir ${pc_dir} DIRECTORY)
run(${c_compiler} -std=c99 -Wall -Wextra -pedantic -Werror ${C_CONSUMER} ${flags}
  -Wl,-rpath,${lib_dir} -o ${WORK_DIR}/consumer_c)
run(readelf -d ${WORK_DIR}/consumer_c)
string(REGEX MATCH "NEEDED[^\n]*libquilmark_soundex\\.so\\.[0-9]+\\]" needed "${output}")
if(NOT needed)
  message(FATAL_ERROR "consumer_c does not load the shared library by its soname:\n${output}")
endif()
file(WRITE ${WORK_DIR}/umlaut.dat "Test\r\nü\r\nX\r\n")
run(${WORK_DIR}/consumer_c -a ${WORK_DIR}/umlaut.dat Ashcraft Müller 123)
expect("consumer_c" "${output}"
  "A226 A261 4 049730|045973 Ashcraft\nM246 M460 4 654890 Müller\n  0  123\n")

file(REMOVE_RECURSE ${WORK_DIR})
