cmake_minimum_required(VERSION 3.22)
# The build's layers, checked on the sources' include lines:
#  - model, storage and base-platform files (LIST) include, directly or through the project's
#    own headers, no header of the GUI: any wxWidgets header outside wxBase (and its network
#    part), or GTK, GDK, WebKit, ATK or X11;
#  - the program's files (SOURCES) reach GLib, GIO, Tracker or curl headers only from platform/
#    and from the files of the libraries that wrap them (SYSTEM_ALLOWED);
#  - no folder includes a header of a folder above it (FOLDER_LAYERS, lowest first).
#   cmake -DROOT=<source root> [-DLIST=<file>] [-DSOURCES=<file>] [-DSYSTEM_ALLOWED=<file>]
#         [-DFOLDER_LAYERS=<layers>] -P LayerCheck.cmake
# Each list file holds one source path a line. FOLDER_LAYERS is a "|"-separated list of layers,
# lowest first, each a ","-separated list of folders, e.g. "storage,platform|filelist|app".

# wxBase and wxNet headers the model code may use. A header missing here fails the check
# until it is added, on purpose: only headers of the non-GUI libraries belong in the list.
set(allowed_wx
  any arrstr base64 buffer chartype clntdata cmdline confbase config crt datetime debug defs
  dir dynarray dynlib ffile file filefn filename fileconf fswatcher hashmap hashset init intl
  list log longlong math mimetype mstream numformatter object platinfo protocol/http regex
  sckaddr scopedptr sharedptr socket sstream stdpaths stopwatch stream strconv string textfile
  thread time tokenzr translation txtstrm unichar uri url utils variant vector versioninfo
  webrequest wfstream wxcrt wxsqlite3 zipstrm zstream)
set(gui_prefixes gtk/ gdk/ gdkx gdk-pixbuf/ webkit webkit2/ atk/ X11/)
# GLib and GIO (and their GObject), the desktop indexer, libcurl.
set(system_prefixes glib glib/ glib-object gobject/ gio/ gmodule libtracker-sparql/ curl/)

set(failures "")

# Appends "<file>: <header> <why>" to failures, the file named from the root.
macro(fail file header why)
  file(RELATIVE_PATH shown "${ROOT}" "${file}")
  list(APPEND failures "${shown}: <${header}> ${why}")
endmacro()

# The included names of a file: `system` gets the <...> ones, `project` the "..." ones that
# are files of the project (as paths). Each file is read once.
function(read_includes file system project)
  string(MAKE_C_IDENTIFIER "${file}" key)
  get_property(known GLOBAL PROPERTY inc_known_${key} SET)
  if(NOT known)
    set(sys "")
    set(own "")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
      if(line MATCHES "include[ \t]*\"")
        if(EXISTS "${ROOT}/${header}")
          list(APPEND own "${ROOT}/${header}")
        endif()
      else()
        list(APPEND sys "${header}")
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY inc_known_${key} TRUE)
    set_property(GLOBAL PROPERTY inc_sys_${key} "${sys}")
    set_property(GLOBAL PROPERTY inc_own_${key} "${own}")
  endif()
  get_property(sys GLOBAL PROPERTY inc_sys_${key})
  get_property(own GLOBAL PROPERTY inc_own_${key})
  set(${system} "${sys}" PARENT_SCOPE)
  set(${project} "${own}" PARENT_SCOPE)
endfunction()

function(starts_with_any text prefixes result)
  set(${result} FALSE PARENT_SCOPE)
  foreach(prefix IN LISTS prefixes)
    string(FIND "${text}" "${prefix}" at)
    if(at EQUAL 0)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Every file reached from the files `starts` through the project's own headers.
function(reach starts result)
  set(queue ${starts})
  set(seen "")
  while(queue)
    list(POP_FRONT queue file)
    if(file IN_LIST seen OR NOT EXISTS "${file}")
      continue()
    endif()
    list(APPEND seen "${file}")
    read_includes("${file}" sys own)
    list(APPEND queue ${own})
  endwhile()
  set(${result} "${seen}" PARENT_SCOPE)
endfunction()

set(summary "")

if(DEFINED LIST)
  file(STRINGS "${LIST}" starts)
  reach("${starts}" files)
  foreach(file IN LISTS files)
    read_includes("${file}" sys own)
    foreach(header IN LISTS sys)
      if(header MATCHES "^wx/(.+)\\.h$")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed_wx)
          fail("${file}" "${header}" "is not a wxBase header")
        endif()
        continue()
      endif()
      starts_with_any("${header}" "${gui_prefixes}" gui)
      if(gui)
        fail("${file}" "${header}" "belongs to the GUI")
      endif()
    endforeach()
  endforeach()
  list(LENGTH files count)
  list(APPEND summary "${count} model files without GUI headers")
endif()

if(DEFINED SOURCES)
  set(allowed "")
  if(DEFINED SYSTEM_ALLOWED)
    file(STRINGS "${SYSTEM_ALLOWED}" allowed)
  endif()
  file(STRINGS "${SOURCES}" starts)
  set(checked 0)
  foreach(start IN LISTS starts)
    file(RELATIVE_PATH rel "${ROOT}" "${start}")
    if(rel MATCHES "^platform/" OR start IN_LIST allowed)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    # What this file reaches through the project's headers, the wrapping libraries' own
    # headers included: a GLib type in such a header would reach this file too.
    reach("${start}" files)
    foreach(file IN LISTS files)
      read_includes("${file}" sys own)
      foreach(header IN LISTS sys)
        starts_with_any("${header}" "${system_prefixes}" wrapped)
        if(wrapped)
          if(file STREQUAL start)
            fail("${file}" "${header}" "belongs in platform/ or the library that wraps it")
          else()
            file(RELATIVE_PATH from "${ROOT}" "${start}")
            fail("${file}" "${header}" "reaches ${from}")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(APPEND summary "${checked} files without GLib, GIO, Tracker or curl headers")
endif()

if(DEFINED FOLDER_LAYERS)
  # folder -> rank
  string(REPLACE "|" ";" layers "${FOLDER_LAYERS}")
  set(rank 0)
  foreach(layer IN LISTS layers)
    string(REPLACE "," ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      set(rank_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  file(STRINGS "${SOURCES}" files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${ROOT}" "${file}")
    if(NOT rel MATCHES "^([^/]+)/")
      continue()
    endif()
    set(own_folder "${CMAKE_MATCH_1}")
    if(NOT DEFINED rank_${own_folder})
      list(APPEND failures "${rel}: folder ${own_folder}/ has no layer")
      continue()
    endif()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*$" "\\1" folder "${line}")
      if(DEFINED rank_${folder} AND rank_${folder} GREATER rank_${own_folder})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        list(APPEND failures "${rel}: \"${header}\" is in ${folder}/, a layer above ${own_folder}/")
      endif()
    endforeach()
  endforeach()
  list(APPEND summary "no include from a folder to one above it")
endif()

if(failures)
  # One line per failure on stdout: message() wraps long lines, which would split a path from
  # the header it names depending on where the checkout lives.
  list(REMOVE_DUPLICATES failures)
  foreach(failure IN LISTS failures)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${failure}")
  endforeach()
  message(FATAL_ERROR "Includes that break the layers (listed above)")
endif()
list(JOIN summary "; " summary)
message(STATUS "Layers kept: ${summary}")
