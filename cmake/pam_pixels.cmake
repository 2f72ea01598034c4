# Writes the pixels of pictures in the PAM format (Netpbm's P7: RGB_ALPHA,
# 8 bits a sample, square) as C++ arrays, one 0xRRGGBBAA word a pixel, rows
# from top to bottom. Run as a script:
#
#   cmake -DDIR=<folder> -DPICTURES=check_mark,cross -DOUT=<file> -P pam_pixels.cmake
#
# Each picture <DIR>/<name>.pam gives `<Name>Size` (its width and height) and
# `<Name>Rgba` (its pixels), where <Name> is the file's name in CamelCase.
# The pictures are drawn and checked in any image program that reads PAM
# (GIMP, ImageMagick, Netpbm); a picture this script does not understand
# stops the build with its file's name.

foreach(variable DIR PICTURES OUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "pam_pixels.cmake needs -D${variable}=...")
  endif()
endforeach()

function(camel_case snake result)
  string(REPLACE "_" ";" words "${snake}")
  set(camel "")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND camel "${first}${rest}")
  endforeach()
  set(${result} "${camel}" PARENT_SCOPE)
endfunction()

# The value of one header line ("WIDTH 18"); a missing line stops the build.
function(header_field header field path result)
  if(NOT header MATCHES "(^|\n)${field} ([^\n]+)")
    message(FATAL_ERROR "${path}: the PAM header has no ${field}")
  endif()
  set(${result} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

set(text "// Made from the pictures in ${DIR} by cmake/pam_pixels.cmake at build time.\n")
string(APPEND text "// Edit the pictures, not this file.\n#pragma once\n\n#include <cstdint>\n")
string(REPLACE "," ";" pictures "${PICTURES}")
foreach(picture IN LISTS pictures)
  set(path "${DIR}/${picture}.pam")
  # The header is text; what follows it is binary and is read as hex below.
  file(READ "${path}" start LIMIT 256)
  string(FIND "${start}" "ENDHDR\n" end)
  if(NOT start MATCHES "^P7\n" OR end EQUAL -1)
    message(FATAL_ERROR "${path}: not a PAM picture (P7 ... ENDHDR)")
  endif()
  string(SUBSTRING "${start}" 0 ${end} header)
  header_field("${header}" WIDTH "${path}" width)
  header_field("${header}" HEIGHT "${path}" height)
  header_field("${header}" DEPTH "${path}" depth)
  header_field("${header}" MAXVAL "${path}" maxval)
  header_field("${header}" TUPLTYPE "${path}" tupltype)
  if(NOT (depth EQUAL 4 AND maxval EQUAL 255 AND tupltype STREQUAL "RGB_ALPHA" AND width EQUAL height))
    message(FATAL_ERROR "${path}: needs a square RGB_ALPHA picture of 8-bit samples (DEPTH 4, MAXVAL 255)")
  endif()
  math(EXPR offset "${end} + 7")
  file(READ "${path}" hex OFFSET ${offset} HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR expected "${width} * ${height} * 8")
  if(NOT digits EQUAL expected)
    math(EXPR bytes "${digits} / 2")
    math(EXPR wanted "${expected} / 2")
    message(FATAL_ERROR "${path}: ${bytes} bytes of pixels where ${width} x ${height} needs ${wanted}")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])" "0x\\1,\n" words "${hex}")
  camel_case("${picture}" name)
  string(APPEND text "\ninline constexpr int ${name}Size = ${width};\n")
  string(APPEND text "inline constexpr uint32_t ${name}Rgba[${width} * ${height}] = {\n${words}};\n")
endforeach()

file(WRITE "${OUT}" "${text}")
