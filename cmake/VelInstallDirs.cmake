# Where `cmake --install` puts the game (GNUInstallDirs, so a packager's CMAKE_INSTALL_PREFIX, CMAKE_INSTALL_BINDIR
# and CMAKE_INSTALL_LIBDIR hold; Debian packages set CMAKE_INSTALL_BINDIR=games). The commands go to the bin folder;
# the runnable tree, which holds programs and libraries beside its data, goes whole to one folder of its own under
# the library folder, where it is never written.
include(GNUInstallDirs)
set(VEL_INSTALL_TREEDIR ${CMAKE_INSTALL_LIBDIR}/velmorine
    CACHE STRING "Folder of the installed runnable tree, relative to the prefix")
# The reverse-DNS name of the desktop entries, the icon and the AppStream metainfo.
set(VEL_APP_ID com.morvadel)

# The path from the commands' folder to the tree's, which the launcher follows from where it is installed: it holds
# under any prefix and DESTDIR given at install time.
GNUInstallDirs_get_absolute_install_dir(VEL_INSTALL_FULL_TREEDIR VEL_INSTALL_TREEDIR TREEDIR)
file(RELATIVE_PATH VEL_TREE_FROM_COMMAND ${CMAKE_INSTALL_FULL_BINDIR} ${VEL_INSTALL_FULL_TREEDIR})
