# Read by cpack before it makes the package (CPACK_PROJECT_CONFIG_FILE): the
# date of every file in the package.
#
# With SOURCE_DATE_EPOCH in its environment, CPack dates every member of the
# package no later than that time, the archives' own members included, and
# writes the gzip headers without a name or a time. The time is the one the
# builder gives in SOURCE_DATE_EPOCH; else the time of the source's last
# commit; else, for a source that is not a git checkout, the date of the
# changelog's latest entry, which is what Debian's own tools take.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source "${CPACK_ATTENDANCE_SOURCE_DIR}")
    set(epoch "")
    # Only a checkout of this source: a tree unpacked inside some other
    # repository takes nothing from that repository's history.
    execute_process(COMMAND git -C "${source}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    file(REAL_PATH "${source}" source_path)
    if(NOT failed AND top STREQUAL source_path)
        execute_process(COMMAND git -C "${source}" log -1 --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE failed ERROR_QUIET)
        if(failed)
            set(epoch "")
        endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        execute_process(COMMAND dpkg-parsechangelog -l "${source}/packaging/changelog"
                                -S Timestamp
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE failed)
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "No date for the package: the source is no git checkout "
                            "and dpkg-parsechangelog cannot read packaging/changelog")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
