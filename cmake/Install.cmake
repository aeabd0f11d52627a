# `cmake --install` lays the program out as a suite folder of its own under
# lib/mq724 (EXE/ with the program and its message catalogue, DAT/ with a
# settings file), because MQ724 finds its settings and catalogue from its own
# folder. bin/ gets the suite-menu tool and an `mq724` link to the program,
# share/ the schema files for `zmmenu init-db`, a desktop entry and an icon.
include(GNUInstallDirs)

set(MQ724_SUITE_DIR "${CMAKE_INSTALL_LIBDIR}/mq724")

# The message catalogue is built from its SQL file by the suite-menu tool.
set(MQ724_CATALOGUE "${CMAKE_BINARY_DIR}/ZMMSG.MDB")
add_custom_command(OUTPUT "${MQ724_CATALOGUE}"
    COMMAND ${CMAKE_COMMAND} -E rm -f "${MQ724_CATALOGUE}"
    COMMAND zmmenu init-db --schema zmmsg --sql-dir "${CMAKE_SOURCE_DIR}/db"
        --connection "Provider=SQLite;Data Source=${MQ724_CATALOGUE}"
    DEPENDS zmmenu "${CMAKE_SOURCE_DIR}/db/zmmsg.sql"
    COMMENT "Building the message catalogue ZMMSG.MDB"
    VERBATIM)
add_custom_target(catalogue ALL DEPENDS "${MQ724_CATALOGUE}")

# Qt and SQLite come from the system: no run path to rewrite.
set_target_properties(MQ724 zmmenu PROPERTIES INSTALL_RPATH "")
install(TARGETS MQ724 RUNTIME DESTINATION "${MQ724_SUITE_DIR}/EXE")
install(FILES "${MQ724_CATALOGUE}" DESTINATION "${MQ724_SUITE_DIR}/EXE")
install(FILES packaging/ZMPARAM.INI DESTINATION "${MQ724_SUITE_DIR}/DAT")
install(TARGETS zmmenu RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY db/ DESTINATION "${CMAKE_INSTALL_DATADIR}/mq724/db"
    FILES_MATCHING PATTERN "*.sql" PATTERN "tools" EXCLUDE)
install(FILES packaging/mq724.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES packaging/mq724.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
# A relative link, so the tree can be moved or staged with DESTDIR.
install(CODE "
    set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bindir}\")
    file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
        \"\${CMAKE_INSTALL_PREFIX}/${MQ724_SUITE_DIR}/EXE/MQ724\")
    message(STATUS \"Installing: \${bindir}/mq724 -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\${bindir}/mq724\" SYMBOLIC)
")
