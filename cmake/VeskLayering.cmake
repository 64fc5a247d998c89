# Dependencies point one way: system -> platform -> Debian libraries. The test layering_test
# (cmake/CheckLayering.cmake) holds the build to it: no platform target outside the tests links a
# system target or has a system folder on its include path (which a link to a system library
# brings, as its headers come with it). A platform target that genuinely builds on the system
# says so, and why, with vesk_builds_on_system.

# vesk_builds_on_system(<target> <why>): `target`, a platform target, builds on the system's
# libraries for the reason `why`; the layering test lets it and names it with its reason.
function(vesk_builds_on_system target why)
  set_property(TARGET ${target} PROPERTY VESK_BUILDS_ON_SYSTEM "${why}")
endfunction()

# The targets defined in `dir` and its subfolders, into `out`.
function(vesk_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vesk_targets_under(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# vesk_add_layering_test(<package> ...): writes the layering report of the packages' targets and
# registers layering_test, which checks it. A package is platform (platform/...), tooling
# (tools, bench, job) or the system's. A target is test code when it or one of its sources lies
# in a test/ or testing/ folder. Report lines, fields separated by tabs:
#   system-folder  <absolute folder of a system package>
#   system-target  <target of a system package>
#   platform       <target> <why it builds on the system, or empty> <linked libraries> <include path>
# (the last two as lists with "|" between their items).
function(vesk_add_layering_test)
  set(lines "")
  foreach(package IN LISTS ARGN)
    set(dir ${CMAKE_SOURCE_DIR}/${package})
    if(NOT EXISTS ${dir}/CMakeLists.txt OR package MATCHES "^(tools|bench|job)$")
      continue()
    endif()
    set(platform FALSE)
    if(package MATCHES "^platform/")
      set(platform TRUE)
    else()
      list(APPEND lines "system-folder\t${dir}")
    endif()
    vesk_targets_under(${dir} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "LIBRARY|EXECUTABLE")
        continue()
      endif()
      if(NOT platform)
        list(APPEND lines "system-target\t${target}")
        continue()
      endif()
      get_target_property(folder ${target} SOURCE_DIR)
      get_target_property(sources ${target} SOURCES)
      if("${folder}/;${sources}" MATCHES "(^|;|/)(test|testing)/")
        continue()
      endif()
      set(prefix "")
      if(type STREQUAL "INTERFACE_LIBRARY")
        set(prefix "INTERFACE_")
      endif()
      set(why "$<TARGET_PROPERTY:${target},VESK_BUILDS_ON_SYSTEM>")
      set(links "$<JOIN:$<TARGET_PROPERTY:${target},${prefix}LINK_LIBRARIES>,|>")
      # The include path as the compiler sees it: with what every linked target brings.
      set(includes "$<JOIN:$<TARGET_PROPERTY:${target},${prefix}INCLUDE_DIRECTORIES>,|>")
      list(APPEND lines "platform\t${target}\t${why}\t${links}\t${includes}")
    endforeach()
  endforeach()
  string(REPLACE ";" "\n" text "${lines}")
  set(report ${CMAKE_BINARY_DIR}/vesk_layering.report)
  file(GENERATE OUTPUT ${report} CONTENT "${text}\n")
  add_test(NAME layering_test
           COMMAND ${CMAKE_COMMAND} -DREPORT=${report} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake)
endfunction()
