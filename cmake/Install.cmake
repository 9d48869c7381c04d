# What `cmake --install` puts under the prefix: the PairBlock library
# (search/pair/CMakeLists.txt, target searchbench_pairblock) and its header,
# with a CMake package and a pkg-config file that describe them:
#
#   include/searchbench/PairBlock.h, include/searchbench/PairBlockFinder.h
#   LIBDIR/libsearchbench_pairblock.a
#   LIBDIR/cmake/searchbench/searchbench{Config,ConfigVersion,Targets*}.cmake
#   LIBDIR/pkgconfig/searchbench.pc
#
# find_package(searchbench) gives the target searchbench::pairblock; the
# pkg-config name is searchbench. Both carry the version of project(). Both
# files find the tree from where they lie, so the tree may be installed with
# --prefix anywhere or moved afterwards.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SEARCHBENCH_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/searchbench)

install(TARGETS searchbench_pairblock EXPORT searchbenchTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/search/pair/PairBlock.h ${PROJECT_SOURCE_DIR}/search/pair/PairBlockFinder.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/searchbench)
install(EXPORT searchbenchTargets NAMESPACE searchbench:: DESTINATION ${SEARCHBENCH_PACKAGE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/searchbenchConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/searchbenchConfig.cmake
                              INSTALL_DESTINATION ${SEARCHBENCH_PACKAGE_DIR})
# Until 1.0 a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/searchbenchConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/searchbenchConfig.cmake
              ${PROJECT_BINARY_DIR}/package/searchbenchConfigVersion.cmake
        DESTINATION ${SEARCHBENCH_PACKAGE_DIR})

# The .pc file names the prefix relative to its own folder (${pcfiledir}).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "searchbench installs below its prefix: CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR must be relative")
endif()
file(RELATIVE_PATH SEARCHBENCH_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/searchbench.pc.in ${PROJECT_BINARY_DIR}/package/searchbench.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/searchbench.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
