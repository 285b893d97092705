# Fails unless what the documents say of the statistics follows statistiky.hpp, the source of
# them: each count of them in words in README.md, CONTRIBUTING.md and the pkg-config file's
# Description; the README's gloss of their names; the list of the Description; the package's
# consumer, which calls each of them; and the benchmark's results, a row of each beside the
# stream. A statistic added to the header shows wherever
# a document leaves it out. The statistics' tests read the README's table of the functions.
#   cmake -DSOURCE=<the source tree> -P <this>
cmake_policy(VERSION 3.21...3.25)

function(read file variable)
  if(NOT EXISTS "${SOURCE}/${file}")
    message(FATAL_ERROR "${SOURCE}/${file} does not exist")
  endif()
  file(READ "${SOURCE}/${file}" text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Prose with each run of white space as one space, so that a line break never matters, and
# each paragraph on a line of its own.
function(prose text variable)
  string(ASCII 30 paragraph)
  string(REGEX REPLACE "[ \t\r]*\n[ \t\r]*\n[ \t\r\n]*" "${paragraph}" text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(REPLACE "${paragraph}" "\n" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

include(${SOURCE}/cmake/statistics.cmake)
pole_statistics(names types)
list(LENGTH names count)
list(JOIN names ", " named)
set(source "statistiky.hpp, the source of the statistics, declares ${count}: ${named}")

set(number_words zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen
  fifteen sixteen seventeen eighteen nineteen twenty)
list(LENGTH number_words words)
if(count EQUAL 0 OR NOT count LESS words)
  message(FATAL_ERROR "statistiky.hpp declares ${count} inline functions, which the words of this check "
    "(${CMAKE_CURRENT_LIST_FILE}) cannot count")
endif()
list(GET number_words ${count} count_word)
# Any number in words, at the start of a sentence too, before statistics or functions with
# at most one word between, such as "four inline functions".
set(number "")
foreach(word IN LISTS number_words)
  string(SUBSTRING "${word}" 0 1 first)
  string(TOUPPER "${first}" upper)
  string(SUBSTRING "${word}" 1 -1 rest)
  string(APPEND number "|[${upper}${first}]${rest}")
endforeach()
string(SUBSTRING "${number}" 1 -1 number)
set(counted "(^|[\n (*_\"'])(${number})( [A-Za-z-]+)? (statistics|functions)")

set(wrong "")
read(CMakeLists.txt build)
string(REGEX MATCH "\nDescription: ([^\n]*)" description "${build}")
set(description "${CMAKE_MATCH_1}")
if(NOT description)
  message(FATAL_ERROR "CMakeLists.txt has no pkg-config Description")
endif()
read(README.md readme)
read(CONTRIBUTING.md contributing)
prose("${readme}" readme_prose)
prose("${contributing}" contributing_prose)
foreach(document IN ITEMS "README.md:readme_prose" "CONTRIBUTING.md:contributing_prose"
                          "the pkg-config Description in CMakeLists.txt:description")
  string(REGEX REPLACE ":[^:]*$" "" file "${document}")
  string(REGEX REPLACE "^.*:" "" variable "${document}")
  string(REGEX MATCHALL "${counted}" phrases "${${variable}}")
  foreach(phrase IN LISTS phrases)
    string(REGEX MATCH "${counted}" phrase "${phrase}")
    string(TOLOWER "${CMAKE_MATCH_2}" word)
    if(NOT word STREQUAL count_word)
      string(REGEX REPLACE "^[^A-Za-z]" "" phrase "${phrase}")
      string(APPEND wrong "\n  ${file} says \"${phrase}\", not ${count_word}")
    endif()
  endforeach()
endforeach()

# The Description lists the statistics before the first " of ", as "a, b and c".
string(FIND "${description}" " of " end)
string(SUBSTRING "${description}" 0 ${end} listed)
string(REGEX REPLACE ",? and " ", " items "${listed}")
string(REGEX MATCHALL ", " separators "${items}")
list(LENGTH separators listed_count)
math(EXPR listed_count "${listed_count} + 1")
if(end EQUAL -1 OR NOT listed_count EQUAL count)
  string(APPEND wrong "\n  the pkg-config Description in CMakeLists.txt lists ${listed_count} statistics, "
    "\"${listed}\", in \"${description}\"")
endif()

string(REGEX MATCH "Its names are [^\n]*" gloss "${readme_prose}")
if(NOT gloss)
  message(FATAL_ERROR "README.md has no gloss of the names, a paragraph from \"Its names are\"")
endif()

file(GLOB consumer_files LIST_DIRECTORIES false "${SOURCE}/tests/package/consumer/*.cpp"
  "${SOURCE}/tests/package/consumer/*.hpp")
set(consumer "")
foreach(file IN LISTS consumer_files)
  file(READ "${file}" text)
  string(APPEND consumer "${text}\n")
endforeach()

read(bench/README.md bench)
foreach(name IN LISTS names)
  if(NOT bench MATCHES "\n\\| `${name}` / stream \\|")
    string(APPEND wrong "\n  bench/README.md's results have no row \"| `${name}` / stream |\"")
  endif()
  string(FIND "${gloss}" "`${name}`" at)
  if(at EQUAL -1)
    string(APPEND wrong "\n  README.md's gloss of the names leaves out `${name}`: \"${gloss}\"")
  endif()
  if(NOT consumer MATCHES "(^|[^A-Za-z0-9_])${name} *\\(")
    string(APPEND wrong "\n  the package's consumer, tests/package/consumer/*.cpp and *.hpp, does not call ${name}")
  endif()
endforeach()

if(wrong)
  message(FATAL_ERROR "The documents do not follow the header, where ${source}:${wrong}")
endif()
message(STATUS "The documents follow statistiky.hpp's ${count_word} functions: ${named}")
