cmake_minimum_required(VERSION 3.22)
# Fails when a model, storage or base-platform source includes, directly or through the
# project's own headers, a header of the GUI: any wxWidgets header outside wxBase (and its
# network part), or GTK, GDK, WebKit, ATK or X11.
#   cmake -DLIST=<file with one source path a line> -DROOT=<source root> -P LayerCheck.cmake

# wxBase and wxNet headers the model code may use. A header missing here fails the check
# until it is added, on purpose: only headers of the non-GUI libraries belong in the list.
set(allowed_wx
  any arrstr base64 buffer chartype clntdata cmdline confbase config crt datetime debug defs
  dir dynarray dynlib ffile file filefn filename fileconf fswatcher hashmap hashset init intl
  list log longlong math mimetype mstream numformatter object platinfo protocol/http regex
  sckaddr scopedptr sharedptr socket sstream stdpaths stopwatch stream strconv string textfile
  thread time tokenzr translation txtstrm unichar uri url utils variant vector versioninfo
  webrequest wfstream wxcrt wxsqlite3 zipstrm zstream)
set(forbidden_prefixes gtk/ gdk/ gdkx gdk-pixbuf/ webkit webkit2/ atk/ X11/)

file(STRINGS "${LIST}" queue)
set(seen "")
set(failures "")
while(queue)
  list(POP_FRONT queue file)
  if(file IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${file}")
  if(NOT EXISTS "${file}")
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
    if(line MATCHES "include[ \t]*\"")
      # The project's own header: what it includes counts too.
      if(EXISTS "${ROOT}/${header}")
        list(APPEND queue "${ROOT}/${header}")
      endif()
      continue()
    endif()
    if(header MATCHES "^wx/(.+)\\.h$")
      set(name "${CMAKE_MATCH_1}")
      if(NOT name IN_LIST allowed_wx)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        list(APPEND failures "${shown}: <${header}> is not a wxBase header")
      endif()
      continue()
    endif()
    foreach(prefix IN LISTS forbidden_prefixes)
      string(FIND "${header}" "${prefix}" at)
      if(at EQUAL 0)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        list(APPEND failures "${shown}: <${header}> belongs to the GUI")
      endif()
    endforeach()
  endforeach()
endwhile()

list(LENGTH seen checked)
if(failures)
  # One line per failure on stdout: message() wraps long lines, which would split a path from
  # the header it names depending on where the checkout lives.
  foreach(failure IN LISTS failures)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${failure}")
  endforeach()
  message(FATAL_ERROR "GUI headers in model, storage or base-platform code (listed above)")
endif()
message(STATUS "${checked} files checked: no GUI headers")
