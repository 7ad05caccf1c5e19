# Tests of the embedded icon, the committed icon files and the bundle-kind marker tool. Included
# from this folder's CMakeLists.txt.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# icons/32x32.png decoded by the build's own decoder, for the window icon test to compare with.
set(_icon_png_rgba ${CMAKE_CURRENT_BINARY_DIR}/icon_32_png.rgba)
add_custom_command(
  OUTPUT ${_icon_png_rgba}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/png_to_rgba.py --png
          ${PROJECT_SOURCE_DIR}/icons/32x32.png --size 32 ${_icon_png_rgba}
  DEPENDS ${PROJECT_SOURCE_DIR}/icons/32x32.png ${PROJECT_SOURCE_DIR}/tools/png_to_rgba.py
  VERBATIM)
corvane_embed(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/icon_32_png.cpp NAMESPACE corvane::test
              FILES icon_32_png_rgba=${_icon_png_rgba})
target_sources(config_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/icon_32_png.cpp)

add_test(NAME icon_files
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/icon_files_test.py
                 ${PROJECT_SOURCE_DIR}/icons ${PROJECT_SOURCE_DIR}/tools)

add_executable(bundle_kind_probe bundle_kind_probe.cpp)
target_link_libraries(bundle_kind_probe PRIVATE corvane_config corvane_warnings)
add_test(NAME set_bundle_kind
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/set_bundle_kind_test.py
                 ${PROJECT_SOURCE_DIR}/tools/set_bundle_kind.py $<TARGET_FILE:bundle_kind_probe>)
set_tests_properties(icon_files set_bundle_kind PROPERTIES LABELS unit)
