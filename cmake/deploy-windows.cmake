# `cmake --install` of a Windows build: the programs, the DLLs they and the
# Qt plugins load (Qt's and the compiler's runtime, found by reading their
# imports as Qt's own deployment tool would: deploy-dlls.cmake), and the
# plugins in the folders Qt looks for beside the program. The folder then
# runs as it is.
install(TARGETS kirvo kirvo-gui RUNTIME DESTINATION .)

set(kirvo_plugins "")
foreach(plugin QWindowsIntegrationPlugin:platforms QOffscreenIntegrationPlugin:platforms
               QMinimalIntegrationPlugin:platforms QWindowsVistaStylePlugin:styles)
  string(REPLACE ":" ";" parts ${plugin})
  list(GET parts 0 name)
  list(GET parts 1 folder)
  if(TARGET Qt6::${name})
    install(PROGRAMS $<TARGET_FILE:Qt6::${name}> DESTINATION ${folder})
    list(APPEND kirvo_plugins $<TARGET_FILE:Qt6::${name}>)
  elseif(name STREQUAL "QWindowsIntegrationPlugin")
    message(FATAL_ERROR "Qt has no windows platform plugin: the folder could not show windows")
  endif()
endforeach()

# Where the DLLs come from: Qt's bin folder and the cross compiler's runtime.
get_target_property(kirvo_qtcore Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT kirvo_qtcore)
  get_target_property(kirvo_qtcore Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(kirvo_qt_bin "${kirvo_qtcore}" DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE kirvo_stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
  OUTPUT_VARIABLE kirvo_pthread OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(kirvo_stdcxx_dir "${kirvo_stdcxx}" DIRECTORY)
get_filename_component(kirvo_pthread_dir "${kirvo_pthread}" DIRECTORY)
# The tests run under Wine from the build tree find the DLLs there.
set(KIRVO_WINDOWS_DLL_DIRS "${kirvo_qt_bin};${kirvo_stdcxx_dir};${kirvo_pthread_dir}" CACHE INTERNAL "")
find_program(KIRVO_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)

install(CODE "
  set(KIRVO_DEPLOY_FILES \"$<TARGET_FILE:kirvo-gui>\" \"$<TARGET_FILE:kirvo>\" ${kirvo_plugins})
  set(KIRVO_DEPLOY_DIRS \"${kirvo_qt_bin}\" \"${kirvo_stdcxx_dir}\" \"${kirvo_pthread_dir}\")
  set(KIRVO_DEPLOY_TO \"\${CMAKE_INSTALL_PREFIX}\")
  set(KIRVO_OBJDUMP \"${KIRVO_OBJDUMP}\")
  set(KIRVO_STRIP \"${CMAKE_STRIP}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/deploy-dlls.cmake\")
")
