# The layers in the build: one static library per layer and per subsystem,
# as the README's layout lists them, each linking only what lies below it.
# Two checks fail the build when the arrows stop pointing down:
#  - the link: every library is linked whole, with what it really gets on a
#    link (its own links and what they pass on), into an empty program
#    (<library>_verifica), so a call up the layers, into a peer or into a core
#    not on its link has no definition;
#  - what the compiler read and made: once every library is compiled,
#    scripts/check_layers.py reads the compiler's dependency output of every
#    object and judges each file under src/ it read by the layer of the folder
#    the file lives in (however an include was spelled, whatever file it
#    pulled in, whoever included it); the symbols each object needs and the
#    libraries that define them (nm), so a call with no include is judged as
#    an include is; and the link line of each <library>_verifica program
#    (whatever brings a library: a target, a file, -l, the link options),
#    against the README's layer list. Every header of a layer's folders is
#    compiled once in that layer (<library>_intestazioni, one source including
#    them all), so that what it includes is checked there even when only
#    higher layers include it.
# Every program of the build (the program, each test, the pictures, the
# benchmarks and fuzz targets) is linked only once the check has passed, so
# a build of any one of them fails on a breach, an include, a call or a link,
# as the whole build does; the <library>_verifica programs are the whole
# build's second word on the calls: they link beside the check, not after it,
# so that a call the check let through still fails the build, and a call it
# names fails their link too.
# src/CMakeLists.txt calls brelto_strato for each library and then
# brelto_verifica_strati; the check's tests build the same files on a small
# planted tree.

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/strati/verifica_strato.cpp
  CONTENT "int main() { return 0; }\n")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The empty program's one source, compiled once for every <library>_verifica
# (not once a library); nothing in it for moc.
add_library(brelto_verifica_strato OBJECT ${CMAKE_BINARY_DIR}/strati/verifica_strato.cpp)
set_target_properties(brelto_verifica_strato PROPERTIES AUTOMOC OFF)

# The files of a layer's folders compiled in the headers' source: headers and
# the pieces sources include (.inc, .ipp...), by their extension. Nothing else
# is C++ to judge there: a patch's leftovers (.rej, .orig), an editor's backup
# (x.h~), data files. A file of any type that a source includes is judged all
# the same, from what the compiler read.
set(BRELTO_INTESTAZIONI "\\.(h|hh|hpp|hxx|h\\+\\+|H|inc|inl|ipp|tpp|txx|tcc)$")

