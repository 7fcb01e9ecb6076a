# A file's bytes as the initializer of a C array: "0x..," in lines of 32 bytes, so that
# generated sources stay readable by tools. Used by the generators run in script mode.
function(tevra_c_bytes out_var file)
  file(READ "${file}" _hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" _bytes "${_bytes}")
  set(${out_var} "${_bytes}" PARENT_SCOPE)
endfunction()
