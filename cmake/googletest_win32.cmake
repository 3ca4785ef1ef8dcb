# GoogleTest for the win32 build, made from Debian's sources with the cross compiler. It is most
# of a clean win32 build, so it is built once per machine and kept outside the clone, as the Wine
# prefix is. Its folder is named after the contents of what its objects depend on (the compiler,
# the toolchain file, every GoogleTest source), so a changed one gets a build of its own; with
# nothing cached, the first configure builds it.

set(googletest_source /usr/src/googletest)
if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(googletest_cache $ENV{XDG_CACHE_HOME}/quorvel)
else()
  set(googletest_cache $ENV{HOME}/.cache/quorvel)
endif()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=cc1plus
                OUTPUT_VARIABLE cc1plus OUTPUT_STRIP_TRAILING_WHITESPACE)
# Contents, not paths: every clone has its own toolchain file, and they should share one build.
set(key_text "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${CMAKE_CXX_FLAGS}\n")
file(GLOB_RECURSE googletest_files RELATIVE ${googletest_source} ${googletest_source}/*)
list(SORT googletest_files)
foreach(file ${CMAKE_CXX_COMPILER} ${cc1plus} ${CMAKE_TOOLCHAIN_FILE})
  if(EXISTS ${file})
    file(SHA256 ${file} hash)
    string(APPEND key_text "${hash}\n")
  endif()
endforeach()
foreach(file ${googletest_files})
  file(SHA256 ${googletest_source}/${file} hash)
  string(APPEND key_text "${file} ${hash}\n")
endforeach()
string(SHA256 key "${key_text}")
string(SUBSTRING ${key} 0 12 key)
set(googletest_dir ${googletest_cache}/googletest-win32-${key})
set(googletest_config ${googletest_dir}/lib/cmake/GTest/GTestConfig.cmake)

if(NOT EXISTS ${googletest_config})
  file(MAKE_DIRECTORY ${googletest_cache})
  # Clean clones configured at once build it one at a time.
  file(LOCK ${googletest_dir}.lock GUARD FILE TIMEOUT 1200 RESULT_VARIABLE locked)
  if(NOT EXISTS ${googletest_config})
    message(NOTICE "Building GoogleTest for win32 once for this machine, into ${googletest_dir}")
    set(work ${googletest_dir}.work)
    file(REMOVE_RECURSE ${work} ${googletest_dir})
    execute_process(
      COMMAND ${CMAKE_COMMAND} -S ${googletest_source} -B ${work}/build -G ${CMAKE_GENERATOR}
              -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
              -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
              -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
              -DCMAKE_INSTALL_PREFIX=${work}/install -DCMAKE_INSTALL_LIBDIR=lib
      OUTPUT_FILE ${work}.log ERROR_FILE ${work}.log RESULT_VARIABLE failed)
    if(NOT failed)
      execute_process(COMMAND ${CMAKE_COMMAND} --build ${work}/build --target install
                      OUTPUT_FILE ${work}.log ERROR_FILE ${work}.log RESULT_VARIABLE failed)
    endif()
    if(failed)
      message(FATAL_ERROR "GoogleTest for win32 did not build; see ${work}.log")
    endif()
    # Whole or not at all: the folder appears only once the build is complete.
    file(RENAME ${work}/install ${googletest_dir})
    file(REMOVE_RECURSE ${work})
    file(REMOVE ${work}.log)
  endif()
  file(LOCK ${googletest_dir}.lock RELEASE)
endif()

# Forced: a build folder configured before a compiler update must not keep the older build.
set(GTest_DIR ${googletest_dir}/lib/cmake/GTest CACHE PATH "GoogleTest for win32" FORCE)
find_package(GTest CONFIG REQUIRED NO_DEFAULT_PATH)
