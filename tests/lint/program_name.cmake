# The program's name is the project's, in the top CMakeLists.txt. Run from the top of the tree
# as cmake -P <this>, this prints it, for CI. Run as
#   cmake -DSOURCE=<tree> -DPROGRAM=<the build's name for the program> -P <this>
# it fails unless the name read is the build's, and unless every file of the tree names the
# program as the build does, naming the file and the line of each text that does not. Every
# file but LICENSE, whose copyright holder stays who it is, this one, and those of .git/ and of
# the builds within the tree (a directory with a CMakeCache.txt) is read. A text names the
# program wherever the word pole (or Pole) stands on its own, but where that word is what else
# it is here: the Czech word for array in the program's own texts, after a word that comes
# before it in one of tests/program/description.hpp's; the statistics' parameter, as C++
# writes it (int* pole, pole[, pole, pocet, pole + pocet) or a pattern matches it (int\\* pole);
# and the stem of the project's identifiers (pole_, POLE_, pole::), which a rename keeps.
cmake_policy(VERSION 3.21...3.25)

function(pole_program_name variable tree)
  set(expression "^project\\(([^ )]+)")
  file(STRINGS ${tree}/CMakeLists.txt project REGEX "${expression}")
  if(NOT project MATCHES "${expression}")
    message(FATAL_ERROR "${tree}/CMakeLists.txt has no line that matches ${expression}, which names the program")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED PROGRAM)
  pole_program_name(name .)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}")
  return()
endif()
pole_program_name(name ${SOURCE})
if(NOT name STREQUAL PROGRAM)
  message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} reads the program's name from ${SOURCE}/CMakeLists.txt as "
    "\"${name}\", where the build has \"${PROGRAM}\"")
endif()

# Every file of the tree, but for its builds and its history.
file(GLOB entries LIST_DIRECTORIES true ${SOURCE}/*)
set(files "")
foreach(entry IN LISTS entries)
  if(NOT IS_DIRECTORY ${entry})
    list(APPEND files ${entry})
  elseif(NOT entry STREQUAL "${SOURCE}/.git" AND NOT EXISTS ${entry}/CMakeCache.txt)
    file(GLOB_RECURSE below LIST_DIRECTORIES false ${entry}/*)
    list(APPEND files ${below})
  endif()
endforeach()
list(REMOVE_ITEM files ${SOURCE}/LICENSE ${CMAKE_CURRENT_LIST_FILE})

# The words that come before the Czech word in the program's texts.
set(description ${SOURCE}/tests/program/description.hpp)
file(READ ${description} text)
string(REGEX MATCHALL "\"([^\"\\\\]|\\\\.)*\"" literals "${text}")
string(REGEX MATCHALL "[A-Za-z]+ pole[^A-Za-z0-9_]" czech "${literals}")
list(TRANSFORM czech REPLACE " pole.$" "")
list(REMOVE_DUPLICATES czech)
if(NOT czech)
  message(FATAL_ERROR "None of the texts of ${description} has the word pole after another, as the program's "
    "texts have it, so that this would take none of the documents' quotes of them for the Czech word")
endif()
list(JOIN czech "|" czech)

string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" name_pattern "${PROGRAM}")
string(SUBSTRING "${PROGRAM}" 0 1 initial)
string(TOUPPER "${initial}" initial)
string(REGEX REPLACE "^." "${initial}" capitalized "${name_pattern}")
set(stands_alone "(^|[^A-Za-z0-9_])[Pp]ole([^A-Za-z0-9_:]|:[^:]|:?$)")
# The text with each word pole that is not the program's name, and each of the program's
# names, masked, line breaks kept.
function(masked variable text)
  # The manual page's changes of font (\fB) run into the word that follows.
  string(REGEX REPLACE "\\\\f[A-Z]" "<font>" text "${text}")
  # A name ends where no letter, digit or underscore follows, nor a hyphen and one of those.
  # Twice, since a match takes what follows the name, which may come before the next.
  foreach(pass IN ITEMS 1 2)
    string(REGEX REPLACE "(^|[^A-Za-z0-9_])(${name_pattern}|${capitalized})([^-A-Za-z0-9_]|-[^A-Za-z0-9]|-?$)"
      "\\1<name>\\3" text "${text}")
  endforeach()
  string(REGEX REPLACE "(${czech})([ \n]+|\\\\ )pole" "\\1\\2<word>" text "${text}")
  string(REGEX REPLACE "int[\\]*\\* pole" "int* <parameter>" text "${text}")
  string(REGEX REPLACE "pole(\\[| \\+ pocet)" "<parameter>\\1" text "${text}")
  string(REGEX REPLACE "pole, (pocet|<parameter>)" "<parameter>, \\1" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

set(stale "")
set(named_in "")
foreach(file IN LISTS files)
  file(READ ${file} text)
  masked(masked "${text}")
  file(RELATIVE_PATH relative ${SOURCE} ${file})
  if(masked MATCHES "<name>")
    list(APPEND named_in ${relative})
  endif()
  if(NOT masked MATCHES "${stands_alone}")
    continue()
  endif()
  set(number 0)
  while(NOT masked STREQUAL "")
    math(EXPR number "${number} + 1")
    string(FIND "${masked}" "\n" end)
    string(FIND "${text}" "\n" text_end)
    if(end EQUAL -1)
      set(line "${masked}")
      set(masked "")
    else()
      string(SUBSTRING "${masked}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${masked}" ${end} -1 masked)
    endif()
    string(SUBSTRING "${text}" 0 ${text_end} text_line)
    if(NOT text_end EQUAL -1)
      math(EXPR text_end "${text_end} + 1")
      string(SUBSTRING "${text}" ${text_end} -1 text)
    endif()
    if(line MATCHES "${stands_alone}")
      string(STRIP "${text_line}" text_line)
      string(APPEND stale "\n  ${relative}:${number}: ${text_line}")
    endif()
  endwhile()
endforeach()

# The README and the manual page name the program, or the scan would have read the wrong tree,
# or none.
foreach(document IN ITEMS README.md ${PROGRAM}.1)
  if(NOT EXISTS ${SOURCE}/${document})
    string(APPEND stale "\n  ${document}: missing")
  elseif(NOT document IN_LIST named_in)
    string(APPEND stale "\n  ${document}: names no ${PROGRAM}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "The build names the program ${PROGRAM} (project() in CMakeLists.txt), but these texts "
    "name it otherwise; each is to name it ${PROGRAM}, or the Czech word, the parameter or the identifier that it "
    "means as the tree writes those:${stale}")
endif()
