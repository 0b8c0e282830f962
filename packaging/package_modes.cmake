# Run by cpack once the package's files are in its staging folder
# (CPACK_PRE_BUILD_SCRIPTS): the modes in the package.
#
# Files have the modes their install rules give them, but the folders the
# install made have the umask of the one who builds; in the package every
# folder is 0755, as Debian's policy wants.
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}"
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                           GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# CPack gives the three members of the package's own archive the modes its
# umask lets files have, and no script can change that umask: packages
# built under different umasks differ there.
execute_process(COMMAND sh -c umask OUTPUT_VARIABLE umask OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT umask STREQUAL "0022")
    message(WARNING "Packaging under umask ${umask}: the package matches only ones "
                    "built under the same umask (umask 022 makes the usual one).")
endif()
