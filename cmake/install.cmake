# What `cmake --install build [--prefix DIR]` puts under the prefix: the
# three shared libraries, the C headers and the Fortran module in
# include/zelk, libZelkFortran.a, the help pages, Sondel, a CMake package
# (find_package(Zelk)) and a pkg-config file per library. Every path in the
# package files is relative to where they are installed, and the programs
# and libraries find each other through $ORIGIN, so the tree can be moved
# and holds no path of the build.
include(CMakePackageConfigHelpers)

foreach(dir LIBDIR INCLUDEDIR BINDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    message(FATAL_ERROR "CMAKE_INSTALL_${dir} must be relative to the prefix: "
                        "the installed package files are")
  endif()
endforeach()

set(zelk_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Zelk)
set(zelk_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/zelk)

# The libraries find each other beside themselves, Sondel in the library
# folder seen from its own.
file(RELATIVE_PATH zelk_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(ZelkWin ZelkMenu ZelkGrph PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(sondel zelk_render PROPERTIES INSTALL_RPATH "$ORIGIN/${zelk_bin_to_lib}")

set(zelk_installed_targets ZelkWin ZelkMenu ZelkGrph)
if(TARGET ZelkFortran)
  list(APPEND zelk_installed_targets ZelkFortran)
  set_target_properties(ZelkFortran PROPERTIES EXPORT_NAME fortran_gnu)
  get_target_property(zelk_module_dir ZelkFortran Fortran_MODULE_DIRECTORY)
  # The module's source beside the module, for the clients' other compilers.
  install(FILES ${zelk_module_dir}/zelk.mod ${PROJECT_BINARY_DIR}/fortran/zelk.f90
          DESTINATION ${zelk_include_dir})
  set(ZELK_FORTRAN_ID ${CMAKE_Fortran_COMPILER_ID})
  set(ZELK_FORTRAN_VERSION ${CMAKE_Fortran_COMPILER_VERSION})
endif()
install(TARGETS ${zelk_installed_targets} EXPORT ZelkTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${zelk_include_dir})
install(TARGETS sondel zelk_render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# --strip leaves the archive's debugging information (which names the build
# folder) out too: CMake strips only programs and shared libraries.
if(TARGET ZelkFortran)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/libZelkFortran.a\")
    endif()")
endif()

file(GLOB zelk_client_headers ${PROJECT_SOURCE_DIR}/include/*.h)
install(FILES ${zelk_client_headers} DESTINATION ${zelk_include_dir})

# Where the shell and Sondel look for their help pages: beside the shell
# library and beside the program.
install(FILES ${PROJECT_SOURCE_DIR}/zelkmenu/help/zelk.html
              ${PROJECT_SOURCE_DIR}/zelkmenu/help/zelkhelp.html
        DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/sondel/help/sondel.html DESTINATION ${CMAKE_INSTALL_BINDIR})

# The CMake package.
install(EXPORT ZelkTargets NAMESPACE Zelk:: DESTINATION ${zelk_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZelkConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/ZelkConfig.cmake INSTALL_DESTINATION ${zelk_package_dir}
  PATH_VARS zelk_include_dir)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/ZelkConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/ZelkConfig.cmake
              ${PROJECT_BINARY_DIR}/package/ZelkConfigVersion.cmake
        DESTINATION ${zelk_package_dir})

# The pkg-config files: name, library, what it needs, description.
set(zelk_pc_table
  "zelkwin|ZelkWin||Zelk plot device library: plot windows, pens, texts, fills and input"
  "zelkmenu|ZelkMenu|zelkwin|Zelk window shell: frame, menus and plot windows (STARTZELK, WAITTOQUIT)"
  "zelkgrph|ZelkGrph|zelkwin|Zelk graph library: scaled axes, data lines, contours and surfaces")
if(TARGET ZelkFortran)
  list(APPEND zelk_pc_table
    "zelkfortran|ZelkFortran|zelkgrph zelkmenu zelkwin|Zelk Fortran module zelk (gfortran: -I gives the module path)")
endif()
file(RELATIVE_PATH ZELK_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ZELK_PC_TO_PREFIX "${ZELK_PC_TO_PREFIX}")
foreach(row IN LISTS zelk_pc_table)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 ZELK_PC_NAME)
  list(GET row 1 ZELK_PC_LIBRARY)
  list(GET row 2 ZELK_PC_REQUIRES)
  list(GET row 3 ZELK_PC_DESCRIPTION)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/zelk.pc.in
                 ${PROJECT_BINARY_DIR}/package/${ZELK_PC_NAME}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${ZELK_PC_NAME}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
