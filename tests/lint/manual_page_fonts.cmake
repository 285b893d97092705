# Fails unless each font that the manual page changes to within a line, with \fB or \fI, is
# changed back on that line, with \fR or \fP. Left open, it holds to the end of the paragraph,
# which neither mandoc nor groff warns of; the page's macros (.B, .BR) close their own.
#   cmake -DPAGE=<the manual page> -P <this>
cmake_policy(VERSION 3.21...3.25)
file(READ ${PAGE} page)
# Each line in which a change of font is followed by no change back.
string(REGEX MATCHALL "[^\n]*\\\\f[BI]([^\\\\\n]|\\\\[^f\n]|\\\\f[^RP\n])*\n" open "${page}\n")
if(open)
  list(JOIN open "  " open)
  message(FATAL_ERROR "${PAGE} leaves a font open on these lines, for \\fR or \\fP to close:\n  ${open}")
endif()
