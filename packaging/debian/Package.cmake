# The Debian package vantor_<version>_<arch>.deb, made by CPack from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantor)
set(CPACK_PACKAGE_VENDOR "The Vantor developers")
set(CPACK_PACKAGE_CONTACT "The Vantor developers <vantor@institution.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "switch Codex between saved logins and API services")
# CPack indents the lines but does not wrap them: at most 79 characters each.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Vantor manages the local setup of the OpenAI Codex agent for the members of"
    "one institution. It keeps complete saved sets of Codex's settings and login"
    "(nodes) and switches Codex between them while Codex is closed: the user's"
    "own ChatGPT login, the institution's API with a personal Tarn Key, and"
    "OpenAI-compatible services that the user adds. Every change is backed up and"
    "verified first, and old backups go to the Trash."
    ""
    "Vantor also installs and updates Codex skills, and ships tarn-api, with which"
    "Codex calls the institution's image API without seeing the key. The package"
    "holds the window program vantor and the terminal front end vantorctl.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# git fetches skills from GitHub; the window's Traditional Chinese wants Noto Sans CJK; Qt's
# Wayland platform lets the window run natively on a Wayland session instead of through XWayland.
# libcrypto is loaded by name at the first digest, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git, libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
