# The build's helper functions for the suite's libraries and editors. Each
# target links only its direct dependencies: what a library passes on PUBLIC
# (QV700crp passes the CSV, text, definitions, store and runtime libraries,
# QV700brcWidgets the common widgets and Qt Widgets) is not repeated.

# qv700_add_library(NAME [STATIC] [SOURCES file...] [INCLUDE dir...]
#                   [PRIVATE_INCLUDE dir...] [DEFINE name]
#                   [PUBLIC target...] [PRIVATE target...])
# A suite library, shared unless STATIC. SOURCES default to src/*.cpp of the
# calling folder, INCLUDE (public) to its include/, PRIVATE_INCLUDE to its
# src/. DEFINE, the macro that tells the library's export header it is being
# built, defaults to the upper-case name with _BUILD (QV700csv: QV700CSV_BUILD).
function(qv700_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "STATIC" "DEFINE" "SOURCES;INCLUDE;PRIVATE_INCLUDE;PUBLIC;PRIVATE")
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  endif()
  if(NOT ARG_INCLUDE AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    set(ARG_INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  if(NOT ARG_PRIVATE_INCLUDE)
    set(ARG_PRIVATE_INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  if(NOT ARG_DEFINE)
    string(TOUPPER ${name}_BUILD ARG_DEFINE)
  endif()
  if(ARG_STATIC)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE} PRIVATE ${ARG_PRIVATE_INCLUDE})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINE})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# qv700_add_editor(NAME [CORE target...] [WINDOWS target...]
#                  [RESOURCES file...] [PROGRAMS name...])
# A desktop program of the suite in three parts:
#   NAMEcore  its rules without widgets (core/*.cpp), tested headless and
#             usable by the command line; made when CORE names what it links
#   NAMElib   its windows (src/*.cpp and RESOURCES), a static library so that
#             the tests drive the same windows as the program; links NAMEcore
#             and WINDOWS
#   NAME      the program (main.cpp) over NAMElib; PROGRAMS names several
#             programs built from the same main.cpp instead
function(qv700_add_editor name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "CORE;WINDOWS;RESOURCES;PROGRAMS")
  set(windows ${ARG_WINDOWS})
  if(ARG_CORE)
    file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp)
    add_library(${name}core STATIC ${core_sources})
    target_include_directories(${name}core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/core)
    target_link_libraries(${name}core PUBLIC ${ARG_CORE})
    list(PREPEND windows ${name}core)
  endif()

  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name}lib STATIC ${sources} ${ARG_RESOURCES})
  set_target_properties(${name}lib PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(${name}lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name}lib PUBLIC ${windows})

  if(NOT ARG_PROGRAMS)
    set(ARG_PROGRAMS ${name})
  endif()
  foreach(program ${ARG_PROGRAMS})
    add_executable(${program} main.cpp)
    target_link_libraries(${program} PRIVATE ${name}lib)
  endforeach()
endfunction()
