# Helpers to declare the project's libraries, plug-ins, dictionaries, tests and benchmarks.
#
# The job runner finds plug-ins and dictionaries through two index files that the build writes:
#   ${CMAKE_BINARY_DIR}/vesk_plugins.index       lines "<kind>\t<name>\t<library path>",
#                                                kind = module | source | service | output
#   ${CMAKE_BINARY_DIR}/vesk_dictionaries.index  lines "<type name>\t<library path>"
# Their paths are compiled into the art library as VESK_PLUGIN_INDEX / VESK_DICTIONARY_INDEX and
# can be overridden by the environment variables of the same names.
set(VESK_PLUGIN_INDEX ${CMAKE_BINARY_DIR}/vesk_plugins.index CACHE INTERNAL "")
set(VESK_DICTIONARY_INDEX ${CMAKE_BINARY_DIR}/vesk_dictionaries.index CACHE INTERNAL "")
set_property(GLOBAL PROPERTY VESK_PLUGIN_ENTRIES "")
set_property(GLOBAL PROPERTY VESK_DICTIONARY_ENTRIES "")

# vesk_add_library(<name> SOURCES ... [PUBLIC_INCLUDE dir...] [LIBS ...])
# A shared library of our own code with warnings as errors. PUBLIC_INCLUDE defaults to
# ${CMAKE_CURRENT_SOURCE_DIR}/include when that folder exists.
function(vesk_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_INCLUDE;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  vesk_warnings(${name})
  if(ARG_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
  elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# Applies vesk_test_code to `target` when one of its sources lies in a test/ folder.
function(vesk_test_code_if_in_test_folder target)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    if(path MATCHES "/test/")
      vesk_test_code(${target})
      return()
    endif()
  endforeach()
endfunction()

# vesk_add_header_checks(<library> [RECURSE] [LIBS ...]): when VESK_HEADER_CHECKS is on, the
# object library <library>_header_checks compiles each public header of <library> (include/*.h,
# with RECURSE also those of its subfolders) on its own, with <library> and LIBS linked.
function(vesk_add_header_checks library)
  cmake_parse_arguments(ARG "RECURSE" "" "LIBS" ${ARGN})
  if(NOT VESK_HEADER_CHECKS)
    return()
  endif()
  set(glob GLOB)
  if(ARG_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/include
       ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  set(checks "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER ${header} id)
    set(check ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${id}.cc)
    file(GENERATE OUTPUT ${check} CONTENT "#include \"${header}\"\n")
    list(APPEND checks ${check})
  endforeach()
  add_library(${library}_header_checks OBJECT ${checks})
  vesk_warnings(${library}_header_checks)
  target_link_libraries(${library}_header_checks PRIVATE ${library} ${ARG_LIBS})
endfunction()

# vesk_add_plugin(<target> KIND module|source|service|output NAME <type name> SOURCES ... [LIBS ...])
# A run-time loaded plug-in holding one module, source or service, entered in the plug-in index
# under the name a job uses in module_type / service name.
function(vesk_add_plugin target)
  cmake_parse_arguments(ARG "" "KIND;NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  vesk_warnings(${target})
  vesk_test_code_if_in_test_folder(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY VESK_PLUGIN_ENTRIES "${ARG_KIND}\t${ARG_NAME}\t$<TARGET_FILE:${target}>")
endfunction()

# vesk_add_dictionary(<target> TYPES "<type name>" ... SOURCES ... [LIBS ...])
# A persistence dictionary: a shared library whose static initialisers register TYPES with the
# reflection registry. Every type it registers is entered in the dictionary index.
function(vesk_add_dictionary target)
  cmake_parse_arguments(ARG "" "" "TYPES;SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  vesk_warnings(${target})
  vesk_test_code_if_in_test_folder(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  # Nothing calls into a dictionary, so it exports nothing: no other library can bind to its
  # copies of inline functions and keep it mapped after dlclose. The static objects of the
  # standard library's inline templates stay visible, and GCC would mark them as unique symbols,
  # which keep a library loaded too. So unloading a dictionary always unregisters its classes.
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
  foreach(type IN LISTS ARG_TYPES)
    set_property(GLOBAL APPEND PROPERTY VESK_DICTIONARY_ENTRIES "${type}\t$<TARGET_FILE:${target}>")
  endforeach()
endfunction()

# vesk_add_test(<name> SOURCES ... [LIBS ...] [DATA_DIR dir])
# A GoogleTest program registered with CTest. The test runs in its build folder; the environment
# points at the plug-in index and at the shared test data.
function(vesk_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  vesk_warnings(${name})
  vesk_test_code(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VESK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VESK_BINARY_DIR="${CMAKE_BINARY_DIR}"
    VESK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "FHICL_FILE_PATH=${CMAKE_SOURCE_DIR}/job:${CMAKE_CURRENT_SOURCE_DIR};VESK_PLUGIN_INDEX=${VESK_PLUGIN_INDEX};VESK_DICTIONARY_INDEX=${VESK_DICTIONARY_INDEX}")
endfunction()

# vesk_add_benchmark(<name> SOURCES ... [LIBS ...]): a Google Benchmark program (not a test),
# built when VESK_BENCHMARKS is on.
function(vesk_add_benchmark name)
  if(NOT VESK_BENCHMARKS OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  vesk_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY VESK_BENCHMARKS ${name})
endfunction()

# Writes the plug-in and dictionary indexes; called once at the end of the top-level CMakeLists.
function(vesk_write_indexes)
  get_property(plugins GLOBAL PROPERTY VESK_PLUGIN_ENTRIES)
  get_property(dictionaries GLOBAL PROPERTY VESK_DICTIONARY_ENTRIES)
  string(REPLACE ";" "\n" plugin_text "${plugins}")
  string(REPLACE ";" "\n" dictionary_text "${dictionaries}")
  file(GENERATE OUTPUT ${VESK_PLUGIN_INDEX} CONTENT "${plugin_text}\n")
  file(GENERATE OUTPUT ${VESK_DICTIONARY_INDEX} CONTENT "${dictionary_text}\n")
endfunction()
