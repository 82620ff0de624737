# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A Debian package of the installed layout (cpack -G DEB).
set(CPACK_PACKAGE_NAME brisko-qorva)
set(CPACK_PACKAGE_VENDOR "The Brisko Qorva developers")
set(CPACK_PACKAGE_CONTACT "The Brisko Qorva developers <team@brisko-qorva.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ludo-style board game for two to four players")
set(CPACK_PACKAGE_DESCRIPTION "Brisko Qorva is a race game of the Ludo family for two to four players at one computer. Each colour is played by a person, who drags pieces with the mouse, or by the computer.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://brisko-qorva.example.org/)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libsdl2-2.0-0, libsdl2-mixer-2.0-0 (>= 2.6), timgm6mb-soundfont, fonts-wine")
include(CPack)
