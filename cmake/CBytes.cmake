# What the generators run in script mode share: a file's bytes as the initializer of a C
# array ("0x..," in lines of 32 bytes, so that generated sources stay readable by tools),
# and the writing of a generated file.
function(tevra_c_bytes out_var file)
  file(READ "${file}" _hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" _bytes "${_bytes}")
  set(${out_var} "${_bytes}" PARENT_SCOPE)
endfunction()

# Writes `text` to the generated file `out` whole: through a temporary sibling, so that a
# build never reads half a file.
function(tevra_write_generated out text)
  get_filename_component(_out_dir "${out}" DIRECTORY)
  file(MAKE_DIRECTORY "${_out_dir}")
  file(WRITE "${out}.tmp" "${text}")
  file(RENAME "${out}.tmp" "${out}")
endfunction()
