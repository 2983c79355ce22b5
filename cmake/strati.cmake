# The layers in the build: one static library per layer and per subsystem,
# as the README's layout lists them, each linking only what lies below it.
# Two checks fail the build when the arrows stop pointing down:
#  - the link: every library is linked whole, with only what it links, into
#    an empty program (<library>_verifica), so a call up the layers, into a
#    peer or into a core not on its link line has no definition;
#  - what the compiler read: once every library is compiled,
#    scripts/check_layers.py reads the compiler's dependency output of every
#    object (however an include was spelled, whatever file it pulled in) and
#    each library's link line against the README's layer list. Every header
#    is compiled once in its own layer (<library>_intestazioni, one source
#    including them all), so that what a header includes is checked there even
#    when only higher layers include it.
# src/CMakeLists.txt calls brelto_strato for each library and then
# brelto_verifica_strati; the check's tests do the same on small trees.

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/strati/verifica_strato.cpp
  CONTENT "int main() { return 0; }\n")
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# brelto_strato(<library> <folder> [libraries below it...] [PROGRAMMA <program>])
# The library of the sources directly in <folder> (not its subfolders), a path
# below the calling directory. PROGRAMMA: the folder's main.cpp is <program>,
# on the library of the rest of the folder.
function(brelto_strato nome cartella)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PROGRAMMA" "")
  file(GLOB sorgenti CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${cartella}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${cartella}/*.h)
  if(arg_PROGRAMMA)
    set(principale ${CMAKE_CURRENT_SOURCE_DIR}/${cartella}/main.cpp)
    list(REMOVE_ITEM sorgenti ${principale})
  endif()
  add_library(${nome} STATIC ${sorgenti})
  target_include_directories(${nome} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${nome} PUBLIC ${arg_UNPARSED_ARGUMENTS})
  # A library that calls what it does not link fails here: every object of it,
  # linked whole into an empty program with only the libraries below it.
  add_executable(${nome}_verifica ${CMAKE_BINARY_DIR}/strati/verifica_strato.cpp)
  target_link_libraries(${nome}_verifica PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${nome}>")

  # Every header of the folder compiled in its own layer.
  file(GLOB intestazioni CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/${cartella}/*.h)
  list(SORT intestazioni)
  set(righe "// Every header of ${cartella}/, so that the layer check sees what each includes.\n")
  foreach(intestazione IN LISTS intestazioni)
    string(APPEND righe "#include \"${intestazione}\"\n")
  endforeach()
  set(tutte ${CMAKE_BINARY_DIR}/strati/${nome}_intestazioni.cpp)
  file(CONFIGURE OUTPUT ${tutte} CONTENT "${righe}")
  add_library(${nome}_intestazioni OBJECT ${tutte})
  target_link_libraries(${nome}_intestazioni PRIVATE ${nome})
  set_target_properties(${nome}_intestazioni PROPERTIES AUTOMOC OFF)

  file(RELATIVE_PATH relativa ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${cartella})
  set_property(GLOBAL APPEND PROPERTY BRELTO_STRATI ${nome})
  set_property(TARGET ${nome} PROPERTY BRELTO_CARTELLA ${relativa})
  set_property(TARGET ${nome} PROPERTY BRELTO_OGGETTI
    $<TARGET_OBJECTS:${nome}> $<TARGET_OBJECTS:${nome}_intestazioni>)

  if(arg_PROGRAMMA)
    add_executable(${arg_PROGRAMMA} ${principale})
    target_link_libraries(${arg_PROGRAMMA} PRIVATE ${nome})
    set_property(TARGET ${nome} APPEND PROPERTY BRELTO_OGGETTI $<TARGET_OBJECTS:${arg_PROGRAMMA}>)
  endif()
endfunction()

# After every brelto_strato: writes what the check reads (strati.txt: the
# source tree, and per library its folder, its link line and its objects) and
# runs the check once every library is compiled. The check runs again
# whenever a library, the README or the script changes, until it passes.
function(brelto_verifica_strati)
  get_property(librerie GLOBAL PROPERTY BRELTO_STRATI)
  set(righe "radice\t${PROJECT_SOURCE_DIR}\n")
  set(dipende)
  foreach(nome IN LISTS librerie)
    get_property(cartella TARGET ${nome} PROPERTY BRELTO_CARTELLA)
    get_property(oggetti TARGET ${nome} PROPERTY BRELTO_OGGETTI)
    string(APPEND righe "libreria\t${nome}\t${cartella}\t"
      "$<TARGET_PROPERTY:${nome},LINK_LIBRARIES>\t${oggetti}\n")
    list(APPEND dipende ${nome} ${nome}_intestazioni ${oggetti})
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/strati.txt CONTENT "${righe}")
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/check_layers.py)
  set(fatto ${CMAKE_BINARY_DIR}/strati/verificati)
  add_custom_command(OUTPUT ${fatto}
    COMMAND Python3::Interpreter ${script} ${CMAKE_BINARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${fatto}
    DEPENDS ${dipende} ${script} ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/strati.txt
    COMMENT "Checking the layers on what the compiler read"
    VERBATIM)
  add_custom_target(brelto_strati ALL DEPENDS ${fatto})
endfunction()