# brelto_strato(<library> <folder> [libraries below it...] [PROGRAMMA <program>])
# The library of the sources directly in <folder>, a path below the calling
# directory. PROGRAMMA: the folder's main.cpp is <program>, on the library of
# the rest of the folder.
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
  # linked whole into an empty program with what it gets on a link.
  add_executable(${nome}_verifica $<TARGET_OBJECTS:brelto_verifica_strato>)
  target_link_libraries(${nome}_verifica PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${nome}>")
  # An empty program has nothing for moc: no moc run, no moc source to compile.
  set_target_properties(${nome}_verifica PROPERTIES AUTOMOC OFF BRELTO_VERIFICA ON)

  file(RELATIVE_PATH relativa ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${cartella})
  set_property(GLOBAL APPEND PROPERTY BRELTO_STRATI ${nome})
  set_property(TARGET ${nome} PROPERTY BRELTO_CARTELLA ${relativa})
  set_property(TARGET ${nome} PROPERTY BRELTO_RADICE ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${nome} PROPERTY BRELTO_OGGETTI $<TARGET_OBJECTS:${nome}>)

  if(arg_PROGRAMMA)
    add_executable(${arg_PROGRAMMA} ${principale})
    target_link_libraries(${arg_PROGRAMMA} PRIVATE ${nome})
    set_property(TARGET ${nome} APPEND PROPERTY BRELTO_OGGETTI $<TARGET_OBJECTS:${arg_PROGRAMMA}>)
  endif()
endfunction()

# Every header-like file of the library's folder and of its subfolders, but
# those of another library's folder, compiled in one source of the library's
# layer (the check judges what the source read by that layer).
function(_brelto_intestazioni nome cartelle librerie)
  get_property(cartella TARGET ${nome} PROPERTY BRELTO_CARTELLA)
  get_property(radice TARGET ${nome} PROPERTY BRELTO_RADICE)
  file(GLOB_RECURSE tutti CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${radice}
    ${PROJECT_SOURCE_DIR}/${cartella}/*)
  file(RELATIVE_PATH propria ${radice} ${PROJECT_SOURCE_DIR}/${cartella})
  set(intestazioni)
  foreach(file IN LISTS tutti)
    if(NOT file MATCHES "${BRELTO_INTESTAZIONI}")
      continue()
    endif()
    # A file of a subfolder that is another library's folder is that one's.
    set(altra FALSE)
    foreach(sotto IN LISTS cartelle)
      file(RELATIVE_PATH sotto ${radice} ${PROJECT_SOURCE_DIR}/${sotto})
      string(LENGTH "${sotto}" lunga)
      string(LENGTH "${propria}" corta)
      if(lunga GREATER corta AND file MATCHES "^${sotto}/")
        set(altra TRUE)
      endif()
    endforeach()
    if(NOT altra)
      list(APPEND intestazioni ${file})
    endif()
  endforeach()
  list(SORT intestazioni)
  set(righe "// Every header-like file of ${cartella}/, so that the layer check sees what each includes.\n")
  foreach(intestazione IN LISTS intestazioni)
    string(APPEND righe "#include \"${intestazione}\"\n")
  endforeach()
  set(tutte ${CMAKE_BINARY_DIR}/strati/${nome}_intestazioni.cpp)
  file(CONFIGURE OUTPUT ${tutte} CONTENT "${righe}")
  add_library(${nome}_intestazioni OBJECT ${tutte})
  # With what every library gives its users (include folders, Qt's among them):
  # a header that includes a higher layer's compiles, and the check names it.
  target_link_libraries(${nome}_intestazioni PRIVATE ${librerie})
  set_target_properties(${nome}_intestazioni PROPERTIES AUTOMOC OFF)
  set_property(TARGET ${nome} APPEND PROPERTY BRELTO_OGGETTI $<TARGET_OBJECTS:${nome}_intestazioni>)
endfunction()

# After every brelto_strato: compiles each layer's headers, writes what the
# check reads (strati.txt: the source tree, the nm that reads the objects, and
# per library its folder, its file, its link check program and its objects)
# and runs the check once every library is compiled. The check runs again
# whenever a library, the build's files (a link line), the README or the
# script changes, until it passes.
function(brelto_verifica_strati)
  get_property(librerie GLOBAL PROPERTY BRELTO_STRATI)
  set(cartelle)
  foreach(nome IN LISTS librerie)
    get_property(cartella TARGET ${nome} PROPERTY BRELTO_CARTELLA)
    list(APPEND cartelle ${cartella})
  endforeach()
  set(righe "radice\t${PROJECT_SOURCE_DIR}\nnm\t${CMAKE_NM}\n")
  set(dipende)
  foreach(nome IN LISTS librerie)
    _brelto_intestazioni(${nome} "${cartelle}" "${librerie}")
    get_property(cartella TARGET ${nome} PROPERTY BRELTO_CARTELLA)
    get_property(oggetti TARGET ${nome} PROPERTY BRELTO_OGGETTI)
    string(APPEND righe "libreria\t${nome}\t${cartella}\t$<TARGET_FILE:${nome}>\t"
      "$<TARGET_FILE:${nome}_verifica>\t${oggetti}\n")
    list(APPEND dipende ${nome} ${nome}_intestazioni ${oggetti})
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/strati.txt CONTENT "${righe}")
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/check_layers.py)
  set(fatto ${CMAKE_BINARY_DIR}/strati/verificati)
  # The links are read from Ninja's build file (the check says so when there
  # is none): a new link line there runs the check again.
  set(collegamenti)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(collegamenti ${CMAKE_BINARY_DIR}/build.ninja)
  endif()
  # The mark of a passed check is written once and left as it is afterwards, so
  # that a check passed again relinks no program whose own files did not change.
  file(CONFIGURE OUTPUT ${fatto}.testo CONTENT "The layers were checked.\n")
  add_custom_command(OUTPUT ${fatto}
    COMMAND Python3::Interpreter ${script} ${CMAKE_BINARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${fatto}.testo ${fatto}
    DEPENDS ${dipende} ${script} ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/strati.txt ${collegamenti}
    COMMENT "Checking the layers on what the compiler read and on the links"
    VERBATIM)
  add_custom_target(brelto_strati ALL DEPENDS ${fatto})
  # Once the whole project is read, every program waits for the check.
  set_property(GLOBAL PROPERTY BRELTO_VERIFICATI ${fatto})
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _brelto_programmi_dopo_verifica)
endfunction()

# Every program of the project, wherever it is defined, is linked only after
# the check: a build of the program alone, of one test or of the pictures
# fails on a breach as the whole build does. The link checks apart: they are
# the check's second word, not its users.
function(_brelto_programmi_dopo_verifica)
  get_property(fatto GLOBAL PROPERTY BRELTO_VERIFICATI)
  set(cartelle ${CMAKE_SOURCE_DIR})
  while(cartelle)
    list(POP_FRONT cartelle cartella)
    get_property(sotto DIRECTORY ${cartella} PROPERTY SUBDIRECTORIES)
    list(APPEND cartelle ${sotto})
    get_property(bersagli DIRECTORY ${cartella} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(bersaglio IN LISTS bersagli)
      get_target_property(tipo ${bersaglio} TYPE)
      get_target_property(verifica ${bersaglio} BRELTO_VERIFICA)
      if(tipo STREQUAL "EXECUTABLE" AND NOT verifica)
        set_property(TARGET ${bersaglio} APPEND PROPERTY LINK_DEPENDS ${fatto})
      endif()
    endforeach()
  endwhile()
endfunction()
