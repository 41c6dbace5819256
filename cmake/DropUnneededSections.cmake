# Run by CPack on the staged files before they are packed: the compilers' notes in the
# program and its preview module (.comment, .note) are of no use to anyone who installs it.
file(GLOB_RECURSE staged_programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/lib/kestrelmoor/*.so")
foreach(program IN LISTS staged_programs)
  execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${program}")
  endif()
endforeach()
