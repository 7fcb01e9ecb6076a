# The app's icon, drawn once as the page's logo (view/public/logo.svg):
# - compiled into the executable as the window icon (generated/window/app_icon_svg.h);
# - rendered to PNG at the hicolor theme's usual sizes for installation, next to the SVG
#   itself (TEVRA_ICON_DIR/hicolor/<size>x<size>/apps/tevra-terminal.png).
set(TEVRA_LOGO_SVG "${CMAKE_SOURCE_DIR}/view/public/logo.svg")
set(TEVRA_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
set(TEVRA_ICON_SIZES 16 22 24 32 48 64 128 256 512)

file(READ "${TEVRA_LOGO_SVG}" TEVRA_APP_ICON_SVG)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TEVRA_LOGO_SVG}")
configure_file(cmake/app_icon_svg.h.in ${CMAKE_BINARY_DIR}/generated/window/app_icon_svg.h @ONLY)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(_pngs "")
foreach(size IN LISTS TEVRA_ICON_SIZES)
  set(_png "${TEVRA_ICON_DIR}/hicolor/${size}x${size}/apps/tevra-terminal.png")
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TEVRA_ICON_DIR}/hicolor/${size}x${size}/apps"
    COMMAND "${RSVG_CONVERT}" --width ${size} --height ${size} --output "${_png}" "${TEVRA_LOGO_SVG}"
    DEPENDS "${TEVRA_LOGO_SVG}"
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND _pngs "${_png}")
endforeach()
add_custom_target(tevra-icons ALL DEPENDS ${_pngs})
