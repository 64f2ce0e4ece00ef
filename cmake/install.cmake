# What `cmake --install` puts under the prefix: the shared library (with its soname
# links; on Windows the DLL in bin/ and its import library in lib/), the C header,
# a pkg-config file and a CMake package, so that a C host finds the library through
# `pkg-config --cflags --libs orvantis` or `find_package(Orvantis)`.
include(CMakePackageConfigHelpers)

set(ORVANTIS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvantis)

install(TARGETS orvantis EXPORT OrvantisTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/orvantis.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT OrvantisTargets NAMESPACE Orvantis:: DESTINATION ${ORVANTIS_CMAKE_DIR})
configure_package_config_file(cmake/OrvantisConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/OrvantisConfig.cmake
  INSTALL_DESTINATION ${ORVANTIS_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/OrvantisConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/OrvantisConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/OrvantisConfigVersion.cmake
  DESTINATION ${ORVANTIS_CMAKE_DIR})

# The .pc file names its prefix relative to its own folder, so the installed tree
# works wherever `cmake --install --prefix` put it. A directory given as an absolute
# path (some distributions pass CMAKE_INSTALL_LIBDIR so) is where the files go whatever
# the prefix: the .pc file then names it as given, and the configured prefix, as the
# CMake package does.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ORVANTIS_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH orvantis_prefix_from_pcdir /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  set(ORVANTIS_PC_PREFIX "\${pcfiledir}/${orvantis_prefix_from_pcdir}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(ORVANTIS_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(ORVANTIS_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(cmake/orvantis.pc.in ${CMAKE_CURRENT_BINARY_DIR}/orvantis.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orvantis.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(WIN32)
  # The licences of the runtime parts linked into the DLL travel with it.
  install(FILES cmake/windows/THIRD-PARTY-NOTICES.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # For MSVC's tools, beside the MinGW import library.
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orvantis.lib ${CMAKE_CURRENT_BINARY_DIR}/orvantis.def
    DESTINATION ${CMAKE_INSTALL_LIBDIR})
elseif(TARGET orvantis-cli)
  install(TARGETS orvantis-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
